/*
 * Declares the inventory tables to the catalogue: each table's columns with their sizes, its
 * unique key and its extra index tags. declareInventoryTables declares the weeks tables first,
 * then the points tables, then the hotel fields.
 */
#include "InventoryTables.h"

#include "Catalogue.h"
#include "HotelTables.h"

namespace kovario {

namespace {

void declareWeeks(Catalogue& cat) {
    // Holds one row per week type. CANTIDAD is the number of SEMANAS rows of that type;
    // GRABA_SEMANA and BORRA_SEMANA keep it up to date.
    cat.table("ENC_SEMA", "contracts")
        .c("NEGOCIO", 15)
        .c("CODIGO", 4)
        .c("DESCRIP", 40)
        .n("CANTIDAD", 6)
        .c("AUT_CONTRA", 15)
        .n("INCLUIR_P", 1)
        .n("ALLOW_FLOT", 1)
        .n("S_FIJA", 1)
        .n("S_FLOTANTE", 1)
        .unique("ENC_SEMA", "NEGOCIO+CODIGO");

    // Week numbers are kept right-aligned ("   7") so that they sort as numbers.
    cat.table("SEMANAS", "contracts")
        .c("NEGOCIO", 15)
        .c("SEMANA", 4)
        .c("TIP_SEMANA", 4)
        .unique("SEMANAS", "NEGOCIO+SEMANA")
        .tag("SEMANA2", "NEGOCIO+TIP_SEMANA+SEMANA");

    // These are the timeshare room types (villas). ROOM_HOTEL lists hotel room type codes in
    // brackets, such as "[MAS][JRS]". CUOTA_MANT_SEMANAS reads CUOTA_MANT.
    cat.table("ROOM_PTO", "contracts")
        .c("NEGOCIO", 15)
        .c("CODIGO", 4)
        .c("DESCRIP", 40)
        .n("CANTIDAD", 6)
        .n("VAL_PUNTOS", 6)
        .n("CUOTA_MANT", 16, 2)
        .c("ROOM_HOTEL", 250)
        .n("MAX_PAX", 3)
        .n("RECAMARAS", 3)
        .c("DESCRIP2", 60)
        .c("ROOMS", 250)
        .c("COD_PRP", 2)
        .unique("ROOM_PTO", "NEGOCIO+CODIGO");

    // Holds the price, block and sold count of a villa and week type pair for the whole unit. The
    // DET_SEMA1 tag orders the same rows by week type first.
    cat.table("DET_SEMA", "contracts")
        .c("NEGOCIO", 15)
        .c("TIPO_ROM", 4)
        .c("TIP_SEMANA", 4)
        .n("MONTO", 12, 2)
        .n("PRECIO", 16, 2)
        .n("BLOQUEO", 8, 2)
        .n("SELL_PUNTO", 1)
        .n("SELL_SEMA", 1)
        .n("VENDIDO", 8)
        .unique("DET_SEMA", "NEGOCIO+TIPO_ROM+TIP_SEMANA")
        .tag("DET_SEMA1", "NEGOCIO+TIP_SEMANA+TIPO_ROM");

    // Holds the blocked count of one numbered week of a villa. A blank COD_SA is the unit itself;
    // any other value is a fraction company.
    cat.table("BLOQ_SEM", "contracts")
        .c("NEGOCIO", 15)
        .c("COD_SA", 4)
        .c("TIPO_ROM", 4)
        .c("SEMANA", 4)
        .n("BLOQUEO", 6)
        .unique("BLOQ_SEM", "NEGOCIO+COD_SA+TIPO_ROM+SEMANA");

    // Holds the sold count per numbered week, keyed the same way as BLOQ_SEM.
    cat.table("D_D_SEMA", "contracts")
        .c("NEGOCIO", 15)
        .c("COD_SA", 4)
        .c("TIPO_ROM", 4)
        .c("SEMANA", 4)
        .n("VENDIDO", 8)
        .unique("D_D_SEMA", "NEGOCIO+COD_SA+TIPO_ROM+SEMANA");

    // Holds the DET_SEMA figures of each fraction company, with COD_SA in the key.
    cat.table("DET_SEM2", "contracts")
        .c("NEGOCIO", 15)
        .c("COD_SA", 4)
        .c("TIPO_ROM", 4)
        .c("TIP_SEMANA", 4)
        .n("MONTO", 12, 2)
        .n("PRECIO", 16, 2)
        .n("BLOQUEO", 8, 2)
        .n("SELL_PUNTO", 1)
        .n("SELL_SEMA", 1)
        .n("VENDIDO", 8)
        .unique("DET_SEM2", "NEGOCIO+COD_SA+TIPO_ROM+TIP_SEMANA")
        .tag("DET_SEM21", "NEGOCIO+COD_SA+TIP_SEMANA+TIPO_ROM");
}

// Each PTO_TEMP row gives the points per night for a span of week numbers (1 to 53) and a span of
// days (1 Sunday to 7 Saturday). The day span wraps when DIA_INI is greater than DIA_FIN. PTO_DIA2
// is used for contracts priced by the earlier table.
void declarePoints(Catalogue& cat) {
    // CODIGO numbers the rows of a room type in the order they were added.
    cat.table("PTO_TEMP", "contracts")
        .c("NEGOCIO", 15)
        .c("ROOM_PTO", 4)
        .c("CODIGO", 6)
        .n("SEMA_INI", 2)
        .n("SEMA_FIN", 2)
        .n("DIA_INI", 1)
        .n("DIA_FIN", 1)
        .n("PTO_DIA", 12, 2)
        .n("PTO_DIA2", 12, 2)
        .unique("PTO_TEMP", "NEGOCIO+ROOM_PTO+CODIGO");

    // Holds one row per unit: the points parameters read by parametros.
    cat.table("F_PUNTOS", "contracts")
        .c("NEGOCIO", 15)
        .n("FACTOR", 12, 4)
        .n("FACTOR_DIA", 6)
        .c("HECHOPOR", 30)
        .c("CONCEP_PTO", 2)
        .c("CONCEP_DIA", 2)
        .n("T_INICIO", 1)
        .d("FEC_TABLA")
        .n("REVISAR", 1)
        .unique("F_PUNTOS", "NEGOCIO");

    // TIPO 0 adds and 1 uses. APLICA 0 is for points contracts and 1 for nights contracts. SERIAL
    // names the series that new movement numbers are drawn from.
    cat.table("CONC_RCI", "contracts")
        .c("NEGOCIO", 15)
        .c("CODIGO", 2)
        .c("DESCRIP", 40)
        .n("TIPO", 1)
        .c("SERIAL", 15)
        .n("APLICA", 1)
        .unique("CONC_RCI", "NEGOCIO+CODIGO");

    // Holds a contract's movements. AB_E_RCI2 walks a contract's movements by date, and AB_E_RCI3
    // walks the unit's movements by date. A voided movement keeps its row, with ANULADO set to 1
    // and the A_ fields stamped.
    cat.table("AB_E_RCI", "contracts")
        .c("NEGOCIO", 15)
        .c("MOVIMIENTO", 15)
        .d("FECHA")
        .c("HORA", 8)
        .c("CONTRATO", 15)
        .c("CONCEPTO", 2)
        .n("VALOR", 14, 2)
        .c("COMENTARIO", 80)
        .c("HECHO_POR", 30)
        .c("INFO_USER", 80)
        .c("TIPO_ROM", 4)
        .c("COD_RES", 15)
        .d("F_INGRESO")
        .d("F_SALIDA")
        .c("UNIDAD", 40)
        .n("ANULADO", 1)
        .d("A_FECHA")
        .c("A_HORA", 8)
        .c("A_INFO_USE", 80)
        .unique("AB_E_RCI", "NEGOCIO+MOVIMIENTO")
        .tag("AB_E_RCI2", "NEGOCIO+CONTRATO+DTOS(FECHA)")
        .tag("AB_E_RCI3", "NEGOCIO+DTOS(FECHA)");

    // The yearly rows of a contract while "Desglose de Periódos" edits them;
    // NUM_REC is the stored DET_RCI row (0 for a new line).
    cat.table("TMP_PLAZ", "contracts")
        .n("ORDEN", 8)
        .d("F_MADURA")
        .d("F_VENCE")
        .n("VALOR", 14, 2)
        .n("NUM_REC", 10)
        .tag("TMP_PLAZ", "STR(ORDEN,8)")
        .templ();
}

}  // namespace

void declareInventoryTables(Catalogue& cat) {
    declareWeeks(cat);
    declarePoints(cat);
    declareHotelFields(cat);
}

}  // namespace kovario
