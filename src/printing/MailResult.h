#pragma once
// Mailing a job's result (workbook or PDF) to the user through the mail queue.
#include <QDateTime>
#include <QString>

namespace kovario {

class PrinterFunction;

// Seconds since the mail server's heartbeat file HBEAT/MAILSERV.HBT was last
// touched; -1 when there is no such file.
long long mailServerSilence(const QString& home, const QDateTime& now);
inline constexpr long long kMailServerSilenceLimit = 300;
// The state lines the mail dialog shows.
QString mailServerState(long long silence);
// USUARIOS.EMAIL of the logged-in user.
QString userEmail();
// Proposes the result file for sending and queues it; false when nothing was queued.
bool MAIL_RESULT(PrinterFunction& job);

}  // namespace kovario
