/*
 * Lists the business unit's number series by area and edits them. A tree of areas picks the grid's
 * scope, the MODISERIAL dialog adds or changes one series, and a delete goes through the grid.
 * BindControls fills the tree from MODULOS, and treeClick maps the chosen entry to modulo_ and
 * rescopes the grid. edit stamps a new series with modulo_ and checks its code across every area
 * of the unit. A save runs in one transaction with that check and writes only the boxes changed
 * since the dialog opened. It refuses a counter moved below the stored number or a next number
 * wider than 15 characters.
 */
#include "SerialesScreen.h"

#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "Seriales.h"
#include "TableLayer.h"
#include "Text.h"

#include <map>

namespace kovario {

namespace {
// Control id of the "Módulos" tree.
constexpr int kTree = 905;
// The width every caller stores a drawn number in.
constexpr int kNumberWidth = 15;
// A scope no series key has: the grid stays empty until an area is chosen.
const QString kNoArea = QStringLiteral("\x7f\x7f");
}  // namespace

const std::vector<std::pair<QString, QString>>& MANT_SER::MODULOS() {
    // Built once. Its order fixes the tree: the root is entry 0, and entry i is MODULOS()[i - 1].
    static const std::vector<std::pair<QString, QString>> m{
        {"00", QStringLiteral("Contabilidad")},     {"01", QStringLiteral("Inventario")},
        {"02", QStringLiteral("Facturación")},      {"03", QStringLiteral("Cuentas por Cobrar")},
        {"04", QStringLiteral("Cheques")},          {"05", QStringLiteral("Cuentas por Pagar")},
        {"06", QStringLiteral("Planillas")},        {"07", QStringLiteral("Bancos")},
        {"08", QStringLiteral("Activos Fijos")},    {"09", QStringLiteral("Hotelería")},
        {"10", QStringLiteral("Punto Ventas")},     {"11", QStringLiteral("Tiempo Compartido")},
        {"12", QStringLiteral("Eventos")},
    };
    return m;
}

void MANT_SER::AbrirBases() { seriales_ = USE(this, QStringLiteral("SERIALES"), QStringLiteral("SERIAL3")); }

void MANT_SER::CerrarBases() {
    KILLTABLA(seriales_);
    seriales_ = nullptr;
}

void MANT_SER::BindControls() {
    oB_ = ADD_BROWSE(700, seriales_);
    BIND(1, [this] { Terminar(); });
    BIND(kTree, [this] { treeClick(); });
    ADD_OPERATION(2348, QStringLiteral("Agregar"), [this] { ADD_MANT_SER(); });
    ADD_OPERATION(2349, QStringLiteral("Modificar"), [this] { MOD_MANT_SER(); });
    ADD_OPERATION(2350, QStringLiteral("Borrar"), [this] { DEL_MANT_SER(); });
    // The tree "Módulos": its root, then each area with its code beside the name.
    Form& f = *form();
    f.clearList(kTree);
    f.addListEntry(kTree, QStringLiteral("Módulos"));
    // Example: the entry "    02 Facturación".
    for (const auto& [code, name] : MODULOS()) f.addListEntry(kTree, QStringLiteral("    %1 %2").arg(code, name));
}

void MANT_SER::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"));
    oB_->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"));
    oB_->AGREGARCOL(QStringLiteral("Prefijo"), QStringLiteral("PREFIJO"));
    oB_->AGREGARCOL(QStringLiteral("Último"), QStringLiteral("NUMERO"), QStringLiteral("99,999,999"), 1);
    oB_->AGREGARCOL(QStringLiteral("Límite"), QStringLiteral("NUMERO2"), QStringLiteral("99,999,999"), 1);
    oB_->AGREGARCOL(QStringLiteral("Mutuo"), QStringLiteral("MUTUO"));
}

void MANT_SER::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, QStringLiteral("SERIAL3")}};
    // The scope is the unit padded to 15 followed by the area, as in treeClick.
    o.scopeLow = PADR(negocio_, 15) + kNoArea;
    oB_->BROWMARKS(o);
}

