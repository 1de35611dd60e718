/*
 * Builds four catalogue rows as data for the generic catalogue screen: projects, contract
 * profiles, buyer types and payment types. The small builders `field`, `money`, `choice`, `lookup`
 * and `week` each fill one CatalogField: its control id, its table field, its kind and, depending
 * on the builder, its picture, choices or source table. `base` fills the CatalogRow data that all
 * four share. `rows()` builds the vector once, and `registerContractCatalogs` hands it to
 * `registerCatalogRows`. The ids chosen here must match the controls of each editor dialog.
 */
#include "ContractCatalogs.h"

#include "CatalogScreen.h"

#include <QStringList>

namespace kovario {

namespace {

using K = CatalogField::Kind;

// `id` is the dialog control that edits the field, and `name` is the table field. Names are plain
// ASCII, so they are read as Latin-1.
CatalogField field(int id, const char* name, K kind) {
    CatalogField f;
    f.id = id;
    f.field = QString::fromLatin1(name);
    f.kind = kind;
    return f;
}

// A Number field shown with the money picture, for example 1,234,567.89.
CatalogField money(int id, const char* name) {
    CatalogField f = field(id, name, K::Number);
    f.picture = QStringLiteral("999,999,999.99");
    return f;
}

// The choices are listed in the order given.
CatalogField choice(int id, const char* name, QStringList choices) {
    CatalogField f = field(id, name, K::Choice);
    f.choices = std::move(choices);
    return f;
}

// A list of the unit's rows of `table` (tag of business unit + code); the
// first entry `none` stores blank.
CatalogField lookup(int id, const char* name, const char* table, const char* tag,
                    const char* none) {
    // The none text goes through UTF-8 because "Sin asignación" carries an accented letter.
    CatalogField f = field(id, name, K::Lookup);
    f.table = QString::fromLatin1(table);
    f.tag = QString::fromLatin1(tag);
    f.noneText = QString::fromUtf8(none);
    return f;
}

// The table and its index tag share one name, and codes are 4 characters wide. Menu entry, caption
// and duplicate message are read as UTF-8 for their accents; screen, table and editor names are
// read as Latin-1.
CatalogRow base(const char* menu, const char* screen, const char* table, int id, const char* editor,
                const char* caption, const char* dup) {
    CatalogRow r;
    r.menuEntry = QString::fromUtf8(menu);
    r.screen = QString::fromLatin1(screen);
    r.table = r.tag = QString::fromLatin1(table);
    r.screenId = id;
    r.editor = QString::fromLatin1(editor);
    r.editorCaption = QString::fromUtf8(caption);
    r.codeWidth = 4;
    r.duplicateMessage = QString::fromUtf8(dup);
    return r;
}

const char* kUnassigned = "***Sin asignación***";

// A numbered week of the unit's inventory (SEMANAS), listed by its number;
// with F_SHARE.VAL_SEMANA 1 only the weeks of the week type chosen in the
// list `typeId`.
CatalogField week(int id, const char* name, int typeId) {
    // `typeId` is the control id of the week-type list that filters this one. In profiles, the
    // SEMANA list at 515 follows the TIP_SEMANA list at 514.
    CatalogField f = lookup(id, name, "SEMANAS", "SEMANAS", kUnassigned);
    f.codeField = QStringLiteral("SEMANA");
    f.filterId = typeId;
    f.filterField = QStringLiteral("TIP_SEMANA");
    f.filterTable = QStringLiteral("F_SHARE");
    f.filterSwitch = QStringLiteral("VAL_SEMANA");
    return f;
}

// A billing concept of CONC1_TS (coded by CONCEPTO).
CatalogField billingConcept(int id, const char* name) {
    // Uses CONC1_TS under its CONCEPT1 tag, and takes CONCEPTO as the stored code.
    CatalogField f = lookup(id, name, "CONC1_TS", "CONCEPT1", kUnassigned);
    f.codeField = QStringLiteral("CONCEPTO");
    return f;
}

// The project row: its contract type, external code and label, nine flags (1001–1009), serials,
// billing concepts and lookups, then the deferred parts and the sum and cancel flags.
CatalogRow projects() {
    const char* same = "El código ya se encuentra asignado para otro item";
    CatalogRow r = base("Definición de Proyectos", "PROJ_TS", "PROJ_TS", 5545, "MODIPROJ_TS",
                        "Editar Tipo de Proyecto", same);
    // A renamed project would orphan its contracts: refused while any holds it.
    r.blockingReferences = {
        {QStringLiteral("ENC_RCI"), QStringLiteral("COD_PROJ"), QStringLiteral("ENC_RCI")}};
    r.blockedMessage =
        QStringLiteral("El proyecto tiene contratos registrados; no se puede cambiar su código");
    // For these two lookups the blank first entry reads "***Principal***" instead of unassigned.
    const char* principal = "***Principal***";
    r.fields = {
        choice(510, "TIP_CONTRA", {QStringLiteral("Puntos"), QStringLiteral("Semanas")}),
        field(502, "C_EXTERNO", K::Text),
        field(503, "ROTULO_V", K::Text),
        field(1001, "CREA_DOC", K::Flag),
        field(1002, "CREA_CONT", K::Flag),
        field(1003, "GEN_CXC", K::Flag),
        field(1004, "DIFF_M_NAC", K::Flag),
        field(1005, "NO_MANT", K::Flag),
        field(1006, "NO_CALC_M", K::Flag),
        field(1007, "NO_VENCE", K::Flag),
        field(1008, "CONTADO", K::Flag),
        field(1009, "PLAZO_DIFC", K::Flag),
        lookup(511, "SER_CONTRA", "SERIALES", "SERIALES", kUnassigned),
        lookup(512, "SER_CONT2", "SERIALES", "SERIALES", kUnassigned),
        billingConcept(513, "CON_CXC1"),
        billingConcept(514, "CON_CXC2"),
        lookup(515, "AGENTE_CXC", "AGEN_TS", "AGEN_TS", kUnassigned),
        lookup(516, "CLAS_RELOA", "TS_CLAS1", "D_CLAS1", kUnassigned),
        lookup(517, "REG_TEMP", "E_TMPLTS", "E_TMPLTS", kUnassigned),
        lookup(518, "ABO_EQTY", "TIP_MVTS", "TIPO_MOV", principal),
        lookup(519, "COD_PRP", "TIPO_PRP", "TIPO_PRP", principal),
        lookup(520, "PROD_DIF", "TIPO_DIF", "TIPO_DIF", kUnassigned),
    };
    // The deferred components: type, start, months and term of each.
    struct Part {
        // The four field names of one deferred part, in the order they get ids.
        const char *dif, *off, *dura, *term;
    };
    const Part parts[] = {{"MANT1_DIF", "MANT1_OFF", "MANT1_DURA", "MANT1_T"},
                          {"MANT2_DIF", "MANT2_OFF", "MANT2_DURA", "MANT2_T"},
                          {"MANT3_DIF", "MANT3_OFF", "MANT3_DURA", "MANT3_T"},
                          {"MANT4_DIF", "MANT4_OFF", "MANT4_DURA", "MANT4_T"},
                          {"MANT5_DIF", "MANT5_OFF", "MANT5_DURA", "MANT5_T"},
                          {"OTROS1_DIF", "OTROS1_OFF", "OTROS1_DUR", "OTROS1_T"},
                          {"OTROS2_DIF", "OTROS2_OFF", "OTROS2_DUR", "OTROS2_T"},
                          {"INTS_DIF", "INTS_OFF", "INTS_DUR", "INTS_T"}};
    const QStringList terms{QStringLiteral("Fijo"), QStringLiteral("Plazo Créd."),
                            QStringLiteral("Plazo Disf.")};
    // Each part takes four consecutive ids. MANT1 uses 530–533, MANT2 uses 534–537, and so on,
    // until the eighth part, INTS, uses 558–561.
    int id = 530;
    for (const Part& p : parts) {
        r.fields.push_back(lookup(id, p.dif, "TIPO_DIF", "TIPO_DIF", kUnassigned));
        r.fields.push_back(field(id + 1, p.off, K::Number));
        r.fields.push_back(field(id + 2, p.dura, K::Number));
        r.fields.push_back(choice(id + 3, p.term, terms));
        id += 4;
    }
    // The 17 flags take ids 1010 to 1026, continuing after the nine fixed flags 1001–1009.
    int flag = 1010;
    for (const char* f :
         {"SUM_INTER", "SUM_MAN1", "SUM_MAN2", "SUM_MAN3", "SUM_MAN4", "SUM_MAN5", "SUM_EQTY",
          "SUM_CONVER", "SUM_SPIFF", "SUM_OTROS1", "SUM_OTROS2", "ANULA_CONV", "ANULA_SPIF",
          "ANULA_O1", "ANULA_O2", "ANULA_CXP", "ANULA_RCI"})
        r.fields.push_back(field(flag++, f, K::Flag));
    return r;
}

// The profile row: default values for a new contract (currency, project, contract type, room and
// week, amounts, rate, term, duration, points). The SEMANA list (515) is filtered by the week type
// chosen at 514.
CatalogRow profiles() {
    CatalogRow r = base("Definición de Profiles de Contratos", "PROF_TS", "PROF_TS", 6406,
                        "MODIPROF_TS", "Definición de Profile para Creación de Contratos",
                        "Código de PROF_TS ya definido...");
    r.deleteTitle = QStringLiteral("Eliminar");
    r.deleteQuestion = QStringLiteral("¿Desea borrar el Profile?");
    r.fields = {
        lookup(510, "MONEDA", "MONEDAS", "MONEDAS", kUnassigned),
        lookup(511, "COD_PROJ", "PROJ_TS", "PROJ_TS", kUnassigned),
        choice(512, "TIP_CONTRA",
               {QStringLiteral("Contrato Nuevo"), QStringLiteral("Reload"),
                QStringLiteral("Upgrade")}),
        lookup(513, "TIP_ROOM", "ROOM_PTO", "ROOM_PTO", kUnassigned),
        lookup(514, "TIP_SEMANA", "ENC_SEMA", "ENC_SEMA", kUnassigned),
        week(515, "SEMANA", 514),
        lookup(516, "TIP_COBRO", "TIP_COB", "TIP_COB", kUnassigned),
        lookup(517, "METOD_FINA", "MET_FINA", "MET_FINA", kUnassigned),
        lookup(518, "TIP_COMPRA", "T_CPA_TS", "T_CPA_TS", kUnassigned),
        lookup(519, "TIPO_FINAN", "TIP_FINA", "TIP_FINA", kUnassigned),
        money(520, "MONTO"),
        money(521, "PRIMA"),
        money(522, "GASTO1"),
        money(523, "MANTE1"),
        money(524, "MANTE2"),
        money(525, "MANTE3"),
        money(526, "MANTE4"),
        money(527, "CONVERTS"),
        money(528, "SPIFF"),
        money(529, "RCI"),
        money(530, "OTROS1"),
        money(531, "OTROS2"),
        field(532, "TASA", K::Number),
        field(533, "PLAZO", K::Number),
        field(534, "DURACION", K::Number),
        field(535, "PUNTOS", K::Number),
    };
    // Only TASA and DURACION get the 999.99 picture. PLAZO and PUNTOS stay Number fields with no
    // picture.
    for (CatalogField& f : r.fields)
        if (f.field == u"TASA" || f.field == u"DURACION") f.picture = QStringLiteral("999.99");
    return r;
}

// Buyer types use the BUYER_TS dialog and carry one flag, CANCELAR, at control 1001.
CatalogRow buyers() {
    CatalogRow r =
        base("Definición de Tipos de Compradores", "BUYERS", "TS_BUYER", 6370, "MODITS_BUYER",
             "Editar Tipo de Comprador", "Código de Tipo de Comprador ya definido...");
    r.dialog = QStringLiteral("BUYER_TS");
    r.deleteTitle = QStringLiteral("Eliminar");
    r.fields = {field(1001, "CANCELAR", K::Flag)};
    return r;
}

// Each of the five payment-code fields of ENC_RCI is listed as a reference with an empty third
// member.
CatalogRow paymentTypes() {
    CatalogRow r =
        base("Definición de Tipos de Pago para Abonos a Contrato", "PAGO_TS", "PAGO_TS", 5561,
             "MODIPAGO_TS", "Editar Tipo de Pago", "Código de PAGO_TS ya definido...");
    // A renamed payment type reaches the five payment lines of the unit's contracts.
    for (const char* f : {"COD_PAGO", "COD_PAGO2", "COD_PAGO3", "COD_PAGO4", "COD_PAGO5"})
        r.references.push_back({QStringLiteral("ENC_RCI"), QString::fromLatin1(f), {}});
    r.fields = {field(1001, "REVISAR", K::Flag), field(502, "N_HILERA", K::Number),
                field(1002, "ES_TARJETA", K::Flag),
                lookup(503, "MAP_TARJ", "TARJ_TS", "TARJ_TS", kUnassigned),
                lookup(504, "MONEDA", "MONEDAS", "MONEDAS", kUnassigned)};
    return r;
}

// A function-local static, built on the first call; every later call returns the same vector.
const std::vector<CatalogRow>& rows() {
    static const std::vector<CatalogRow> all{projects(), profiles(), buyers(), paymentTypes()};
    return all;
}

}  // namespace

void registerContractCatalogs() {
    registerCatalogRows(rows());
}

}  // namespace kovario
