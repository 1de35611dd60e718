// The users and profiles screen driven through the script runner: the user
// dialog's checks in their order, deletions, profiles, rights designs in
// capture mode, the unit's password rules and the forced-exit controls.

#include "Derechos.h"
#include "Headless.h"
#include "PasswordHash.h"
#include "Screens.h"
#include "Script.h"
#include "Setup.h"
#include "Shell.h"
#include "ShellScreens.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Like the shell fixture, this sets up one unit with the supervisor (super1) and MGARCIA, and a
// headless front end that collects messages in shown. The shell screens are registered so scripts
// can open USUARIOS.
class UsersScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Session::current().reset();
        inst = std::make_unique<TestInstallation>();
        initInstallation(inst->session(), FirstUnit{}, "super1");
        addUser("01", "MGARCIA", "María García", "MG", "clave1", false);
        inst->session().setUi(&fe);
        fe.onMessage = [this](const QString& title, const QString& text) { shown << title + ": " + text; };
        shell = std::make_unique<ShellApp>();
        shell->prepare();
        registerShellScreens();
    }
    void TearDown() override {
        // Screens are closed first, while the shell and session they use are still alive.
        closeAllScreens();
        shell.reset();
        fe.setScript(nullptr);
        inst->session().setUi(nullptr);
        inst.reset();
        Session::current().reset();
    }
    // Runs the script after a supervisor's login with the screen open; returns the printed lines.
    QStringList run(const QString& script, bool open = true) {
        shown.clear();
        QStringList printed;
        // Every run logs in as the supervisor again. Passing open = false skips opening the
        // screen, for scripts that open it themselves.
        const QString all = QStringLiteral("login 01 SUPERVISOR super1\n") +
                            (open ? QStringLiteral("open USUARIOS\n") : QString()) + script;
        ScriptRunner runner(all.split(u'\n'), [&](const QString& l) { printed << l; });
        fe.setScript(&runner);
        runner.runAll();
        fe.setScript(nullptr);
        // The error count stays in errors so the test can check it after run returns.
        errors = runner.errors();
        return printed;
    }
    // The user record of a login name in unit 01 (false when none).
    bool seekUser(TableRef& users, const QString& login) {
        // Uses the users index key: the unit padded to 15 and the login padded to 20. Logins are
        // stored in capitals, so callers pass PLOPEZ.
        return users->Seek(PADR("01", 15) + PADR(login, 20));
    }
    // Counts a user's or profile's option rows in table, scoped by unit and by the code written as
    // an 8-character number. With grantedOnly, only rows whose CHECK_ID is true are counted.
    int optionRecords(const QString& table, int code, bool grantedOnly = false) {
        TableRef t(nullptr, table, table);
        t->SetScope(PADR("01", 15) + STR(Decimal(code), 8));
        int n = 0;
        for (t->GoTop(); !t->Eof(); t->Skip())
            if (!grantedOnly || t->Log("CHECK_ID")) ++n;
        return n;
    }
    QString forcedExitFile() const { return QDir(inst->home()).filePath("BLOQUEAD.!"); }

    std::unique_ptr<TestInstallation> inst;
    HeadlessFrontEnd fe;
    std::unique_ptr<ShellApp> shell;
    QStringList shown;
    int errors = 0;
};

// Users in grid order (by login name): MGARCIA, SUPERVISOR.

