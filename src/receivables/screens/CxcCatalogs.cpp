#include "CxcCatalogs.h"

#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

using K = CxcField::Kind;

CxcField text(int id, const char* field) {
    return {id, QString::fromLatin1(field), K::Text, {}, {}, {}};
}
CxcField flag(int id, const char* field) {
    return {id, QString::fromLatin1(field), K::Flag, {}, {}, {}};
}
CxcField number(int id, const char* field) {
    return {id, QString::fromLatin1(field), K::Number, {}, {}, {}};
}
CxcField code(int id, const char* field, const char* table, const char* tag, const char* message) {
    return {id,
            QString::fromLatin1(field),
            K::Text,
            QString::fromLatin1(table),
            QString::fromLatin1(tag),
            QString::fromUtf8(message)};
}

std::vector<CxcCatalogRow> makeRows() {
    std::vector<CxcCatalogRow> rows;
    {
        CxcCatalogRow r;
        r.screen = r.table = QStringLiteral("CONC2_TS");
        r.dialog = r.tag = QStringLiteral("CONCEPT2");
        r.screenId = 5632;
        r.editor = QStringLiteral("MODICONC2_TS");
        r.caption = QStringLiteral("Editar Concepto de Abono");
        r.codeWidth = 2;
        r.addTitle = QStringLiteral("Agregar Concepto");
        r.modTitle = QStringLiteral("Modificar Concepto");
        r.delTitle = QStringLiteral("Borrar Concepto");
        r.duplicateMessage = QStringLiteral("Código de CONC2_TS ya definido...");
        r.fields = {
            flag(1001, "TIPO"), flag(1002, "PERMITIDO"), flag(1003, "TIPO_DISP"),
            flag(1004, "SHOW"),
            code(502, "OPUESTO", "CONC2_TS", "CONCEPT2", "El concepto opuesto no está definido")};
        rows.push_back(r);
    }
    {
        CxcCatalogRow r;
        r.screen = r.table = QStringLiteral("TIP_MVTS");
        r.dialog = r.tag = QStringLiteral("TIPO_MOV");
        r.screenId = 2524;
        r.editor = QStringLiteral("MODITIP_MVTS");
        r.caption = QStringLiteral("Editar Forma de Pago");
        r.codeWidth = 2;
        r.addTitle = QStringLiteral("Agregar Forma de Pago");
        r.modTitle = QStringLiteral("Modificar Forma de Pago");
        r.delTitle = QStringLiteral("Borrar Forma de Pago");
        r.duplicateMessage = QStringLiteral("Código de TIP_MVTS ya definido...");
        r.fields = {text(502, "ASIENTO1"),
                    flag(1001, "INDIVIDUAL"),
                    flag(1002, "DB_IND"),
                    flag(1003, "CREA_DEP"),
                    text(503, "BANCO"),
                    text(504, "CUENTA"),
                    text(505, "CONC_DEP"),
                    flag(1004, "TIPO"),
                    text(506, "CONC_ANULA"),
                    code(507, "OPUESTO", "TIP_MVTS", "TIPO_MOV",
                         "La forma de pago opuesta no está definida"),
                    flag(1005, "TO_HOTEL"),
                    text(508, "CARGO"),
                    flag(1006, "NO_CIERRE"),
                    flag(1007, "SHOW")};
        rows.push_back(r);
    }
    for (int n : {1, 2}) {
        CxcCatalogRow r;
        r.screen = r.table = QStringLiteral("TS_CLAS%1").arg(n);
        r.dialog = r.tag = QStringLiteral("D_CLAS%1").arg(n);
        r.screenId = n == 1 ? 5808 : 5837;
        r.editor = QStringLiteral("MODID_CLAS%1").arg(n);
        r.caption = QStringLiteral("Editar Clasificación #%1").arg(n);
        r.codeWidth = n == 1 ? 4 : 15;
        r.addTitle = QStringLiteral("Agregar Clasificación");
        r.modTitle = QStringLiteral("Modificar Clasificación");
        r.delTitle = QStringLiteral("Borrar Clasificación");
        r.duplicateMessage = QStringLiteral("Código de %1 ya definido...").arg(r.table);
        if (n == 1)
            r.fields = {code(502, "FORMA_PAGO", "TIP_MVTS", "TIPO_MOV",
                             "La forma de pago no está definida"),
                        code(503, "CLAS4", "TS_CLAS4", "D_CLAS4",
                             "El grupo de Clasificación #4 no está definido"),
                        number(504, "PERSONAS")};
        rows.push_back(r);
    }
    return rows;
}

}  // namespace

const std::vector<CxcCatalogRow>& CXC_CATALOGS() {
    static const std::vector<CxcCatalogRow> rows = makeRows();
    return rows;
}

CXC_CATALOGO::CXC_CATALOGO(const CxcCatalogRow& r, const QString& negocio)
    : WDIAG(negocio, r.screenId), row_(r) {}

void CXC_CATALOGO::AbrirBases() {
    table_ = USE(this, row_.table, row_.tag);
}

void CXC_CATALOGO::CerrarBases() {
    KILLTABLA(table_);
    table_ = nullptr;
}

