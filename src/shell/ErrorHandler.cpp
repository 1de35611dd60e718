/*
 * Decides what a runtime error leads to. classifyError absorbs some errors as a zero result and
 * treats others as soft failures that set the net-error flag. Any other error first rolls back an
 * open transaction. Unless an error window is already showing, it is then written to ERROR and to
 * the session's LOG_E_S row, queued as mail in E_MSGS, and shown in the ERROR_SPEC dialog. The
 * button chosen maps to Retry, Default or Abandon, or else to committing open tables and a fatal
 * exit. The file-wide `windowOpen` flag prevents a second window during the first. ERRORSYS
 * installs hooks in UiGlobals so exceptions and unreadable templates reach this code.
 */
#include "ErrorHandler.h"

#include "Clock.h"
#include "FrontEnd.h"
#include "Session.h"
#include "Shell.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QSysInfo>

namespace kovario {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Set while the dialog is up. A further error raised during it returns at once instead of opening
// a second window.
bool windowOpen = false;

// The OS user is the part of the workstation stamp before the first " / ".
QString osUser() {
    const QString stamp = WORKSTATION_STAMP(false);
    return stamp.section(QStringLiteral(" / "), 0, 0);
}

// The header lines, the error text and the call chain of the window's edit 502.
QString errorDetails(const QString& text, const QString& chain) {
    // Reads the data session's module; these header lines are what edit 502 shows and what goes
    // into DETALLE and the mail body.
    const DataSession& s = DataSession::current();
    return QStringLiteral("Módulo  : ") + s.EXT_MODULO + kCrLf + QStringLiteral("Fecha/H.: ") +
           DTOC(XDATE()) + u' ' + XTIME() + kCrLf + QStringLiteral("Computer: ") +
           Clock::machineName() + kCrLf + QStringLiteral("V32 WinUser : ") + osUser() + kCrLf +
           text + u'\r' + kCrLf + chain;
}

// A record of ERROR.
void addErrorRecord(const QString& text, const QString& details) {
    TableRef err(nullptr, QStringLiteral("ERROR"));
    if (ADD_NEW_REC(err.get())) {
        err->FieldPut("FECHA", XDATE());
        err->FieldPut("HORA", XTIME());
        // DESCRIP keeps at most 254 characters; the full text remains in DETALLE through
        // `details`.
        err->FieldPut("DESCRIP", text.left(254));
        err->FieldPut("DETALLE", details);
        // USUARIO is written only when the table has that field, with the abbreviation cut to 10
        // characters.
        if (err->HasField("USUARIO")) err->FieldPut("USUARIO", Session::current().XUSER_ABREVIA.left(10));
        UNLOCK_NEW_REC(err.get());
    }
}

// ERROR and the end-of-session fields of the current LOG_E_S record.
void SAVE_ERROR(const QString& text, const QString& details) {
    addErrorRecord(text, details);
    const long long rec = Session::current().XREC_E_S;
    // A session that has no LOG_E_S row yet only gets the ERROR record.
    if (rec <= 0) return;
    TableRef log(nullptr, QStringLiteral("LOG_E_S"));
    log->GoTo(rec);
    // A vanished row or one that cannot be locked leaves the session record without its end
    // fields.
    if (log->Eof() || !LOCK_FOR_MODIFY(log.get())) return;
    if (log->HasField("FECHA_SAL")) log->FieldPut("FECHA_SAL", XDATE());
    if (log->HasField("HORA_SAL")) log->FieldPut("HORA_SAL", XTIME());
    // The one-line form from sessionErrorText, so the log viewer's column can show it.
    if (log->HasField("DESC_ERR")) log->FieldPut("DESC_ERR", sessionErrorText(text, details));
    if (log->HasField("ERR_CHECK")) log->FieldPut("ERR_CHECK", QStringLiteral("*"));
    UNLOCK_FOR_MODIFY(log.get());
}

// The report mail. There is no mail transport in this program: with SENDMAIL
// 1 as with 0 the message is queued in E_MSGS for the suite's mail sender.
void reportByMail(const QString& details) {
    TableRef mail(nullptr, QStringLiteral("DEFMAIL"));
    // An empty DEFMAIL means no mail is queued at all.
    if (mail->Eof()) return;
    const QString to = mail->Str("DESTINO").trimmed();
    const QString subject = QStringLiteral("Error: ") + mail->Str("ID_NAME").trimmed();
    const QString userName = mail->Str("USERNAME").trimmed();
    const QString userAddr = mail->Str("USERADDR").trimmed();
    TableRef queue(nullptr, QStringLiteral("E_MSGS"));
    if (!ADD_NEW_REC(queue.get())) return;
    queue->FieldPut("FECHA", XDATE());
    queue->FieldPut("HORA", XTIME());
    queue->FieldPut("NEGOCIO", Session::current().XU_COMP);
    queue->FieldPut("TO_USER", to);
    queue->FieldPut("SUBJECT", subject);
    queue->FieldPut("BODY", details);
    queue->FieldPut("USERNAME", userName);
    queue->FieldPut("USERADDR", userAddr);
    queue->FieldPut("ENVIADO", 0);
    // The row is added with ENVIADO 0 and LISTO 1, the same values for every report.
    queue->FieldPut("LISTO", 1);
    UNLOCK_NEW_REC(queue.get());
}

// Writes what the open tables hold; used on the way out.
void commitOpenTables() {
    // Each open table is flushed on its own and its exception is swallowed, so one failing table
    // neither stops the rest nor prevents the exit that follows.
    for (WDBTABLE* t : DataSession::current().openTables()) {
        try {
            t->flush();
        } catch (const std::exception&) {
        }
    }
}

}  // namespace

