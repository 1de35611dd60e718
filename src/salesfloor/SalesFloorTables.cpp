/*
 * Declares the sales floor's tables in a Catalogue: leads with their converter lines,
 * appointments, word search, working lists, marketing catalogues and tables of other folders that
 * the floor reads. Each table is built by chained calls on the builder that cat.table returns,
 * first its fields and then its tags. The tags' key expressions join fields with + and use STR and
 * DTOS, so numbers and dates become fixed text inside the key. The helpers person, marketing and
 * created append the same field groups to ENC_LEAD and ENC_CITA, so a lead and an appointment
 * record the person and the attribution under the same names. The coded helper starts every code
 * catalogue with NEGOCIO and CODIGO, the pair its NEGOCIO+CODIGO key joins.
 */
#include "SalesFloorTables.h"

#include "Catalogue.h"

namespace kovario {

namespace {

// Keys (OPC, supervisor, host) are kept as argon2id hashes.
constexpr int kHashedKey = 128;

// The person of a lead or an appointment, as both record it.
TableBuilder& person(TableBuilder& t) {
    // The lead follows this group with INGRESO and IDIOMA. The appointment follows it with a
    // companion in A_ fields.
    return t.c("NOMBRE", 30).c("APELLIDO", 30).c("APELLIDO2", 30).c("NOMBRE_C", 100).n("TITULO", 1).n("GENERO", 1)
        .c("CEDULA", 20).n("EDAD", 3).d("FEC_NAC").n("E_CIVIL", 1).n("VIVE", 1).n("HIJOS", 2).c("COD_SAL", 4)
        .c("COD_OCUPA", 4).c("PAIS", 4).c("ESTADO", 4).c("CIUDAD", 30).c("TELEFONO_1", 20).c("TELEFONO_2", 20)
        .c("TELEFONO_3", 20).c("TELEFONO_4", 20).c("EMAIL_1", 60).c("EMAIL_2", 60).c("DIRECCION1", 80)
        .c("DIRECCION2", 80).c("COMPRADOR", 4);
}

// Marketing attribution shared by leads and appointments.
TableBuilder& marketing(TableBuilder& t) {
    // OPC_1 and COD_HOST are the codes that ENC_LEAD2, ENC_LEAD3, ENC_CITA3 and ENC_CITA17 place
    // right after the unit or status.
    return t.c("FUENTE", 4).c("MARK_KEY", 15).c("MARK_CIA", 4).c("PRODUCTO", 15).c("PROMOCION", 4)
        .c("MARK_PRGMA", 4).c("OPC_1", 15).c("SUP_OPC", 15).c("COD_HOST", 15).c("COD_QLF", 4).c("CLASIFICA", 4)
        .c("CLASIFICA2", 4).c("CLASIFICA3", 4).c("CLASIFICA4", 4);
}

TableBuilder& created(TableBuilder& t) {
    // FECHA_CREA supplies the date part of the per-OPC and per-host lead tags.
    return t.c("USR_CREA", 4).d("FECHA_CREA").c("HORA_CREA", 8).c("INFO_CREA", 80);
}

void declareLeads(Catalogue& cat) {
    // The unique ENC_LEAD tag allows one record per lead number in each unit.
    auto lead = cat.table("ENC_LEAD", "salesfloor");
    lead.c("NEGOCIO", 15).c("NUMERO", 15);
    person(lead).n("INGRESO", 16, 2).c("IDIOMA", 2).c("A_NOMBRE", 30).c("A_APELL1", 30).c("A_APELL2", 30)
        .c("A_CEDULA", 20);
    marketing(lead).c("OFIC_TOUR", 4).c("WAVE_TOUR", 4).n("STATUS", 1).c("TXT_NO_TOU", 80).n("OWNER", 1)
        .n("TENANT", 3);
    // created() returns the same builder, so the chain goes on with the lead's own fields and
    // tags. ENC_LEAD2 and ENC_LEAD3 put DTOS(FECHA_CREA), a YYYYMMDD string, before the number, so
    // one OPC's or host's leads list by creation day. ENC_LEAD4 and ENC_LEAD5 place STR(STATUS,1)
    // after the unit, grouping leads of one status.
    created(lead)
        .c("MARK_OFIC", 4).c("MARK_OP", 15).c("AGE_VENTA", 15).c("OPC_2", 15).c("REF_BY", 40).c("CROSS_REF", 15)
        .c("MANIFIESTO", 15).c("COMENTARIO", 80).d("FEC_TOUR").c("HORA_TOUR", 5).c("COD_LINER", 15)
        .unique("ENC_LEAD", "NEGOCIO+NUMERO")
        .tag("ENC_LEAD26", "NEGOCIO+NOMBRE_C")
        .tag("ENC_LEAD16", "NEGOCIO+CEDULA")
        .tag("ENC_LEAD17", "NEGOCIO+TELEFONO_1")
        .tag("ENC_LEAD6", "NEGOCIO+NOMBRE_C")
        .tag("ENC_LEAD5", "NEGOCIO+STR(STATUS,1)+NUMERO")
        .tag("ENC_LEAD4", "NEGOCIO+STR(STATUS,1)+NOMBRE_C")
        .tag("ENC_LEAD2", "NEGOCIO+OPC_1+DTOS(FECHA_CREA)+NUMERO")
        .tag("ENC_LEAD3", "NEGOCIO+COD_HOST+DTOS(FECHA_CREA)+NUMERO");

    // DET_LEA4 finds a lead's lines by its number, DET_LEA24 finds an appointment's lines by
    // COD_CITA, and DET_LEA25 finds those of a contract by COD_CONTRA. NOMBRE_C and OPC repeat on
    // every line, as SAVE_CONVERTER_LINES receives them.
    cat.table("DET_LEA4", "salesfloor")
        .c("NEGOCIO", 15).c("NUMERO", 15).c("COD_CITA", 15).c("NOMBRE_C", 100).c("COD_CONVER", 15)
        .c("CONSECUT", 15).n("MONTO", 14, 2).d("F_VENCE").n("PAX", 5).d("FECHA").c("HORA", 8).c("INFO_CREA", 80)
        .c("OPC", 15).n("ESTADO", 1).d("F_ANULA").c("H_ANULA", 8).c("INFO_ANULA", 80).d("F_DISFRUTE")
        .c("H_DISFRUTE", 8).c("INFO_DISF", 80).c("COD_CONTRA", 15).c("COD_RES", 15)
        .tag("DET_LEA4", "NEGOCIO+NUMERO")
        .tag("DET_LEA24", "NEGOCIO+COD_CITA")
        .tag("DET_LEA25", "NEGOCIO+COD_CONTRA");

    // Companions and cards of the older lead form; the catalogues consult them.
    cat.table("DET_LEAD", "salesfloor")
        .c("NEGOCIO", 15).c("NUMERO", 15).c("CODIGO", 4).c("NOMBRE", 30).c("APELLIDO", 30).c("COD_OCUPA", 4)
        .tag("DET_LEAD", "NEGOCIO+NUMERO");
    // DET_LEA2 and DET_LEA3 share one layout, and each gets a tag of its own name keyed by unit
    // and lead number.
    for (const char* cards : {"DET_LEA2", "DET_LEA3"})
        cat.table(cards, "salesfloor")
            .c("NEGOCIO", 15).c("NUMERO", 15).c("CODIGO", 4).n("TIP_TARJ", 1).c("COD_TARJ", 4).n("CANTIDAD", 3)
            .tag(cards, "NEGOCIO+NUMERO");
}

void declareAppointments(Catalogue& cat) {
    // COD_LEAD keys ENC_CITA20, ENC_CITA22, ENC_CITA14 and ENC_CITA18. The last two put
    // STR(ANULA,1) right after it, before the tour date or INVERSO.
    auto cita = cat.table("ENC_CITA", "salesfloor");
    cita.c("NEGOCIO", 15).c("NUMERO", 15).c("COD_LEAD", 15).n("STATUS", 1).n("ANULA", 1).n("VER_CONSEC", 6)
        .d("FEC_TOUR").c("HORA_TOUR", 5).c("OFIC_TOUR", 4).c("WAVE_TOUR", 4).d("F_SALA").c("H_SALA", 5).d("F_FIN")
        .c("H_FIN", 5).c("COD_LINER", 15).c("COD_LINER2", 15).c("COD_CLOSE", 15).c("COD_CLOSE2", 15)
        .c("CONTRATO", 15).d("F_VENTA").c("NO_VENTA", 4).c("TXT_NO_VEN", 80).d("FEC_NOTOUR").c("HOR_NOTOUR", 5)
        .c("TXT_NO_TOU", 80).d("F_ANULA").c("H_ANULA", 8).c("INFO_ANULA", 80).c("TXT_ANULA", 80);
    // A_TITULO, A_GENERO, A_EDAD, A_FEC_NAC, A_COD_OCUP and A_NOMB_C are companion fields that
    // ENC_LEAD lacks.
    person(cita).n("A_TITULO", 1).n("A_GENERO", 1).c("A_NOMBRE", 30).c("A_APELL1", 30).c("A_APELL2", 30)
        .c("A_CEDULA", 20).n("A_EDAD", 3).d("A_FEC_NAC").c("A_COD_OCUP", 4).c("A_NOMB_C", 100);
    // TENANT and OWNER appear in both headers but at different places: here after the stay fields,
    // in ENC_LEAD after TXT_NO_TOU.
    marketing(cita).c("COMENTARIO", 80).c("COD_RES", 15).d("F_ENTRADA").d("F_SALIDA").c("LUGAR", 30)
        .c("NUM_HAB", 10).n("TENANT", 3).n("OWNER", 1);
    // INVERSO appears only in the ENC_CITA18 key. Tags starting with STR(STATUS,1) group
    // appointments of one status, and those adding STR(ANULA,1) split each status by ANULA before
    // the room, date, name or staff code.
    created(cita)
        .c("INVERSO", 40)
        .unique("ENC_CITA", "NEGOCIO+NUMERO")
        .tag("ENC_CITA3", "NEGOCIO+STR(STATUS,1)+COD_HOST+DTOS(FECHA_CREA)")
        .tag("ENC_CITA17", "NEGOCIO+STR(STATUS,1)+COD_HOST+DTOS(FEC_TOUR)")
        .tag("ENC_CITA5", "NEGOCIO+STR(STATUS,1)+NUMERO")
        .tag("ENC_CITA15", "NEGOCIO+STR(STATUS,1)+DTOS(FEC_TOUR)")
        .tag("ENC_CITA8", "NEGOCIO+STR(STATUS,1)+NOMBRE_C")
        .tag("ENC_CITA22", "NEGOCIO+STR(STATUS,1)+COD_LEAD")
        .tag("ENC_CITA23", "NEGOCIO+STR(STATUS,1)+CONTRATO")
        .tag("ENC_CITA13", "NEGOCIO+DTOS(FEC_TOUR)")
        .tag("ENC_CITA19", "NEGOCIO+NOMBRE_C")
        .tag("ENC_CITA20", "NEGOCIO+COD_LEAD")
        .tag("ENC_CITA21", "NEGOCIO+CONTRATO")
        .tag("ENC_CITA14", "NEGOCIO+COD_LEAD+STR(ANULA,1)+DTOS(FEC_TOUR)")
        .tag("ENC_CITA18", "NEGOCIO+COD_LEAD+STR(ANULA,1)+INVERSO")
        .tag("ENC_CITA12", "NEGOCIO+STR(STATUS,1)+OFIC_TOUR+DTOS(FEC_TOUR)")
        .tag("ENC_CITA24", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+NOMBRE_C")
        .tag("ENC_CITA9", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+DTOS(FEC_TOUR)")
        .tag("ENC_CITA10", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+OFIC_TOUR+NOMBRE_C")
        .tag("ENC_CITA11", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+OFIC_TOUR+DTOS(FEC_TOUR)")
        .tag("ENC_CITA7", "NEGOCIO+STR(STATUS,1)+COD_CLOSE")
        .tag("ENC_CITA26", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+COD_LINER")
        .tag("ENC_CITA27", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+COD_LINER2")
        .tag("ENC_CITA28", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+COD_CLOSE")
        .tag("ENC_CITA29", "NEGOCIO+STR(STATUS,1)+STR(ANULA,1)+COD_CLOSE2")
        .tag("ENC_CITA25", "NEGOCIO+DTOS(F_VENTA)");

    // An appointment's companions, several under one NUMERO through the DET_CITA tag. PARENTESCO
    // appears only in this table.
    cat.table("DET_CITA", "salesfloor")
        .c("NEGOCIO", 15).c("NUMERO", 15).c("CODIGO", 4).c("NOMBRE", 30).c("APELLIDO", 30).c("APELLIDO2", 30)
        .c("CEDULA", 20).n("EDAD", 3).c("COD_OCUPA", 4).c("CIUDAD", 30).c("EMAIL_1", 60).c("EMAIL_2", 60)
        .c("TELEFONO_1", 20).c("TELEFONO_2", 20).c("TELEFONO_3", 20).c("TELEFONO_4", 20).c("PAIS", 4)
        .c("ESTADO", 4).n("GENERO", 1).n("PARENTESCO", 1)
        .tag("DET_CITA", "NEGOCIO+NUMERO");
    // DET_CIT2 and DET_CIT3 differ by CODIGO, which only DET_CIT3 has and adds to its key after
    // the number.
    cat.table("DET_CIT2", "salesfloor")
        .c("NEGOCIO", 15).c("NUMERO", 15).n("TIP_TARJ", 1).c("COD_TARJ", 4).n("CANTIDAD", 3)
        .tag("DET_CIT2", "NEGOCIO+NUMERO");
    cat.table("DET_CIT3", "salesfloor")
        .c("NEGOCIO", 15).c("NUMERO", 15).c("CODIGO", 4).n("TIP_TARJ", 1).c("COD_TARJ", 4).n("CANTIDAD", 3)
        .tag("DET_CIT3", "NEGOCIO+NUMERO+CODIGO");
}

// Working lists (a private copy per screen): the duplicate search results.
void declareWorkingLists(Catalogue& cat) {
    // A working list's keys start at the field itself, without the NEGOCIO that leads every stored
    // table's key.
    cat.table("TMP_LEAD", "salesfloor")
        .c("NUMERO", 15).c("NOMBRE", 30).c("APELLIDO", 30).c("APELLIDO2", 30).c("NOMBRE_C", 100).c("CEDULA", 20)
        .c("CIUDAD", 30).c("EMAIL_1", 60).c("TELEFONO_1", 20).c("TELEFONO_2", 20).c("TELEFONO_3", 20)
        .c("TELEFONO_4", 20).d("FECHA_CREA")
        .tag("TMP_LEA1", "NUMERO")
        .tag("TMP_LEA2", "NOMBRE_C")
        .tag("TMP_LEA3", "CEDULA")
        .tag("TMP_LEA4", "TELEFONO_1")
        .tag("TMP_LEA5", "EMAIL_1")
        .templ();
    // The working list of the converter lines editor.
    cat.table("TMP_CONV", "salesfloor")
        .n("LINEA", 6).c("COD_CONVER", 15).c("DESCRIP", 40).c("CONSECUT", 15).d("F_VENCE").n("PAX", 5)
        .n("MONTO", 14, 2).n("ESTADO", 1)
        .templ();
}

void declareWordSearch(Catalogue& cat) {
    // UPPER(TABLA) orders table names regardless of case, so a seek has to upper-case its key as
    // well.
    cat.table("F_TXT_S", "salesfloor").c("TABLA", 15).c("DOCUMENTO", 10).tag("F_TXT_S", "UPPER(TABLA)");
    // TXT_SRCH4 orders the entries of one document by T_ITEM. TXT_SRCH5 orders a table's entries
    // by T_ITEM across documents.
    cat.table("TXT_SRCH", "salesfloor")
        .c("NEGOCIO", 15).c("TABLA", 10).c("DOCUMENTO", 15).c("T_ITEM", 40).n("ID", 10)
        .tag("TXT_SRCH4", "NEGOCIO+TABLA+DOCUMENTO+T_ITEM")
        .tag("TXT_SRCH5", "NEGOCIO+TABLA+T_ITEM");
}

// Returns the builder by value after its first two fields, so each caller chains the rest.
// MarketingDemo pads codes to this same width when seeking a catalogue's key.
TableBuilder coded(Catalogue& cat, const char* name, int width) {
    auto t = cat.table(name, "salesfloor");
    t.c("NEGOCIO", 15).c("CODIGO", width);
    return t;
}

void declareMarketingCatalogues(Catalogue& cat) {
    // Eight OTRO_ fields follow the company's accounting fields. The demo company TRVL fills only
    // OTRO_1.
    coded(cat, "MRK_CPY", 4).c("DESCRIP", 40).c("PROVEEDOR", 15).n("GENERA_CXP", 1).c("CONCEPTO", 4)
        .c("ASIENTO1", 4).c("OTRO_1", 15).c("OTRO_2", 15).c("OTRO_3", 15).c("OTRO_4", 15).c("OTRO_5", 15)
        .c("OTRO_6", 15).c("OTRO_7", 15).c("OTRO_8", 15).unique("MRK_CPY", "NEGOCIO+CODIGO");
    coded(cat, "PROD_TS", 15).c("DESCRIP", 40).n("TIPO_RDAY", 1).c("CLASIFICA", 4).unique("PROD_TS", "NEGOCIO+CODIGO");
    coded(cat, "PROMO_TS", 4).c("DESCRIP", 40).unique("PROMO_TS", "NEGOCIO+CODIGO");
    coded(cat, "SRC_TS", 4).c("DESCRIP", 40).n("TIPO", 1).n("TIPO_UBICA", 1).unique("SRC_TS", "NEGOCIO+CODIGO");
    // Liners and closers carry the busy mark of the tour they attend.
    for (const char* staff : {"LINER_TS", "CLOSR_TS"}) {
        // Only the text field differs, DESCRIP for liners and NOMBRE for closers. The tags append
        // "2" and "3" to the table name, giving LINER_TS2 and CLOSR_TS3, for example.
        const bool liner = QLatin1String(staff) == QLatin1String("LINER_TS");
        auto t = coded(cat, staff, 15);
        t.c(liner ? "DESCRIP" : "NOMBRE", 40).n("ACTIVO", 1).n("ESTADO", 1).c("COD_TOUR", 15).d("FECHA_TOUR")
            .c("HORA_TOUR", 5)
            .unique(staff, "NEGOCIO+CODIGO")
            .tag(QString::fromLatin1(staff) + "2", "NEGOCIO+STR(ACTIVO,1)+CODIGO")
            .tag(QString::fromLatin1(staff) + "3", "NEGOCIO+STR(ACTIVO,1)+STR(ESTADO,1)+CODIGO");
    }
    // Hosts have no TIPO or ESTADO, so HOST_TS2 keys on ACTIVO alone.
    coded(cat, "HOST_TS", 15).c("NOMBRE", 40).n("ACTIVO", 1).c("CLAVE", kHashedKey)
        .unique("HOST_TS", "NEGOCIO+CODIGO").tag("HOST_TS2", "NEGOCIO+STR(ACTIVO,1)+CODIGO");
    coded(cat, "SALAR_TS", 4).c("DESCRIP", 40).unique("SALAR_TS", "NEGOCIO+CODIGO");
    coded(cat, "OCUP_TS", 4).c("DESCRIP", 40).c("DESCRIP2", 40).unique("OCUP_TS", "NEGOCIO+CODIGO");
    coded(cat, "TARJ_TS", 4).c("DESCRIP", 40).unique("TARJ_TS", "NEGOCIO+CODIGO");
    // OPC_TS and SUP_OPC share one layout. OPC_TS2 and SUP_OPC2 key on ACTIVO and then TIPO, so
    // the active staff of each TIPO list together.
    for (const char* opc : {"OPC_TS", "SUP_OPC"}) {
        coded(cat, opc, 15).c("NOMBRE", 40).c("CLAVE", kHashedKey).n("ACTIVO", 1).n("TIPO", 1).n("ESTADO", 1)
            .unique(opc, "NEGOCIO+CODIGO")
            .tag(QString::fromLatin1(opc) + "2", "NEGOCIO+STR(ACTIVO,1)+STR(TIPO,1)+CODIGO");
    }
    // Each key stores its five attribution codes, and the demo leads copy them when they pick the
    // key.
    coded(cat, "MRK_KEY", 15).c("DESCRIP", 40).c("FUENTE", 4).c("MARK_CIA", 4).c("PRODUCTO", 15)
        .c("PROMOCION", 4).c("MARK_PRGMA", 4).unique("MRK_KEY", "NEGOCIO+CODIGO");
    coded(cat, "MRK_PRG", 4).c("DESCRIP", 40).n("PAGO", 14, 2).unique("MRK_PRG", "NEGOCIO+CODIGO");
    coded(cat, "MRK_OP", 15).c("DESCRIP", 40).unique("MRK_OP", "NEGOCIO+CODIGO");
    coded(cat, "MRK_OFC", 4).c("DESCRIP", 40).unique("MRK_OFC", "NEGOCIO+CODIGO");
    // Kept in a variable because the OTRO_1 to OTRO_8 loop has to run between the fixed fields and
    // the unique tag.
    auto room = coded(cat, "TOUR_OFI", 4);
    room.c("DESCRIP", 40).n("DUPLICAR", 1).c("COMISIONES", 254).c("MRK_CPY", 4);
    for (int i = 1; i <= 8; ++i) room.c(QStringLiteral("OTRO_%1").arg(i), 15);
    room.unique("TOUR_OFI", "NEGOCIO+CODIGO");
    coded(cat, "TOUR_WAV", 4).c("DESCRIP", 40).unique("TOUR_WAV", "NEGOCIO+CODIGO");
    coded(cat, "AGE_TS", 15).c("NOMBRE", 40).unique("AGE_TS", "NEGOCIO+CODIGO");
    coded(cat, "QLF_LEAD", 4).c("DESCRIP", 40).n("TIPO", 1).unique("QLF_LEAD", "NEGOCIO+CODIGO");
    // These five catalogues share the code-and-DESCRIP layout, each with its own NEGOCIO+CODIGO
    // unique tag.
    for (const char* cla : {"CLA_LEAD", "CLA_LEA2", "CLA_LEA3", "CLA_LEA4", "NOVEN_TS"})
        coded(cat, cla, 4).c("DESCRIP", 40).unique(cla, "NEGOCIO+CODIGO");
    // Lists of the lead screen (the buyer types belong to the contracts).
    coded(cat, "PAISES", 4).c("DESCRIP", 40).unique("PAISES", "NEGOCIO+CODIGO");
    // States are keyed by country and code. This table has a tag but no unique key, so only
    // addOnce's seek keeps the demo rows single.
    cat.table("DET_PAIS", "salesfloor")
        .c("NEGOCIO", 15).c("COD_PAIS", 4).c("CODIGO", 4).c("DESCRIP", 40)
        .tag("DET_PAIS", "NEGOCIO+COD_PAIS+CODIGO");
    coded(cat, "IDIOMAS", 2).c("DESCRIP", 40).unique("IDIOMAS", "NEGOCIO+CODIGO");
}

// Tables of later folders that the sales floor reads or rewrites: converters
// and their budgets, events.
void declareReferencedTables(Catalogue& cat) {
    // Per the lead code, a line's expiry is today plus F_DIAS. SERIAL names a converter's own
    // series and is left empty when the converter has none.
    coded(cat, "CONVERT", 15).c("DESCRIP", 40).n("COSTO", 14, 2).n("F_DIAS", 4).c("SERIAL", 15)
        .n("CHK_SERIAL", 1).n("COMISION", 14, 2).n("TIP_COMIS", 1).c("MON_COSTO", 2).unique("CONVERT", "NEGOCIO+CODIGO");
    // DET_OPC is the one table here filed under converters. Its tag joins CODIGO and COD_CONVER
    // after the unit.
    cat.table("DET_OPC", "converters")
        .c("NEGOCIO", 15).c("CODIGO", 15).c("COD_CONVER", 15).n("CANTIDAD", 6).n("MONTO", 14, 2)
        .tag("DET_OPC", "NEGOCIO+CODIGO+COD_CONVER");
    // EVENT_TS2 lists the events of one COD_OPC in date order through DTOS(FECHA).
    cat.table("EVENT_TS", "salesfloor")
        .c("NEGOCIO", 15).c("NUMERO", 15).c("COD_LEAD", 15).c("COD_OPC", 15).d("FECHA").c("HORA", 8)
        .tag("EVENT_TS", "NEGOCIO+NUMERO")
        .tag("EVENT_TS2", "NEGOCIO+COD_OPC+DTOS(FECHA)");
}

}  // namespace

void declareSalesFloorTables(Catalogue& cat) {
    // Every group above is declared once into the same catalogue.
    declareLeads(cat);
    declareAppointments(cat);
    declareWordSearch(cat);
    declareWorkingLists(cat);
    declareMarketingCatalogues(cat);
    declareReferencedTables(cat);
}

}  // namespace kovario
