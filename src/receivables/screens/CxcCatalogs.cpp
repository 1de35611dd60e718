/*
 * Builds, once, the catalogue rows for the four receivables catalogues. Each row starts from the
 * shared cxcRow base and adds its screen, table, dialog, editor, titles, code width and extra
 * fields. The small helpers turn a control id and a field name into a CatalogField of one kind,
 * and code() also records the table and tag a typed value must exist in, plus the message shown
 * when it does not. CXC_CATALOGS returns the same static vector on every call, so registration and
 * any later lookup see identical rows.
 */
#include "CxcCatalogs.h"

namespace kovario {

namespace {

using K = CatalogField::Kind;

CatalogField field(int id, const char* name, K kind) {
    CatalogField c;
    c.id = id;
    c.field = QString::fromLatin1(name);
    c.kind = kind;
    return c;
}
CatalogField text(int id, const char* name) { return field(id, name, K::Text); }
CatalogField flag(int id, const char* name) { return field(id, name, K::Flag); }
CatalogField number(int id, const char* name) { return field(id, name, K::Number); }
// A code that must exist in `table` of the unit (tag by code).
CatalogField code(int id, const char* name, const char* table, const char* tag, const char* message) {
    CatalogField c = text(id, name);
    c.table = QString::fromLatin1(table);
    c.tag = QString::fromLatin1(tag);
    // The message goes through fromUtf8 because it carries accented Spanish text, unlike the
    // field, table and tag names, which are read as Latin-1.
    c.message = QString::fromUtf8(message);
    return c;
}

// This is the base for every row built below; each block then overrides only the settings of its
// own catalogue.
CatalogRow cxcRow() {
    CatalogRow r;
    r.fixedCode = true;
    r.descriptionRequired = true;
    r.descHeading = QStringLiteral("Descripción");
    return r;
}

std::vector<CatalogRow> makeRows() {
    std::vector<CatalogRow> rows;
    {
        CatalogRow r = cxcRow();
        // In every row here the screen and the table share one name, as do the dialog and the tag,
        // so the chained assignment sets both at once.
        r.screen = r.table = QStringLiteral("CONC2_TS");
        r.dialog = r.tag = QStringLiteral("CONCEPT2");
        r.screenId = 5632;
        r.editor = QStringLiteral("MODICONC2_TS");
        r.editorCaption = QStringLiteral("Editar Concepto de Abono");
        r.codeWidth = 2;
        r.addTitle = QStringLiteral("Agregar Concepto");
        r.modifyTitle = QStringLiteral("Modificar Concepto");
        r.deleteTitle = QStringLiteral("Borrar Concepto");
        r.duplicateMessage = QStringLiteral("Código de CONC2_TS ya definido...");
        // In each row the flag ids run from 1001 and the text or code ids from 502. OPUESTO must
        // be a code of this same CONC2_TS catalogue, looked up through the CONCEPT2 tag.
        r.fields = {
            flag(1001, "TIPO"), flag(1002, "PERMITIDO"), flag(1003, "TIPO_DISP"),
            flag(1004, "SHOW"),
            code(502, "OPUESTO", "CONC2_TS", "CONCEPT2", "El concepto opuesto no está definido")};
        rows.push_back(r);
    }
    {
        CatalogRow r = cxcRow();
        r.screen = r.table = QStringLiteral("TIP_MVTS");
        r.dialog = r.tag = QStringLiteral("TIPO_MOV");
        r.screenId = 2524;
        r.editor = QStringLiteral("MODITIP_MVTS");
        r.editorCaption = QStringLiteral("Editar Forma de Pago");
        r.codeWidth = 2;
        r.addTitle = QStringLiteral("Agregar Forma de Pago");
        r.modifyTitle = QStringLiteral("Modificar Forma de Pago");
        r.deleteTitle = QStringLiteral("Borrar Forma de Pago");
        r.duplicateMessage = QStringLiteral("Código de TIP_MVTS ya definido...");
        // OPUESTO again refers back into its own catalogue, here TIP_MVTS. The other text fields
        // carry no existence check.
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
    // Classifications #1 and #2 differ only in number, screen id and code width: 4 characters for
    // #1 and 15 for #2. For n = 2 the names become TS_CLAS2, D_CLAS2, MODID_CLAS2 and so on.
    for (int n : {1, 2}) {
        CatalogRow r = cxcRow();
        r.screen = r.table = QStringLiteral("TS_CLAS%1").arg(n);
        r.dialog = r.tag = QStringLiteral("D_CLAS%1").arg(n);
        r.screenId = n == 1 ? 5808 : 5837;
        r.editor = QStringLiteral("MODID_CLAS%1").arg(n);
        r.editorCaption = QStringLiteral("Editar Clasificación #%1").arg(n);
        r.codeWidth = n == 1 ? 4 : 15;
        r.addTitle = QStringLiteral("Agregar Clasificación");
        r.modifyTitle = QStringLiteral("Modificar Clasificación");
        r.deleteTitle = QStringLiteral("Borrar Clasificación");
        // This is built from r.table, which was set above, so the message names TS_CLAS1 or
        // TS_CLAS2.
        r.duplicateMessage = QStringLiteral("Código de %1 ya definido...").arg(r.table);
        // Only #1 has extra fields: a form of payment checked against TIP_MVTS, a group checked
        // against TS_CLAS4, and a plain number. #2 keeps just its code and description.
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

const std::vector<CatalogRow>& CXC_CATALOGS() {
    // As a function-local static, it is built on the first call (thread-safe under C++11 rules)
    // and never rebuilt.
    static const std::vector<CatalogRow> rows = makeRows();
    return rows;
}

}  // namespace kovario