void CXC_CATALOGO::BindControls() {
    oB_ = ADD_BROWSE(700, table_);
    BIND(1, [this] { Terminar(); });
    ADD_OPERATION(row_.screenId + 1, row_.addTitle, [this] { ADD_ITEM(); });
    ADD_OPERATION(row_.screenId + 2, row_.modTitle, [this] { MOD_ITEM(); });
    ADD_OPERATION(row_.screenId + 3, row_.delTitle, [this] { DEL_ITEM(); });
}

void CXC_CATALOGO::MontarColumnas() {
    oB_->AGREGARCOL(QStringLiteral("Código"), QStringLiteral("CODIGO"),
                    QString(row_.codeWidth, u'!'));
    oB_->AGREGARCOL(QStringLiteral("Descripción"), QStringLiteral("DESCRIP"), QString(40, u'!'));
}

void CXC_CATALOGO::ConfigBrow() {
    BrowseOptions o;
    o.sortable = {{1, row_.tag}};
    o.scopeLow = PADR(negocio_, 15);
    oB_->BROWMARKS(o);
}

void CXC_CATALOGO::edit(bool adding) {
    if (!adding && !oB_->syncTable()) return;
    const QString unit = PADR(negocio_, 15);
    const long long recno = adding ? 0 : table_->RecNo();
    DIALOG_BOX(row_.editor, [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            f.setCaption(row_.caption);
            // Documents, lines and other catalogues carry the code: it is
            // fixed once the row exists.
            f.setEnabled(500, adding);
            if (adding) return 1;
            const WDBTABLE& t = *table_;
            f.setText(500, t.Str("CODIGO").trimmed());
            f.setText(501, t.Str("DESCRIP"));
            for (const CxcField& c : row_.fields) {
                if (c.kind == K::Flag)
                    f.setChecked(c.id, t.Num(c.field) == Decimal(1));
                else if (c.kind == K::Number)
                    f.setText(c.id, t.Num(c.field).toString());
                else
                    f.setText(c.id, t.Str(c.field));
            }
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;

        // Every check before anything is written.
        const QString typed = f.text(500).trimmed();
        if (adding && typed.isEmpty()) return refuse(QStringLiteral("Debe digitar el código")), 1;
        if (adding && typed.size() > row_.codeWidth)
            return refuse(QStringLiteral("El código es de %1 caracteres").arg(row_.codeWidth)), 1;
        if (f.text(501).trimmed().isEmpty())
            return refuse(QStringLiteral("Debe digitar la descripción")), 1;
        const QString codigo = PADR(typed, row_.codeWidth);
        if (adding) {
            TableRef look(this, row_.table, row_.tag);
            if (look->Seek(unit + codigo)) return refuse(row_.duplicateMessage), 1;
        }
        if (f.text(501).size() > 40)
            return refuse(QStringLiteral("La descripción es de 40 caracteres")), 1;
        std::vector<std::pair<QString, Value>> values;
        for (const CxcField& c : row_.fields) {
            if (c.kind == K::Flag) {
                values.emplace_back(c.field, Value(Decimal(f.isChecked(c.id) ? 1 : 0)));
                continue;
            }
            if (c.kind == K::Number) {
                const auto n = typedNumber(f, c.id);
                if (!n || n->sign() < 0 || !fitsField(table_, c.field, *n))
                    return refuse(
                               QStringLiteral("El valor de %1 debe ser un número entero positivo")
                                   .arg(c.field)),
                           1;
                values.emplace_back(c.field, Value(*n));
                continue;
            }
            const QString v = f.text(c.id).trimmed();
            const int pos = table_->FieldPos(c.field);
            if (pos > 0 && v.size() > table_->DBStruct()[size_t(pos - 1)].width)
                return refuse(QStringLiteral("El valor \"%1\" no cabe en el campo %2")
                                  .arg(v, c.field)),
                       1;
            if (!c.lookupTable.isEmpty() && !v.isEmpty()) {
                TableRef look(this, c.lookupTable, c.lookupTag);
                const int w =
                    look->DBStruct()[size_t(look->FieldPos(QStringLiteral("CODIGO")) - 1)].width;
                const bool self = c.lookupTable == row_.table && PADR(v, w) == codigo;
                if (!self && !look->Seek(unit + PADR(v, w))) return refuse(c.lookupMessage), 1;
            }
            values.emplace_back(c.field, Value(v));
        }

        if (adding) {
            if (!ADD_NEW_REC(table_)) return 1;
            table_->FieldPut(QStringLiteral("NEGOCIO"), unit);
            table_->FieldPut(QStringLiteral("CODIGO"), codigo);
        } else {
            table_->GoTo(recno);
            if (table_->Eof() || !LOCK_FOR_MODIFY(table_)) return 1;
        }
        table_->FieldPut(QStringLiteral("DESCRIP"), f.text(501));
        for (const auto& [field, v] : values) table_->FieldPut(field, v);
        if (adding) {
            UNLOCK_NEW_REC(table_);
            oB_->addToRowCount(1);
        } else {
            UNLOCK_FOR_MODIFY(table_);
        }
        oB_->refresh();
        EndDialog(f, IDOK);
        return 1;
    });
}

void CXC_CATALOGO::DEL_ITEM() {
    oB_->DELETE_CURRENT(QStringLiteral("¿Desea borrar el item?"));
}

}  // namespace kovario
