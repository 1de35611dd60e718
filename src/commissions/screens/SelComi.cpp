/*
 * Runs commission generation over the sales rooms marked in a browse of TOUR_OFI, or the fortnight
 * run when the unit's commission mode is 1. registerSelComi reads CALC_COMIS from F_SHARE, refuses
 * any mode other than 1 or 2, and opens dialog SEL_COMI1 for mode 1. BindControls creates the room
 * browse oB_, which ConfigBrow, markAll and chosenRooms all use, so it must run before them.
 * ACEPTAR reads dates and flags from the form, has checkRunOptions vet them, then calls
 * GENERAR_COMISIONES or GENERAR_QUINCENA under a wait window and reports the result.
 */
#include "SelComi.h"

#include "Browse.h"
#include "CommissionEngine.h"
#include "Form.h"
#include "FrontEnd.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WAIT.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Dialog control ids: kSalas is the room browse, kTodos and kNinguno the mark-all and clear-all
// buttons, and kQuincena1 and kQuincena2 the two fortnight choices.
enum : int {
    kFechaPago = 500,
    kVentaDesde = 501,
    kVentaHasta = 502,
    kFiltrar = 503,
    kFiltroDesde = 504,
    kFiltroHasta = 505,
    kAjustar = 506,
    kSpiff = 507,
    kSpiffDesde = 508,
    kSpiffHasta = 509,
    kQuincena1 = 520,
    kQuincena2 = 521,
    kSalas = 700,
    kTodos = 710,
    kNinguno = 711
};

const QString kNotInThisMode =
    QStringLiteral("Esta opción no se puede utilizar con la configuración actual de comisiones");

// Returns 0 when the unit has no F_SHARE record, and registerSelComi refuses 0 as it refuses any
// value other than 1 or 2.
int commissionMode(const QString& negocio) {
    const auto rows = SetRead(QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"))
                          .scope(PADR(negocio, 15))
                          .fields({"CALC_COMIS"})
                          .rows();
    return rows.empty() ? 0 : int(rows.front().Num(0).toLongLong());
}

}  // namespace

void SEL_COMI::AbrirBases() {
    salas_ = USE(this, QStringLiteral("TOUR_OFI"), QStringLiteral("TOUR_OFI"));
}

void SEL_COMI::CerrarBases() {
    KILLTABLA(salas_);
    salas_ = nullptr;
}

void SEL_COMI::BindControls() {
    oB_ = ADD_BROWSE(kSalas, salas_);
    BIND(kTodos, [this] { markAll(true); });
    BIND(kNinguno, [this] { markAll(false); });
    BIND(IDOK, [this] { ACEPTAR(); });
    BIND(IDCANCEL, [this] { Terminar(); });
}

void SEL_COMI::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QString(4, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"));
}

// The browse is limited to the unit's rooms by the unit code padded to 15, the key prefix. It
// opens with every room marked, and mode 1 preselects the first fortnight.
void SEL_COMI::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("TOUR_OFI")}};
    o.scopeLow = PADR(negocio_, 15);
    oB_->BROWMARKS(o);
    markAll(true);
    if (mode_ == 1) form()->setChecked(kQuincena1, true);
}

// Walks the unit's rooms in TOUR_OFI order and keeps the trimmed code of each room the browse has
// marked by record number. The list is empty when nothing is marked, and it is passed on as is.
QStringList SEL_COMI::chosenRooms() const {
    QStringList rooms;
    SetRead(QStringLiteral("TOUR_OFI"), QStringLiteral("TOUR_OFI"))
        .scope(PADR(negocio_, 15))
        .fields({"CODIGO"})
        .forEach([&](const SetRow& r) {
            if (oB_->ISOBMARK2(r.recno)) rooms << r.Str(0).trimmed();
            return true;
        });
    return rooms;
}