TEST_F(UsersScreenTest, AddingAUserChecksTheDialogInOrderAndStoresOnlyAHash) {
    // Button 201 opens the new-user dialog and fills in the name and login. Each case then adds
    // fields to reach one particular check.
    const QString fill = "press 201\nset 500 \"Pedro López\"\nset 501 plopez\n";
    struct Case {
        QString script;
        QString message;
    };
    // The cases follow the order of the checks. The abbreviation comes first, then the minimum
    // length (3, or 5 once box 506 is set to 5), then the confirmation. Last is a login already in
    // use, matched regardless of case.
    const Case cases[] = {
        {fill + "set 502 abc\nset 503 abc\npress 1", "Error: Debe definirse la Abreviatura del Usuario"},
        {fill + "set 504 PL\nset 502 ab\nset 503 ab\npress 1", "ATENCION: La Clave debe tener al menos 3 dígitos"},
        {fill + "set 504 PL\nset 506 5\nset 502 abcd\nset 503 abcd\npress 1",
         "ATENCION: La Clave debe tener al menos 5 dígitos"},
        {fill + "set 504 PL\nset 502 abc\nset 503 abd\npress 1", "Error: Clave distinta a Confirmación"},
        {"press 201\nset 501 mgarcia\nset 504 MG2\nset 502 abc\nset 503 abc\npress 1",
         "Error: Nombre de Usuario ya existente..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The two trailing presses leave the dialog and the screen before the next case, so no
        // user is stored.
        run(c.script + "\npress 2\npress 1");
        EXPECT_EQ(shown, QStringList{c.message});
        TableRef users(nullptr, "USUARIOS", "USUARIOS");
        EXPECT_FALSE(seekUser(users, "PLOPEZ"));
    }

    // The eye button shows only what was typed here.
    run(fill + "set 504 PL\nset 502 secreta\nset 503 secreta\npress 201\nselect 602 1\npress 1\npress 1");
    EXPECT_EQ(errors, 0);
    // The eye shows the typed password in capitals, yet the stored value is a hash that verifies
    // against the lower-case text.
    EXPECT_EQ(shown, QStringList{"Clave: SECRETA"});
    TableRef users(nullptr, "USUARIOS", "USUARIOS");
    ASSERT_TRUE(seekUser(users, "PLOPEZ"));
    // The new user gets the next free code, 3.
    EXPECT_EQ(users->Num("CODIGO").toLongLong(), 3);  // 1 and 2 are taken
    EXPECT_EQ(users->Str("ABREVIA").trimmed(), "PL");
    EXPECT_EQ(users->Num("IDIOMA").toLongLong(), 1);  // the second language
    EXPECT_EQ(users->Num("ADASIPA").toLongLong(), 1);
    EXPECT_FALSE(users->Str("PASSWORD").contains("SECRETA", Qt::CaseInsensitive));
    EXPECT_TRUE(verifyPassword(users->Str("PASSWORD"), "secreta"));
    // A new user gets one MENUS row per right, 5001 in all, none of them granted.
    EXPECT_EQ(optionRecords("MENUS", 3), 5001);
    EXPECT_EQ(optionRecords("MENUS", 3, true), 0);
    TableRef log(nullptr, "ADASIPA");
    log->GoBottom();
    // A user created from this screen is logged with origin 3, while a user's own password change
    // writes 2.
    EXPECT_EQ(log->Num("ORIGEN").toLongLong(), 3);
    EXPECT_EQ(log->Str("NOMBRE").trimmed(), "PLOPEZ");
}

TEST_F(UsersScreenTest, ChangingAUserNeverShowsItsPasswordAndBlankKeepsIt) {
    // Button 202 edits the current user. Boxes 502 and 503 come up empty, and only the login is
    // shown.
    const QStringList printed =
        run("grid 700 top\npress 202\nshow 502\nshow 503\nshow 501\npress 201\nset 500 \"María G.\"\npress 1\npress 1");
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(printed, (QStringList{"502 = ", "503 = ", "501 = MGARCIA"}));
    // The eye has nothing to show, and the blank password fields keep the stored clave1.
    EXPECT_EQ(shown, QStringList{"Clave: "});
    TableRef users(nullptr, "USUARIOS", "USUARIOS");
    ASSERT_TRUE(seekUser(users, "MGARCIA"));
    EXPECT_EQ(users->Str("USUARIO").trimmed(), "María G.");
    EXPECT_TRUE(verifyPassword(users->Str("PASSWORD"), "clave1"));

    // Taking the flag from the only supervisor gives it back, with the warning.
    run("grid 700 bottom\npress 202\ncheck 1001 off\npress 1\npress 1");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("ERROR: Debe haber al menos un usuario Supervisor.\r\n"));
    ASSERT_TRUE(seekUser(users, "SUPERVISOR"));
    EXPECT_EQ(users->Num("SUPERVISOR").toLongLong(), 1);
}

TEST_F(UsersScreenTest, TheOnlySupervisorCannotBeDeletedAnotherUserGoesWithHisRights) {
    // Deleting the only supervisor is refused after the confirmation: both messages appear and the
    // record stays.
    run("grid 700 bottom\npress 203\nanswer OK\npress 1");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Advertencia: Desea borrar el Usuario?");
    EXPECT_EQ(shown[1],
              "ERROR: Debe haber al menos un Usuario Supervisor.\r\nEn vista de que Ud. esta tratando de borrar\r\n"
              "al unico Supervisor presente, NO se permite\r\nelimiar al usuario.");
    TableRef users(nullptr, "USUARIOS", "USUARIOS");
    EXPECT_TRUE(seekUser(users, "SUPERVISOR"));

    // Cancel keeps MGARCIA. OK then deletes the user along with the MENUS rows of code 2, while
    // the supervisor's code 1 rows remain.
    run("grid 700 top\npress 203\nanswer Cancel\npress 1");
    EXPECT_TRUE(seekUser(users, "MGARCIA"));
    run("grid 700 top\npress 203\nanswer OK\npress 1");
    EXPECT_FALSE(seekUser(users, "MGARCIA"));
    EXPECT_EQ(optionRecords("MENUS", 2), 0);
    EXPECT_EQ(optionRecords("MENUS", 1), 5001);
}

