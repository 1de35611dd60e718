#pragma once
// The program's error handler: which runtime errors are absorbed, the window
// "ERROR DE SISTEMA" (ERROR_SPEC) for the others, their record in ERROR and in
// the session's LOG_E_S record, and the report mail.

#include <QString>
#include <exception>
#include <utility>
#include <vector>

namespace kovario {

// One runtime error as the handler receives it.
struct ErrorInfo {
    int genCode = 0;
    int osCode = 0;
    int subCode = 0;  // 0: unknown
    int severity = 2;
    QString subsystem;
    QString description;
    QString fileName;
    QString operation;
    bool canRetry = false;
    bool canDefault = false;
    // Calling levels, innermost first: routine and line (0: no line, not shown).
    std::vector<std::pair<QString, int>> callers;
};

enum class ErrorOutcome {
    Zero,     // absorbed: the operation yields 0
    Retry,    // "Reintentar"
    Default,  // "Ignorar", or a soft failure the table layer retries itself
    Abandon,  // a transaction was rolled back: the failed save must not go on
    Exit      // "Salir": the program ends with exit code 1
};

// Step 1-3 of the handler: what happens before any window.
enum class ErrorClass { YieldsZero, Soft, Shown };
ErrorClass classifyError(const ErrorInfo& e);

// "Error " / "Warning ", subsystem "/" subcode, description, ": " file or operation.
QString errorText(const ErrorInfo& e);
// "File: ... GenCode: ... OsCode: ..." and the "Called from" lines.
QString callChain(const ErrorInfo& e);
// DESC_ERR of the session record: text "|" details on one line.
QString sessionErrorText(const QString& text, const QString& details);

class ERROR_SPEC {
  public:
    // The handler: absorbs, or shows the window and returns the user's choice.
    static ErrorOutcome handle(const ErrorInfo& e);
    // An exception that reached the event loop or the script runner.
    static ErrorOutcome unexpected(const QString& what, const QString& where);
    static bool isOpen();
    // The data session's net-error flag: set by a sharing or append failure;
    // the table layer's waits read and clear it.
    static bool& netError();
};

// Installs the handler as the program-wide one (event loop, script runner).
void ERRORSYS();

}  // namespace kovario