ErrorClass classifyError(const ErrorInfo& e) {
    // genCode 5 is absorbed before any other test.
    if (e.genCode == 5) return ErrorClass::YieldsZero;
    // Soft only when the error allows a default: genCode 21 or 2006 with osCode 32, or genCode 40.
    // For example, genCode 21 with osCode 32 but canDefault false goes on to the subCode test and
    // then to Shown.
    if (((e.genCode == 21 || e.genCode == 2006) && e.osCode == 32 && e.canDefault) ||
        (e.genCode == 40 && e.canDefault))
        return ErrorClass::Soft;
    // These two subcodes are absorbed like genCode 5, but only after the soft cases have been
    // ruled out.
    if (e.subCode == 6313 || e.subCode == 6102) return ErrorClass::YieldsZero;
    return ErrorClass::Shown;
}

QString errorText(const ErrorInfo& e) {
    QString t = e.severity > 1 ? QStringLiteral("Error ") : QStringLiteral("Warning ");
    t += e.subsystem.isEmpty() ? QStringLiteral("???") : e.subsystem;
    t += e.subCode ? QStringLiteral("/%1").arg(e.subCode) : QStringLiteral("/???");
    if (!e.description.isEmpty()) t += QStringLiteral("  ") + e.description;
    if (!e.fileName.isEmpty()) t += QStringLiteral(": ") + e.fileName;
    else if (!e.operation.isEmpty()) t += QStringLiteral(": ") + e.operation;
    return t;
}

QString callChain(const ErrorInfo& e) {
    // The file name appears here even when errorText showed the operation instead.
    QString c = QStringLiteral("File: %1 GenCode: %2 OsCode: %3").arg(e.fileName).arg(e.genCode).arg(e.osCode) + kCrLf;
    for (const auto& [routine, line] : e.callers)
        if (line > 0) c += QStringLiteral("Called from %1(%2)").arg(routine).arg(line) + kCrLf;
    return c;
}

// Drops line feeds, turns carriage returns into spaces and shortens "Called from" to ">". This
// keeps text and details on one line, joined by "|".
QString sessionErrorText(const QString& text, const QString& details) {
    QString d = details;
    d.remove(u'\n');
    d.replace(u'\r', u' ');
    d.replace(QStringLiteral("Called from"), QStringLiteral(">"));
    return text + u'|' + d;
}

// Returns a reference into the data session, so callers can both read the flag and assign to it.
bool& ERROR_SPEC::netError() { return DataSession::current().XNETERR; }

bool ERROR_SPEC::isOpen() { return windowOpen; }

