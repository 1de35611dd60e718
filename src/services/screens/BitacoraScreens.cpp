/*
 * Keeps the client notes of table BITACORA. E_BITACORA lists one client's notes, scoped to the
 * business unit plus the client with both padded to 15, and shows the selected note's text beside
 * the grid. ADD_BITACORA is the single dialog for both a new note and a change. BITACORA_IMPRESA
 * reads the notes of several clients between two dates into a BitacoraImpresa. I_BITA asks for
 * those dates and hands the result to whatever BITACORA_PRINTER holds.
 */
#include "BitacoraScreens.h"

#include "ChangeLog.h"
#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

void E_BITACORA::AbrirBases() {
    // Notes written without their order key get it first.
    FIX_INVERSO(this);
    bitacora_ = USE(this, QStringLiteral("BITACORA"), QStringLiteral("BITACORA4"));
}

void E_BITACORA::CerrarBases() {
    KILLTABLA(bitacora_);
    bitacora_ = nullptr;
    // Undoes the disabling done in BindControls, so the calling window becomes usable again only
    // when the list closes.
    if (caller_) caller_->setWindowEnabled(true);
}

void E_BITACORA::BindControls() {
    if (caller_) caller_->setWindowEnabled(false);
    oB_ = ADD_BROWSE(700, bitacora_);
    BIND(1, [this] { Terminar(); });
    ADD_OPERATION(3429, QStringLiteral("Agregar Bitácora"), [this] { ADD_E_BITACORA(); });
    ADD_OPERATION(3430, QStringLiteral("Modificar Bitácora"), [this] { MOD_E_BITACORA(); });
    ADD_OPERATION(3431, QStringLiteral("Borrar Bitácora"), [this] { DEL_E_BITACORA(); });
    oB_->onMove = [this] { showNote(); };
}

void E_BITACORA::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA"));
    oB_->AGREGARCOL(QStringLiteral("Hora"), QStringLiteral("HORA"));
    oB_->AGREGARCOL(QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"));
    oB_->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP2"));
    oB_->AGREGARCOL(QStringLiteral("Usr"), QStringLiteral("USUARIO"));
    oB_->AGREGARCOL(QStringLiteral("Info User"), QStringLiteral("INFO_USER"));
    oB_->AGREGARCOL(QStringLiteral("Ult. Fecha"), QStringLiteral("ULT_FECHA"));
    oB_->AGREGARCOL(QStringLiteral("Ult. Hora"), QStringLiteral("ULT_HORA"));
    oB_->AGREGARCOL(QStringLiteral("Ult. Usr"), QStringLiteral("ULT_USUARI"));
    oB_->AGREGARCOL(QStringLiteral("Ult. Info User"), QStringLiteral("ULT_INFO"));
}

void E_BITACORA::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("BITACORA4")}};
    o.scopeLow = PADR(negocio_, 15) + PADR(cliente_, 15);
    o.noQuickSearch = true;
    oB_->BROWMARKS(o);
    showNote();
}

void E_BITACORA::showNote() {
    // Control 505 shows the full note of the grid's row, and is blank when the grid has no row to
    // sync to.
    form()->setText(505, oB_->syncTable() ? bitacora_->Str("DESCRIP") : QString());
}

void E_BITACORA::ADD_E_BITACORA() {
    // Only a saved note raises the row count. The grid returns to its top and is repainted either
    // way.
    if (ADD_BITACORA(this, negocio_, QString(), cliente_, nombre_, 1) == IDOK) oB_->addToRowCount(1);
    oB_->goTop();
    oB_->refresh();
    showNote();
}

void E_BITACORA::MOD_E_BITACORA() {
    if (!oB_->syncTable()) return;
    // Mode 2 with the open table makes the dialog read and change the record the grid is synced
    // to.
    ADD_BITACORA(this, negocio_, bitacora_->Str("DOCUMENTO"), cliente_, nombre_, 2, bitacora_);
    oB_->refresh();
    showNote();
}