TEST_F(UsersScreenTest, AProfileIsCreatedDesignedAndAssignedToAUser) {
    // A new profile, granted everything through capture mode, then 2000 taken away.
    run("press 206\nset 500 Vendedores\npress 1\npress 213\npress 210\npress 1");
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(optionRecords("DET_PERF", 1), 5001);
    EXPECT_EQ(optionRecords("DET_PERF", 1, true), 5001);
    // Running the design again on the profile leaves none granted.
    run("grid 701 top\npress 209\npress 212\npress 210\npress 1");
    EXPECT_EQ(optionRecords("DET_PERF", 1, true), 0);
    // All rights are granted again before the profile is assigned.
    run("press 213\npress 210\npress 1");

    // 204 assigns the current profile to the current user after the confirmation, so MGARCIA (code
    // 2) gets all 5001 rights granted.
    run("grid 700 top\ngrid 701 top\npress 204\nanswer OK\npress 1");
    EXPECT_EQ(shown, (QStringList{"Confirmación: Se asignará el Perfil Vendedores\r\nal Usuario María García",
                                  "Confirmación: Perfil asignado!"}));
    EXPECT_EQ(optionRecords("MENUS", 2, true), 5001);

    // Deleting the profile removes its DET_PERF rows and leaves PERFILES empty.
    run("grid 701 top\npress 208\nanswer OK\npress 1");
    EXPECT_EQ(shown, QStringList{"Advertencia: Desea borrar el Perfil de Usuario?"});
    EXPECT_EQ(optionRecords("DET_PERF", 1), 0);
    TableRef profiles(nullptr, "PERFILES");
    EXPECT_TRUE(profiles->Eof());
}

TEST_F(UsersScreenTest, CaptureModeDesignsAUsersRightsAndClosingRestoresTheMenu) {
    Session& s = Session::current();
    // Starting without a loaded design asks first; "No" leaves capture mode off.
    run("press 211\nanswer No");
    EXPECT_EQ(shown, QStringList{"Advertencia: No se ha cargado ningún Diseño previo de Usuario o Perfil.Para "
                                 "modificar el Acceso a un Usuario, debería primero cargar su Diseño.Desea "
                                 "continuar?"});
    EXPECT_FALSE(s.captureMode);
    ASSERT_EQ(openScreens().size(), 1u);
    EXPECT_FALSE(openScreens()[0]->form()->minimized());
    closeAllScreens();

    // Load MGARCIA's design (nothing granted), start, tick two options by right-click, save.
    run("grid 700 top\npress 214\npress 211");
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_TRUE(s.captureMode);
    ASSERT_EQ(openScreens().size(), 1u);
    EXPECT_TRUE(openScreens()[0]->form()->minimized());  // the menu is what is designed now
    // captureClick returns true while capture mode is on and sets the option's check mark.
    EXPECT_TRUE(shell->captureClick(5703));
    EXPECT_TRUE(shell->captureClick(2783));
    EXPECT_TRUE(s.GET_CHECKS(5703));
    fe.setScript(nullptr);
    {
        // A separate runner presses 205, which saves the design and ends capture mode.
        ScriptRunner r(QStringList{"press 205"}, [](const QString&) {});
        fe.setScript(&r);
        r.runAll();
        fe.setScript(nullptr);
    }
    EXPECT_FALSE(s.captureMode);
    // Exactly the two clicked options are granted in MGARCIA's rows.
    EXPECT_EQ(optionRecords("MENUS", 2, true), 2);
    EXPECT_FALSE(shell->captureClick(5800));  // capture mode is over
    closeAllScreens();
    // Closing the screen brings back the check marks the menu had when the screen opened.
    EXPECT_FALSE(s.GET_CHECKS(5703));  // the marks of the opening are back

    LOAD_DERECHOS(s, "01", "MGARCIA");
    EXPECT_FALSE(s.GET_RIGHTS(5703));
    EXPECT_FALSE(s.GET_RIGHTS(2783));
    EXPECT_TRUE(s.GET_RIGHTS(5800));
}

TEST_F(UsersScreenTest, TheForcedExitControlsWriteAndDeleteTheFile) {
    // 1011 and 1013 set the options and 1003 writes the file, whose whole text is compared.
    run("check 1011 on\ncheck 1013 on\npress 1003\npress 1");
    QFile f(forcedExitFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("11010000000000000"));
    f.close();
    // readForcedExit reads the same file and finds that it concerns this program.
    ASSERT_TRUE(readForcedExit(inst->home()).concernsThisProgram);

    // The screen shows the file as it is, and the global block as it is.
    run("press 1002\npress 1004\npress 1");
    EXPECT_EQ(errors, 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("01010000000000000"));
    f.close();
    TableRef sys(nullptr, "F_SYS");
    EXPECT_EQ(sys->Num("BLOQUEADO").toLongLong(), 1);

    // 1001 deletes the file and 1004 clears BLOQUEADO.
    run("press 1001\npress 1004\npress 1");
    EXPECT_FALSE(QFile::exists(forcedExitFile()));
    // GoTop moves back to the F_SYS record before the value the screen wrote is read.
    sys->GoTop();
    EXPECT_EQ(sys->Num("BLOQUEADO").toLongLong(), 0);
}

