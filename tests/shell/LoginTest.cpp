// Login checks, rights and passwords on a real installation.

#include "AllTables.h"
#include "Login.h"
#include "PasswordHash.h"
#include "Setup.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Every test starts with a supervisor, a second unit "02" and a clerk in unit 01 with password
// "clave1". `clerk` keeps the clerk's user number for the MENUS key and PasswordChange.
class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        Session::current().reset();
        inst = std::make_unique<TestInstallation>();
        initInstallation(inst->session(), FirstUnit{}, "super1");
        addBusinessUnit("02", "Otra");
        clerk = addUser("01", "MGARCIA", "María García", "MG", "clave1", false);
    }
    void TearDown() override {
        inst.reset();
        Session::current().reset();
    }
    // NEGOCIOS is sought by the unit code padded to 15. The write is made between LOCK_FOR_MODIFY
    // and UNLOCK_FOR_MODIFY.
    void setUnit(const char* field, int value) {
        TableRef neg(nullptr, "NEGOCIOS", "NEGOCIOS");
        neg->Seek(PADR("01", 15));
        ASSERT_TRUE(LOCK_FOR_MODIFY(neg.get()));
        neg->FieldPut(field, value);
        UNLOCK_FOR_MODIFY(neg.get());
    }
    // USUARIOS is keyed by the unit padded to 15 followed by the login padded to 20. If the seek
    // or the lock fails, ASSERT returns from this helper only.
    void setUser(const QString& login, const char* field, const Value& value) {
        TableRef u(nullptr, "USUARIOS", "USUARIOS");
        ASSERT_TRUE(u->Seek(PADR("01", 15) + PADR(login, 20)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(u.get()));
        u->FieldPut(field, value);
        UNLOCK_FOR_MODIFY(u.get());
    }
    // The seek result is not checked, so an unknown login reads whatever record the table is left
    // on.
    int userNumber(const QString& login, const char* field) {
        TableRef u(nullptr, "USUARIOS", "USUARIOS");
        u->Seek(PADR("01", 15) + PADR(login, 20));
        return int(u->Num(field).toLongLong());
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& m : inst->ui().messages) out << m.title + ": " + m.text;
        return out;
    }
    std::unique_ptr<TestInstallation> inst;
    int clerk = 0;
};

TEST_F(LoginTest, AcceptedLoginTakesTheUsersSettings) {
    LoginCheck login;
    // A lower-case login and an upper-case password are accepted, so both are compared without
    // regard to case.
    EXPECT_EQ(login.Verificar("01", "mgarcia", "CLAVE1"), LoginCheck::Outcome::Accepted);
    const Session& s = Session::current();
    EXPECT_EQ(s.XU_COMP, "01");
    EXPECT_EQ(s.XUSER_ABREVIA, "MG");
    EXPECT_EQ(s.XUSER_NUMBER, clerk);
    EXPECT_EQ(s.XSUPERACCESS, 0);
    EXPECT_EQ(s.userName, "María García");
    // The installation's own session sees the same user as Session::current().
    EXPECT_EQ(inst->session().XUSER_ABREVIA, "MG");
    EXPECT_TRUE(inst->ui().messages.empty());
}

TEST_F(LoginTest, AttemptsBlockTheAccountAtTheUnitsLimit) {
    setUnit("INTENTOS", 3);
    LoginCheck login;
    // The count of failed attempts belongs to the LoginCheck object and includes the unknown user.
    // With the limit at 3, the third failure ends the program and sets BLOQUEADO on MGARCIA, the
    // login being tried at that point.
    EXPECT_EQ(login.Verificar("01", "MGARCIA", "mala"), LoginCheck::Outcome::Refused);
    EXPECT_EQ(login.Verificar("01", "NADIE", "mala"), LoginCheck::Outcome::Refused);
    EXPECT_EQ(login.Verificar("01", "MGARCIA", "mala"), LoginCheck::Outcome::EndProgram);
    EXPECT_EQ(messages(), (QStringList{"Serie VELLUMAR: Acceso Denegado", "Serie VELLUMAR: Acceso Denegado",
                                       "Serie VELLUMAR: Acceso Denegado",
                                       "ERROR: Se ha excedido el número máximo de Intentos permitidos"}));
    EXPECT_EQ(userNumber("MGARCIA", "BLOQUEADO"), 1);
    // Blocked: even the right password ends the program.
    LoginCheck again;
    // A fresh LoginCheck with the right password still ends the program, with the temporary-block
    // message.
    EXPECT_EQ(again.Verificar("01", "MGARCIA", "clave1"), LoginCheck::Outcome::EndProgram);
    EXPECT_EQ(inst->ui().messages.back().text, "Ud. tiene temporalmente bloqueado el Acceso al Sistema");
    // A supervisor is never blocked.
    LoginCheck super;
    // Three wrong supervisor passwords do not set BLOQUEADO for the supervisor.
    for (int i = 0; i < 3; ++i) super.Verificar("01", "SUPERVISOR", "mala");
    EXPECT_EQ(userNumber("SUPERVISOR", "BLOQUEADO"), 0);
}

