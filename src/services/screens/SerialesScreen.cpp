#include "SerialesScreen.h"

#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "Seriales.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {
constexpr int kTree = 905;
constexpr int kNumberWidth = 15;
// A scope no series key has: the grid stays empty until an area is chosen.
const QString kNoArea = QStringLiteral("\x7f\x7f");
}  // namespace

const std::vector<std::pair<QString, QString>>& MANT_SER::MODULOS() {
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
    o.scopeLow = PADR(negocio_, 15) + kNoArea;
    oB_->BROWMARKS(o);
}

void MANT_SER::treeClick() {
    const int i = form()->listIndex(kTree);
    if (i <= 0 || i > int(MODULOS().size())) return;  // the root has no series of its own
    modulo_ = MODULOS()[size_t(i - 1)].first;
    oB_->SET_SCOPE(PADR(negocio_, 15) + modulo_);
}

void MANT_SER::edit(bool adding) {
    if (!adding && !oB_->syncTable()) return;
    const QString unit = PADR(negocio_, 15);
    const long long recno = adding ? 0 : seriales_->RecNo();
    DIALOG_BOX(QStringLiteral("MODISERIAL"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            if (adding) {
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
        if (code.size() > 15) return refuse(QStringLiteral("El código del serial tiene más de 15 caracteres")), 1;
        if (!textsFit(seriales_, f, {{501, "DESCRIP"}, {502, "PREFIJO"}, {503, "POSFIJO"}, {508, "MUTUO"}}))
            return 1;
        const auto indent = typedNumber(f, 504), numero = typedNumber(f, 506), numero2 = typedNumber(f, 507);
        if (!indent || !numero || !numero2 || indent->sign() < 0 || numero->sign() < 0 || numero2->sign() < 0 ||
            indent->scale() > 0 || numero->scale() > 0 || numero2->scale() > 0 ||
            !fitsField(seriales_, "INDENT", *indent) || !fitsField(seriales_, "NUMERO", *numero) ||
            !fitsField(seriales_, "NUMERO2", *numero2))
            return refuse(QStringLiteral("Los dígitos, el consecutivo y el número final deben ser números enteros "
                                         "positivos")),
                   1;
        const int justifica = f.isChecked(1001) ? 1 : 0;
        // The next number must fit the 15 characters every caller stores.
        const QString next = FORMAT_SERIAL(numero->toLongLong() + 1, f.text(502), f.text(503),
                                           int(indent->toLongLong()), justifica);
        if (next.size() > kNumberWidth)
            return refuse(QStringLiteral("El número %1 del serial %2 no cabe en %3 caracteres")
                              .arg(next, code)
                              .arg(kNumberWidth)),
                   1;
        // A code of the business unit is one series, whatever its area.
        TableRef look(this, QStringLiteral("SERIALES"), QStringLiteral("SERIAL4"));
        if (look->Seek(unit + PADR(code, 15)) && look->RecNo() != recno)
            return refuse(adding ? QStringLiteral("Código de SERIALES ya definido...")
                                 : QStringLiteral("El código ya se encuentra asignado para otro item")),
                   1;
        if (adding) {
            if (!ADD_NEW_REC(seriales_)) return 1;
        } else {
            seriales_->GoTo(recno);
            if (seriales_->Eof() || !LOCK_FOR_MODIFY(seriales_)) return 1;
        }
        WDBTABLE& t = *seriales_;
        t.FieldPut("NEGOCIO", unit);
        t.FieldPut("CODIGO", code);
        t.FieldPut("DESCRIP", f.text(501));
        t.FieldPut("MODULO", modulo_);
        t.FieldPut("PREFIJO", f.text(502));
        t.FieldPut("POSFIJO", f.text(503));
        t.FieldPut("INDENT", *indent);
        t.FieldPut("JUSTIFICA", justifica);
        t.FieldPut("NUMERO", *numero);
        t.FieldPut("NUMERO2", *numero2);
        t.FieldPut("MUTUO", f.text(508));
        if (adding) {
            UNLOCK_NEW_REC(seriales_);
            oB_->addToRowCount(1);
        } else {
            UNLOCK_FOR_MODIFY(seriales_);
        }
        oB_->refresh();
        EndDialog(f, IDOK);
        return 1;
    });
}

void MANT_SER::DEL_MANT_SER() {
    oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el Serial?"));
}

}  // namespace kovario
