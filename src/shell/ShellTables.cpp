/*
 * Declares the shell's tables to the catalogue. Each table call names a table and passes "shell"
 * as its second argument, then chains the table's fields with their widths and the tags that order
 * it by key expression. The users, menus, profiles and logs key their rows by unit through
 * NEGOCIO, a 15-wide field like NEGOCIOS.CODIGO.
 */
#include "ShellTables.h"

namespace kovario {

void declareShellTables(Catalogue& cat) {
    // CODIGO is 15 wide, the width of every NEGOCIO field below and of the unit padding in the
    // password screen's user lookup.
    cat.table("NEGOCIOS", "shell")
        .c("CODIGO", 15).c("DESCRIP", 60).c("LOGO", 40).c("LOGO2", 40)
        .n("MANEJO_TC", 1).n("INTENTOS", 4).n("DIAS_CLAVE", 4).n("SIZE_CLAVE", 2)
        // Currencies and rate revision.
        .c("MONEDA_CON", 2).n("DOBLE_MON", 1).c("MONEDA_D", 2).n("CHECK_MON", 1).n("CANT_MON", 4)
        // Ledger posting: entry series of types 01..09, analysis numbers, the
        // accounting side's posting flag and the account display mask.
        .c("DIARIO1", 15).c("DIARIO2", 15).c("DIARIO3", 15).c("DIARIO4", 15).c("DIARIO5", 15)
        .c("DIARIO6", 15).c("DIARIO7", 15).c("DIARIO8", 15).c("DIARIO9", 15)
        .n("LEE_C_ANA", 1).n("MAYORIZA", 1).c("FORMATO", 30).c("DEFAULT_CH", 1)
        .tag("NEGOCIOS", "CODIGO");

    // PASSWORD and SOBREVENTA hold password hashes, never the passwords.
    cat.table("USUARIOS", "shell")
        .c("NEGOCIO", 15).n("CODIGO", 4).c("NOMBRE", 20).c("USUARIO", 60).c("ABREVIA", 10)
        .c("PASSWORD", 128).n("ADASIPA", 1).n("SUPERVISOR", 1).n("PERMISO1", 1).n("BLOQUEADO", 1)
        .n("NO_SALIR", 1).n("NO_CHAT", 1).n("PRECIO_ESP", 1).n("T_SESION", 1)
        .n("DIAS_CLAVE", 4).n("SIZE_CLAVE", 2).c("SUBBASE", 2).n("IDIOMA", 1).n("BUTTONSTYL", 1)
        .c("SOBREVENTA", 128).c("USERNAME", 60).c("USERADDR", 80).c("EMAIL", 80)
        .d("F_CLAVE").c("H_CLAVE", 8).c("INFO_CLAVE", 80).c("INFO_BLOQ", 80).c("INFO_ENTER", 80)
        .tag("USUARIOS", "NEGOCIO+NOMBRE")
        .tag("USUARIO3", "NEGOCIO+STR(CODIGO,4)")
        .tag("USUARIO4", "NEGOCIO+ABREVIA")
        .tag("USUARIO5", "NEGOCIO+STR(ADASIPA,1)");

    // CODIGO is 2 wide, matching USUARIOS.SUBBASE.
    cat.table("SUBBASES", "shell")
        .c("CODIGO", 2).c("DESCRIP", 40).c("DIRECTORIO", 20)
        .tag("SUBBASES", "CODIGO");

    // Numbers enter keys through STR with fixed widths, so NEGOCIO+STR(CODIGO,8)+STR(ID,8) keeps
    // every part at a constant position and width.
    cat.table("MENUS", "shell")
        .c("NEGOCIO", 15).n("CODIGO", 8).n("ID", 8).l("CHECK_ID")
        .tag("MENUS", "NEGOCIO+STR(CODIGO,8)+STR(ID,8)");

    // The rights of the suite by area, in menu order: the areas (NIVEL 0), their
    // submenus, the options and the screens' "Editar" operations (ID 0 for headings).
    cat.table("DERECHOS", "shell")
        .c("MODULO", 3).n("ORDEN", 6).n("NIVEL", 2).n("ID", 8).c("DESCRIP", 80)
        .tag("DERECHOS", "MODULO+STR(ORDEN,6)");

    // Profiles key on the same unit and 8-wide CODIGO as their detail rows in DET_PERF.
    cat.table("PERFILES", "shell")
        .c("NEGOCIO", 15).n("CODIGO", 8).c("DESCRIP", 60)
        .tag("PERFILES", "NEGOCIO+STR(CODIGO,8)");

    // Has the same ID and CHECK_ID shape as MENUS, keyed under a profile instead.
    cat.table("DET_PERF", "shell")
        .c("NEGOCIO", 15).n("CODIGO", 8).n("ID", 8).l("CHECK_ID")
        .tag("DET_PERF", "NEGOCIO+STR(CODIGO,8)+STR(ID,8)");

    // Password change log; P1 and P2 are hashes.
    cat.table("ADASIPA", "shell")
        .c("INFO_USER", 80).c("USUARIO", 10).c("P1", 128).c("P2", 128)
        .d("FECHA").c("HORA", 8).c("NOMBRE", 20).n("ORIGEN", 1)
        .tag("ADASIPA", "DTOS(FECHA)+HORA");

    {
        // Kept in a block because the loops below append numbered fields to the same chain.
        auto f = cat.table("F_SYS", "shell");
        // The settings screens edit these fields by name and skip any that the table lacks.
        f.c("T_FONT", 40).n("T_SIZE", 3).c("P_FONT", 40).c("D_FONT", 40)
            .n("NO_DATE", 1).n("REFRESH_B", 1).n("WS_SOCKET", 6)
            .n("MAXCOMMIT", 6).n("IDLECOMMIT", 6).n("GARBAGE", 6).n("GRAYED", 1).n("MULTITASK", 4)
            .n("DLGSIZE", 4).n("DGROUP", 6).n("NOFLATBUTT", 1).n("NO_SIM_P", 1).n("SOLO_IND", 1)
            .n("LOCAL_TEMP", 1).c("LOCAL_PATH", 120);
        // Adds RGB1 to RGB12, each 3 wide.
        for (int i = 1; i <= 12; ++i) f.n(QStringLiteral("RGB%1").arg(i), 3);
        f.n("MAXTIMEOUT", 4).n("NO_TIMEOUT", 1);
        // Adds 24 fields in pairs, from MS_M1_MIN and MS_M1_MAX through MS_M12_MIN and MS_M12_MAX.
        for (int i = 1; i <= 12; ++i) f.n(QStringLiteral("MS_M%1_MIN").arg(i), 3).n(QStringLiteral("MS_M%1_MAX").arg(i), 3);
        f.n("BLOQUEADO", 1).n("FIESTA1", 6);
    }

    // AUTH_PASS is kept encrypted at rest by the mail settings screen.
    cat.table("DEFMAIL", "shell")
        .c("HOST", 80).c("USERNAME", 60).c("USERADDR", 80).c("ID_NAME", 40).c("DESTINO", 80)
        .n("SENDMAIL", 1).n("AUTORIZA", 1).c("AUTH_USER", 80).c("AUTH_PASS", 160)
        .c("CC_CONF1", 80).c("CC_CONF2", 80).n("SMTP_PORT", 5).n("POP3_PORT", 5);

    cat.table("TRADUCT", "shell")
        .c("NEGOCIO", 15).c("SEQUENCE1", 60).c("SEQUENCE2", 60).n("INCRUSTADO", 1)
        .tag("TRADUCT", "NEGOCIO");

    // Declared without a tag.
    cat.table("FONTS", "shell").c("T_FONT", 40);

    // Two orders: by date and time, and by user, then date and time.
    cat.table("ERROR", "shell")
        .d("FECHA").c("HORA", 8).c("DESCRIP", 254).m("DETALLE").c("USUARIO", 10).m("INFO")
        .n("INFERIOR", 10).n("SUPERIOR", 10).n("FREE", 10)
        .tag("ERROR", "DTOS(FECHA)+HORA")
        .tag("ERROR2", "USUARIO+DTOS(FECHA)+HORA");

    // Rows are ordered three ways: by entry date and time, by user, and by WS_HOST, the last two
    // then by entry date and time.
    cat.table("LOG_E_S", "shell")
        .d("FECHA").c("HORA", 8).d("FECHA_SAL").c("HORA_SAL", 8).c("USUARIO", 60).c("INFO_USER", 80)
        .c("WS_HOST", 40).c("MODULO", 3).c("ID_USUARIO", 10).d("POLL_F").c("POLL_H", 8)
        .c("ERR_CHECK", 1).m("DESC_ERR").n("DGFREE", 10).n("MSGKB", 10).c("DIALOGO", 20)
        .d("FECHA_DIAG").c("HORA_DIAG", 8).n("WS_SOCKET", 6)
        .tag("LOG_E_S", "DTOS(FECHA)+HORA")
        .tag("LOG_ES2", "USUARIO+DTOS(FECHA)+HORA")
        .tag("LOG_ES3", "WS_HOST+DTOS(FECHA)+HORA");

    // LOG_DIA3 extends LOG_DIAG's key with USUARIO, for lookups by ID_DIAG and user within a unit.
    cat.table("LOG_DIAG", "shell")
        .c("NEGOCIO", 15).n("ID_DIAG", 10).c("USUARIO", 10).c("INFO_USER", 80).c("DIALOGO", 20)
        .d("FECHA").c("HORA", 8).c("MODULO", 3)
        .tag("LOG_DIAG", "NEGOCIO+STR(ID_DIAG,10)")
        .tag("LOG_DIA3", "NEGOCIO+STR(ID_DIAG,10)+USUARIO")
        .tag("LOG_DIA2", "DTOS(FECHA)+HORA");

    // E_MSGS2 leads with the ENVIADO and LISTO flags, so rows group by those two states before
    // date and time.
    cat.table("E_MSGS", "shell")
        .d("FECHA").c("HORA", 8).c("MAIL", 18).c("NEGOCIO", 15).c("TO_USER", 80).c("CC1", 80).c("CC2", 80)
        .c("SUBJECT", 120).m("BODY").c("USERNAME", 60).c("USERADDR", 80).n("ENVIADO", 1).n("LISTO", 1)
        .c("COD_RES", 15).d("F_ENVIO").c("H_ENVIO", 8).c("ERR_TEXT", 120).n("HTML", 1)
        .c("HTML_FILE", 80).c("HTML_EMBED", 80).c("HTML_ATTCH", 160).c("HTML_D_ATT", 160).n("HTML_DEL_A", 1)
        .tag("E_MSGS1", "DTOS(FECHA)+HORA")
        .tag("E_MSGS2", "STR(ENVIADO,1)+STR(LISTO,1)+DTOS(FECHA)+HORA");

    // Kept open for the whole session when present.
    cat.table("DUMMYADS", "shell").c("DUMMY", 1);
}

}  // namespace kovario
