/*
 * Keeps a process-wide clock override guarded by one mutex. Once set, now returns the fixed
 * workstation time instead of the system clock. advance moves both fixed times together, and
 * serverNow falls back to the workstation time. The machine name and system user can be fixed the
 * same way, falling back to the host name and to USER or the password database.
 */
#include "Clock.h"

#include <pwd.h>
#include <unistd.h>
#include <QSysInfo>
#include <mutex>

namespace kovario {

namespace {

struct State {
    std::optional<QDateTime> workstation;
    std::optional<QDateTime> server;  // set apart from the workstation's
    QString machine;
    QString user;  // fixed by a script, as the machine's name
    std::mutex m;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

QDateTime Clock::now() {
    State& s = state();
    std::lock_guard lock(s.m);
    // The one place that reads the system clock.
    return s.workstation ? *s.workstation : QDateTime::currentDateTime();
}

QDateTime Clock::systemNow() {
    return QDateTime::currentDateTime();
}

std::optional<QDateTime> Clock::serverNow() {
    State& s = state();
    std::lock_guard lock(s.m);
    // With no server time set, the workstation override is returned. The result is empty when
    // neither time is fixed.
    if (s.server) return s.server;
    return s.workstation;
}

void Clock::set(const QDateTime& at) {
    State& s = state();
    std::lock_guard lock(s.m);
    s.workstation = at;
}

void Clock::setServer(const QDateTime& at) {
    State& s = state();
    std::lock_guard lock(s.m);
    s.server = at;
}

void Clock::advance(qint64 ms) {
    State& s = state();
    std::lock_guard lock(s.m);
    // Advancing an unfixed clock first fixes it at the current system time, so afterwards time
    // moves only through advance or set. For example, advance(60000) at 10:00:00 gives 10:01:00.
    if (!s.workstation) s.workstation = QDateTime::currentDateTime();
    s.workstation = s.workstation->addMSecs(ms);
    // A server time that was never set stays unset.
    if (s.server) s.server = s.server->addMSecs(ms);
}

bool Clock::isFixed() {
    State& s = state();
    std::lock_guard lock(s.m);
    return s.workstation.has_value();
}

void Clock::reset() {
    State& s = state();
    std::lock_guard lock(s.m);
    s.workstation.reset();
    s.server.reset();
    s.machine.clear();
    s.user.clear();
}

QString Clock::machineName() {
    State& s = state();
    std::lock_guard lock(s.m);
    return s.machine.isEmpty() ? QSysInfo::machineHostName() : s.machine;
}

void Clock::setMachineName(const QString& name) {
    State& s = state();
    std::lock_guard lock(s.m);
    s.machine = name;
}

void Clock::setSystemUser(const QString& user) {
    State& s = state();
    std::lock_guard lock(s.m);
    s.user = user;
}

QString Clock::systemUser() {
    {
        // The lock is released at the end of this block, before the environment and the password
        // database are read.
        State& s = state();
        std::lock_guard lock(s.m);
        if (!s.user.isEmpty()) return s.user;
    }
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        if (const passwd* pw = getpwuid(getuid())) user = QString::fromLocal8Bit(pw->pw_name);
    }
    return user;
}

}  // namespace kovario
