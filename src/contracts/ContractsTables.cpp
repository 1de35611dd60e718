/*
 * Declares the record layouts of the contracts part in the shared Catalogue: the contract header
 * ENC_RCI and its companion ENC_RCI2, the per-contract detail tables, projects and profiles, the
 * code catalogues, the F_SHARE parameter record, and starting layouts of tables with other owners.
 * Each table comes from cat.table with an owner name, and its fields and indexes are chained on
 * the returned TableBuilder. Repeated field groups are generated in loops, with num and series
 * producing the numbered names. declareContractsTables runs the six declaring steps in a fixed
 * order. Only E_TMPLTS and the referenced tables are checked for a prior declaration.
 */
#include "ContractsTables.h"

#include "Catalogue.h"

#include <QString>

namespace kovario {

namespace {

// Card numbers are sealed at rest, as the clients keep them.
constexpr int kSealedCard = 100;
// Money fields: picture "999,999,999.99".
constexpr int kMoney = 14;
// Commission amounts and percentages, 6 decimals.
constexpr int kCommission = 18;

// Appends the number to the name with no padding: num("TELEFONO", 3) gives TELEFONO3,
// num("COSTO_", 1) gives COSTO_1, and 10 adds two digits (DIF_DOC10).
QString num(const char* name, int i) {
    return QString::fromLatin1(name) + QString::number(i);
}
// COD_PAGO, COD_PAGO2..COD_PAGO5: the first of a series carries no digit.
QString series(const char* name, int i) {
    // In the payment-method sets, COD_PAGO, NUM_TARJ and VENC_TARJ drop the digit on the first
    // set. NOM_TARJ is built with num, so its first is NOM_TARJ1.
    return i == 1 ? QString::fromLatin1(name) : num(name, i);
}

// Starts a table whose first two fields are NEGOCIO (15) and CODIGO (`width`), the prefix that the
// NEGOCIO+CODIGO keys below index. The owner defaults to contracts.
TableBuilder coded(Catalogue& cat, const char* name, int width, const char* owner = "contracts") {
    auto t = cat.table(QString::fromLatin1(name), QString::fromLatin1(owner));
    t.c("NEGOCIO", 15).c("CODIGO", width);
    return t;
}

// Adds the date, time (8) and info (80) trio that FEC_CREA, HOR_CREA and INFO_CREA spell out
// above. It returns the same builder, so the chain continues after it.
TableBuilder& stamp(TableBuilder& t, const char* date, const char* time, const char* info) {
    return t.d(date).c(time, 8).c(info, 80);
}

// Every ENC_RCI index starts with NEGOCIO, so scoping any tag on the padded unit limits it to one
// business unit.
void declareHeader(Catalogue& cat) {
    auto c = cat.table("ENC_RCI", "contracts");
    // 1. Identity and links.
    c.c("NEGOCIO", 15)
        .c("CODIGO", 15)
        .c("LEAD", 15)
        .c("COD_CITA", 15)
        .c("CLIE_CXC", 15)
        .c("FACTURA", 15)
        .n("VER_CONSEC", 8)
        .d("FEC_CREA")
        .c("HOR_CREA", 8)
        .c("INFO_CREA", 80);
    // 2. Status.
    c.n("ESTADO", 1).n("INACTIVO", 1).d("F_INACTIVO").n("STATUS", 1).n("ANULADO", 1);
    // The cancellation stamp uses the trio helper; TIPO_ANUL and the two cancellation memos follow
    // it in the same chain.
    stamp(c, "FEC_ANUL", "HOR_ANUL", "INFO_ANULA").c("TIPO_ANUL", 4).m("TXT_ANUL").m("HIST_ANUL");
    // ETAPA holds a 4-wide stage code; the demo sets it to 0010 or 0040, which are ETAP_RCI codes.
    c.c("ETAPA", 4)
        .d("FECHA_ETAP")
        .c("HORA_ETAP", 8)
        .m("HIST_AUTO")
        .n("AUT_VISTO", 1)
        .d("F_VISTO")
        .c("H_VISTO", 8)
        .c("INFO_VISTO", 80)
        .n("V_BUENO", 1)
        .c("ETAPA2", 4)
        .d("FECHA_ETA2")
        .c("HORA_ETA2", 8)
        .c("DEPTO", 4)
        .n("PREPAGADO", 1);
    // 3. Holders and contact data.
    for (int h = 1; h <= 2; ++h) {
        const QString d = QString::number(h);
        // For h = 1 this declares TITULO_1, NOM_1, APELL_1, APELL_1_2, CEDULA1, E_CIVIL, COD_OCUPA
        // and NOMBRE1. For h = 2 the civil and occupation fields get a trailing 2 (E_CIVIL2,
        // COD_OCUPA2), while holder 1's carry no digit.
        c.n("TITULO_" + d, 1)
            .c("NOM_" + d, 30)
            .c("APELL_" + d, 30)
            .c("APELL_" + d + "_2", 30)
            .c("CEDULA" + d, 20)
            .n(h == 1 ? QStringLiteral("E_CIVIL") : QStringLiteral("E_CIVIL2"), 1)
            .c(h == 1 ? QStringLiteral("COD_OCUPA") : QStringLiteral("COD_OCUPA2"), 4)
            .c("NOMBRE" + d, 100);
    }
    // NOMBRE, with no holder digit, sits apart from NOMBRE1 and NOMBRE2.
    c.c("NOMBRE", 100);
    // TELEFONO1..TELEFONO4.
    for (int i = 1; i <= 4; ++i) c.c(num("TELEFONO", i), 20);
    c.c("DIRECCION1", 80)
        .c("DIRECCION2", 80)
        .c("EMAIL1", 60)
        .c("EMAIL2", 60)
        .c("PAIS", 4)
        .c("COD_ESTADO", 4)
        .c("PROV_1", 30)
        .c("CANTON_1", 30)
        .c("DIST_1", 30)
        .c("IDIOMA", 2)
        .c("COMPRADOR", 4);
    // 4. Company buyer.
    c.n("COMPANY", 1).c("COMP_CED", 20).c("COMP_NOMB", 100);
    // COMP_TEL1..COMP_TEL4 for the company buyer.
    for (int i = 1; i <= 4; ++i) c.c(num("COMP_TEL", i), 20);
    c.c("COMP_DIR1", 80)
        .c("COMP_DIR2", 80)
        .c("COMP_EMAIL", 60)
        .c("REP_NOMBRE", 100)
        .c("REP_CED", 20)
        .c("REP_CAL", 40)
        .c("REP_PROF", 4)
        .n("REP_CIVIL", 1)
        .c("COMP_TOMO", 10)
        .c("COMP_FOL", 10)
        .c("COMP_ASIEN", 10);
    // 5. Guarantors of the promissory note.
    for (int g = 1; g <= 3; ++g) {
        const QString d = QString::number(g);
        // Guarantor g gets PAGARE_N, PAGARE_C, PAGARE_E and PAGARE_P with g appended. It then gets
        // four D fields and two A fields carrying g and a sequence digit: g = 2 yields
        // PAGARE_D21..PAGARE_D24, PAGARE_A21 and PAGARE_A22.
        c.c("PAGARE_N" + d, 30)
            .c("PAGARE_C" + d, 20)
            .n("PAGARE_E" + d, 1)
            .c("PAGARE_P" + d, 4)
            .c("PAGARE_D" + d + "1", 30)
            .c("PAGARE_D" + d + "2", 30)
            .c("PAGARE_D" + d + "3", 30)
            .c("PAGARE_D" + d + "4", 80)
            .c("PAGARE_A" + d + "1", 30)
            .c("PAGARE_A" + d + "2", 30);
    }
    // 6. Product.
    c.c("COD_PROJ", 4)
        .n("TIP_CONTRA", 1)
        .n("TIPO_CREA", 1)
        .c("TIP_ROOM", 4)
        .c("TIP_SEMANA", 4)
        .c("DET_SEMA", 4)
        .c("COD_ROOM", 10)
        .n("DIA_ENTRA", 1)
        .n("TIP_DUENHO", 1)
        .n("PUNTOS", 10)
        .n("TABLA_PTO", 1)
        .c("COD_RCI", 20)
        .d("FECHA")
        .d("F_DISFRUTE")
        .n("DURACION", 6, 2)
        .d("F_VENCE");
    // 7. Price and extras.
    c.c("MONEDA", 2).n("PRECIO", kMoney, 2);
    // COSTO_1..COSTO_7 keep the underscore, because num adds only the digit.
    for (int i = 1; i <= 7; ++i) c.n(num("COSTO_", i), kMoney, 2);
    c.n("T_COSTOS", kMoney, 2)
        .n("TOT_RELOAD", kMoney, 2)
        .n("EQTY_MONTO", kMoney, 2)
        .n("PRIMA", kMoney, 2);
    // Each T_GASTO i is followed by its SUM_GAST i, so the fields alternate T_GASTO1, SUM_GAST1,
    // T_GASTO2, and so on.
    for (int i = 1; i <= 7; ++i) c.n(num("T_GASTO", i), kMoney, 2).n(num("SUM_GAST", i), 1);
    c.n("T_PLAZO2", 7).n("T_G_EFEC", kMoney, 2).n("T_G_CXC", kMoney, 2).n("SOB_MANTE", kMoney, 2);
    // SOB_MANTE, declared just above, is the first of its series; the loop adds
    // SOB_MANTE2..SOB_MANTE5.
    for (int i = 2; i <= 5; ++i) c.n(num("SOB_MANTE", i), kMoney, 2);
    c.n("SOB_INTER", kMoney, 2)
        .n("SOB_CONVER", kMoney, 2)
        .n("M_SPIFF", kMoney, 2)
        .n("M_RCI", kMoney, 2)
        .n("M_OTROS1", kMoney, 2)
        .n("M_OTROS2", kMoney, 2)
        .n("DIFE_MES_I", 4);
    // 8. Financing.
    c.c("TIP_COMPRA", 4)
        .c("TIPO_FINAN", 4)
        .c("METOD_FINA", 4)
        .c("COD_COBRO", 4)
        .n("INTERESES", 7, 2)
        .n("I_MORA", 7, 2)
        .n("MESES", 4)
        .n("CUOT_MENSU", kMoney, 2)
        .d("F_CUOTA");
    // 9. Maintenance fee.
    c.n("CUOT_ANU", kMoney, 2).d("F_MANTENI").c("COD_PLAN", 15);
    // 10. Payment methods.
    for (int i = 1; i <= 5; ++i)
        c.c(series("COD_PAGO", i), 4)
            .c(series("NUM_TARJ", i), kSealedCard)
            .c(series("VENC_TARJ", i), 5)
            .c(num("NOM_TARJ", i), 40);
    c.n("T_PRIMA", 1)
        .n("T_MANTE", 1)
        .n("T_FINAN", 1)
        .n("TARJ_PRINC", 1)
        .n("COBRO_AUT", 1)
        .n("DIA_COBRA", 2)
        .c("COD_COBRA", 4);
    // 11. Notes.
    c.m("ANOTACION");
    // OBSERV1..OBSERV4, then CONDIC_1..CONDIC_4 with the underscore kept.
    for (int i = 1; i <= 4; ++i) c.c(num("OBSERV", i), 80);
    for (int i = 1; i <= 4; ++i) c.c(num("CONDIC_", i), 80);
    // 12. Activation results.
    c.n("COMIS_CXP", kMoney, 2).c("DOC_CXP", 15);
    // DIF_DOC1..DIF_DOC10.
    for (int i = 1; i <= 10; ++i) c.c(num("DIF_DOC", i), 15);
    c.c("DOC_SIF", 15).c("OPERACION", 20).c("ANULA_SIF", 80);
    // 13. Commissions; 14. events; 15. read only here.
    c.n("COMISION", 1)
        .d("FEC_COMIS")
        .n("AJUSTE_COM", kMoney, 2)
        .c("EV_COD", 15)
        .c("EV_OPC", 15)
        .n("MONTO", kMoney, 2)
        .n("SALDO", kMoney, 2)
        .c("SEMANA", 4)
        .c("ASOCIADO", 15)
        .c("COD_VENDE", 15)
        .c("ENC_CTRA", 15);
    // ENC_RCI (NEGOCIO+CODIGO) is the tag that findContract and the demo's scope use. ENC_RCI8
    // (LEAD), ENC_RCI28 (FACTURA) and ENC_RCI52 (CLIE_CXC) back the other lookups, and ENC_RCI28
    // through ENC_RCI31 share one expression. The STR(INACTIVO,1) tags put INACTIVO's digit right
    // after the unit, so active (0) and inactive (1) contracts sort apart.
    c.unique("ENC_RCI", "NEGOCIO+CODIGO")
        .tag("ENC_RCI5", "NEGOCIO+DTOS(FECHA)")
        .tag("ENC_RCI6", "NEGOCIO+CEDULA1")
        .tag("ENC_RCI7", "NEGOCIO+NOMBRE1")
        .tag("ENC_RCI47", "NEGOCIO+COMP_NOMB")
        .tag("ENC_RCI22", "NEGOCIO+STR(INACTIVO,1)+CODIGO")
        .tag("ENC_RCI23", "NEGOCIO+STR(INACTIVO,1)+DTOS(FECHA)")
        .tag("ENC_RCI24", "NEGOCIO+STR(INACTIVO,1)+CEDULA1")
        .tag("ENC_RCI25", "NEGOCIO+STR(INACTIVO,1)+NOMBRE1")
        .tag("ENC_RCI46", "NEGOCIO+STR(INACTIVO,1)+COMP_NOMB")
        .tag("ENC_RCI8", "NEGOCIO+LEAD")
        .tag("ENC_RCI28", "NEGOCIO+FACTURA")
        .tag("ENC_RCI29", "NEGOCIO+FACTURA")
        .tag("ENC_RCI30", "NEGOCIO+FACTURA")
        .tag("ENC_RCI31", "NEGOCIO+FACTURA")
        .tag("ENC_RCI52", "NEGOCIO+CLIE_CXC")
        .tag("ENC_RCI45", "NEGOCIO+STR(COMISION,1)+CODIGO")
        .tag("ENC_RCI1", "NEGOCIO+TIP_ROOM+TIP_SEMANA")
        .tag("ENC_RCI48", "NEGOCIO+TIP_ROOM+DET_SEMA+COD_ROOM")
        .tag("ENC_RCI53", "NEGOCIO+STR(INACTIVO,1)+COD_PROJ+TIP_ROOM")
        .tag("ENC_RCI39", "NEGOCIO+ETAPA2")
        .tag("ENC_RCI10", "NEGOCIO+DEPTO+ETAPA2")
        .tag("ENC_RCI32", "NEGOCIO+DTOS(FEC_ANUL)");

    // One ENC_RCI2 row per contract under the same NEGOCIO+CODIGO key, holding three numbered work
    // groups plus unnumbered work and CO_ contact fields.
    auto c2 = cat.table("ENC_RCI2", "contracts");
    c2.c("NEGOCIO", 15).c("CODIGO", 15).c("COD_SA", 4).c("COD_SA2", 4).c("PAQ_FRAC", 15);
    // num appends the group digit straight after the prefix, so g = 1 gives TRAB_1 and SALARIO_1
    // but A_SERV1 and A_NOMBRA1. The unnumbered A_SERV, SALARIO and A_NOMBRA follow the loop.
    for (int g = 1; g <= 3; ++g)
        c2.c(num("TRAB_", g), 60)
            .c(num("DEPTO_", g), 40)
            .n(num("A_SERV", g), 3)
            .n(num("SALARIO_", g), kMoney, 2)
            .c(num("TELEF_", g), 20)
            .c(num("FAX_", g), 20)
            .c(num("EMAIL_", g), 60)
            .c(num("FAMILIA_", g), 60)
            .n(num("NOMBRA_", g), 1)
            .n(num("PENSION_", g), 1)
            .n(num("A_NOMBRA", g), 4);
    c2.c("DIR_TRABAJ", 80)
        .c("DEPTO_TRAB", 40)
        .n("A_SERV", 3)
        .n("SALARIO", kMoney, 2)
        .n("TIP_NOMBRA", 1)
        .n("A_NOMBRA", 4)
        .n("PENSION", 1)
        .c("CO_T_CASA", 20)
        .c("CO_T_CEL", 20)
        .c("CO_T_TRAB", 20)
        .c("CO_T_OTRO", 20)
        .c("CO_EMAIL", 60)
        .c("CO_TRABAJO", 60)
        .c("OP_SIF", 20)
        .c("C_SIF", 20)
        .unique("ENC_RCI2", "NEGOCIO+CODIGO");
}

void declareDetails(Catalogue& cat) {
    // Each detail built here starts with NEGOCIO and CONTRATO (15, the width of ENC_RCI.CODIGO).
    // Each is given a NEGOCIO+CONTRATO tag, so its rows are reached from a contract.
    auto detail = [&cat](const char* name) {
        auto t = cat.table(QString::fromLatin1(name), QStringLiteral("contracts"));
        t.c("NEGOCIO", 15).c("CONTRATO", 15);
        return t;
    };
    detail("DET_RCI")
        .d("FECHA")
        .d("F_MADURA")
        .d("F_VENCE")
        .n("VALOR", 12, 2)
        .tag("DET_RCI", "NEGOCIO+CONTRATO");
    detail("DET_RCI2").d("FECHA").n("MONTO", kMoney, 2).tag("DET_RCI2", "NEGOCIO+CONTRATO");
    // DET_RCI3 and DET_RCI4 are keyed by CLIENTE instead of CONTRATO, and their tags carry names
    // (DET_CLIE7, DET_CLI4) that differ from the table's.
    cat.table("DET_RCI3", "contracts")
        .c("NEGOCIO", 15)
        .c("CLIENTE", 15)
        .c("CODIGO", 4)
        .c("NOMBRE", 100)
        .c("PRINCIPAL", 1)
        .tag("DET_CLIE7", "NEGOCIO+CLIENTE+CODIGO");
    cat.table("DET_RCI4", "contracts")
        .c("NEGOCIO", 15)
        .c("CLIENTE", 15)
        .c("CODIGO", 4)
        .tag("DET_CLI4", "NEGOCIO+CLIENTE+CODIGO");
    // DET_RCI5 rows can be reached by contract, by DEPOSITO or by ABONO through three tags.
    detail("DET_RCI5")
        .c("DEPOSITO", 15)
        .n("MONTO", kMoney, 2)
        .n("MONTO2", kMoney, 2)
        .n("T_CAMBIO", 12, 4)
        .c("ABONO", 15)
        .tag("DET_RCI5", "NEGOCIO+CONTRATO")
        .tag("DET_RCI5B", "NEGOCIO+DEPOSITO")
        .tag("DET_RCI5C", "NEGOCIO+ABONO");
    detail("DET_RCI6")
        .d("FECHA")
        .c("ID", 1)
        .n("MONTO", kMoney, 2)
        .tag("DET_RCI6", "NEGOCIO+CONTRATO");
    // The contract's commission rows: per role a value (an amount, or a
    // percentage of the base when its kind is 1), an adjustment, a comment and
    // the amount applied. Amounts keep 6 decimals: a run's amounts are stored
    // unrounded in practice (a percentage of a base with cents).
    auto com = detail("DET_RCI7");
    // The eight named roles and OTRO1..OTRO8 each hold a value at 6 decimals. Each also has a kind
    // digit in its T_ field (T_LINER1, T_OTRO1), and each extra has a code in
    // COD_OTRO1..COD_OTRO8.
    com.n("TIPO_CALC", 1).d("FECHA").c("TABLA", 15);
    for (const char* role : {"LINER1", "LINER2", "CLOSER1", "CLOSER2", "OPC", "SUPERVISOR", "HOST", "VENDEDOR"})
        com.n(role, kCommission, 6);
    for (int i = 1; i <= 8; ++i) com.n(num("OTRO", i), kCommission, 6);
    for (const char* kind :
         {"T_LINER1", "T_LINER2", "T_CLOSER1", "T_CLOSER2", "T_OPC", "T_SUPER", "T_HOST", "T_VENDEDOR"})
        com.n(kind, 1);
    for (int i = 1; i <= 8; ++i) com.n(num("T_OTRO", i), 1);
    for (int i = 1; i <= 8; ++i) com.c(num("COD_OTRO", i), 4);
    // The AJUS_, TXT_ and APLI_ trio is declared for the seven roles listed (AJUS_LIN1, TXT_LIN1,
    // APLI_LIN1, ...), and then for the extras as AJUS_OTRO1, TXT_OTRO1, APLI_OTRO1.
    for (const char* role : {"LIN1", "LIN2", "CLOS1", "CLOS2", "OPC", "SUP", "HOST"}) {
        com.n(QStringLiteral("AJUS_") + role, kCommission, 6);
        com.c(QStringLiteral("TXT_") + role, 80);
        com.n(QStringLiteral("APLI_") + role, kCommission, 6);
    }
    for (int i = 1; i <= 8; ++i)
        com.n(num("AJUS_OTRO", i), kCommission, 6).c(num("TXT_OTRO", i), 80).n(num("APLI_OTRO", i), kCommission, 6);
    // DET_RC7C orders rows by the APLICADO digit, then by TABLA, so rows of one applied state are
    // grouped per commission table.
    com.n("APLICADO", 1)
        .c("USR_APLICA", 80)
        .d("FECHA_APLI")
        .n("AJUSTADO", 1)
        .tag("DET_RCI7", "NEGOCIO+CONTRATO")
        .tag("DET_RCI7B", "NEGOCIO+DTOS(FECHA)")
        .tag("DET_RC7C", "NEGOCIO+STR(APLICADO,1)+TABLA");
    // Two tags let the link be followed from either end: from the contract in CONTRATO or from
    // OLD_CONTRA.
    detail("DET_RCI8")
        .c("OLD_CONTRA", 15)
        .tag("DET_RCI8", "NEGOCIO+CONTRATO")
        .tag("DET_RCI8B", "NEGOCIO+OLD_CONTRA");
    auto note = detail("DET_RCI9");
    note.d("FECHA")
        .c("HORA", 8)
        .m("DESCRIP")
        .m("DESCRIP2")
        .c("USUARIO", 4)
        .c("INFO_USER", 80)
        .c("TIPO", 4)
        .c("ULT_USUARI", 4)
        .d("ULT_FECHA")
        .c("ULT_HORA", 8)
        .c("ULT_INFO", 80)
        .tag("DET_RCI9", "NEGOCIO+CONTRATO");
    detail("DET_RCIA")
        .c("TIP_SEMANA", 4)
        .c("DET_SEMA", 4)
        .c("COD_ROOM", 10)
        .n("DIA_ENTRA", 1)
        .c("TIP_ROOM", 4)
        .n("FRACCION", 1)
        .n("FIJA", 1)
        .n("ACCIONES", 6)
        .tag("DET_RCIA", "NEGOCIO+CONTRATO");
    // The single DET_RCIB tag is named DET_RCIB2.
    detail("DET_RCIB")
        .c("SOCIEDAD", 4)
        .c("CONSECUTIV", 15)
        .n("COMUN", 1)
        .c("INFO_USER", 80)
        .tag("DET_RCIB2", "NEGOCIO+CONTRATO");
}

void declareProjectsAndProfiles(Catalogue& cat) {
    // PROJ_TS rows have a 4-wide code. TIP_CONTRA holds the ContractKind (0 points, 1 weeks) that
    // projectKind reads.
    auto p = coded(cat, "PROJ_TS", 4);
    p.c("DESCRIP", 40).n("TIP_CONTRA", 1).c("C_EXTERNO", 20).c("ROTULO_V", 20);
    for (const char* flag : {"CREA_DOC", "CREA_CONT", "GEN_CXC", "DIFF_M_NAC", "NO_MANT",
                             "NO_CALC_M", "NO_VENCE", "CONTADO", "PLAZO_DIFC"})
        p.n(flag, 1);
    // These six are the settings that projectSetting replaces with F_SHARE's when blank. Their
    // widths match F_SHARE's fields of the same names (15, 15, 2, 2, 15, 4).
    p.c("SER_CONTRA", 15)
        .c("SER_CONT2", 15)
        .c("CON_CXC1", 2)
        .c("CON_CXC2", 2)
        .c("AGENTE_CXC", 15)
        .c("CLAS_RELOA", 4)
        .c("REG_TEMP", 15)
        .c("ABO_EQTY", 2)
        .c("COD_PRP", 4)
        .c("PROD_DIF", 4);
    // The deferred components: type, start offset, months and term of each.
    struct Component {
        const char *dif, *off, *dura, *term;
    };
    const Component parts[] = {{"MANT1_DIF", "MANT1_OFF", "MANT1_DURA", "MANT1_T"},
                               {"MANT2_DIF", "MANT2_OFF", "MANT2_DURA", "MANT2_T"},
                               {"MANT3_DIF", "MANT3_OFF", "MANT3_DURA", "MANT3_T"},
                               {"MANT4_DIF", "MANT4_OFF", "MANT4_DURA", "MANT4_T"},
                               {"MANT5_DIF", "MANT5_OFF", "MANT5_DURA", "MANT5_T"},
                               {"OTROS1_DIF", "OTROS1_OFF", "OTROS1_DUR", "OTROS1_T"},
                               {"OTROS2_DIF", "OTROS2_OFF", "OTROS2_DUR", "OTROS2_T"},
                               {"INTS_DIF", "INTS_OFF", "INTS_DUR", "INTS_T"}};
    // Each component adds four fields in a row, such as MANT1_DIF, MANT1_OFF, MANT1_DURA and
    // MANT1_T. The OTROS and INTS groups spell the months field with DUR (OTROS1_DUR, INTS_DUR).
    for (const Component& k : parts) p.c(k.dif, 4).n(k.off, 4).n(k.dura, 4).n(k.term, 1);
    // TIP_SEMANA is declared among these one-digit flags, whereas PROF_TS and ENC_RCI declare
    // TIP_SEMANA with width 4.
    for (const char* flag :
         {"SUM_INTER",  "SUM_MAN1",   "SUM_MAN2",  "SUM_MAN3",   "SUM_MAN4",   "SUM_MAN5",
          "SUM_EQTY",   "SUM_CONVER", "SUM_SPIFF", "SUM_OTROS1", "SUM_OTROS2", "SUM_RCI",    "ANULA_CONV",
          "ANULA_SPIF", "ANULA_O1",   "ANULA_O2",  "ANULA_CXP",  "ANULA_RCI",  "FRACCION",
          "TIP_SEMANA", "MAN_SER",    "NO_CHEQUEA"})
        p.n(flag, 1);
    p.n("BASE_COMIS", 7, 2).n("COLUMNA", 2).unique("PROJ_TS", "NEGOCIO+CODIGO");

    // Profiles share the NEGOCIO+CODIGO key. COD_PROJ names a PROJ_TS code, and the 4-wide
    // TIP_COBRO, METOD_FINA, TIP_COMPRA and TIPO_FINAN name catalogue codes.
    auto f = coded(cat, "PROF_TS", 4);
    f.c("DESCRIP", 40)
        .c("MONEDA", 2)
        .c("COD_PROJ", 4)
        .n("TIP_CONTRA", 1)
        .c("TIP_ROOM", 4)
        .c("TIP_SEMANA", 4)
        .c("SEMANA", 4)
        .c("TIP_COBRO", 4)
        .c("METOD_FINA", 4)
        .c("TIP_COMPRA", 4)
        .c("TIPO_FINAN", 4)
        .n("MONTO", kMoney, 2)
        .n("PRIMA", kMoney, 2)
        .n("GASTO1", kMoney, 2);
    // MANTE1..MANTE4.
    for (int i = 1; i <= 4; ++i) f.n(num("MANTE", i), kMoney, 2);
    f.n("CONVERTS", kMoney, 2)
        .n("SPIFF", kMoney, 2)
        .n("RCI", kMoney, 2)
        .n("OTROS1", kMoney, 2)
        .n("OTROS2", kMoney, 2)
        .n("TASA", 7, 2)
        .n("PLAZO", 4)
        .n("DURACION", 6, 2)
        .n("PUNTOS", 10)
        .unique("PROF_TS", "NEGOCIO+CODIGO");
}

void declareCatalogues(Catalogue& cat) {
    // Each simple catalogue's index is named like its table, and that is the tag the demo's helper
    // seeks on.
    for (const char* plain : {"TIP_FINA", "MET_FINA", "T_CPA_TS", "TIP_COB", "TIP_CONT"})
        coded(cat, plain, 4).c("DESCRIP", 40).unique(plain, "NEGOCIO+CODIGO");
    // COBRA_TS keeps its text in NOMBRE rather than DESCRIP.
    coded(cat, "COBRA_TS", 4).c("NOMBRE", 40).unique("COBRA_TS", "NEGOCIO+CODIGO");
    coded(cat, "TS_BUYER", 4)
        .c("DESCRIP", 40)
        .n("CANCELAR", 1)
        .n("ASOCIADO", 1)
        .unique("TS_BUYER", "NEGOCIO+CODIGO");
    coded(cat, "PAGO_TS", 4)
        .c("DESCRIP", 40)
        .n("REVISAR", 1)
        .n("N_HILERA", 4)
        .n("ES_TARJETA", 1)
        .c("MAP_TARJ", 4)
        .c("MONEDA", 2)
        .unique("PAGO_TS", "NEGOCIO+CODIGO");
    // Stages (their screens arrive with authorization and cancellation).
    coded(cat, "ETAP_RCI", 4)
        .c("DESCRIP", 40)
        .n("CXC", 1)
        .n("IMPRIMIR", 1)
        .n("MODIFICAR", 1)
        .n("ANULAR", 1)
        .n("COMISION", 1)
        .c("ANULADOS", 4)
        .c("ACTIVADOS", 4)
        .n("CONTAR", 1)
        .n("NO_CLAVE", 1)
        .unique("ETAP_R1", "NEGOCIO+CODIGO");
    // ETAP_RCI's index above is named ETAP_R1, not after its table, so stage lookups must name
    // that tag; ETAP_RC2's index carries its own table's name.
    coded(cat, "ETAP_RC2", 4)
        .c("DESCRIP", 40)
        .n("ANULAR", 1)
        .c("ANULADOS", 4)
        .n("NO_CLAVE", 1)
        .unique("ETAP_RC2", "NEGOCIO+CODIGO");
    // Lists of the project screen whose owners arrive later.
    coded(cat, "TIPO_PRP", 4, "deferred").c("DESCRIP", 40).n("TOT_PUNTOS", 14).unique("TIPO_PRP", "NEGOCIO+CODIGO");
    // TIPO_PRP and TIPO_DIF are declared under the deferred owner; TIPO_DIF is also the field that
    // ENC_DIFF2 keys on.
    coded(cat, "TIPO_DIF", 4, "deferred").c("DESCRIP", 40).unique("TIPO_DIF", "NEGOCIO+CODIGO");
    // Declared here only when the catalogue does not find E_TMPLTS, under the receivables owner
    // and with a 15-wide code instead of 4.
    if (!cat.find(QStringLiteral("E_TMPLTS")))
        coded(cat, "E_TMPLTS", 15, "receivables")
            .c("DESCRIP", 40)
            .unique("E_TMPLTS", "NEGOCIO+CODIGO");
}

// The timeshare parameter record of the business unit, whole: the fields its
// two screens edit and those other Parts read (0 or blank until set).
void declareParameters(Catalogue& cat) {
    // One F_SHARE record per business unit, indexed by NEGOCIO alone; the demo seeks it with the
    // unit padded to 15.
    auto p = cat.table("F_SHARE", "contracts");
    p.c("NEGOCIO", 15)
        .c("SER_LEAD", 15)
        .c("SER_CONTRA", 15)
        .c("SER_CONT2", 15)
        .c("SER_CITA", 15)
        .c("SER_EVENT", 15)
        .c("HORA_INI", 2)
        .c("HORA_FIN", 2)
        .n("TIPO_HORAS", 1)
        .c("MON_CONTRA", 2)
        .c("MON_CONVER", 2)
        .c("CON_CXC1", 2)
        .c("CON_CXC2", 2)
        .c("AGENTE_CXC", 15)
        .c("CLAS_RELOA", 4)
        .c("ETAP_INI", 4)
        .c("ETAP_FIN", 4)
        .c("ETAP_INI2", 4)
        .c("ETAP_FIN2", 4)
        .c("ETAP_ANUL", 4)
        .c("ETAP_PREPA", 4)
        .c("ET_NOPREPA", 4)
        .c("COMP_FULL", 4)
        .c("COMP_PEND", 4)
        .c("COMP_PFULL", 4)
        .c("CXC_SIF", 15)
        .c("CONJ_NULO", 2);
    // TXT_CITA1..TXT_CITA5.
    for (int i = 1; i <= 5; ++i) p.c(num("TXT_CITA", i), 80);
    p.n("TIPO_COMIS", 1)
        .n("T_REGULAR", 1)
        .n("FACT_PUNTO", 12, 4)
        .n("BASE_PUNTO", kMoney, 2)
        .n("RESTAR_A", 3)
        .n("SINC_DAT1", 1)
        .n("SINC_DAT2", 1)
        .n("NO_RELOAD", 1)
        .n("MULTI_MONE", 1)
        .n("BLOQ_F_C", 1)
        .n("BLOQ_F_D", 1)
        .n("BLOQ_MORA", 1)
        .n("PORC_MORA", 7, 2)
        .n("MAP_TARJ", 1)
        .n("SUM_RELO", 1)
        .n("SUM_UP", 1)
        .n("MOD_BUSQ", 1)
        .n("CREA_CLIE", 1);
    // The seven caption sets interleave: ROT_COSTO1, ROT_GASTO1, SUM_GAST1 and CON_GAST1, then the
    // same four with 2, up to 7.
    for (int i = 1; i <= 7; ++i)
        p.c(num("ROT_COSTO", i), 20)
            .c(num("ROT_GASTO", i), 20)
            .n(num("SUM_GAST", i), 1)
            .c(num("CON_GAST", i), 2);
    // Read by other Parts, edited by no screen here.
    p.n("SEL_DATOS", 1)
        .n("SEL_PROF", 1)
        .n("SEL_CONTRA", 1)
        .n("VAL_SEMANA", 1)
        .n("CTRL_DISPO", 1)
        .n("MARGEN_DEP", kMoney, 2)
        .n("DIF_PREPAG", 1)
        .n("MOD_TARJE", 1)
        .n("NO_CXC_D", 1)
        .n("NO_0_CXP", 1)
        .c("ABO_EQTY", 2)
        .c("ABO_CANCEL", 2)
        .c("REG_TEMP", 15)
        .c("REG_TEMP2", 15)
        .n("XML_ACTIVA", 1)
        .n("WAIT_ACTIV", 4)
        .n("XML_ANULA", 1)
        .n("WAIT_ANULA", 4)
        .n("CALC_COMIS", 1)
        .c("ROT_OTROS1", 20)
        .c("ROT_OTROS2", 20)
        .n("DO_CALC", 1)
        .n("TOT_PUNTOS", 14)
        .n("XML_MANT", 1);
    // The sales floor's own: the sales room and its boards.
    p.n("MAX_EN_SAL", 4).n("MRCY_X_PC", 1).c("DAY_ROT2", 30);
    // ROT_PUES1..ROT_PUES8.
    for (int i = 1; i <= 8; ++i) p.c(num("ROT_PUES", i), 20);
    // Commissions: rows per role, the currency of the monthly totals, the
    // bracket columns (down-payment percentage and weeks) and their captions.
    p.n("MAX_RANGOS", 2).c("MON_COMI", 2).n("EQTY_QUITA", 1).n("UNIR_L_C", 1);
    // Ten bracket rows, each with R_I_COM, R_F_COM, SR_I_COM, SR_F_COM and a ROT_RAN caption, all
    // numbered j: j = 10 gives R_I_COM10 and ROT_RAN10.
    for (int j = 1; j <= 10; ++j)
        p.n(num("R_I_COM", j), 7, 2)
            .n(num("R_F_COM", j), 7, 2)
            .n(num("SR_I_COM", j), 4)
            .n(num("SR_F_COM", j), 4)
            .c(num("ROT_RAN", j), 20);
    p.c("ROT_RAN_A", 20).c("ROT_RAN_B", 20);
    p.tag("F_SHARE", "NEGOCIO");
}

// Tables of later folders that renumbering rewrites, with the fields it uses;
// their owners complete them.
void declareReferenced(Catalogue& cat) {
    // Each referenced table is declared only when the catalogue does not already find it, so a
    // layout declared first by its owner is kept. Otherwise these fields form the starting layout.
    if (!cat.find(QStringLiteral("ACC_TS")))
        cat.table("ACC_TS", "fractions")
            .c("NEGOCIO", 15)
            .c("SOCIEDAD", 4)
            .c("CONSECUTIV", 15)
            .n("ESTADO", 1)
            .n("VALOR", kMoney, 2)
            .c("CONTRATO", 15)
            .c("INFO_CREA", 80)
            .c("INFO_ACT", 80)
            .unique("ACC_TS", "NEGOCIO+SOCIEDAD+CONSECUTIV")
            .tag("ACC_TS2", "NEGOCIO+SOCIEDAD+STR(ESTADO,1)");
    if (!cat.find(QStringLiteral("ENC_DIFF")))
        cat.table("ENC_DIFF", "deferred")
            .c("NEGOCIO", 15)
            .c("SERIAL", 15)
            .d("FECHA")
            .c("TIPO_DIF", 4)
            .n("MONTO", kMoney, 2)
            .c("MONEDA", 2)
            .c("N_DOC", 15)
            .c("DESCRIP", 100)
            .n("INACTIVO", 1)
            .unique("ENC_DIFF", "NEGOCIO+SERIAL")
            .tag("ENC_DIFF2", "NEGOCIO+TIPO_DIF")
            .tag("ENC_DIFF3", "NEGOCIO+STR(INACTIVO,1)")
            .tag("ENC_DIFF6", "NEGOCIO+N_DOC");
    // FAC_RGTS carries CONTRATO with tag FAC_REG7, the way from a FAC_RGTS row to its contract.
    if (!cat.find(QStringLiteral("FAC_RGTS")))
        cat.table("FAC_RGTS", "receivables")
            .c("NEGOCIO", 15)
            .c("CODIGO", 15)
            .c("CONJUNTO", 2)
            .c("DESCRIP", 80)
            .c("CONTRATO", 15)
            .c("CLIENTE", 15)
            .c("NOM_CLIENT", 100)
            .tag("FAC_RGTS", "NEGOCIO+CODIGO")
            .tag("FAC_REG", "NEGOCIO+CONJUNTO")
            .tag("FAC_REG2", "NEGOCIO+CONJUNTO+CODIGO")
            .tag("FAC_REG7", "NEGOCIO+CONTRATO");
}

}  // namespace

// Because of the find checks, whether E_TMPLTS and the referenced tables get these layouts depends
// on what was declared before this runs; all other tables are declared unconditionally.
void declareContractsTables(Catalogue& cat) {
    declareHeader(cat);
    declareDetails(cat);
    declareProjectsAndProfiles(cat);
    declareCatalogues(cat);
    declareParameters(cat);
    declareReferenced(cat);
}

}  // namespace kovario
