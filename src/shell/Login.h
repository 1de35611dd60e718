#pragma once
// Login, rights and passwords of a session, without windows: the login and
// lock dialogs, the password renewal and the change of business unit all run
// these checks and show their messages through the data session's UiPort.

#include "Session.h"

#include <QString>

namespace kovario {

class WDBTABLE;

// The administrator's request that users leave (BLOQUEAD.! in the installation).
struct ForcedExitRequest {
    bool present = false;
    bool removesExemption = false;  // first character "1": supervisors and exempt users leave too
    bool concernsThisProgram = false;
};
ForcedExitRequest readForcedExit(const QString& home);

class LoginCheck {
public:
    enum class Outcome { Accepted, Refused, EndProgram };

    // One login dialog (or lock dialog, or business-unit change): attempts are
    // counted for its lifetime. With `forChange` the global blocks are not
    // checked (the change of business unit and the session lock).
    Outcome Verificar(const QString& unit, const QString& name, const QString& password, bool forChange = false);
    int attempts() const { return attempts_; }

private:
    int attempts_ = 0;
};

// USUARIOS.IDIOMA is 0 for "Español" and 1 for the second language. An
// installation whose users were saved with 1 and 2 is corrected once at
// start-up; the marker file PROFILE/IDIOMA.0 says it was (new installations
// are made with it). Returns the users corrected.
int correctLanguageCodes(const QString& home);
void markLanguageCodes(const QString& home);

// Loads the rights of `login` in `unit` into the session.
void LOAD_DERECHOS(Session& session, const QString& unit, const QString& login);
// Takes the user's settings (the accepted account) into the session.
void takeUserSettings(Session& session, const QString& unit, WDBTABLE* users);

// Days a password stays valid: the smaller of the unit's and the user's limits
// when both are set, the one that is set, or 0 (no limit).
int passwordLifeDays(int unitDays, int userDays);
bool passwordExpired(int lifeDays, const QDate& changed, const QDate& today);
// Whether the session user's password must be renewed now.
bool mustRenewPassword(const Session& session);

class PasswordChange {
public:
    enum class Outcome { Changed, Refused, Exhausted };
    enum Origin { Expired = 1, ByUser = 2, BySupervisor = 3 };

    Outcome change(const QString& unit, int userNumber, const QString& current, const QString& newPassword,
                   const QString& verification, Origin origin);

private:
    int attempts_ = 0;
};

// Appends the password change log record: who, when and how; never a password
// nor a hash of one.
void LOG_PASSWORD(WDBTABLE* users, int origin);

// The session record of LOG_E_S: opened after the login, closed at logout.
void openSessionRecord(Session& session);
void closeSessionRecord(Session& session);

}  // namespace kovario
