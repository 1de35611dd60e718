/*
 * Declares the four hotel tables the timeshare inventory reads in the catalogue's hotel folder:
 * room types keyed by company and code, rooms, reservation headers and their room lines. Each
 * table has a unique key, and the reservation tables add a second tag. A table is declared only
 * when the catalogue does not already know it, so the first declaration keeps its fields and a
 * repeated call changes nothing.
 */
#include "HotelTables.h"

#include "Catalogue.h"

namespace kovario {

void declareHotelFields(Catalogue& cat) {
    if (!cat.find(QStringLiteral("TIPO_ROM")))
        cat.table("TIPO_ROM", "hotel")
            .c("NEGOCIO", 15)
            .c("CODIGO", 4)
            .c("DESCRIP", 40)
            .n("PUNTOS", 1)
            .n("CANTIDAD", 6)
            .n("VAL_PUNTOS", 6)
            .c("ROOM_PUNTO", 4)
            .c("CLASE", 4)
            .c("COD_RACK", 4)
            .unique("TIPO_ROM", "NEGOCIO+CODIGO");
    if (!cat.find(QStringLiteral("ROOMS")))
        cat.table("ROOMS", "hotel")
            .c("NEGOCIO", 15)
            .c("CODIGO", 6)
            .c("DESCRIP", 40)
            .c("TIPO", 4)
            .unique("ROOMS", "NEGOCIO+CODIGO");
    // ENC_RES3 orders a company's reservations by their start date.
    if (!cat.find(QStringLiteral("ENC_RES")))
        cat.table("ENC_RES", "hotel")
            .c("NEGOCIO", 15)
            .c("CODIGO", 15)
            .c("CONTRATO", 15)
            .d("F_INICIO")
            .d("F_FINAL")
            .n("ESTADO", 1)
            .c("NOMBRE_C", 60)
            .d("F_DIGITA")
            .c("H_DIGITA", 8)
            .c("ABO_CONTRA", 15)
            .unique("ENC_RES", "NEGOCIO+CODIGO")
            .tag("ENC_RES3", "NEGOCIO+DTOS(F_INICIO)");
    if (!cat.find(QStringLiteral("DET_RES2")))
        cat.table("DET_RES2", "hotel")
            .c("NEGOCIO", 15)
            .c("ID_UNICO", 20)
            .c("COD_RES", 15)
            .c("COD_HAB", 2)
            .c("COD_ROOMS", 6)
            .c("CODIGO", 3)
            .d("F_INICIO")
            .d("F_FINAL")
            .c("TIPO_ROM", 4)
            .n("ESTADO", 1)
            .unique("DET_RES2", "NEGOCIO+ID_UNICO")
            .tag("DET_RES22", "NEGOCIO+COD_RES+CODIGO");
}

}  // namespace kovario