void E_BITACORA::DEL_E_BITACORA() {
    if (!oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el registro?"))) return;
    showNote();
}

int ADD_BITACORA(const void* owner, const QString& negocio, const QString& documento, const QString& cliente,
                 const QString& nombre, int modo, WDBTABLE* bitacora) {
    // A change needs a table positioned on a record. Otherwise mode 2 behaves as a new note with
    // today's date and time. recno is taken here, before the dialog runs, and is what
    // MOD_BITACORA_NOTA receives.
    const bool change = modo == 2 && bitacora && !bitacora->Eof();
    const long long recno = change ? bitacora->RecNo() : 0;
    return DIALOG_BOX(QStringLiteral("ADD_BITACORA"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(501, nombre);
            f.setText(502, documento.trimmed());
            f.setText(503, DTOC(change ? bitacora->Date("FECHA") : XDATE()));
            f.setText(504, change ? bitacora->Str("HORA") : XTIME());
            f.setText(505, change ? bitacora->Str("DESCRIP") : QString());
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QString doc = f.text(502).trimmed();
        const QString nota = f.text(505);
        // A refusal returns 1 without EndDialog, so the dialog stays open for a correction.
        if (nota.trimmed().isEmpty()) return refuse(QStringLiteral("Debe escribir la nota de la bitácora")), 1;
        if (doc.size() > 15) return refuse(QStringLiteral("El documento tiene más de 15 caracteres")), 1;
        const bool saved = change ? MOD_BITACORA_NOTA(owner, recno, doc, nota)
                                  : ADD_BITACORA_NOTA(owner, PADR(negocio, 15), cliente, doc, nota) != 0;
        // A failed save closes with IDCANCEL, so callers see it as a cancel.
        EndDialog(f, saved ? IDOK : IDCANCEL);
        return 1;
    });
}

BitacoraImpresa BITACORA_IMPRESA(const void* owner, const QString& negocio, const QStringList& clientes,
                                 const QDate& inicio, const QDate& fin) {
    BitacoraImpresa out;
    out.inicio = inicio;
    out.fin = fin;
    const QString unit = PADR(negocio, 15);
    TableRef t(owner, QStringLiteral("BITACORA"), QStringLiteral("BITACORA1"));
    auto stamp = [](const QString& user, const QDate& d, const QString& time) {
        // Empty parts drop out, so a stamp without a valid date reads user then time with a single
        // blank between them.
        QStringList parts{user.trimmed(), d.isValid() ? DTOC(d) : QString(), time.trimmed()};
        parts.removeAll(QString());
        return parts.join(u' ');
    };
    for (const QString& c : clientes) {
        BitacoraImpresa::Cliente cli;
        cli.codigo = c.trimmed();
        const QString key = unit + PADR(c, 15);
        // Tag order: by date, from the first date on.
        t->Seek(key + DTOS(inicio), true);
        // Runs while the tag key still begins with this client's key. The first note dated after
        // `fin` ends the client, which relies on the tag being in date order.
        for (; !t->Eof() && t->CurrentKey().startsWith(key); t->Skip()) {
            if (t->Date("FECHA") > fin) break;
            cli.notas.push_back(
                {QStringLiteral("Bitácora Creación: ") + stamp(t->Str("USUARIO"), t->Date("FECHA"), t->Str("HORA")) +
                     QStringLiteral("  - Ultima Modificación: ") +
                     stamp(t->Str("ULT_USUARI"), t->Date("ULT_FECHA"), t->Str("ULT_HORA")),
                 t->Str("DESCRIP")});
        }
        // A client with no notes in the range still gets an entry with an empty note list, and so
        // its own page in the printout.
        out.clientes.push_back(std::move(cli));
    }
    return out;
}

std::function<void(const BitacoraImpresa&)>& BITACORA_PRINTER() {
    // This function-local static is one printer slot for the whole program. It stays empty until
    // installBitacoraPrinter fills it.
    static std::function<void(const BitacoraImpresa&)> printer;
    return printer;
}

int I_BITA(const void* owner, const QString& negocio, const QStringList& clientes) {
    return DIALOG_BOX(QStringLiteral("IMP_BITA"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            const QDate today = XDATE();
            // Proposes the first day of the current month through today.
            f.setText(501, DTOC(QDate(today.year(), today.month(), 1)));
            f.setText(502, DTOC(today));
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QDate inicio = CTOD(f.text(501)), fin = CTOD(f.text(502));
        if (!inicio.isValid() || !fin.isValid()) return refuse(QStringLiteral("La fecha digitada es inválida")), 1;
        if (inicio > fin) return refuse(QStringLiteral("La fecha inicial es posterior a la final")), 1;
        const BitacoraImpresa report = BITACORA_IMPRESA(owner, negocio, clientes, inicio, fin);
        // The dialog closes with IDOK even when no printer is set.
        if (BITACORA_PRINTER()) BITACORA_PRINTER()(report);
        EndDialog(f, IDOK);
        return 1;
    });
}

}  // namespace kovario