ErrorOutcome ERROR_SPEC::handle(const ErrorInfo& e) {
    switch (classifyError(e)) {
        case ErrorClass::YieldsZero:
            return ErrorOutcome::Zero;
        case ErrorClass::Soft:
            // Sets the flag the table layer's waits read, and the caller proceeds as if "Ignorar"
            // had been chosen.
            netError() = true;
            return ErrorOutcome::Default;
        case ErrorClass::Shown:
            break;
    }
    const QString text = errorText(e);
    const QString chain = callChain(e);
    DataSession& data = DataSession::current();
    // An open transaction goes first, with the error as its reason.
    const bool rolledBack = data.XADSTRANS != 0;
    if (rolledBack) {
        data.XADS_T_ERR = text;
        ROLLBACK_TRANSACTION();
    }
    // A nested error gets no window. It abandons if it rolled back a transaction itself, otherwise
    // it continues with the default.
    if (windowOpen) return rolledBack ? ErrorOutcome::Abandon : ErrorOutcome::Default;
    windowOpen = true;
    const QString details = errorDetails(text, chain);
    // Stays IDCANCEL if the dialog returns nothing else, which leads to the exit path.
    int choice = IDCANCEL;
    try {
        // Recording and queueing happen before the window, so both exist even if the user chooses
        // "Salir".
        SAVE_ERROR(text, details);
        reportByMail(details);
        choice = DIALOG_BOX(QStringLiteral("ERROR_SPEC"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                f.setText(501, text);
                f.setText(502, details);
                // Retry and ignore are enabled only when the error allows them.
                f.setEnabled(201, e.canRetry);
                f.setEnabled(202, e.canDefault);
                // When the front end has installed `errorShown`, it also gets the caption, the
                // text and the labels of the enabled choices.
                if (const auto& shown = UiGlobals::get().errorShown) {
                    QStringList buttons{QStringLiteral("Salir")};
                    if (e.canRetry) buttons << QStringLiteral("Reintentar");
                    if (e.canDefault) buttons << QStringLiteral("Ignorar");
                    shown(f.caption(), text, buttons);
                }
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            // A command from a disabled button is consumed without closing the dialog.
            if ((id == 201 && !e.canRetry) || (id == 202 && !e.canDefault)) return 1;
            // OK, retry, ignore and cancel all close the dialog with their id as the result.
            if (id == 1 || id == 201 || id == 202 || id == IDCANCEL) {
                EndDialog(f, id);
                return 1;
            }
            return 0;
        });
    } catch (...) {
        // Clears the guard before rethrowing, so a failure while recording or showing does not
        // block later windows.
        windowOpen = false;
        throw;
    }
    windowOpen = false;
    // Retry or ignore after a rollback still abandons, so nothing goes on writing outside the
    // rolled-back transaction.
    if (choice == 201 || choice == 202) {
        // Nothing continues writing outside a transaction that was rolled back.
        if (rolledBack) return ErrorOutcome::Abandon;
        return choice == 201 ? ErrorOutcome::Retry : ErrorOutcome::Default;
    }
    // "Salir", or the window closed: the session record is already marked.
    commitOpenTables();
    if (ShellApp* shell = ShellApp::current()) shell->fatalExit();
    return ErrorOutcome::Exit;
}

ErrorOutcome ERROR_SPEC::unexpected(const QString& what, const QString& where) {
    ErrorInfo e;
    // genCode 1 and subcode 0 make this a shown error: classifyError matches neither a zero nor a
    // soft case.
    e.genCode = 1;
    e.subsystem = QStringLiteral("BASE");
    e.description = what;
    e.operation = where;
    e.canDefault = true;  // the event loop goes on with the next event
    return handle(e);
}

void ERRORSYS() {
    UiGlobals::get().unexpectedError = [](const QString& what, const QString& where) {
        // The hook tells its caller whether to continue: true for every outcome except Exit.
        return ERROR_SPEC::unexpected(what, where) != ErrorOutcome::Exit;
    };
    // A template that cannot be read is recorded; the screen just does not open.
    UiGlobals::get().templateFault = [](const QString& fault) {
        // Template faults only get an ERROR record, with an empty call chain: no session update,
        // mail or window. This happens only once a data session exists.
        if (DataSession::hasCurrent()) addErrorRecord(fault, errorDetails(fault, QString()));
    };
}

}  // namespace kovario
