/*
 * Lists the unit's contracts from ENC_RCI in grid 700 and attaches the actions that work on the
 * current row. Every action first calls current(), which syncs the grid with the table and yields
 * the row's CODIGO, or warns and yields an empty string. link then passes the action title, target
 * screen, unit and code to OPEN_CONTRACT_LINK. FILTRO switches between active, inactive and all
 * contracts by swapping the column tags and the scope. ANOT_RCI is a second grid, with only
 * "Salir", over one contract's comments in DET_RCI9, which ADD_ANOTACION_RCI appends to.
 */
#include "ViewCon.h"

#include "CatalogFields.h"
#include "ContractLinks.h"
#include "ContractRecord.h"
#include "DataError.h"
#include "DataSession.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "LogScreens.h"
#include "Recodificar.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WAIT.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Foreground and background colours used both by ADD_COLOR for controls 801 and 802 and by the
// pairs given to COLOR_BLOCK.
constexpr unsigned kBlack = 0x000000;
constexpr unsigned kLightRed = 0xFFC0C0;
constexpr unsigned kYellow = 0xFFFF80;

// Tags of the five sortable columns: by inactive flag, or over all contracts.
const char* const kFlagTags[] = {"ENC_RCI22", "ENC_RCI23", "ENC_RCI24", "ENC_RCI25", "ENC_RCI46"};
// Index i in either array belongs to sortable column i+1, and FILTRO swaps one array for the
// other. The flag tags are used with a scope of the unit plus '0' or '1', the all-contract tags
// with the unit alone.
const char* const kAllTags[] = {"ENC_RCI", "ENC_RCI5", "ENC_RCI6", "ENC_RCI7", "ENC_RCI47"};

void warnNoContract() {
    MESSAGE_BOX(QStringLiteral("Falta posicionarse sobre un contrato valido"),
                QStringLiteral("Atención"), MB_WARNING);
}

}  // namespace

