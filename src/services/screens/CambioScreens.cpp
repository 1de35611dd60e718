/*
 * Maintains a business unit's currency pairs and their dated exchange rates. Pairs live in DET_MON
 * under the unit plus two 2-character codes, and rates live in T_CAMBIO under the same prefix.
 * T_CAMBIO shows each currency of MONEDAS with its pairs in a tree; picking a pair scopes the rate
 * grid to that pair's key, and any other pick scopes it to kNoPair. Changing a pair's second
 * currency or deleting a pair rewrites or removes its rates through rewriteAll inside a
 * transaction. NEG_CAMB edits the unit's revision settings in NEGOCIOS.
 */
#include "CambioScreens.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "Monedas.h"
#include "ScreenHelpers.h"
#include "SharedEdit.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {
constexpr int kTree = 905;
const QString kRatePicture = QStringLiteral("999,999.99999");
// This is the pair part of the grid's scope while no pair is chosen.
const QString kNoPair = QStringLiteral("\x7f\x7f");
const char* const kRateFields[] = {"CAMBIO", "CAMBIO2", "CAMBIO3", "CAMBIO4", "CAMBIO5"};

// Moves the records of `table` whose key on `tag` begins with `prefix`, one at
// a time, writing `value` into `field` (the next one remembered first: the
// write moves the record along the tag).
bool rewriteAll(const void* owner, const QString& table, const QString& tag, const QString& prefix,
                const QString& field, const QString& value, bool remove) {
    TableRef t(owner, table, tag);
    // The scope limits the walk to the prefix, so Eof marks the end of the matching records.
    t->SetScope(prefix);
    t->GoTop();
    while (!t->Eof()) {
        const long long current = t->RecNo();
        t->Skip(1);
        // A value of 0 marks the current record as the last one in scope, which ends the loop
        // below.
        const long long next = t->Eof() ? 0 : t->RecNo();
        t->GoTo(current);
        // A failed lock stops at once with false, leaving the records before it already written.
        // Both callers run this inside a Transaction.
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        if (remove) t->Delete();
        else t->FieldPut(field, value);
        UNLOCK_FOR_MODIFY(t.get());
        if (next == 0) break;
        t->GoTo(next);
    }
    return true;
}
}  // namespace

void T_CAMBIO::AbrirBases() { tcambio_ = USE(this, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMBIO")); }

void T_CAMBIO::CerrarBases() {
    KILLTABLA(tcambio_);
    tcambio_ = nullptr;
}

void T_CAMBIO::BindControls() {
    oB_ = ADD_BROWSE(700, tcambio_);
    BIND(1, [this] { Terminar(); });
    BIND(kTree, [this] { treeClick(); });
    BIND(201, [this] { ADD_T_CAMBIO(); });
    BIND(kAddPair, [this] { editPair(true); });
    BIND(kModPair, [this] { editPair(false); });
    BIND(kDelPair, [this] { deletePair(); });
    ADD_OPERATION(2333, QStringLiteral("Agregar Tipo de Cambio"), [this] { ADD_T_CAMBIO(); });
    ADD_OPERATION(2334, QStringLiteral("Modificar Tipo de Cambio"), [this] { MOD_T_CAMBIO(); });
    ADD_OPERATION(2335, QStringLiteral("Borrar Tipo de Cambio"), [this] { DEL_T_CAMBIO(); });
    buildTree();
}

void T_CAMBIO::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA"));
    oB_->AGREGARCOL(QStringLiteral("Cambio"), QStringLiteral("CAMBIO"), kRatePicture, 1);
    for (int i = 2; i <= 5; ++i)
        oB_->AGREGARCOL(QStringLiteral("Cambio %1").arg(i), QString::fromLatin1(kRateFields[i - 1]), kRatePicture, 1);
    oB_->AGREGARCOL(QStringLiteral("Usr"), QStringLiteral("USUARIO"));
    oB_->AGREGARCOL(QStringLiteral("Info Usr"), QStringLiteral("INFO_USER"));
}

void T_CAMBIO::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("T_CAMBIO")}};
    // The grid opens with no pair chosen, matching the empty pair_.
    o.scopeLow = PADR(negocio_, 15) + kNoPair;
    o.noQuickSearch = true;
    oB_->BROWMARKS(o);
}

