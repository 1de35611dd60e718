/*
 * Builds the sales-floor marketing catalogues as rows of the generic catalogue and registers them.
 * Small helpers build a CatalogRow and each kind of CatalogField: plain, choice, lookup into
 * another table, code list and hashed key. In a CatalogRow, screen, table and tag share one name.
 * makeRows assembles the rows in a fixed order and then gives every row with an empty duplicate
 * message the standard one. MARKETING_CATALOGS keeps the result in a function-local static, so the
 * rows are built on the first call and later calls, including registerMarketingCatalogs, get the
 * same vector.
 */
#include "MarketingCatalogs.h"

#include "PasswordHash.h"

namespace kovario {

namespace {

using K = CatalogField::Kind;

// OPC, supervisor and host keys: compared blank-padded to 15, kept hashed.
constexpr int kKeyWidth = 15;

// Screen, table and tag all take the one Latin-1 name, so each catalogue edits the table it is
// named after. Captions and messages are read as UTF-8 because they hold accented text. An empty
// `dup` is left empty here and filled in by makeRows.
CatalogRow row(const char* screen, int id, const char* editor, const char* caption, int width, const char* dup,
               std::vector<CodeReference> refs) {
    CatalogRow r;
    r.screen = r.table = r.tag = QString::fromLatin1(screen);
    r.screenId = id;
    r.editor = QString::fromLatin1(editor);
    r.editorCaption = QString::fromUtf8(caption);
    r.codeWidth = width;
    r.duplicateMessage = QString::fromUtf8(dup);
    r.references = std::move(refs);
    return r;
}

// The code "de TABLE ya definido..." message most catalogues show.
QString duplicateOf(const char* table) { return QStringLiteral("Código de %1 ya definido...").arg(QLatin1String(table)); }

// Points ENC_LEAD's `field` at this catalogue's code, with the third member left empty, unlike the
// EVENT_TS and DET_OPC references that name a table there.
CodeReference lead(const char* field) { return {QStringLiteral("ENC_LEAD"), QString::fromLatin1(field), {}}; }

CatalogField field(int id, const char* name, K kind) {
    CatalogField c;
    c.id = id;
    c.field = QString::fromLatin1(name);
    c.kind = kind;
    return c;
}

CatalogField choice(int id, const char* name, QStringList choices) {
    CatalogField c = field(id, name, K::Choice);
    c.choices = std::move(choices);
    return c;
}

// `none` goes to noneText and is empty unless given, as for the sales-room company and position
// lookups.
CatalogField lookup(int id, const char* name, const char* table, const QString& none = QString()) {
    CatalogField c = field(id, name, K::Lookup);
    c.table = c.tag = QString::fromLatin1(table);
    c.noneText = none;
    return c;
}

// The stored field is always CLAVE. Width and hash both use kKeyWidth, so the box and hashKey
// agree on 15 characters; the typed text is hashed before it is kept.
CatalogField key(int id) {
    CatalogField c = field(id, "CLAVE", K::Key);
    c.width = kKeyWidth;
    c.hash = [](const QString& typed) { return hashKey(typed, kKeyWidth); };
    return c;
}

// People listed by name rather than description.
void named(CatalogRow& r) {
    r.descField = QStringLiteral("NOMBRE");
    r.descHeading = QStringLiteral("Nombre");
}

// Shared by the TIPO choice of OPCs, supervisors and sources.
const QStringList kOpcTypes{QStringLiteral("Otro"), QStringLiteral("Telemercadeo")};

// OPCs and their supervisors: name, hashed key, active flag and type.
void opcFields(CatalogRow& r) {
    named(r);
    r.fields = {key(502), field(1001, "ACTIVO", K::Flag), choice(510, "TIPO", kOpcTypes)};
}

// Sales rooms: the allowed commission tables, the owning company and the
// commissionable person of each of the eight positions.
void salesRoomFields(CatalogRow& r) {
    // A list of TS_COMI codes, the commission tables the room allows.
    CatalogField commissions = field(600, "COMISIONES", K::CodeList);
    commissions.table = commissions.tag = QStringLiteral("TS_COMI");
    r.fields = {field(1001, "DUPLICAR", K::Flag), commissions,
                lookup(510, "MRK_CPY", "MRK_CPY", QStringLiteral("Ninguna"))};
    // Position i gets lookup control 519+i and caption control 529+i. For example, i = 3 gives
    // control 522 storing OTRO_3 from the active OTRO_COM rows, captioned by F_SHARE.ROT_PUES3 or
    // "Puesto 3:". The name passed to lookup is blank because the field name is set just after.
    for (int i = 1; i <= 8; ++i) {
        CatalogField other = lookup(519 + i, "", "OTRO_COM", QStringLiteral("Sin Asignar"));
        other.field = QStringLiteral("OTRO_%1").arg(i);
        other.activeOnly = true;
        other.captionId = 529 + i;
        other.captionTable = QStringLiteral("F_SHARE");
        other.captionField = QStringLiteral("ROT_PUES%1").arg(i);
        other.captionDefault = QStringLiteral("Puesto %1:").arg(i);
        r.fields.push_back(other);
    }
}

// The order of push_back calls is the order of the returned vector.
std::vector<CatalogRow> makeRows() {
    std::vector<CatalogRow> rows;

    CatalogRow company = row("MRK_CPY", 5414, "MODIMRK_CPY", "Edición Marketing Company", 4, "",
                             {lead("MARK_CIA")});
    // The commissionable person is typed as text into OTRO_1 but belongs to OTRO_COM, with its own
    // message for a code that is not defined there.
    CatalogField person = field(505, "OTRO_1", K::Text);
    person.table = person.tag = QStringLiteral("OTRO_COM");
    person.message = QStringLiteral("La persona comisionable no está definida");
    company.fields = {field(502, "PROVEEDOR", K::Text), field(1001, "GENERA_CXP", K::Flag),
                      field(503, "CONCEPTO", K::Text), field(504, "ASIENTO1", K::Text), person};
    rows.push_back(company);

    CatalogRow source = row("SRC_TS", 5426, "MODISRC_TS", "Editar Fuente", 4, "", {lead("FUENTE")});
    source.fields = {choice(510, "TIPO", kOpcTypes),
                     choice(511, "TIPO_UBICA",
                            {QStringLiteral("Interno"), QStringLiteral("Externo"), QStringLiteral("Telemarketing")})};
    rows.push_back(source);

    // People and keys (liners, hosts, closers, OPCs, supervisors, marketing keys, operators) take
    // 15-character codes, while the others take 4.
    CatalogRow liner = row("LINER_TS", 5434, "MODILINER_TS", "Editar Liner", 15, "", {lead("COD_LINER")});
    liner.fields = {field(1001, "ACTIVO", K::Flag)};
    rows.push_back(liner);

    CatalogRow host = row("HOST_TS", 5438, "MODIHOST_TS", "Editar Host", 15, "", {lead("COD_HOST")});
    named(host);
    host.fields = {field(1001, "ACTIVO", K::Flag), key(502)};
    rows.push_back(host);

    CatalogRow closer = row("CLOSR_TS", 5442, "MODICLOSR_TS", "Editar Closer", 15, "", {});
    named(closer);
    closer.fields = {field(1001, "ACTIVO", K::Flag)};
    rows.push_back(closer);

    // An occupation code is referenced from three tables: the lead header, DET_LEAD and ENC_RCI.
    CatalogRow occupation = row("OCUP_TS", 5450, "MODIOCUP_TS", "Editar Ocupación", 4, "",
                                {lead("COD_OCUPA"),
                                 {QStringLiteral("DET_LEAD"), QStringLiteral("COD_OCUPA"), {}},
                                 {QStringLiteral("ENC_RCI"), QStringLiteral("COD_OCUPA"), {}}});
    occupation.fields = {field(502, "DESCRIP2", K::Text)};
    rows.push_back(occupation);

    // Renaming an OPC reaches its leads, its events and its converter budget.
    CatalogRow opc = row("OPC_TS", 5458, "MODIOPC_TS", "Editar Opc", 15, "",
                         {lead("OPC_1"), lead("OPC_2"),
                          {QStringLiteral("EVENT_TS"), QStringLiteral("COD_OPC"), QStringLiteral("EVENT_TS2")},
                          {QStringLiteral("DET_OPC"), QStringLiteral("CODIGO"), QStringLiteral("DET_OPC")}});
    opcFields(opc);
    rows.push_back(opc);

    CatalogRow supervisor = row("SUP_OPC", 5706, "MODISUP_OPC", "Editar Supervisor", 15, "", {lead("SUP_OPC")});
    opcFields(supervisor);
    rows.push_back(supervisor);

    // Appointments keep their codes except the marketing key.
    CatalogRow mkey = row("MRK_KEY", 5499, "MODIMRK_KEY", "Editar Marketing Key", 15, "",
                          {lead("MARK_KEY"), {QStringLiteral("ENC_CITA"), QStringLiteral("MARK_KEY"), {}}});
    // Each lookup names the table the code must come from, for example FUENTE from SRC_TS and
    // MARK_PRGMA from MRK_PRG.
    mkey.fields = {lookup(510, "FUENTE", "SRC_TS"), lookup(511, "MARK_CIA", "MRK_CPY"),
                   lookup(512, "PRODUCTO", "PROD_TS"), lookup(513, "PROMOCION", "PROMO_TS"),
                   lookup(514, "MARK_PRGMA", "MRK_PRG")};
    rows.push_back(mkey);

    CatalogRow program = row("MRK_PRG", 5503, "MODIMRK_PRG", "Editar Marketing Program", 4, "",
                             {lead("MARK_PRGMA")});
    CatalogField pago = field(502, "PAGO", K::Number);
    pago.picture = QStringLiteral("999,999,999.99");
    program.fields = {pago};
    rows.push_back(program);

    // Its duplicate message is given here, so the loop at the end leaves it as is. It also opens
    // the MRK_Op dialog.
    CatalogRow op = row("MRK_OP", 5511, "MODIMRK_OP", "Editar Marketing Operator", 15, "Código  ya definido...",
                        {lead("MARK_OP")});
    op.dialog = QStringLiteral("MRK_Op");
    rows.push_back(op);

    // The sales room has no references and its own duplicate message.
    CatalogRow room = row("TOUR_OFI", 5515, "E_TOUROF", "Editar Oficina para Tour", 4,
                          "El código ya se encuentra asignado para otro item", {});
    salesRoomFields(room);
    rows.push_back(room);

    CatalogRow qualification = row("QLF_LEAD", 5533, "MODIQLF_LEAD", "Edición Tipo de Calificación", 4, "",
                                   {lead("COD_QLF")});
    qualification.fields = {choice(510, "TIPO", {QStringLiteral("Qualify"), QStringLiteral("Non Qualify")})};
    rows.push_back(qualification);

    // Fills every empty duplicate message from the table name. For example, SRC_TS gets "Código de
    // SRC_TS ya definido...", while MRK_OP and TOUR_OFI keep the messages given above.
    for (CatalogRow& r : rows)
        if (r.duplicateMessage.isEmpty()) r.duplicateMessage = duplicateOf(r.table.toLatin1().constData());
    return rows;
}

}  // namespace

const std::vector<CatalogRow>& MARKETING_CATALOGS() {
    static const std::vector<CatalogRow> rows = makeRows();
    return rows;
}

void registerMarketingCatalogs() { registerCatalogRows(MARKETING_CATALOGS()); }

}  // namespace kovario
