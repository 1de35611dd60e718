/*
 * Handles logins, rights loading, password rules and session records against the USUARIOS table.
 * LoginCheck::Verificar finds the user by unit and name and checks the password first. It then
 * counts failures against the unit's INTENTOS, hashes plain passwords, applies the system-wide and
 * forced-exit blocks and the user's own block. On success takeUserSettings copies the row into
 * Session and DataSession. LOAD_DERECHOS fills the menu rights vector, and PasswordChange::change
 * validates and stores a new hash and logs it to ADASIPA. openSessionRecord keeps the LOG_E_S
 * record number that closeSessionRecord and the error handler later write to.
 */
#include "Login.h"

#include "Clock.h"
#include "PasswordHash.h"
#include "TableLayer.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace kovario {

namespace {

// Shared opening of the messages for a system-wide block and for the forced-exit file.
const QString kBlocked = QStringLiteral("Se encuentra globalmente bloqueado el Acceso al Sistema");

// Every message here goes through the data session's UI object.
void say(const QString& title, const QString& text) { DataSession::current().ui().message(title, text); }

// A missing field reads as 0, so absent flags mean "off" and absent limits mean "none".
int numberOf(WDBTABLE* t, const char* field) { return t->HasField(field) ? int(t->Num(field).toLongLong()) : 0; }

bool passwordMatches(WDBTABLE* users, const QString& typed) {
    const QString stored = users->Str("PASSWORD");
    // ADASIPA 1 marks a stored hash. Any other value, or no field, is compared as plain text after
    // normalizing both sides.
    if (numberOf(users, "ADASIPA") == 1) return verifyPassword(stored, typed);
    return normalizePassword(stored) == normalizePassword(typed);  // a password not hashed yet
}

// Replaces a plain password by its hash.
void hashInPlace(WDBTABLE* users) {
    // Already hashed or not lockable: left alone.
    if (numberOf(users, "ADASIPA") == 1 || !LOCK_FOR_MODIFY(users)) return;
    // Read again under the lock, so a row another workstation hashed meanwhile is not hashed a
    // second time.
    if (numberOf(users, "ADASIPA") == 0) {
        users->FieldPut("PASSWORD", hashPassword(users->Str("PASSWORD")));
        users->FieldPut("ADASIPA", 1);
    }
    UNLOCK_FOR_MODIFY(users);
}

// Every other plain password of the unit is hashed too, once one user logs in.
void hashPlainPasswords(const QString& unit) {
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO5"));
    // Scoped on the unit padded to 15 followed by "0" in the USUARIO5 order. hashInPlace checks
    // ADASIPA again, so any row in scope that is already hashed is left as it is.
    users->SetScope(PADR(unit, 15) + u'0');
    // Record numbers are gathered and the scope cleared before any row is changed, so the updates
    // do not happen during the scoped walk.
    std::vector<long long> plain;
    for (users->GoTop(); !users->Eof(); users->Skip()) plain.push_back(users->RecNo());
    users->ClearScope();
    for (long long r : plain) {
        users->GoTo(r);
        hashInPlace(users.get());
    }
}

void blockAccount(WDBTABLE* users) {
    // Supervisors are never blocked. A row that cannot be locked stays unblocked.
    if (numberOf(users, "SUPERVISOR") == 1 || !LOCK_FOR_MODIFY(users)) return;
    users->FieldPut("BLOQUEADO", 1);
    users->FieldPut("INFO_BLOQ", WORKSTATION_STAMP().left(80));
    UNLOCK_FOR_MODIFY(users);
}

int unitNumber(const QString& unit, const char* field) {
    TableRef neg(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    // An unknown unit or a missing field gives 0, which callers treat as no limit.
    if (!neg->Seek(PADR(unit, 15)) || !neg->HasField(field)) return 0;
    return int(neg->Num(field).toLongLong());
}

int systemBlock() {
    TableRef sys(nullptr, QStringLiteral("F_SYS"));
    // An empty F_SYS or one without BLOQUEADO means no system-wide block.
    return sys->Eof() || !sys->HasField("BLOQUEADO") ? 0 : int(sys->Num("BLOQUEADO").toLongLong());
}

}  // namespace

// Reads at most 50 bytes of BLOQUEAD.! in the home directory. A leading "1" sets removesExemption,
// and the digits from the second byte on are summed. The request concerns this program when that
// sum is 0 or the second byte is "1". So "00100" does not concern it, while "01000" and "1" do.
// Without the file, `present` stays false.
ForcedExitRequest readForcedExit(const QString& home) {
    ForcedExitRequest r;
    QFile f(QDir(home).filePath(QStringLiteral("BLOQUEAD.!")));
    if (!f.open(QIODevice::ReadOnly)) return r;
    r.present = true;
    const QByteArray head = f.read(50);
    r.removesExemption = head.startsWith('1');
    int sum = 0;
    for (int i = 1; i < head.size(); ++i)
        if (head[i] >= '0' && head[i] <= '9') sum += head[i] - '0';
    r.concernsThisProgram = sum == 0 || (head.size() > 1 && head[1] == '1');
    return r;
}

LoginCheck::Outcome LoginCheck::Verificar(const QString& unit, const QString& name, const QString& password,
                                          bool forChange) {
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
    // Uses the width of the NOMBRE field, so the padded key matches the index exactly.
    const int nameWidth = users->Def().fields()[users->Def().fieldPos("NOMBRE")].width;
    // Names are matched trimmed and upper-cased.
    const bool found = users->Seek(PADR(unit, 15) + PADR(name.trimmed().toUpper(), nameWidth));
    const bool supervisor = found && numberOf(users.get(), "SUPERVISOR") == 1;
    const bool accepted = found && passwordMatches(users.get(), password);
    // The password is checked before any block: a wrong password, an unknown
    // user or another unit's user learns nothing more than "Acceso Denegado".
    if (!accepted) {
        say(QStringLiteral("Serie VELLUMAR"), QStringLiteral("Acceso Denegado"));
        // A member, so failures accumulate across calls on the same LoginCheck.
        ++attempts_;
        const int limit = unitNumber(unit, "INTENTOS");
        // A limit of 0 means unlimited. With INTENTOS 3, the third failure on this object ends the
        // program.
        if (limit > 0 && attempts_ >= limit) {
            say(QStringLiteral("ERROR"),
                QStringLiteral("Se ha excedido el número máximo de Intentos permitidos"));
            // Blocks only a user that exists; blockAccount still spares supervisors.
            if (found) blockAccount(users.get());
            return Outcome::EndProgram;
        }
        return Outcome::Refused;
    }
    if (users->HasField("ADASIPA")) {
        // The row is moved back to this user after the unit-wide pass, before its flags and
        // settings are read.
        const long long recno = users->RecNo();
        hashInPlace(users.get());
        hashPlainPasswords(unit);
        users->GoTo(recno);
    }
    // A password change skips the system-wide block and the forced-exit file, and checks only the
    // user's own block.
    if (!forChange) {
        if (systemBlock() == 1) {
            if (!supervisor) {
                say(QStringLiteral("ATENCION"), kBlocked + QStringLiteral("\rSe le notificará cuando tenga Acceso nuevamente..."));
                return Outcome::EndProgram;
            }
            // A supervisor is warned but continues.
            say(QStringLiteral("ATENCION"), kBlocked + QStringLiteral("\rEn su calidad de Supervisor, recuerde desbloquear..."));
        }
        const ForcedExitRequest exit = readForcedExit(DataSession::current().home());
        // The file alone blocks nobody: the request must concern this program.
        if (exit.present && exit.concernsThisProgram) {
            if (!supervisor) {
                say(QStringLiteral("ATENCION"), kBlocked + QStringLiteral("\rSe le notificará cuando tenga Acceso nuevamente..."));
                return Outcome::EndProgram;
            }
            say(QStringLiteral("ATENCION"), kBlocked + QStringLiteral("\rEn su calidad de Supervisor, se le permite entrar..."));
        }
    }
    if (!supervisor && numberOf(users.get(), "BLOQUEADO") == 1) {
        say(QStringLiteral("ERROR"), QStringLiteral("Ud. tiene temporalmente bloqueado el Acceso al Sistema"));
        // During a password change a blocked user is just refused; at login the program ends.
        return forChange ? Outcome::Refused : Outcome::EndProgram;
    }
    takeUserSettings(Session::current(), unit, users.get());
    return Outcome::Accepted;
}

void takeUserSettings(Session& s, const QString& unit, WDBTABLE* users) {
    s.XU_COMP = unit;
    s.XSUPERACCESS = numberOf(users, "SUPERVISOR");
    s.XUSER_NUMBER = numberOf(users, "CODIGO");
    const int style = numberOf(users, "BUTTONSTYL");
    // BUTTONSTYL 1 gives style 0, 2 gives 5, and any other value, 0 or a missing field included,
    // gives 3.
    s.XBUTTON_STYLE = style == 1 ? 0 : (style == 2 ? 5 : 3);
    s.userName = users->Str("USUARIO");
    s.loginName = users->Str("NOMBRE");
    // USUARIOS stores the language 0-based and the session holds it 1-based: stored 0 becomes 1.
    s.XIDIOMA = numberOf(users, "IDIOMA") + 1;
    s.XFECHA_CLAVE = users->HasField("F_CLAVE") ? users->Date("F_CLAVE") : QDate();
    s.XNO_SALIR = numberOf(users, "NO_SALIR");
    s.XUSER_ABREVIA = users->HasField("ABREVIA") ? users->Str("ABREVIA") : QStringLiteral("XX");
    // An empty ABREVIA falls back to "XX", just as a missing field does.
    if (s.XUSER_ABREVIA.isEmpty()) s.XUSER_ABREVIA = QStringLiteral("XX");
    s.XDO_CHAT = numberOf(users, "NO_CHAT");
    if (users->HasField("USERNAME") && !users->Str("USERNAME").isEmpty()) s.mailUserName = users->Str("USERNAME");
    if (users->HasField("USERADDR") && !users->Str("USERADDR").isEmpty()) s.mailUserAddr = users->Str("USERADDR");

    DataSession& data = DataSession::current();
    data.XU_COMP = unit;
    data.XUSER_ABREVIA = s.XUSER_ABREVIA;
    data.XUSER_NUMBER = s.XUSER_NUMBER;
    // Cleared first, so a user without a valid sub-base never inherits the previous user's
    // directory.
    data.XDBACCESS_DIR.clear();
    data.XDBACCESS_CODE.clear();
    const QString sub = users->HasField("SUBBASE") ? users->Str("SUBBASE") : QString();
    if (!sub.isEmpty()) {
        TableRef subs(nullptr, QStringLiteral("SUBBASES"), QStringLiteral("SUBBASES"));
        // The sub-base code is padded to 2 for the key. An unknown code leaves both fields empty.
        if (subs->Seek(PADR(sub, 2))) {
            data.XDBACCESS_DIR = subs->Str("DIRECTORIO");
            data.XDBACCESS_CODE = sub;
        }
    }
}

namespace {
QString languageMarker(const QString& home) {
    return QDir(home).filePath(QStringLiteral("PROFILE/IDIOMA.0"));
}
}  // namespace

void markLanguageCodes(const QString& home) {
    QDir(home).mkpath(QStringLiteral("PROFILE"));
    QFile marker(languageMarker(home));
    // Created empty and only when absent; its presence alone marks the codes as corrected.
    if (!marker.exists() && marker.open(QIODevice::WriteOnly)) marker.close();
}

int correctLanguageCodes(const QString& home) {
    // Runs only until the marker exists, and only when USUARIOS exists.
    if (QFile::exists(languageMarker(home)) || !IS_FILE(QStringLiteral("USUARIOS"))) return 0;
    int corrected = 0;
    {
        Transaction tx;
        TableRef users(nullptr, QStringLiteral("USUARIOS"));
        // Returns before writing the marker, so a table without IDIOMA is checked again at the
        // next start.
        if (!users->HasField("IDIOMA")) return 0;
        for (users->GoTop(); !users->Eof(); users->Skip()) {
            const int idioma = numberOf(users.get(), "IDIOMA");
            // Only codes 1 and 2 are shifted down, to 0 and 1; all other values are left alone.
            if (idioma != 1 && idioma != 2) continue;
            if (!LOCK_FOR_MODIFY(users.get())) return 0;  // tried again at the next start
            users->FieldPut("IDIOMA", idioma - 1);
            UNLOCK_FOR_MODIFY(users.get());
            ++corrected;
        }
        tx.commit();
    }
    // The marker is written only after the commit, so a run that fails part-way does not count.
    markLanguageCodes(home);
    return corrected;
}

void LOAD_DERECHOS(Session& s, const QString& unit, const QString& login) {
    s.ACT_NEG = unit;
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIOS"));
    const int nameWidth = users->Def().fields()[users->Def().fieldPos("NOMBRE")].width;
    const bool found = users->Seek(PADR(unit, 15) + PADR(login.trimmed().toUpper(), nameWidth));
    const bool supervisor = found && numberOf(users.get(), "SUPERVISOR") == 1;
    s.ACT_USER = login.trimmed().toUpper();
    s.ACT_UID = found ? numberOf(users.get(), "CODIGO") : 0;
    // Supervisors start with every option allowed and others with none; every entry of MENU_CHK is
    // reset.
    std::fill(s.MENU_VEC.begin(), s.MENU_VEC.end(), supervisor);
    std::fill(s.MENU_CHK.begin(), s.MENU_CHK.end(), false);
    // An unknown login keeps everything disallowed, with ACT_UID 0.
    if (!found) return;
    if (!supervisor) {
        TableRef menus(nullptr, QStringLiteral("MENUS"), QStringLiteral("MENUS"));
        // The unit padded to 15 followed by the user code in an 8-wide field selects this user's
        // MENUS rows.
        const QString prefix = PADR(unit, 15) + STR(Decimal(s.ACT_UID), 8);
        menus->SetScope(prefix);
        for (menus->GoTop(); !menus->Eof(); menus->Skip()) {
            const long long id = menus->Num("ID").toLongLong();
            // Ids outside the session's option range are ignored; an id maps to slot id -
            // kFirstOption.
            if (id >= Session::kFirstOption && id <= Session::kLastOption)
                s.MENU_VEC[id - Session::kFirstOption] = menus->Log("CHECK_ID");
        }
    }
    if (supervisor) s.MENU_VEC[2000 - Session::kFirstOption] = true;
    // PERMISO1 grants option 2904 to any found user, supervisor or not.
    if (numberOf(users.get(), "PERMISO1") == 1) s.MENU_VEC[2904 - Session::kFirstOption] = true;
}

int passwordLifeDays(int unitDays, int userDays) {
    // The shorter positive life wins: unit 90 and user 30 give 30, unit 0 and user 45 give 45, and
    // both 0 give 0, which means no expiry.
    if (unitDays > 0 && userDays > 0) return std::min(unitDays, userDays);
    return unitDays > 0 ? unitDays : (userDays > 0 ? userDays : 0);
}

bool passwordExpired(int lifeDays, const QDate& changed, const QDate& today) {
    if (lifeDays <= 0) return false;
    // With no valid change date the password counts as expired. With a 30-day life it is still
    // valid at 30 days and expired at 31.
    return !changed.isValid() || changed.daysTo(today) > lifeDays;
}

bool mustRenewPassword(const Session& s) {
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO3"));
    // A user that cannot be found is never asked to renew. The key is the unit padded to 15 plus
    // the number in a 4-wide field.
    if (!users->Seek(PADR(s.XU_COMP, 15) + STR(Decimal(s.XUSER_NUMBER), 4))) return false;
    const int life = passwordLifeDays(unitNumber(s.XU_COMP, "DIAS_CLAVE"), numberOf(users.get(), "DIAS_CLAVE"));
    return passwordExpired(life, users->Date("F_CLAVE"), XDATE());
}

PasswordChange::Outcome PasswordChange::change(const QString& unit, int userNumber, const QString& current,
                                               const QString& newPassword, const QString& verification,
                                               Origin origin) {
    // All three are trimmed and upper-cased before any comparison or hashing, as at login.
    const QString cur = current.trimmed().toUpper();
    const QString neu = newPassword.trimmed().toUpper();
    const QString ver = verification.trimmed().toUpper();
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO3"));
    if (!users->Seek(PADR(unit, 15) + STR(Decimal(userNumber), 4))) {
        say(QStringLiteral("Error"), QStringLiteral("Usuario Inexistente"));
        return Outcome::Refused;
    }
    // The minimum length is the largest of the unit's, the user's and 3: unit 6 and user 0 give 6.
    const int minLength = std::max({unitNumber(unit, "SIZE_CLAVE"), numberOf(users.get(), "SIZE_CLAVE"), 3});
    if (neu.size() < minLength) {
        say(QStringLiteral("Error"), QStringLiteral("La Clave Nueva debe tener al menos %1 dígitos").arg(minLength));
        return Outcome::Refused;
    }
    // Only a wrong current password counts toward INTENTOS; a short new one is refused before this
    // check.
    if (!passwordMatches(users.get(), cur)) {
        say(QStringLiteral("Error"), QStringLiteral("La Clave de Acceso Actual no coincide con la verificación"));
        ++attempts_;
        const int limit = unitNumber(unit, "INTENTOS");
        if (limit > 0 && attempts_ >= limit) {
            say(QStringLiteral("ERROR"), QStringLiteral("Se ha excedido el número máximo de Intentos permitidos"));
            blockAccount(users.get());
            return Outcome::Exhausted;
        }
        return Outcome::Refused;
    }
    if (neu != ver) {
        say(QStringLiteral("Error"), QStringLiteral("La Clave de Acceso Nueva no coincide con la verificación"));
        return Outcome::Refused;
    }
    // Compared in the same normalized form as plain stored passwords.
    if (normalizePassword(neu) == normalizePassword(cur)) {
        say(QStringLiteral("Error"), QStringLiteral("La Clave de Acceso Nueva no puede ser igual a la actual"));
        return Outcome::Refused;
    }
    {
        Transaction tx;
        // A row that cannot be locked is refused without a message, and nothing is logged.
        if (!LOCK_FOR_MODIFY(users.get())) return Outcome::Refused;
        users->FieldPut("PASSWORD", hashPassword(neu));
        users->FieldPut("ADASIPA", 1);
        users->FieldPut("F_CLAVE", XDATE());
        users->FieldPut("H_CLAVE", XTIME());
        users->FieldPut("INFO_CLAVE", WORKSTATION_STAMP().left(80));
        UNLOCK_FOR_MODIFY(users.get());
        // Logged inside the same transaction as the password itself.
        LOG_PASSWORD(users.get(), origin);
        tx.commit();
    }
    // The session's password date is updated only when the changed user is the one logged in.
    if (Session::current().XUSER_NUMBER == userNumber && Session::current().XU_COMP == unit)
        Session::current().XFECHA_CLAVE = XDATE();
    say(QStringLiteral("Informe"), QStringLiteral("La Clave fue actualizada con Éxito"));
    return Outcome::Changed;
}

void LOG_PASSWORD(WDBTABLE* users, int origin) {
    // Nothing is logged unless USUARIOS has ADASIPA and the ADASIPA table exists.
    if (!users->HasField("ADASIPA") || !IS_FILE(QStringLiteral("ADASIPA"))) return;
    TableRef log(nullptr, QStringLiteral("ADASIPA"));
    if (!ADD_NEW_REC(log.get())) return;
    log->FieldPut("INFO_USER", WORKSTATION_STAMP().left(80));
    log->FieldPut("USUARIO", Session::current().XUSER_ABREVIA.left(10));
    // P1 and P2 stay empty: a log of old passwords, even hashed, is a store of secrets.
    log->FieldPut("FECHA", XDATE());
    log->FieldPut("HORA", XTIME());
    log->FieldPut("NOMBRE", users->Str("NOMBRE"));
    log->FieldPut("ORIGEN", origin);
    UNLOCK_NEW_REC(log.get());
}

void openSessionRecord(Session& s) {
    TableRef log(nullptr, QStringLiteral("LOG_E_S"));
    if (!ADD_NEW_REC(log.get())) return;
    // Writes a field only when this LOG_E_S layout has it.
    auto put = [&](const char* field, const Value& v) {
        if (log->HasField(field)) log->FieldPut(field, v);
    };
    put("FECHA", XDATE());
    put("HORA", XTIME());
    put("USUARIO", s.userName.left(60));
    put("INFO_USER", WORKSTATION_STAMP(false).left(80));
    put("WS_HOST", Clock::machineName().toUpper().left(40));
    put("MODULO", s.EXT_MODULO);
    put("ID_USUARIO", s.XUSER_ABREVIA.left(10));
    put("POLL_F", XDATE());
    put("POLL_H", XTIME());
    // Kept in the session so SAVE_ERROR and closeSessionRecord can find this row again by number.
    s.XREC_E_S = log->RecNo();
    UNLOCK_NEW_REC(log.get());
}

void closeSessionRecord(Session& s) {
    // A session that never opened its record has nothing to close.
    if (s.XREC_E_S <= 0) return;
    TableRef log(nullptr, QStringLiteral("LOG_E_S"));
    log->GoTo(s.XREC_E_S);
    // A vanished row or one locked elsewhere keeps no exit time.
    if (log->Eof() || !LOCK_FOR_MODIFY(log.get())) return;
    log->FieldPut("FECHA_SAL", XDATE());
    log->FieldPut("HORA_SAL", XTIME());
    UNLOCK_FOR_MODIFY(log.get());
}

}  // namespace kovario