TEST_F(LoginTest, WithoutALimitAttemptsAreUnlimited) {
    LoginCheck login;
    // With INTENTOS left at its default, six failures are all plain refusals and the clerk is not
    // blocked.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(login.Verificar("01", "MGARCIA", "mala"), LoginCheck::Outcome::Refused);
    EXPECT_EQ(userNumber("MGARCIA", "BLOQUEADO"), 0);
}

// ADASIPA 0 marks a plain stored password. One accepted login rewrites every plain password in the
// unit as an argon2id hash and sets ADASIPA to 1. The supervisor then still gets in, even with an
// upper-case password.
TEST_F(LoginTest, APlainPasswordLoginHashesEveryPlainPasswordOfTheUnit) {
    setUser("MGARCIA", "PASSWORD", "clave1");
    setUser("MGARCIA", "ADASIPA", 0);
    setUser("SUPERVISOR", "PASSWORD", "super1");
    setUser("SUPERVISOR", "ADASIPA", 0);
    LoginCheck login;
    EXPECT_EQ(login.Verificar("01", "MGARCIA", "clave1"), LoginCheck::Outcome::Accepted);
    TableRef u(nullptr, "USUARIOS", "USUARIOS");
    for (const char* name : {"MGARCIA", "SUPERVISOR"}) {
        ASSERT_TRUE(u->Seek(PADR("01", 15) + PADR(name, 20)));
        EXPECT_EQ(u->Num("ADASIPA"), Decimal(1)) << name;
        EXPECT_TRUE(u->Str("PASSWORD").startsWith("$argon2id$")) << name;
    }
    EXPECT_EQ(LoginCheck().Verificar("01", "SUPERVISOR", "SUPER1"), LoginCheck::Outcome::Accepted);
}

TEST_F(LoginTest, GlobalBlocksLetOnlySupervisorsIn) {
    {
        TableRef sys(nullptr, "F_SYS");
        ASSERT_TRUE(LOCK_FOR_MODIFY(sys.get()));
        // Setting BLOQUEADO in F_SYS turns away every correct non-supervisor login with
        // EndProgram.
        sys->FieldPut("BLOQUEADO", 1);
        UNLOCK_FOR_MODIFY(sys.get());
    }
    EXPECT_EQ(LoginCheck().Verificar("01", "MGARCIA", "clave1"), LoginCheck::Outcome::EndProgram);
    // The password comes first: an unknown user, a wrong password (a
    // supervisor's too) or another unit's user learn only "Acceso Denegado".
    const auto before = inst->ui().messages.size();
    EXPECT_EQ(LoginCheck().Verificar("01", "NADIE", "x"), LoginCheck::Outcome::Refused);
    EXPECT_EQ(LoginCheck().Verificar("01", "SUPERVISOR", "mala"), LoginCheck::Outcome::Refused);
    // The clerk belongs to unit 01, so the same login and password are refused in unit 02.
    EXPECT_EQ(LoginCheck().Verificar("02", "MGARCIA", "clave1"), LoginCheck::Outcome::Refused);
    ASSERT_EQ(inst->ui().messages.size(), before + 3);
    for (size_t i = before; i < before + 3; ++i)
        EXPECT_EQ(inst->ui().messages[i].text, "Acceso Denegado");
    EXPECT_EQ(LoginCheck().Verificar("01", "SUPERVISOR", "super1"), LoginCheck::Outcome::Accepted);
    EXPECT_TRUE(inst->ui().messages.back().text.endsWith("En su calidad de Supervisor, recuerde desbloquear..."));
}

TEST_F(LoginTest, ABlockedAccountWithAWrongPasswordIsOnlyDenied) {
    setUser("MGARCIA", "BLOQUEADO", 1);
    EXPECT_EQ(LoginCheck().Verificar("01", "MGARCIA", "mala"), LoginCheck::Outcome::Refused);
    // A blocked account with a wrong password gets only the denial, not the block message.
    EXPECT_EQ(messages(), QStringList{"Serie VELLUMAR: Acceso Denegado"});
}