// Only the payment date and the sale range go through checkRunOptions here. The filter dates, the
// fortnight and the room list reach GENERAR_QUINCENA unchecked.
void SEL_COMI::fortnight() {
    Form& f = *form();
    auto date = [&](int id) { return CTOD(f.text(id).trimmed()); };
    FortnightOptions o;
    o.fechaAplicacion = date(kFechaPago);
    o.ventaDesde = date(kVentaDesde);
    o.ventaHasta = date(kVentaHasta);
    o.desdeTexto = f.text(kVentaDesde).trimmed();
    o.hastaTexto = f.text(kVentaHasta).trimmed();
    o.filtrar = f.isChecked(kFiltrar);
    o.filtroDesde = date(kFiltroDesde);
    o.filtroHasta = date(kFiltroHasta);
    // Checking kQuincena2 gives 2. Anything else, including neither choice checked, gives 1.
    o.quincena = f.isChecked(kQuincena2) ? 2 : 1;
    o.salas = chosenRooms();
    RunOptions check;
    check.fechaPago = o.fechaAplicacion;
    check.ventaDesde = o.ventaDesde;
    check.ventaHasta = o.ventaHasta;
    if (const QString refusal = checkRunOptions(check); !refusal.isEmpty()) {
        MESSAGE_BOX(refusal, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    RunResult result;
    {
        // The inner block ends the wait window before any of the message boxes below appear.
        WAIT wait(&f);
        wait.PUT_TEXT(QStringLiteral("Procesando..."));
        result = GENERAR_QUINCENA(negocio_, o);
    }
    if (!result.error.isEmpty()) {
        MESSAGE_BOX(result.error, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    MESSAGE_BOX(QStringLiteral("Fin de Proceso"), QStringLiteral("Informe"), MB_INFO);
}

// Clears every mark and, when on is true, marks each of the unit's rooms by record number. The
// browse is redrawn in either case.
void SEL_COMI::markAll(bool on) {
    oB_->NUBCLEAR();
    if (on)
        SetRead(QStringLiteral("TOUR_OFI"), QStringLiteral("TOUR_OFI"))
            .scope(PADR(negocio_, 15))
            .forEach([&](const SetRow& r) {
                oB_->NUBLOAD(r.recno);
                return true;
            });
    oB_->refresh();
}

// Mode 1 is handed to fortnight. Only mode 2 builds the full options, with the adjustment and
// spiff passes and their dates.
void SEL_COMI::ACEPTAR() {
    if (mode_ == 1) return fortnight();
    Form& f = *form();
    auto date = [&](int id) { return CTOD(f.text(id).trimmed()); };
    RunOptions o;
    o.fechaPago = date(kFechaPago);
    o.ventaDesde = date(kVentaDesde);
    o.ventaHasta = date(kVentaHasta);
    o.filtrar = f.isChecked(kFiltrar);
    o.filtroDesde = date(kFiltroDesde);
    o.filtroHasta = date(kFiltroHasta);
    o.ajustar = f.isChecked(kAjustar);
    o.spiff = f.isChecked(kSpiff);
    o.spiffDesde = date(kSpiffDesde);
    o.spiffHasta = date(kSpiffHasta);
    o.salas = chosenRooms();
    if (const QString refusal = checkRunOptions(o); !refusal.isEmpty()) {
        MESSAGE_BOX(refusal, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    RunResult result;
    {
        WAIT wait(&f);
        wait.PUT_TEXT(QStringLiteral("Procesando..."));
        result = GENERAR_COMISIONES(negocio_, o);
    }
    if (!result.error.isEmpty()) {
        MESSAGE_BOX(result.error, QStringLiteral("Error"), MB_ERROR);
        return;
    }
    MESSAGE_BOX(QStringLiteral("Fin de Proceso"), QStringLiteral("Informe"), MB_INFO);
}

// A null screen means nothing opens. That happens when the mode is not 1 or 2, after the error
// message, or when Init fails.
void registerSelComi() {
    REGISTER_SCREEN(
        QStringLiteral("SEL_COMI"), 5875, [](const QString& negocio) -> std::unique_ptr<WDIAG> {
            const int mode = commissionMode(negocio);
            if (mode != 1 && mode != 2) {
                MESSAGE_BOX(kNotInThisMode, QStringLiteral("Error"), MB_ERROR);
                return nullptr;
            }
            auto s = std::make_unique<SEL_COMI>(negocio, mode);
            if (!s->Init(mode == 1 ? QStringLiteral("SEL_COMI1") : QStringLiteral("SEL_COMI")))
                return nullptr;
            return s;
        });
}

}  // namespace kovario
