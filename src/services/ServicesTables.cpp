/*
 * Declares the shared services' tables in the catalogue. Each table lists its fields in order with
 * their widths and decimals, then its index tags, with unique keys marked by unique. Most tags
 * start with NEGOCIO at 15 characters, and callers fill it with PADR(negocio, 15). The widths here
 * fix the key lengths that the services build by padding, so changing a width also changes those
 * keys.
 */
#include "ServicesTables.h"

#include "Catalogue.h"

namespace kovario {

// SERIAL4 keeps a code unique within a unit even though the SERIALES tag also holds GRUPO.
// CURRENT_N is 15 wide, the width GET_NXSERIAL checks a formatted number against.
void declareServicesTables(Catalogue& cat) {
    // GRUPO is the blank middle part of the series key: every series has it empty.
    cat.table("SERIALES", "services")
        .c("NEGOCIO", 15).c("GRUPO", 10).c("CODIGO", 15).c("DESCRIP", 60).c("MODULO", 2)
        .c("PREFIJO", 10).c("POSFIJO", 10).n("INDENT", 2).n("JUSTIFICA", 1)
        .n("NUMERO", 12).n("NUMERO2", 12).c("MUTUO", 2).c("CURRENT_N", 15).n("INACTIVO", 1)
        .tag("SERIALES", "NEGOCIO+GRUPO+CODIGO")
        .tag("SERIAL3", "NEGOCIO+MODULO")
        .unique("SERIAL4", "NEGOCIO+CODIGO");

    // Each row holds an old and a new value of up to 254 characters, ordered by the tag under
    // document, table and field.
    cat.table("LOG_TAB", "services")
        .c("NEGOCIO", 15).c("DOCUMENTO", 15).c("TABLA", 20).c("CAMPO", 10).d("FECHA").c("HORA", 8)
        .c("VAL_OLD", 254).c("VAL_NEW", 254).c("VAL_TIPO", 1).c("USUARIO", 10).c("INFO_USER", 80)
        .c("COMENTARIO", 80)
        .tag("LOG_TAB", "NEGOCIO+DOCUMENTO+TABLA+CAMPO");

    cat.table("LOG_TAB2", "services")
        .c("NEGOCIO", 15).c("TABLA", 20).c("CAMPO", 10).c("DESCRIP", 60)
        .tag("LOG_TAB2", "NEGOCIO+TABLA+CAMPO");

    // Declared with templ(); it has neither NEGOCIO nor a tag.
    cat.table("TMP_TAB2", "services")
        .c("CAMPO", 10).c("TABLA", 20).c("DESCRIP", 60).n("NUM_REC", 10).c("VAL_OLD", 254).c("VAL_NEW", 254)
        .d("FECHA").c("HORA", 8).c("USUARIO", 10).c("INFO_USER", 80).c("COMENTARIO", 80)
        .templ();

    // BITA_INV orders on INVERSO alone, across all units; the other three tags stay within one
    // unit and client.
    cat.table("BITACORA", "services")
        .c("NEGOCIO", 15).c("CLIENTE", 15).c("DOCUMENTO", 15).d("FECHA").c("HORA", 8).m("DESCRIP")
        .c("DESCRIP2", 80).c("USUARIO", 10).c("INFO_USER", 80).d("ULT_FECHA").c("ULT_HORA", 8)
        .c("ULT_USUARI", 10).c("ULT_INFO", 80).c("INVERSO", 40)
        .tag("BITACORA1", "NEGOCIO+CLIENTE+DTOS(FECHA)")
        .tag("BITACORA4", "NEGOCIO+CLIENTE+INVERSO")
        .tag("BITA_INV", "INVERSO")
        .tag("BITACORA", "NEGOCIO+CLIENTE+DOCUMENTO");

    // CODIGO is 2 characters, the same width as EQUIVAL and every currency field below.
    cat.table("MONEDAS", "services")
        .c("NEGOCIO", 15).c("CODIGO", 2).c("DESCRIP", 40).c("SIMBOLO", 5).c("SIGLAS", 10)
        .n("CAMBIO_MIN", 12, 2).n("NEGATIVO", 1).c("EQUIVAL", 2).n("SAL_CXP", 14, 4).n("SAL_CXC", 14, 4)
        .c("C_AFILIADO", 20)
        .unique("MONEDAS", "NEGOCIO+CODIGO");

    // DET_MON2 finds pairs by their second currency, because each pair is stored in only one
    // direction.
    cat.table("DET_MON", "services")
        .c("NEGOCIO", 15).c("MONEDA_1", 2).c("MONEDA_2", 2).c("DESCRIP", 60).n("PROYECTA", 12, 4)
        .tag("DET_MON", "NEGOCIO+MONEDA_1+MONEDA_2")
        .tag("DET_MON2", "NEGOCIO+MONEDA_2");

    // T_CAMB2 orders a pair's rates by date; the lookup seeks past the date and
    // steps back to the latest rate on or before it.
    cat.table("T_CAMBIO", "services")
        .c("NEGOCIO", 15).c("MONEDA1", 2).c("MONEDA2", 2).d("FECHA").d("LIMITE")
        .n("CAMBIO", 16, 5).n("CAMBIO2", 16, 5).n("CAMBIO3", 16, 5).n("CAMBIO4", 16, 5).n("CAMBIO5", 16, 5)
        .c("USUARIO", 10).c("INFO_USER", 80)
        .tag("T_CAMBIO", "NEGOCIO+MONEDA1+MONEDA2")
        .tag("T_CAMB2", "NEGOCIO+MONEDA1+MONEDA2+DTOS(FECHA)")
        .tag("T_CAMB3", "NEGOCIO+DTOS(FECHA)")
        .tag("T_CAMB4", "NEGOCIO+MONEDA2");

    cat.table("ENC_AS", "services")
        .c("NEGOCIO", 15).c("MOVIMIENTO", 15).c("TIPO", 2).d("FECHA").c("HORA", 8).n("CIERRA", 1)
        .n("CERRADO", 1).n("AUTORIZADO", 1).c("USUARIO_C", 10).c("INFO_USERC", 80).d("FECHA_MOD")
        .c("HORA_MOD", 8)
        .tag("ENC_AS1", "NEGOCIO+MOVIMIENTO")
        .tag("ENC_AS4", "NEGOCIO+TIPO+DTOS(FECHA)");

    cat.table("DET_AS", "services")
        .c("NEGOCIO", 15).c("MOVIMIENTO", 15).d("FECHA").c("CUENTA", 15).n("DEBITO", 16, 2)
        .n("CREDITO", 16, 2).c("MONEDA", 2).n("T_CAMBIO", 18, 8).n("T_CAMBIO2", 18, 8).c("DESCRIP", 60)
        .c("DESCRIP2", 60).c("DOCUMENTO", 15).c("PARTIDA", 15).c("EJE", 15).c("C_COSTO", 15)
        .c("PROCESADO", 1).n("INDEX_N", 10)
        .tag("DET_AS5", "NEGOCIO+MOVIMIENTO+STR(INDEX_N,10)");

    cat.table("DET_AS2", "services")
        .c("NEGOCIO", 15).c("MOVIMIENTO", 15).c("C_ANALIZA", 10).c("CODIGO", 15).n("DEBITO", 16, 2)
        .n("CREDITO", 16, 2).n("INDEX_N", 10)
        .tag("DET_AS2", "NEGOCIO+MOVIMIENTO+STR(INDEX_N,10)");

    cat.table("LIGAS", "services")
        .c("NEGOCIO", 15).c("CODIGO", 15).c("DESCRIP", 60).c("CUENTA", 15).n("TIPO", 1).c("CUENTA2", 15)
        .n("TIPO2", 1).c("MODULO", 2)
        .tag("LIGA4", "NEGOCIO+CODIGO");

    // The tag is not unique: all lines of one link share NEGOCIO+LIGA, and a seek lands on the
    // first of them.
    cat.table("DET_LIGA", "services")
        .c("NEGOCIO", 15).c("LIGA", 15).c("C_ANALIZA", 10).c("CODIGO", 15).n("PORCENT", 8, 4)
        .tag("DET_LIGA", "NEGOCIO+LIGA");

    // SERIAL is 15 wide like SERIALES.CODIGO and holds a series code, such as AS11 for type 11.
    cat.table("CLAS_CON", "services")
        .c("NEGOCIO", 15).c("TIPO", 2).c("DESCRIP", 40).c("SERIAL", 15)
        .tag("CLAS_CON", "NEGOCIO+TIPO");

    cat.table("CUENTAS", "services")
        .c("NEGOCIO", 15).c("CUENTA", 15).c("DESCRIP", 60)
        .tag("CUENTAS", "NEGOCIO+CUENTA");

    // STR(MES,2) keys month 3 with a blank before the 3, so the key must be built the same way.
    cat.table("SALDOS", "services")
        .c("NEGOCIO", 15).n("ANO", 4).n("MES", 2)
        .tag("SALDOS", "NEGOCIO+STR(ANO,4)+STR(MES,2)");

    // The suite's inventory as far as the scheduled price lists reach: its
    // parameter record (PREC_AUTO 1 turns the schedule on), the pending price
    // changes with their lines, and the price table they are copied into.
    cat.table("F_INV", "services")
        .c("NEGOCIO", 15).n("PREC_AUTO", 1)
        .unique("F_INV", "NEGOCIO");

    // ENC_PPR2 scoped to NEGOCIO plus "1" lists the pending changes by date, then by time. DTOS
    // keeps dates in calendar order. H_APLICA compares as text, which is why APLICA_PRECIOS widens
    // it to HH:MM:SS first.
    cat.table("ENC_PPRE", "services")
        .c("NEGOCIO", 15).c("CODIGO", 15).c("DESCRIP", 60).d("F_APLICA").c("H_APLICA", 8)
        .n("PENDIENTE", 1).d("F_PROCESA").c("H_PROCESA", 8).c("USUARIO", 10).c("INFO_USER", 80)
        .unique("ENC_PPR1", "NEGOCIO+CODIGO")
        .tag("ENC_PPR2", "NEGOCIO+STR(PENDIENTE,1)+DTOS(F_APLICA)+H_APLICA");

    // LISTA and ARTICULO have the widths of DET_PREC's key, into which each line is copied.
    cat.table("DET_PPRE", "services")
        .c("NEGOCIO", 15).c("CODIGO", 15).c("LISTA", 4).c("ARTICULO", 15).n("PRECIO", 14, 2)
        .c("MONEDA", 2)
        .tag("DET_PPR1", "NEGOCIO+CODIGO+LISTA+ARTICULO");

    // Because DET_PRC1 is unique, applying a change updates the row of a list and item, or adds
    // the row when it is missing.
    cat.table("DET_PREC", "services")
        .c("NEGOCIO", 15).c("LISTA", 4).c("ARTICULO", 15).n("PRECIO", 14, 2).c("MONEDA", 2)
        .d("F_MODIFICA").c("H_MODIFICA", 8)
        .unique("DET_PRC1", "NEGOCIO+LISTA+ARTICULO");
}

}  // namespace kovario
