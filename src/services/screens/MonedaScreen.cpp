/*
 * Lists the business unit's currencies in a grid and edits them in the MODIMONEDA dialog, which
 * can add, change or rename one currency; a delete is refused while the currency is still in use.
 * AbrirBases opens MONEDAS, and BindControls attaches that table to grid 700, which MontarColumnas
 * and ConfigBrow then give columns and a scope. edit and DEL_MONEDA act on the record the grid is
 * on, after syncTable. Each write runs in one transaction together with the duplicate or in-use
 * check that guards it, and each message is shown only once that transaction has ended.
 */
#include "MonedaScreen.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "Monedas.h"
#include "ScreenHelpers.h"
#include "SharedEdit.h"
#include "TableLayer.h"
#include "Text.h"
#include "WAIT.h"

namespace kovario {

namespace {
// Through shownNumber, a rate is shown trimmed with two decimals, and a rounding with four.
const QString kRate = QStringLiteral("999,999.99");
const QString kRounding = QStringLiteral("999,999.9999");
}  // namespace

void MONEDA::AbrirBases() { monedas_ = USE(this, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS")); }

void MONEDA::CerrarBases() {
    KILLTABLA(monedas_);
    monedas_ = nullptr;
}

void MONEDA::BindControls() {
    // The dialog is shared with another catalogue: the title is this screen's.
    form()->setCaption(QStringLiteral("Definición de Monedas"));
    oB_ = ADD_BROWSE(700, monedas_);
    BIND(1, [this] { Terminar(); });
    ADD_OPERATION(2330, QStringLiteral("Agregar Moneda"), [this] { ADD_MONEDA(); });
    ADD_OPERATION(2331, QStringLiteral("Modificar Moneda"), [this] { MOD_MONEDA(); });
    ADD_OPERATION(2332, QStringLiteral("Borrar Moneda"), [this] { DEL_MONEDA(); });
}

void MONEDA::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"), QStringLiteral("!!"));
    oB_->AGREGARCOL(QStringLiteral("Descrpción"), QStringLiteral("DESCRIP"), QString(40, u'!'));
}

void MONEDA::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("MONEDAS")}};
    // Keeps the grid to this unit: the MONEDAS key starts with the unit padded to 15 characters,
    // followed by the 2-character code, as the Seek in edit shows.
    o.scopeLow = PADR(negocio_, 15);
    oB_->BROWMARKS(o);
}