void T_CAMBIO::buildTree() {
    const QString unit = PADR(negocio_, 15);
    Form& f = *form();
    f.clearList(kTree);
    // nodes_ is filled in step with the list entries, so tree entry i is nodes_[i]. Clear and
    // refill both together.
    nodes_.clear();
    TableRef monedas(this, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS"));
    TableRef pares(this, QStringLiteral("DET_MON"), QStringLiteral("DET_MON"));
    monedas->SetScope(unit);
    for (monedas->GoTop(); !monedas->Eof(); monedas->Skip()) {
        // Codes are padded to 2 so they join into the same keys that DET_MON and T_CAMBIO are
        // sought by.
        const QString m1 = PADR(monedas->Str("CODIGO"), 2);
        f.addListEntry(kTree, QStringLiteral("%1 %2").arg(m1, monedas->Str("DESCRIP")));
        nodes_.push_back({m1, QString()});
        pares->SetScope(unit + m1);
        for (pares->GoTop(); !pares->Eof(); pares->Skip()) {
            const QString m2 = PADR(pares->Str("MONEDA_2"), 2);
            f.addListEntry(kTree, QStringLiteral("    %1 %2").arg(m2, pares->Str("DESCRIP")));
            nodes_.push_back({m1, m2});
        }
    }
}

const T_CAMBIO::Node* T_CAMBIO::node() const {
    const int i = form()->listIndex(kTree);
    // A list index of -1 (nothing selected) or one past the last node gives nullptr.
    return i >= 0 && i < int(nodes_.size()) ? &nodes_[size_t(i)] : nullptr;
}

void T_CAMBIO::treeClick() {
    const Node* n = node();
    if (!n) return;
    // Clicking a currency row clears the chosen pair. That also blocks adding or deleting rates
    // until a pair is picked.
    pair_ = n->moneda2.isEmpty() ? Node{} : *n;
    const QString unit = PADR(negocio_, 15);
    oB_->SET_SCOPE(pairChosen() ? unit + pair_.moneda1 + pair_.moneda2 : unit + kNoPair);
}

void T_CAMBIO::editPair(bool adding) {
    const Node* n = node();
    if (!n || adding != n->moneda2.isEmpty()) return;  // "Agregar..." on a currency, "Modificar..." on a pair
    const Node chosen = *n;
    const QString unit = PADR(negocio_, 15);
    // The combo is built in WM_INITDIALOG because it needs the dialog's form. Holding it in the
    // optional keeps it for the OK handler.
    std::optional<CCOMBOBOX> target;
    DIALOG_BOX(QStringLiteral("T_CAMB_2"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(500, chosen.moneda1);
            CCOMBOBOX& a = target.emplace(f, 601);
            TableRef monedas(this, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS"));
            monedas->SetScope(unit);
            for (monedas->GoTop(); !monedas->Eof(); monedas->Skip())
                a.Add(QStringLiteral("%1 %2").arg(monedas->Str("CODIGO"), monedas->Str("DESCRIP")),
                      PADR(monedas->Str("CODIGO"), 2));
            // A new pair starts with a projected daily change of 0.00; a change shows the stored
            // PROYECTA.
            f.setText(501, QStringLiteral("0.00"));
            if (!adding) {
                a.SeekCargo(chosen.moneda2);
                TableRef pares(this, QStringLiteral("DET_MON"), QStringLiteral("DET_MON"));
                if (pares->Seek(unit + chosen.moneda1 + chosen.moneda2))
                    f.setText(501, shownNumber(pares->Num("PROYECTA"), QStringLiteral("999,999.9999")));
            }
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        // With nothing picked in the combo, m2 stays empty and is refused below.
        const auto cargo = target ? target->CurCargo() : std::nullopt;
        const QString m2 = cargo ? PADR(cargo->toText(), 2) : QString();
        TableRef pares(this, QStringLiteral("DET_MON"), QStringLiteral("DET_MON"));
        const auto proyecta = typedNumber(f, 501);
        if (!proyecta || !fitsField(pares.get(), "PROYECTA", *proyecta))
            return refuse(QStringLiteral("El Cambio Proyectado Diario debe ser un número")), 1;
        TableRef monedas(this, QStringLiteral("MONEDAS"), QStringLiteral("MONEDAS"));
        // The description is the second currency's description and symbol, e.g. "Dólar   ($)". It
        // is blank when that code is not in MONEDAS.
        const QString desc = monedas->Seek(unit + m2)
                                 ? monedas->Str("DESCRIP") + QStringLiteral("   (") + monedas->Str("SIMBOLO") + u')'
                                 : QString();
        // Checked inside the transaction that writes: the check and the write are one step.
        Transaction tr;
        // The pair must be new (or this one) and join two different currencies;
        // a pair is stored in one direction only, both are served from it.
        const bool taken = !m2.isEmpty() && pares->Seek(unit + chosen.moneda1 + m2) &&
                           (adding || m2 != chosen.moneda2);
        // Example: with A1→B2 stored, adding B2→A1 finds this reverse record and is refused.
        // Adding A1→A1 or a second A1→B2 is refused as well. On a change, keeping the same second
        // currency does not count as taken.
        const bool reverse = !m2.isEmpty() && pares->Seek(unit + m2 + chosen.moneda1);
        if (m2.isEmpty() || m2 == chosen.moneda1 || taken || reverse) {
            tr.commit();  // nothing written
            return refuse(QStringLiteral("Problemas con los códigos de moneda ")), 1;
        }
        if (adding) {
            // A failed write returns 1 without EndDialog, leaving the dialog open and the
            // transaction uncommitted.
            if (!ADD_NEW_REC(pares.get())) return 1;
            pares->FieldPut("NEGOCIO", unit);
            pares->FieldPut("MONEDA_1", chosen.moneda1);
        } else {
            if (!pares->Seek(unit + chosen.moneda1 + chosen.moneda2) || !LOCK_FOR_MODIFY(pares.get())) return 1;
            // The rates of the pair follow it to its new "A" currency.
            if (m2 != chosen.moneda2 && !rewriteAll(this, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMBIO"),
                                                    unit + chosen.moneda1 + chosen.moneda2, QStringLiteral("MONEDA2"),
                                                    m2, false))
                return 1;
        }
        pares->FieldPut("MONEDA_2", m2);
        pares->FieldPut("DESCRIP", desc);
        // *proyecta holds a value here, because the check above refused a missing or oversize
        // number.
        pares->FieldPut("PROYECTA", *proyecta);
        if (adding) UNLOCK_NEW_REC(pares.get());
        else UNLOCK_FOR_MODIFY(pares.get());
        tr.commit();
        EndDialog(f, IDOK);
        return 1;
    });
    // Runs after the dialog closes, whatever its result. It rebuilds the tree from DET_MON and
    // returns the grid to no pair.
    buildTree();
    pair_ = Node{};
    oB_->SET_SCOPE(unit + kNoPair);
}

void T_CAMBIO::deletePair() {
    const Node* n = node();
    if (!n || n->moneda2.isEmpty()) return;
    const Node chosen = *n;
    if (MESSAGE_BOX(QStringLiteral("Desea borrar la referencia?"), QStringLiteral("Advertencia"),
                    MB_WARNING_OKCANCEL) != IDOK)
        return;
    // Rates and the pair share the prefix unit + moneda1 + moneda2, so one key serves both
    // removals.
    const QString unit = PADR(negocio_, 15), key = unit + chosen.moneda1 + chosen.moneda2;
    {
        Transaction tr;
        // The rates go first, then the pair. A failure in either returns before commit.
        if (!rewriteAll(this, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMBIO"), key, QString(), QString(), true) ||
            !rewriteAll(this, QStringLiteral("DET_MON"), QStringLiteral("DET_MON"), key, QString(), QString(), true))
            return;
        tr.commit();
    }
    buildTree();
    pair_ = Node{};
    oB_->SET_SCOPE(unit + kNoPair);
}

void T_CAMBIO::editRate(bool adding) {
    if (!pairChosen())
        return void(refuse(QStringLiteral("Debe seleccionar una Relación de Tipo de Cambio")));
    if (!adding && !oB_->syncTable()) return;
    // Taken before the dialog from the grid's synced record; it is 0 when adding. GRABA_T_CAMBIO
    // receives it.
    const long long recno = adding ? 0 : tcambio_->RecNo();
    DIALOG_BOX(QStringLiteral("MODIT_CAMBIO"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setText(502, DTOC(adding ? XDATE() : tcambio_->Date("FECHA")));
            for (int i = 0; i < 5; ++i)
                f.setText(505 + i, adding ? QStringLiteral("0.00000")
                                          : shownNumber(tcambio_->Num(QString::fromLatin1(kRateFields[i])), kRatePicture));
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QDate fecha = CTOD(f.text(502));
        if (!fecha.isValid()) return refuse(QStringLiteral("La fecha digitada es inválida")), 1;
        Decimal cambios[5];
        for (int i = 0; i < 5; ++i) {
            const auto r = typedNumber(f, 505 + i);
            // Each rate must parse and fit its field. The first failure names its position, so a
            // bad third rate reports "#3".
            if (!r || !fitsField(tcambio_, QString::fromLatin1(kRateFields[i]), *r))
                return refuse(QStringLiteral("El Tipo de Cambio #%1 debe ser un número").arg(i + 1)), 1;
            cambios[i] = *r;
        }
        // Only the first rate must be nonzero; the other four may stay at 0.
        if (cambios[0].isZero()) return refuse(QStringLiteral("El Tipo de Cambio #1 debe ser distinto de CERO")), 1;
        // A rate of the pair on the same date is replaced, not doubled.
        if (GRABA_T_CAMBIO(this, negocio_, pair_.moneda1, pair_.moneda2, fecha, cambios, recno) == 0) return 1;
        // Setting the scope again to the same pair makes the grid reread it, so the saved rate
        // appears.
        oB_->SET_SCOPE(PADR(negocio_, 15) + pair_.moneda1 + pair_.moneda2);
        EndDialog(f, IDOK);
        return 1;
    });
}

void T_CAMBIO::DEL_T_CAMBIO() {
    // Without a chosen pair the grid is scoped to kNoPair, so this does nothing.
    if (!pairChosen()) return;
    oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el tipo de Cambio?"));
}

void NEG_CAMB::BindControls() {
    TableRef unit(this, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    const bool found = unit->Seek(PADR(negocio_, 15));
    // Only CHECK_MON equal to 1 selects option 201. Any other value, or no record for the unit,
    // selects 202.
    const bool days = found && unit->Num("CHECK_MON") == Decimal(1);
    form()->setChecked(201, days);
    form()->setChecked(202, !days);
    // CANT_MON is shown with no decimals, and a missing unit shows 0.
    form()->setText(501, found ? unit->Num("CANT_MON").toString(0) : QStringLiteral("0"));
    BIND(IDOK, [this] { aceptar(); });
    BIND(IDCANCEL, [this] { Terminar(); });
}

void NEG_CAMB::aceptar() {
    Form& f = *form();
    TableRef unit(this, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    const auto rango = typedNumber(f, 501);
    // scale() > 0 refuses decimals such as 7.5; 7 passes if it fits CANT_MON.
    if (!rango || rango->scale() > 0 || !fitsField(unit.get(), "CANT_MON", *rango))
        return void(refuse(QStringLiteral("El Rango debe ser un número entero")));
    // The business unit's record is read by every workstation: the database
    // first, then the record.
    const bool saved = EDIT_SHARED([&] {
        if (!unit->Seek(PADR(negocio_, 15)) || !LOCK_FOR_MODIFY(unit.get())) return false;
        // Writes 1 when option 201 is checked and 0 otherwise, the same reading BindControls uses.
        unit->FieldPut("CHECK_MON", f.isChecked(201) ? 1 : 0);
        unit->FieldPut("CANT_MON", *rango);
        UNLOCK_FOR_MODIFY(unit.get());
        return true;
    });
    // On a failed save the window stays open with the typed values.
    if (!saved) return;
    Terminar();
}

QString CHECK_CAMBIO_BOX(const QString& negocio, const QDate& hoy) {
    const QString text = CHECK_CAMBIO_TEXTO(negocio, hoy);
    // An empty text means nothing is out of date, so no box appears.
    if (!text.isEmpty()) MESSAGE_BOX(text, QStringLiteral("Atención"), MB_ERROR);
    return text;
}

}  // namespace kovario