void VIEW_CON::AbrirBases() {
    // ENC_RCI is opened on tag ENC_RCI22, the first of kFlagTags, which matches the initial scope
    // on active contracts.
    rci_ = USE(this, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI22"));
    cita_ = USE(this, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
}

void VIEW_CON::CerrarBases() {
    KILLTABLA(rci_);
    KILLTABLA(cita_);
    rci_ = cita_ = nullptr;
}

void VIEW_CON::BindControls() {
    oB_ = ADD_BROWSE(700, rci_);
    BIND(1, [this] { Terminar(); });
    BIND(1001, [this] { FILTRO(0); });
    BIND(1002, [this] { FILTRO(1); });
    BIND(1003, [this] { FILTRO(2); });
    form()->setChecked(1001, true);  // the list opens on the active contracts
    ADD_COLOR(801, kBlack, kLightRed);
    ADD_COLOR(802, kBlack, kYellow);
    // Wraps ADD_OPERATION so the UTF-8 titles below can be given as plain literals.
    auto op = [this](int id, const char* title, std::function<void()> action) {
        ADD_OPERATION(id, QString::fromUtf8(title), std::move(action));
    };
    op(4718, "Consultar Contrato",
       [this] { link(QStringLiteral("Consultar Contrato"), QStringLiteral("ED_RCI")); });
    op(4719, "Modificar", [this] { link(QStringLiteral("Modificar"), QStringLiteral("ED_RCI")); });
    op(4869, "Modificar Plazos del Contrato", [this] {
        link(QStringLiteral("Modificar Plazos del Contrato"), QStringLiteral("D_DET_RCI"));
    });
    op(5798, "Editar Datos de Cuenta por Cobrar", [this] {
        link(QStringLiteral("Editar Datos de Cuenta por Cobrar"), QStringLiteral("ED_CXC_RCI"));
    });
    op(5783, "Bitácora de Cambios de Contrato", [this] {
        const QString code = current();
        if (code.isEmpty()) return;
        // Opens the change log for table ENC_RCI narrowed to this contract code. The screen is
        // adopted only when its Init succeeds.
        auto s = std::make_unique<VW_LOGT2>(negocio_, QStringList{QStringLiteral("ENC_RCI")}, code);
        if (s->Init(QStringLiteral("VW_LOGT2"))) ADOPT_SCREEN(std::move(s));
    });
    op(4720, "Solicitar Anulación",
       [this] { link(QStringLiteral("Solicitar Anulación"), QStringLiteral("ANUL_RCI")); });
    op(5816, "Editar Estado del Contrato",
       [this] { link(QStringLiteral("Editar Estado del Contrato"), QStringLiteral("EST_RCI")); });
    op(5818, "Recodificar Contrato", [this] { RECODIFICAR(); });
    op(5826, "Consultar Tabla de Comision",
       [this] { link(QStringLiteral("Consultar Tabla de Comision"), QStringLiteral("COM_RCI")); });
    op(5827, "Desaplicar Tabla de Comision",
       [this] { link(QStringLiteral("Desaplicar Tabla de Comision"), QStringLiteral("COM_RCI")); });
    op(5828, "Eliminar Tabla de Comision",
       [this] { link(QStringLiteral("Eliminar Tabla de Comision"), QStringLiteral("COM_RCI")); });
    op(5973, "Tipo Tabla de Puntos", [this] { TIPO_TABLA(); });
    OPERATIONS_IN_MENU(
        oB_, {4718, 4719, 4869, 5798, 5783, 0, 4720, 5816, 0, 5818, 0, 5826, 5827, 5828, 5973});
    // Actions of other folders without an operation id of their own.
    const std::pair<const char*, const char*> others[] = {
        {"Ver Datos de Anulación", "VER_ANUL"}, {"Generar Reserva", "RES_RCI"},
        {"Crear Evento", "NEW_EVENT"},          {"Estado de Cuenta", "EST_CTA"},
        {"Convertidores", "DET_LEA4"},          {"Historial Movs", "HIST_RCI"}};
    // Each menu entry captures its title and screen by value, because the array is local to
    // BindControls and is gone by the time the entry fires.
    for (const auto& [title, screen] : others) {
        const QString t = QString::fromUtf8(title), s = QString::fromLatin1(screen);
        oB_->ADD_MENU_ENTRY(t, [this, t, s] { link(t, s); });
    }
    oB_->ADD_MENU_ENTRY(QStringLiteral("Agregar Anotación"), [this] { ADD_ANOTACION(); });
    oB_->ADD_MENU_ENTRY(QStringLiteral("Ver Anotaciones"), [this] { VER_ANOTACIONES(); });
}

void VIEW_CON::MontarColumnas() {
    // Field names are ASCII, so fromLatin1 is enough for them. Headings carry accents and go
    // through fromUtf8.
    auto col = [this](const char* heading, const char* field, const QString& picture = QString(),
                      int align = 0) {
        oB_->AGREGARCOL(QString::fromUtf8(heading), QString::fromLatin1(field), picture, align);
    };
    col("Contrato", "CODIGO", QString(15, u'!'));
    col("Fecha", "FECHA");
    col("Cédula", "CEDULA1");
    col("Nombre", "NOMBRE1");
    col("Compañia", "COMP_NOMB");
    col("RCI", "COD_RCI");
    col("Cédula 2", "CEDULA2");
    col("Nombre 2", "NOMBRE2");
    col("email #1", "EMAIL1");
    col("email #2", "EMAIL2");
    col("Duración", "DURACION", QStringLiteral("999.99"), 1);
    col("# Factura Cxc", "FACTURA");
    // The sale date comes from the appointment: ENC_CITA is sought by the unit padded to 15 plus
    // COD_CITA padded to 15, which moves cita_. A blank code, a missing appointment or an invalid
    // date gives an empty cell.
    oB_->AGREGARCOL(QStringLiteral("F. Venta"), [this](WDBTABLE& t) -> Value {
        const QString cita = t.Str(QStringLiteral("COD_CITA"));
        if (cita.isEmpty() || !cita_->Seek(PADR(negocio_, 15) + PADR(cita, 15)))
            return Value(QString());
        const QDate d = cita_->Date(QStringLiteral("F_VENTA"));
        return Value(d.isValid() ? DTOC(d) : QString());
    });
    col("F. Anulación", "FEC_ANUL");
    col("H. Anulación", "HOR_ANUL");
    col("Datos Anulación", "INFO_ANULA");
    oB_->AGREGARCOL(QStringLiteral("Tipo"), [](WDBTABLE& t) -> Value {
        return Value(contractKindText(t.Num(QStringLiteral("TIP_CONTRA")).toLongLong()));
    });
    col("Lead", "LEAD");
    oB_->AGREGARCOL(QStringLiteral("Estado"), [](WDBTABLE& t) -> Value {
        // Only INACTIVO equal to 1 shows "Inactivo". Zero, blank or any other value shows
        // "Activo".
        return Value(t.Num(QStringLiteral("INACTIVO")).toLongLong() == 1
                         ? QStringLiteral("Inactivo")
                         : QStringLiteral("Activo"));
    });
    col("Monto", "PRECIO", QStringLiteral("999,999,999.99"), 1);
    col("Puntos", "PUNTOS", QStringLiteral("9,999,999,999"), 1);
    col("Tipo de Habitación", "TIP_ROOM");
    col("Tipo de Semana", "TIP_SEMANA");
    col("Información SIF", "DOC_SIF");
    // Returning 1 picks the first pair and 2 the second. The cancelled check comes first, so a
    // cancelled row without FACTURA is light red rather than yellow. Zero is returned for neither
    // case.
    oB_->COLOR_BLOCK(
        [](WDBTABLE& t, int) {
            if (t.Num(QStringLiteral("ANULADO")).toLongLong() == 1) return 1;
            if (t.Str(QStringLiteral("FACTURA")).isEmpty()) return 2;
            return 0;
        },
        {{kBlack, kLightRed}, {kBlack, kYellow}});
}

void VIEW_CON::ConfigBrow() {
    BrowseOptions o;
    for (int i = 0; i < 5; ++i) o.sortable.emplace_back(i + 1, QString::fromLatin1(kFlagTags[i]));
    // Starts on active contracts: the unit padded to 15 plus '0', the same scope FILTRO(0) sets.
    o.scopeLow = PADR(negocio_, 15) + u'0';
    oB_->BROWMARKS(o);
}

// which must be 0, 1 or 2, because it indexes names directly.
void VIEW_CON::FILTRO(int which) {
    filter_ = which;
    const char* names[] = {"Activos", "Inactivos", "Todos"};
    form()->setText(800, QString::fromLatin1(names[which]));
    // Buttons 1001 to 1003 are set so that only the chosen one is checked.
    for (int i = 0; i < 3; ++i) form()->setChecked(1001 + i, i == which);
    const char* const* tags = which == 2 ? kAllTags : kFlagTags;
    for (int i = 0; i < 5; ++i) oB_->SET_INDEXCOL(i + 1, QString::fromLatin1(tags[i]), i + 1);
    const QString unit = PADR(negocio_, 15);
    oB_->SET_SCOPE(which == 2 ? unit : unit + (which == 0 ? u'0' : u'1'), std::nullopt, false);
    // Sorting again by the current column makes its newly set tag take effect. Column 1 is used
    // when no column is sorted.
    oB_->sortByColumn(oB_->sortColumn() > 0 ? oB_->sortColumn() : 1);
}

QString VIEW_CON::current() {
    // An empty filtered grid makes syncTable fail or leaves the table at end of file.
    if (!oB_->syncTable() || rci_->Eof()) {
        warnNoContract();
        return QString();
    }
    return rci_->Str(QStringLiteral("CODIGO"));
}

void VIEW_CON::link(const QString& action, const QString& screen) {
    const QString code = current();
    if (!code.isEmpty()) OPEN_CONTRACT_LINK(action, screen, negocio_, code);
}

void VIEW_CON::RECODIFICAR() {
    const QString code = current();
    if (code.isEmpty()) return;
    // The dialog shows the current code in field 500 and takes the new code in field 501.
    const int closed = OK_CANCEL_DIALOG(
        QStringLiteral("VIEW_CON3"),
        [&](Form& f) {
            f.setText(500, code);
            f.setText(501, QString());
        },
        [&](Form& f) {
            // A refusal is either the message returned by RECODIFICA_CONTRATO or a DataError's
            // text. Either way the user sees it, the handler returns false, and the grid is
            // refreshed only when the dialog closes with IDOK.
            std::optional<QString> refusal;
            try {
                // The wait message is scoped to the try block, so it is gone before any warning
                // box appears.
                WAIT wait(form());
                wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
                refusal = RECODIFICA_CONTRATO(this, negocio_, code, f.text(501));
            } catch (const DataError& e) {
                refusal = e.message();
            }
            if (refusal) MESSAGE_BOX(*refusal, QStringLiteral("Atención"), MB_WARNING);
            return !refusal;
        });
    if (closed == IDOK) oB_->refresh();
}

void VIEW_CON::TIPO_TABLA() {
    const QString code = current();
    if (code.isEmpty()) return;
    // The record number is kept because the OK handler opens its own ENC_RCI handle and must reach
    // this same row.
    const long long recno = rci_->RecNo();
    // The stored value is used directly as the index of the three list entries, and the chosen
    // index is written back unchanged. For example, 1 means "Tabla Normal".
    const int stored = rci_->Num(QStringLiteral("TABLA_PTO")).toLongLong();
    OK_CANCEL_DIALOG(
        QStringLiteral("TIPO_TPTO"),
        [&](Form& f) {
            f.setText(500, code);
            f.clearList(510);
            for (const char* t :
                 {"Sin Tabla(Calculo Automático)", "Tabla Normal", "Tabla Antes de Fecha de Corte"})
                f.addListEntry(510, QString::fromUtf8(t));
            f.setListIndex(510, stored);
        },
        [&](Form& f) {
            const int chosen = f.listIndex(510);
            if (chosen < 0) return false;
            // A separate handle writes the field, so rci_'s position is left alone. The lock is
            // released right after the single FieldPut.
            TableRef t(this, QStringLiteral("ENC_RCI"));
            t->GoTo(recno);
            if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return false;
            t->FieldPut(QStringLiteral("TABLA_PTO"), chosen);
            UNLOCK_FOR_MODIFY(t.get());
            return true;
        });
    // The grid is refreshed whether the dialog was accepted or cancelled.
    oB_->refresh();
}

bool ADD_ANOTACION_RCI(const void* owner, const QString& negocio, const QString& contrato,
                       const QString& tipo, const QString& texto) {
    // Text that is empty or only whitespace is refused through refuseInput before any table is
    // opened.
    if (texto.trimmed().isEmpty()) return refuseInput(QStringLiteral("Debe digitar la anotación"));
    TableRef t(owner, QStringLiteral("DET_RCI9"), QStringLiteral("DET_RCI9"));
    // A failed open or a failed append returns false with no record written.
    if (!t || !ADD_NEW_REC(t.get())) return false;
    const DataSession& s = DataSession::current();
    t->FieldPut(QStringLiteral("NEGOCIO"), PADR(negocio, 15));
    // The contract and type are stored trimmed, and the unit is padded to 15, the width used by
    // ANOT_RCI's scope.
    t->FieldPut(QStringLiteral("CONTRATO"), contrato.trimmed());
    t->FieldPut(QStringLiteral("FECHA"), XDATE());
    t->FieldPut(QStringLiteral("HORA"), XTIME());
    t->FieldPut(QStringLiteral("DESCRIP"), texto);
    t->FieldPut(QStringLiteral("USUARIO"), s.XUSER_ABREVIA);
    t->FieldPut(QStringLiteral("INFO_USER"), WORKSTATION_STAMP());
    t->FieldPut(QStringLiteral("TIPO"), tipo.trimmed());
    UNLOCK_NEW_REC(t.get());
    return true;
}

void VIEW_CON::ADD_ANOTACION() {
    const QString code = current();
    if (code.isEmpty()) return;
    std::optional<CCOMBOBOX> types;
    OK_CANCEL_DIALOG(
        QStringLiteral("ADD_ANOT"),
        [&](Form& f) {
            f.setText(500, code);
            types.emplace(f, 510);
            types->CLEAR_COMBO();
            // The entry with an empty cargo lets a comment have no type, and the SeekCargo call
            // below selects it by default.
            types->Add(QStringLiteral("***Sin asignación***"), Value(QString()));
            // Adds one entry per COMEN_TS row of the unit, showing DESCRIP and carrying CODIGO.
            // Returning true from the callback continues the loop.
            SetRead("COMEN_TS", "COMEN_TS")
                .scope(PADR(negocio_, 15))
                .fields({"DESCRIP", "CODIGO"})
                .forEach([&](const SetRow& r) {
                    types->Add(r.Str(0), Value(r.Str(1)));
                    return true;
                });
            types->SeekCargo(Value(QString()));
        },
        [&](Form& f) {
            const auto cargo = types->CurCargo();
            return ADD_ANOTACION_RCI(this, negocio_, code, cargo ? cargo->toText() : QString(),
                                     f.text(501));
        });
}

void VIEW_CON::VER_ANOTACIONES() {
    const QString code = current();
    if (code.isEmpty()) return;
    auto s = std::make_unique<ANOT_RCI>(negocio_, code);
    if (s->Init(QStringLiteral("ANOT_RCI"))) ADOPT_SCREEN(std::move(s));
}

void ANOT_RCI::AbrirBases() {
    notes_ = USE(this, QStringLiteral("DET_RCI9"), QStringLiteral("DET_RCI9"));
}

void ANOT_RCI::CerrarBases() {
    KILLTABLA(notes_);
    notes_ = nullptr;
}

void ANOT_RCI::BindControls() {
    oB_ = ADD_BROWSE(700, notes_);
    BIND(1, [this] { Terminar(); });
    form()->setText(500, contrato_);
}

void ANOT_RCI::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA"));
    oB_->AGREGARCOL(QStringLiteral("Hora"), QStringLiteral("HORA"));
    oB_->AGREGARCOL(QStringLiteral("Usuario"), QStringLiteral("USUARIO"));
    oB_->AGREGARCOL(QStringLiteral("Tipo"), QStringLiteral("TIPO"));
    oB_->AGREGARCOL(QStringLiteral("Anotación"), [](WDBTABLE& t) -> Value {
        // Line breaks and runs of spaces collapse and the text is cut to 120 characters, so a long
        // comment fits one cell.
        return Value(t.Str(QStringLiteral("DESCRIP")).simplified().left(120));
    });
}

void ANOT_RCI::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("DET_RCI9")}};
    // The unit padded to 15 plus the contract padded to 15 limits the grid to this contract's
    // comments.
    o.scopeLow = PADR(negocio_, 15) + PADR(contrato_, 15);
    o.noMarks = true;
    oB_->BROWMARKS(o);
}

void registerViewCon() {
    REGISTER_SCREEN(QStringLiteral("VIEW_CON"), VIEW_CON::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        // Each call builds a new VIEW_CON for the given unit and opens dialog
                        // template VIEW_CON.
                        auto s = std::make_unique<VIEW_CON>(negocio);
                        s->Init(QStringLiteral("VIEW_CON"));
                        return s;
                    });
}

}  // namespace kovario