void MONEDA::edit(bool adding) {
    // A modify works on the grid's current row, so a failed sync leaves it with nothing to edit.
    if (!adding && !oB_->syncTable()) return;
    const QString unit = PADR(negocio_, 15);
    // Zero when adding, so any record the duplicate check finds counts as a clash.
    const long long recno = adding ? 0 : monedas_->RecNo();
    // Kept to detect a rename and to carry over a self-equivalence.
    const QString oldCode = adding ? QString() : monedas_->Str("CODIGO");
    // Built only at WM_INITDIALOG, once the form exists; OK reads its selection through CurCargo.
    std::optional<CCOMBOBOX> equivalList;
    DIALOG_BOX(QStringLiteral("MODIMONEDA"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            CCOMBOBOX& equival = equivalList.emplace(f, 601);
            // A second cursor, so this loop leaves monedas_ on the edited record that fills the
            // boxes below.
            TableRef all(this, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS"));
            all->SetScope(unit);
            // Each entry shows the description and carries the code as cargo. The currency being
            // edited is listed too.
            for (all->GoTop(); !all->Eof(); all->Skip()) equival.Add(all->Str("DESCRIP"), all->Str("CODIGO"));
            if (adding) return 1;
            const WDBTABLE& t = *monedas_;
            f.setText(500, t.Str("CODIGO"));
            f.setText(501, t.Str("DESCRIP"));
            f.setText(502, t.Str("SIMBOLO"));
            f.setText(503, shownNumber(t.Num("CAMBIO_MIN"), kRate));
            f.setChecked(1001, t.Num("NEGATIVO") == Decimal(1));
            f.setText(504, t.Str("SIGLAS"));
            equival.SeekCargo(t.Str("EQUIVAL"));
            f.setText(505, shownNumber(t.Num("SAL_CXP"), kRounding));
            f.setText(506, shownNumber(t.Num("SAL_CXC"), kRounding));
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // Example: " us" becomes "US".
        const QString code = UPPER(f.text(500).trimmed());
        if (code.isEmpty()) return refuse(QStringLiteral("Debe digitar el código de la moneda")), 1;
        // Example: "USD" is refused.
        if (code.size() > 2) return refuse(QStringLiteral("El código de la moneda es de 2 caracteres")), 1;
        if (!textsFit(monedas_, f, {{501, "DESCRIP"}, {502, "SIMBOLO"}, {504, "SIGLAS"}})) return 1;
        // Empty boxes count as 0, and text that is not a number gives nothing. fitsField then
        // checks width and decimals against the field's definition.
        const auto minimo = typedNumber(f, 503), cxp = typedNumber(f, 505), cxc = typedNumber(f, 506);
        if (!minimo || !cxp || !cxc || !fitsField(monedas_, "CAMBIO_MIN", *minimo) ||
            !fitsField(monedas_, "SAL_CXP", *cxp) || !fitsField(monedas_, "SAL_CXC", *cxc))
            return refuse(QStringLiteral("El T.C. Mínimo y los redondeos de saldos deben ser números")), 1;
        const QString taken = adding ? QStringLiteral("Código de MONEDA ya definido...")
                                     : QStringLiteral("Código de MONEDA Ya definido...");
        // Checked inside the transaction that writes: the check and the write are one step.
        Transaction tr;
        TableRef look(this, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS"));
        // Keeping the same code finds the edited record itself (RecNo equals recno), so that case
        // passes.
        if (look->Seek(unit + PADR(code, 2)) && look->RecNo() != recno) {
            // Ends the transaction before the refusal shows.
            tr.commit();  // nothing written
            return refuse(taken), 1;
        }
        // With no equivalent selected, EQUIVAL is stored empty.
        const auto eq = equivalList ? equivalList->CurCargo() : std::nullopt;
        QString equivalCode = eq ? eq->toText() : QString();
        // A renamed currency that named itself as its equivalent keeps doing so.
        if (!adding && equivalCode == oldCode) equivalCode = code;

        if (adding) {
            if (!ADD_NEW_REC(monedas_)) return 1;
        } else {
            // Goes back to the edited record by number, and a record that has gone stops the save.
            monedas_->GoTo(recno);
            if (monedas_->Eof() || !LOCK_FOR_MODIFY(monedas_)) return 1;
        }
        WDBTABLE& t = *monedas_;
        // NEGOCIO is written on a modify as well as on an add.
        t.FieldPut("NEGOCIO", unit);
        t.FieldPut("CODIGO", code);
        t.FieldPut("DESCRIP", f.text(501));
        t.FieldPut("SIMBOLO", f.text(502));
        t.FieldPut("CAMBIO_MIN", *minimo);
        t.FieldPut("NEGATIVO", f.isChecked(1001) ? 1 : 0);
        t.FieldPut("SIGLAS", f.text(504));
        t.FieldPut("EQUIVAL", equivalCode);
        t.FieldPut("SAL_CXP", *cxp);
        t.FieldPut("SAL_CXC", *cxc);
        try {
            // The unlock stores the record, and a key that is already stored surfaces here as
            // DuplicateKey.
            if (adding) UNLOCK_NEW_REC(monedas_);
            else UNLOCK_FOR_MODIFY(monedas_);
        } catch (const DuplicateKey&) {
            ROLLBACK_TRANSACTION();  // before the message: nothing stays held while it shows
            return refuse(taken), 1;  // stored meanwhile by another station
        }
        // The currency itself is renamed above; every other record of the unit
        // that names the old code follows it in the same transaction.
        if (!adding && PADR(code, 2) != PADR(oldCode, 2)) {
            // The wait text stays up while RENOMBRA_MONEDA runs. If it fails, the dialog stays
            // open and tr is never committed.
            WAIT wait(form());
            wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
            if (!RENOMBRA_MONEDA(this, unit, oldCode, code)) return 1;
        }
        tr.commit();
        // The grid's row count only grows on an add, because a rename keeps the row count.
        if (adding) oB_->addToRowCount(1);
        oB_->refresh();
        EndDialog(f, IDOK);
        return 1;
    });
}

void MONEDA::DEL_MONEDA() {
    if (!oB_->syncTable()) return;
    const QString code = monedas_->Str("CODIGO");
    // Nothing may be left naming a currency that no longer exists.
    auto refuseInUse = [&](const QString& use) {
        refuse(QStringLiteral("No se puede borrar la Moneda %1: se usa en %2")
                   .arg(code.trimmed(), use));
    };
    // Checked before asking, so the user is never asked to confirm a delete that would then be
    // refused.
    if (const auto use = MONEDA_EN_USO(negocio_, code)) return refuseInUse(*use);
    if (MESSAGE_BOX(QStringLiteral("Desea borrar la Moneda?"), QStringLiteral("Advertencia"),
                    MB_WARNING_OKCANCEL) != IDOK)
        return;
    std::optional<QString> use;
    // Checked again with the delete: no station adds a use in between.
    const bool deleted = EDIT_SHARED([&] {
        // use is captured for the message after EDIT_SHARED returns.
        use = MONEDA_EN_USO(negocio_, code);
        // The grid is synced again because the row may have changed while the question was open.
        // Any failure returns false and deletes nothing.
        if (use || !oB_->syncTable() || !LOCK_FOR_MODIFY(monedas_)) return false;
        monedas_->Delete();
        UNLOCK_FOR_MODIFY(monedas_);
        return true;
    });
    if (use) return refuseInUse(*use);  // after the transaction: nothing held while it shows
    if (!deleted) return;
    // The row is gone from the grid's count only after a delete that succeeded.
    oB_->addToRowCount(-1);
    oB_->refresh();
}

}  // namespace kovario