TEST_F(UsersScreenTest, PasswordRulesOfTheUnitAndRefusalOfNonSupervisors) {
    // 215 opens the unit's password rules. 123 is refused for having three digits and the dialog
    // stays open; 6 and 3 are then accepted.
    run("press 215\nset 500 30\nset 501 123\npress 1\nset 501 6\nset 502 3\npress 1\npress 1");
    EXPECT_EQ(shown, QStringList{"Error: Digite un número entero de hasta 2 dígitos"});
    TableRef neg(nullptr, "NEGOCIOS", "NEGOCIOS");
    ASSERT_TRUE(neg->Seek(PADR("01", 15)));
    // The three values land in the unit's NEGOCIOS record: 30, 6 and 3.
    EXPECT_EQ(neg->Num("DIAS_CLAVE").toLongLong(), 30);
    EXPECT_EQ(neg->Num("SIZE_CLAVE").toLongLong(), 6);
    EXPECT_EQ(neg->Num("INTENTOS").toLongLong(), 3);

    shown.clear();
    ScriptRunner r(QStringList{"login 01 MGARCIA clave1", "open USUARIOS"}, [](const QString&) {});
    fe.setScript(&r);
    r.runAll();
    fe.setScript(nullptr);
    // MGARCIA is not a supervisor, so opening USUARIOS fails with one script error and the refusal
    // message.
    EXPECT_EQ(r.errors(), 1);
    EXPECT_EQ(shown, QStringList{"Atención: Acceso permitido sólo a Supervisores..."});
}

}  // namespace

namespace {

TEST_F(UsersScreenTest, TheRightsCatalogueFollowsTheMenuTree) {
    // Each entry holds a level, an id and a title, and a heading has id 0.
    const std::vector<RightEntry> menu = RIGHTS_OF_MENU(shell->menu());
    ASSERT_FALSE(menu.empty());
    EXPECT_EQ(menu.front(), (RightEntry{0, 0, "Archivo"}));
    // A heading must be followed by an entry one level deeper, and every other entry's id must be
    // a right.
    for (size_t i = 0; i < menu.size(); ++i) {
        const RightEntry& e = menu[i];
        if (e.id == 0) {
            // Every heading (area or submenu) holds a right below it.
            ASSERT_LT(i + 1, menu.size());
            EXPECT_EQ(menu[i + 1].level, e.level + 1) << e.title.toStdString();
        } else {
            EXPECT_TRUE(MenuTree::isRight(e.id)) << e.id;
        }
    }
    // A screen's operations follow its option one level deeper.
    const auto at = std::find(menu.begin(), menu.end(), RightEntry{2, 2783, "Definición de Monedas"});
    ASSERT_NE(at, menu.end());
    // The operation entry carries its own id, 2330, one level below option 2783.
    EXPECT_EQ(*(at + 1), (RightEntry{3, 2330, "Agregar Moneda"}));

    // DERECHOS starts empty. SYNC_DERECHOS writes the catalogue, and READ_DERECHOS then returns it
    // equal to the menu's.
    EXPECT_TRUE(READ_DERECHOS().empty());
    ASSERT_TRUE(SYNC_DERECHOS(shell->menu()));
    EXPECT_EQ(READ_DERECHOS(), menu);
    {
        // An older catalogue: a changed title and an entry the menu no longer has.
        TableRef t(nullptr, "DERECHOS", "DERECHOS");
        // Records are keyed by module SHA and a 6-character order number, and the one at order 2
        // gets another title.
        ASSERT_TRUE(t->Seek("SHA" + STR(Decimal(2), 6)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->FieldPut("DESCRIP", "Antiguo");
        UNLOCK_FOR_MODIFY(t.get());
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("MODULO", "SHA");
        t->FieldPut("ORDEN", qint64(menu.size() + 3));
        t->FieldPut("ID", 6999);
        UNLOCK_NEW_REC(t.get());
    }
    ASSERT_NE(READ_DERECHOS(), menu);
    // A second sync restores the title and drops id 6999, so the table matches the menu again.
    ASSERT_TRUE(SYNC_DERECHOS(shell->menu()));
    EXPECT_EQ(READ_DERECHOS(), menu);
}

}  // namespace
