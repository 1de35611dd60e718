/*
 * Writes one LOG_DIAG record for each recorded screen opening, filling it from the session,
 * UiGlobals and the clock. The record GoTop reaches is overwritten when it is over 240 days old
 * and its lock is taken; otherwise a new record is appended.
 */
#include "LogDiag.h"

#include "FrontEnd.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

// Matches on prefixes: the first two compare as given, the rest on the upper-cased name.
bool LOG_DIAG_EXCLUDED(const QString& dialog) {
    if (dialog.startsWith(u"XLOGINUSR") || dialog.startsWith(u"CHECK_DB")) return true;
    const QString upper = dialog.toUpper();
    for (const char* p : {"OBSEARCH", "WAIT", "PSETGEN", "WHILE_PRINT", "VER_ARTI", "PREVIEW800"})
        if (upper.startsWith(QLatin1String(p))) return true;
    return false;
}

void NEW_LOG_DIAG(const QString& dialog) {
    UiGlobals& g = UiGlobals::get();
    // With no session, no LOG_DIAG table or no table opened, nothing is written.
    if (LOG_DIAG_EXCLUDED(dialog) || !DataSession::hasCurrent()) return;
    DataSession& s = DataSession::current();
    if (!s.engine().tableExists(QStringLiteral("BASES"), QStringLiteral("LOG_DIAG"))) return;
    TableRef log(&g, QStringLiteral("LOG_DIAG"), QStringLiteral("LOG_DIA2"));
    if (!log) return;
    const QDate today = XDATE();
    bool reuse = false;
    log->GoTop();
    // Example: a first record dated 300 days ago is reused, but if its lock fails a new record is
    // appended instead.
    if (!log->Eof() && log->Date(QStringLiteral("FECHA")).isValid() &&
        log->Date(QStringLiteral("FECHA")).daysTo(today) > 240)
        reuse = log->RLock();  // only when its lock can be taken at once
    if (!reuse && !ADD_NEW_REC(log.get())) return;
    log->FieldPut(QStringLiteral("NEGOCIO"), s.XU_COMP);
    log->FieldPut(QStringLiteral("ID_DIAG"), g.XID_MENU);
    log->FieldPut(QStringLiteral("USUARIO"), s.XUSER_ABREVIA.left(10));
    log->FieldPut(QStringLiteral("INFO_USER"), WORKSTATION_STAMP().left(80));
    log->FieldPut(QStringLiteral("DIALOGO"), dialog.left(20));
    log->FieldPut(QStringLiteral("FECHA"), today);
    log->FieldPut(QStringLiteral("HORA"), XTIME());
    log->FieldPut(QStringLiteral("MODULO"), s.EXT_MODULO.left(3));
    if (reuse)
        UNLOCK_FOR_MODIFY(log.get());
    else
        UNLOCK_NEW_REC(log.get());
    // Cleared only once a record is written; the early returns leave XID_MENU as it was.
    g.XID_MENU = 0;
}

}  // namespace kovario
