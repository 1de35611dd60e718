#pragma once
// The one clock of the program. Every date and time the program takes (XDATE,
// XTIME, stamps, timers' "now", ageing, freshness) comes from here; nothing
// else reads the system clock. A script (or a test) may fix the workstation's
// clock and, apart from it, the server's; fixed clocks stand still until
// advanced. `workstation` names the machine that stamps and printout headers
// show.

#include <QDateTime>
#include <QString>
#include <optional>

namespace kovario {

class Clock {
  public:
    // The workstation's date and time.
    static QDateTime now();
    static QDate today() { return now().date(); }
    // The server's clock when a script fixed it (or fixed the workstation's
    // without setting the server's apart); nothing: ask the server itself.
    static std::optional<QDateTime> serverNow();

    // Fixes the workstation's clock; the server's follows unless set apart.
    static void set(const QDateTime& at);
    // Fixes the server's clock apart from the workstation's.
    static void setServer(const QDateTime& at);
    // Moves both clocks (a real one becomes fixed at its present reading).
    static void advance(qint64 ms);
    static bool isFixed();
    // Back to the real clocks and the real machine and user names.
    static void reset();

    // The system's own time, never fixed: only for comparing with the times
    // the file system gives files.
    static QDateTime systemNow();

    // The workstation's name and its user, as stamps show them.
    static QString machineName();
    static void setMachineName(const QString& name);
    static QString systemUser();
    static void setSystemUser(const QString& user);
};

}  // namespace kovario