TEST_F(LoginTest, LanguageCodesOfOlderInstallationsAreCorrectedOnce) {
    // Removing IDIOMA.0 makes the correction run. It then lowers each stored code by one, turning
    // 2 into 1 and 1 into 0, and returns 2 for the two users changed.
    ASSERT_TRUE(QFile::remove(QDir(inst->home()).filePath("PROFILE/IDIOMA.0")));
    setUser("MGARCIA", "IDIOMA", 2);
    setUser("SUPERVISOR", "IDIOMA", 1);
    EXPECT_EQ(correctLanguageCodes(inst->home()), 2);
    EXPECT_EQ(userNumber("MGARCIA", "IDIOMA"), 1);
    EXPECT_EQ(userNumber("SUPERVISOR", "IDIOMA"), 0);
    LoginCheck().Verificar("01", "MGARCIA", "clave1");
    // After the correction the stored IDIOMA is 1, and the session's XIDIOMA after login is 2.
    EXPECT_EQ(Session::current().XIDIOMA, 2);
    // Once only: a user saved afterwards with the second language stays so.
    EXPECT_EQ(correctLanguageCodes(inst->home()), 0);
    EXPECT_EQ(userNumber("MGARCIA", "IDIOMA"), 1);
}

TEST_F(LoginTest, ForcedExitFileRules) {
    struct Case { QByteArray content; bool concerns; bool removesExemption; };
    const Case cases[] = {{"0    ", true, false},     {"01000", true, false},   {"00001", false, false},
                          {"1", true, true},          {"10100", false, true},   {"11", true, true}};
    for (const Case& c : cases) {
        QFile f(QDir(inst->home()).filePath("BLOQUEAD.!"));
        // The file is truncated on each pass, so every case is read on its own. The last content,
        // "11", is left in place for the login check that follows.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.content);
        f.close();
        const ForcedExitRequest r = readForcedExit(inst->home());
        EXPECT_TRUE(r.present);
        EXPECT_EQ(r.concernsThisProgram, c.concerns) << c.content.toStdString();
        EXPECT_EQ(r.removesExemption, c.removesExemption) << c.content.toStdString();
    }
    EXPECT_EQ(LoginCheck().Verificar("01", "MGARCIA", "clave1"), LoginCheck::Outcome::EndProgram);  // "11" concerns us
    QFile::remove(QDir(inst->home()).filePath("BLOQUEAD.!"));
    EXPECT_FALSE(readForcedExit(inst->home()).present);
}

