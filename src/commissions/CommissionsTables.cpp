#include "CommissionsTables.h"

#include "Catalogue.h"
#include "RangeRow.h"

namespace kovario {

void declareCommissionsTables(Catalogue& cat) {
    auto t = cat.table(QStringLiteral("TS_COMI"), QStringLiteral("commissions"));
    t.c("NEGOCIO", 15).c("CODIGO", 15).c("DESCRIP", 40);
    // Flat values (mode 0): one value and its kind per role.
    for (const char* role :
         {"OPC", "SUPERVISOR", "LINER1", "LINER2", "CLOSER1", "CLOSER2", "VENDEDOR"})
        t.n(role, 14, 2);
    for (int n = 1; n <= 5; ++n) t.n(QStringLiteral("OTRO%1").arg(n), 14, 2);
    for (int n = 1; n <= 5; ++n) t.c(QStringLiteral("COD_OTRO%1").arg(n), 4);
    for (const char* kind : {"T_OPC", "T_SUPER", "T_LINER1", "T_LINER2", "T_CLOSER1", "T_CLOSER2",
                             "T_VENDEDOR", "T_HOST"})
        t.n(kind, 1);
    for (int n = 1; n <= kOtherPositions; ++n) t.n(QStringLiteral("T_OTRO%1").arg(n), 1);
    // Ranged tables (modes 1 and 2).
    t.c("FUENTE", 1).c("OFIC_TOUR", 4).c("PRODUCTO", 15);
    for (const char* flag : {"ES_LIN1", "ES_LIN2", "ES_CLOS1", "ES_CLOS2", "SHAR_CLOS2", "ASOCIADO",
                             "TIP_TOTAL", "TIPO_EVAL", "NO_COMBINA", "COM_CONVER", "TIPO_CALC"})
        t.n(flag, 1);
    t.c("L_FUENTE", 10);
    for (const char* list : {"L_PROD", "L_OFIC", "L_PROJ", "L_MRK", "L_SEMANA"}) t.c(list, 254);
    for (const RangeRole& role : rangeRoles())
        for (int k = 1; k <= kMaxRangeRows; ++k) t.c(role.field(k), kRangeRowWidth);
    t.unique("TS_COMI", "NEGOCIO+CODIGO").tag("TS_COMI2", "NEGOCIO+FUENTE+OFIC_TOUR+PRODUCTO");

    // The range grid of the ranged table editors: one row per range row of a
    // role, with the field it is written to and the role's kind ("Val" 1 =
    // amounts, 0 = percentages).
    auto g = cat.table(QStringLiteral("TMP_RANG"), QStringLiteral("commissions"));
    g.n("ORDEN", 4).n("ROL", 2).c("TIPO", 20).c("CAMPO", 10).c("T_CAMPO", 10).n("VAL", 1);
    for (int j = 1; j <= kBracketColumns; ++j) g.n(QStringLiteral("VALOR_%1").arg(j), 15, 4);
    g.n("RANGO_1", 13, 2).n("RANGO_2", 13, 2).tag("TMP_RANG", "STR(ORDEN,4)").templ();

    cat.table(QStringLiteral("OTRO_COM"), QStringLiteral("commissions"))
        .c("NEGOCIO", 15)
        .c("CODIGO", 4)
        .c("NOMBRE", 40)
        .n("ACTIVO", 1)
        .unique("OTRO_COM", "NEGOCIO+CODIGO")
        .tag("OTRO_COM2", "NEGOCIO+STR(ACTIVO,1)+CODIGO")
        .tag("OTRO_COM3", "NEGOCIO+STR(ACTIVO,1)+NOMBRE");
}

}  // namespace kovario