void MANT_SER::treeClick() {
    const int i = form()->listIndex(kTree);
    // -1 (nothing selected) and any index past the last area are ignored. Valid indexes run from 0
    // to 13.
    if (i < 0 || i > int(MODULOS().size())) return;
    // The root shows the series stored without an area (added before one was
    // chosen), so that they can still be changed or deleted.
    modulo_ = i == 0 ? QString() : MODULOS()[size_t(i - 1)].first;
    // Example: index 3 gives modulo_ "02" and scope unit + "02"; the root gives the unit followed
    // by two blanks.
    oB_->SET_SCOPE(PADR(negocio_, 15) + PADR(modulo_, 2));
}

void MANT_SER::edit(bool adding) {
    if (!adding && !oB_->syncTable()) return;
    const QString unit = PADR(negocio_, 15);
    // Zero when adding, so any record the code check finds is a clash.
    const long long recno = adding ? 0 : seriales_->RecNo();
    // What the dialog showed: on saving only the boxes the user changed are
    // written, over the series as it is then, so that numbers drawn meanwhile
    // by other stations are kept.
    std::map<int, QString> shown;
    // The justification as shown; it is compared with the check box, not with a text.
    bool shownLeft = false;
    DIALOG_BOX(QStringLiteral("MODISERIAL"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            if (adding) {
                // A new series starts with box 1002 checked and 1001 not, which saves JUSTIFICA 0.
                f.setChecked(1002, true);
                return 1;
            }
            const WDBTABLE& t = *seriales_;
            f.setText(500, t.Str("CODIGO"));
            f.setText(501, t.Str("DESCRIP"));
            f.setText(502, t.Str("PREFIJO"));
            f.setText(503, t.Str("POSFIJO"));
            f.setText(504, t.Num("INDENT").toString(0));
            f.setText(506, t.Num("NUMERO").toString(0));
            f.setText(507, t.Num("NUMERO2").toString(0));
            f.setText(508, t.Str("MUTUO"));
            const bool left = t.Num("JUSTIFICA") == Decimal(1);
            f.setChecked(1001, left);
            f.setChecked(1002, !left);
            // Snapshots the boxes after setText, so an untouched box compares equal to its own
            // formatting.
            for (int box : {500, 501, 502, 503, 504, 506, 507, 508}) shown[box] = f.text(box);
            shownLeft = left;
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        const QString code = f.text(500).trimmed();
        if (code.isEmpty()) return refuse(QStringLiteral("Debe digitar el código del serial")), 1;
        // 15 is the code's width in the SERIAL4 key (PADR(code, 15)).
        if (code.size() > 15) return refuse(QStringLiteral("El código del serial tiene más de 15 caracteres")), 1;
        if (!textsFit(seriales_, f, {{501, "DESCRIP"}, {502, "PREFIJO"}, {503, "POSFIJO"}, {508, "MUTUO"}}))
            return 1;
        const auto indent = typedNumber(f, 504), numero = typedNumber(f, 506), numero2 = typedNumber(f, 507);
        // Zero passes, while a negative number or any decimal part is refused. Example: "1.5" or
        // "-3" is refused.
        if (!indent || !numero || !numero2 || indent->sign() < 0 || numero->sign() < 0 || numero2->sign() < 0 ||
            indent->scale() > 0 || numero->scale() > 0 || numero2->scale() > 0 ||
            !fitsField(seriales_, "INDENT", *indent) || !fitsField(seriales_, "NUMERO", *numero) ||
            !fitsField(seriales_, "NUMERO2", *numero2))
            return refuse(QStringLiteral("Los dígitos, el consecutivo y el número final deben ser números enteros "
                                         "positivos")),
                   1;
        const int justifica = f.isChecked(1001) ? 1 : 0;
        // Example: if the box still shows "120", NUMERO is not written, so a number drawn
        // meanwhile that moved it to 125 stays 125.
        auto changed = [&](int box) { return adding || f.text(box) != shown[box]; };
        QString problem;
        try {
            // The database first, then the series record: the order of every draw.
            Transaction tx;
            // A code of the business unit is one series, whatever its area.
            TableRef look(this, QStringLiteral("SERIALES"), QStringLiteral("SERIAL4"));
            // Seeks through SERIAL4, keyed by unit and code without the area, so the same code in
            // another area also clashes.
            if (look->Seek(unit + PADR(code, 15)) && look->RecNo() != recno) {
                tx.commit();
                return refuse(adding ? QStringLiteral("Código de SERIALES ya definido...")
                                     : QStringLiteral("El código ya se encuentra asignado para otro item")),
                       1;
            }
            if (adding) {
                if (!ADD_NEW_REC(seriales_)) return 1;
                seriales_->FieldPut("NEGOCIO", unit);
                // modulo_ is empty when the root or nothing is chosen, which is how series without
                // an area are stored.
                seriales_->FieldPut("MODULO", modulo_);
            } else {
                seriales_->GoTo(recno);
                if (seriales_->Eof() || !LOCK_FOR_MODIFY(seriales_)) return 1;  // the lock reads it again
            }
            // t now holds the record re-read under the lock. Example: with 120 stored, a box
            // changed to 100 is refused, while 130 passes.
            WDBTABLE& t = *seriales_;
            // The counter moves back only when its box was changed, and never
            // below the last number handed out.
            if (!adding && changed(506) && *numero < t.Num("NUMERO"))
                problem = QStringLiteral("El consecutivo no puede ser menor que el último número entregado (%1)")
                              .arg(t.Num("NUMERO").toString(0));
            if (problem.isEmpty()) {
                if (changed(500)) t.FieldPut("CODIGO", code);
                if (changed(501)) t.FieldPut("DESCRIP", f.text(501));
                if (changed(502)) t.FieldPut("PREFIJO", f.text(502));
                if (changed(503)) t.FieldPut("POSFIJO", f.text(503));
                if (changed(504)) t.FieldPut("INDENT", *indent);
                // Written only when the check differs from the one shown.
                if (adding || (justifica == 1) != shownLeft) t.FieldPut("JUSTIFICA", justifica);
                if (changed(506)) t.FieldPut("NUMERO", *numero);
                if (changed(507)) t.FieldPut("NUMERO2", *numero2);
                if (changed(508)) t.FieldPut("MUTUO", f.text(508));
                // The next number must fit the 15 characters every caller stores.
                const QString next = FORMAT_SERIAL(t.Num("NUMERO").toLongLong() + 1, t.Str("PREFIJO"),
                                                   t.Str("POSFIJO"), int(t.Num("INDENT").toLongLong()),
                                                   int(t.Num("JUSTIFICA").toLongLong()));
                // next is built from the record after the writes, so changes of prefix, posfix,
                // digits or justification count too.
                if (next.size() > kNumberWidth)
                    problem = QStringLiteral("El número %1 del serial %2 no cabe en %3 caracteres")
                                  .arg(next, code)
                                  .arg(kNumberWidth);
            }
            if (!problem.isEmpty()) {
                // Drops the field puts, so nothing of the refused save is stored.
                t.discardChanges();
                if (adding) {
                    tx.commit();  // the append was never stored
                } else {
                    UNLOCK_FOR_MODIFY(seriales_);
                    tx.commit();
                }
                return refuse(problem), 1;
            }
            // Storing here raises DuplicateKey if another station stored the same code meanwhile.
            adding ? UNLOCK_NEW_REC(seriales_) : UNLOCK_FOR_MODIFY(seriales_);
            tx.commit();
        } catch (const DuplicateKey&) {
            // tx belongs to the try block, so it has already ended when this refusal shows.
            return refuse(adding ? QStringLiteral("Código de SERIALES ya definido...")
                                 : QStringLiteral("El código ya se encuentra asignado para otro item")),
                   1;
        } catch (const DataError& e) {
            // The data layer's own message is shown as it is.
            return refuse(e.message()), 1;
        }
        if (adding) oB_->addToRowCount(1);
        oB_->refresh();
        EndDialog(f, IDOK);
        return 1;
    });
}

void MANT_SER::DEL_MANT_SER() {
    // Confirmation and delete are both left to the grid, with this question.
    oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el Serial?"));
}

}  // namespace kovario