TEST_F(LoginTest, RightsComeFromTheUsersMenuRecords) {
    {
        TableRef menus(nullptr, "MENUS", "MENUS");
        // The MENUS key is the unit padded to 15, then the user number and the option number, each
        // as STR with width 8.
        ASSERT_TRUE(menus->Seek(PADR("01", 15) + STR(Decimal(clerk), 8) + STR(Decimal(5703), 8)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(menus.get()));
        menus->FieldPut("CHECK_ID", true);
        UNLOCK_FOR_MODIFY(menus.get());
    }
    Session& s = Session::current();
    LOAD_DERECHOS(s, "01", "mgarcia");
    // For the clerk, option 5703, whose menu record has CHECK_ID set, makes GET_RIGHTS false,
    // while 5704 and 2000 give true. For the supervisor, GET_RIGHTS is false for every option
    // tested.
    EXPECT_FALSE(s.GET_RIGHTS(5703));
    EXPECT_TRUE(s.GET_RIGHTS(5704));
    EXPECT_FALSE(s.GET_RIGHTS(2904));  // may change his own password
    EXPECT_TRUE(s.GET_RIGHTS(2000));
    EXPECT_FALSE(s.GET_RIGHTS(12299));  // outside the rights range
    // ACT_UID takes the loaded user's number.
    EXPECT_EQ(s.ACT_UID, clerk);
    LOAD_DERECHOS(s, "01", "SUPERVISOR");
    EXPECT_FALSE(s.GET_RIGHTS(2000));
    EXPECT_FALSE(s.GET_RIGHTS(6999));
    s.setCheck(5703, true);
    EXPECT_TRUE(s.GET_CHECKS(5703));
    LOAD_DERECHOS(s, "01", "SUPERVISOR");
    EXPECT_FALSE(s.GET_CHECKS(5703));  // marks are cleared by every load
}

TEST(PasswordAge, LimitsAndExpiry) {
    // A nonzero second argument wins over the first. With both zero the result is 0, and 0 days
    // never expires.
    EXPECT_EQ(passwordLifeDays(30, 10), 10);
    EXPECT_EQ(passwordLifeDays(30, 0), 30);
    EXPECT_EQ(passwordLifeDays(0, 0), 0);
    const QDate today(2026, 12, 13);
    EXPECT_TRUE(passwordExpired(10, today.addDays(-11), today));
    // A password changed exactly 30 days ago is still valid with a 30-day life, while 31 days is
    // expired. A null change date counts as expired unless the life is 0.
    EXPECT_FALSE(passwordExpired(30, today.addDays(-30), today));
    EXPECT_TRUE(passwordExpired(30, today.addDays(-31), today));
    EXPECT_TRUE(passwordExpired(30, QDate(), today));  // never changed
    EXPECT_FALSE(passwordExpired(0, QDate(), today));
}

TEST_F(LoginTest, PasswordChangeRulesInOrder) {
    Session::current().XUSER_ABREVIA = "MG";
    PasswordChange change;
    using O = PasswordChange::Outcome;
    // The checks run in order: at least 3 characters, then a matching confirmation, then a new
    // password that differs from the current one without regard to case, then an existing user.
    // Only after all of these is the password changed.
    EXPECT_EQ(change.change("01", clerk, "clave1", "ab", "ab", PasswordChange::ByUser), O::Refused);
    EXPECT_EQ(inst->ui().messages.back().text, "La Clave Nueva debe tener al menos 3 dígitos");
    EXPECT_EQ(change.change("01", clerk, "clave1", "nueva1", "nueva2", PasswordChange::ByUser), O::Refused);
    EXPECT_EQ(inst->ui().messages.back().text, "La Clave de Acceso Nueva no coincide con la verificación");
    EXPECT_EQ(change.change("01", clerk, "clave1", "CLAVE1", "clave1", PasswordChange::ByUser), O::Refused);
    EXPECT_EQ(inst->ui().messages.back().text, "La Clave de Acceso Nueva no puede ser igual a la actual");
    EXPECT_EQ(change.change("01", 99, "x", "nueva1", "nueva1", PasswordChange::ByUser), O::Refused);
    EXPECT_EQ(inst->ui().messages.back().text, "Usuario Inexistente");
    EXPECT_EQ(change.change("01", clerk, "clave1", "nueva1", "nueva1", PasswordChange::ByUser), O::Changed);
    EXPECT_EQ(inst->ui().messages.back().title, "Informe");
    EXPECT_EQ(LoginCheck().Verificar("01", "MGARCIA", "nueva1"), LoginCheck::Outcome::Accepted);
    TableRef log(nullptr, "ADASIPA");
    ASSERT_FALSE(log->Eof());
    // The change is logged in the ADASIPA table with ORIGEN 2 and the login name. P1 and P2 stay
    // empty.
    EXPECT_EQ(log->Num("ORIGEN"), Decimal(2));
    EXPECT_EQ(log->Str("NOMBRE"), "MGARCIA");
    // No password nor hash of one is kept in the log.
    EXPECT_EQ(log->Str("P1"), "");
    EXPECT_EQ(log->Str("P2"), "");

    setUnit("INTENTOS", 2);
    PasswordChange wrong;
    // With INTENTOS at 2, the second wrong current password returns Exhausted and blocks the
    // clerk. The count belongs to this PasswordChange object.
    EXPECT_EQ(wrong.change("01", clerk, "mala", "otra12", "otra12", PasswordChange::ByUser), O::Refused);
    EXPECT_EQ(wrong.change("01", clerk, "mala", "otra12", "otra12", PasswordChange::ByUser), O::Exhausted);
    EXPECT_EQ(userNumber("MGARCIA", "BLOQUEADO"), 1);
}

TEST_F(LoginTest, SessionRecordOpensAndCloses) {
    // The injected clock fixes the entry time. It is swapped before closing, so HORA and HORA_SAL
    // differ as 08:00:00 and 17:30:00.
    inst->session().clock = [] { return QDateTime(QDate(2026, 5, 6), QTime(8, 0, 0)); };
    LoginCheck().Verificar("01", "MGARCIA", "clave1");
    Session& s = Session::current();
    openSessionRecord(s);
    ASSERT_GT(s.XREC_E_S, 0);
    inst->session().clock = [] { return QDateTime(QDate(2026, 5, 6), QTime(17, 30, 0)); };
    closeSessionRecord(s);
    TableRef log(nullptr, "LOG_E_S");
    log->GoTo(s.XREC_E_S);
    EXPECT_EQ(log->Str("HORA"), "08:00:00");
    EXPECT_EQ(log->Str("HORA_SAL"), "17:30:00");
    // The record keeps the user's abbreviation, not the login, and the module code SHA.
    EXPECT_EQ(log->Str("ID_USUARIO"), "MG");
    EXPECT_EQ(log->Str("MODULO"), "SHA");
}

}  // namespace
