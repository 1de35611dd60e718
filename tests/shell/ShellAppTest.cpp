// The application object without windows: forced exit, session lock, dispatch
// of options and the change of business unit, driven through the headless
// front end.

#include "CatalogScreen.h"
#include "Headless.h"
#include "Screens.h"
#include "Script.h"
#include "Setup.h"
#include "Shell.h"
#include "ShellScreens.h"
#include "TableLayer.h"
#include "Teclado.h"
#include "TestInstallation.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// The fixture builds a fresh installation with supervisor password super1, a second unit 02, and
// users MGARCIA (in both units, with different passwords) and PLOPEZ (in 01). It also sets up a
// headless front end whose messages collect in shown, and a clock that reads now, so tests move
// time by hand.
class ShellAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Session::current is reset before the installation is built, so nothing from an earlier
        // test carries over.
        Session::current().reset();
        inst = std::make_unique<TestInstallation>();
        initInstallation(inst->session(), FirstUnit{}, "super1");
        addBusinessUnit("02", "Otra");
        addUser("01", "MGARCIA", "María García", "MG", "clave1", false);
        addUser("01", "PLOPEZ", "Pedro López", "PL", "clave2", false);
        addUser("02", "MGARCIA", "María García", "MG", "clave3", false);
        inst->session().setUi(&fe);
        // Every time the session reads comes from now, and tests advance it with addSecs instead
        // of waiting.
        inst->session().clock = [this] { return now; };
        fe.onMessage = [this](const QString& title, const QString& text) {
            shown << title + ": " + text;
        };
        shell = std::make_unique<ShellApp>();
        // prepare must run before any login or dispatch. Tests that build a new ShellApp call it
        // again each time.
        shell->prepare();
    }
    void TearDown() override {
        // Teardown runs in reverse order: the shell goes first, then the front end loses its
        // script and the session its UI, and finally the installation goes before the last session
        // reset.
        shell.reset();
        fe.setScript(nullptr);
        inst->session().setUi(nullptr);
        inst.reset();
        Session::current().reset();
    }
    void logIn(const QString& login, const QString& password) {
        // The login is first checked against unit 01, then Ingresar opens the session in the
        // shell. Both must succeed or the test stops.
        ASSERT_EQ(LoginCheck().Verificar("01", login, password), LoginCheck::Outcome::Accepted);
        ASSERT_TRUE(shell->Ingresar());
    }
    // Runs `action` with the script answering its dialogs and message boxes.
    void withScript(const QString& script, const std::function<void()>& action) {
        // The runner's print callback is discarded; only the dialogs and message boxes that action
        // reaches consume script lines.
        ScriptRunner runner(script.split(u'\n'), [](const QString&) {});
        fe.setScript(&runner);
        action();
        // The script is detached again so later calls get no answers from a runner that is about
        // to be destroyed.
        fe.setScript(nullptr);
    }
    void writeForcedExit(const QByteArray& content) {
        // BLOQUEAD.! in the installation home is the forced-exit file that CHECK_QUIT reads;
        // Truncate replaces any earlier content.
        QFile f(QDir(inst->home()).filePath("BLOQUEAD.!"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    QDate exitDate() {
        // The exit is read from the LOG_E_S record the session points at through XREC_E_S. An
        // invalid date there means no exit was recorded.
        TableRef log(nullptr, "LOG_E_S");
        log->GoTo(Session::current().XREC_E_S);
        return log->Date("FECHA_SAL");
    }

    std::unique_ptr<TestInstallation> inst;
    HeadlessFrontEnd fe;
    std::unique_ptr<ShellApp> shell;
    QDateTime now = QDateTime(QDate(2024, 5, 10), QTime(9, 0));
    QStringList shown;
};

TEST_F(ShellAppTest,
       ForcedExitGivesAClerkFiveMinutesAndSparesSupervisorsUnlessTheFileSaysOtherwise) {
    struct Case {
        const char* login;
        const char* password;
        QByteArray file;
        QString firstLine;
        bool forcedOut;
    };
    const Case cases[] = {
        {"MGARCIA", "clave1", "01000", "Debe salir del sistema en máximo 5 minutos!", true},
        {"SUPERVISOR", "super1", "01000", "Se ha solicitado a todos los usuarios", false},
        {"SUPERVISOR", "super1", "11000", "Debe salir del sistema en máximo 5 minutos!", true},
    };
    // Each case gets a new ShellApp, an empty session and no file, so the alarm and exit of one
    // case do not leak into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.file.toStdString());
        shell = std::make_unique<ShellApp>();
        shell->prepare();
        Session::current().reset();
        QFile::remove(QDir(inst->home()).filePath("BLOQUEAD.!"));
        logIn(c.login, c.password);
        // CHECK_QUIT runs once before the file exists, to show that it does nothing then.
        shell->CHECK_QUIT();
        EXPECT_TRUE(shell->alarmLines().isEmpty());  // no file, nothing happens
        writeForcedExit(c.file);
        shell->CHECK_QUIT();
        ASSERT_FALSE(shell->alarmLines().isEmpty());
        EXPECT_EQ(shell->alarmLines().front(), c.firstLine);
        // 4 minutes 59 seconds is 299 s, one second short of the five-minute grace, so graceTick
        // must not end the session yet. The next second reaches 300 s.
        now = now.addSecs(4 * 60 + 59);
        shell->graceTick();
        EXPECT_FALSE(shell->ended());
        now = now.addSecs(1);
        shell->graceTick();
        // With 01000 only the clerk is forced out, while the supervisor gets the other warning and
        // stays. With 11000 the supervisor is forced out too, and every forced exit also writes
        // the exit date.
        EXPECT_EQ(shell->ended(), c.forcedOut);
        EXPECT_EQ(exitDate().isValid(), c.forcedOut);
    }
    // A file that concerns another program only is ignored.
    shell = std::make_unique<ShellApp>();
    shell->prepare();
    Session::current().reset();
    QFile::remove(QDir(inst->home()).filePath("BLOQUEAD.!"));
    logIn("MGARCIA", "clave1");
    // This content concerns another program only, so CHECK_QUIT raises no alarm lines.
    writeForcedExit("00001");
    shell->CHECK_QUIT();
    EXPECT_TRUE(shell->alarmLines().isEmpty());
}

TEST_F(ShellAppTest, ForcedExitWaitsForAWriteInProgress) {
    logIn("MGARCIA", "clave1");
    writeForcedExit("0");
    shell->CHECK_QUIT();
    // Six minutes is already past the grace time, yet a nonzero XADSTRANS holds the exit until it
    // is back to zero.
    now = now.addSecs(6 * 60);
    inst->session().XADSTRANS = 1;
    shell->graceTick();
    EXPECT_FALSE(shell->ended());
    inst->session().XADSTRANS = 0;
    shell->graceTick();
    EXPECT_TRUE(shell->ended());
}

TEST_F(ShellAppTest, TheSessionLockOpensOnlyForItsOwnUserOrASupervisor) {
    logIn("MGARCIA", "clave1");
    // The script first tries PLOPEZ with his own password, which is refused, then the supervisor,
    // which unlocks the session.
    withScript(
        "set 500 PLOPEZ\nset 501 clave2\npress 1\nset 500 SUPERVISOR\nset 501 super1\npress 1",
        [&] { shell->BLOQ_SESSION(); });
    EXPECT_FALSE(shell->ended());
    EXPECT_TRUE(shown.contains("Serie VELLUMAR: Acceso Denegado"));
    // The session keeps its own user whoever unlocked it.
    EXPECT_EQ(Session::current().XUSER_ABREVIA, "MG");
    EXPECT_EQ(Session::current().XSUPERACCESS, 0);
    EXPECT_EQ(inst->session().XUSER_ABREVIA, "MG");

    shown.clear();
    // Button 2 on the lock asks to leave, and answering OK ends the shell and records the exit
    // date.
    withScript("press 2\nanswer OK", [&] { shell->BLOQ_SESSION(); });
    EXPECT_TRUE(shown.contains("Advertencia: Realmente desea salir de VELLUMAR?"));
    EXPECT_TRUE(shell->ended());
    EXPECT_TRUE(exitDate().isValid());
}

TEST_F(ShellAppTest, DispatchChecksTheRightsAndNamesWhatItCannotOpen) {
    registerCatalogScreens();
    logIn("MGARCIA", "clave1");
    // MGARCIA lacks the right to 5418, so neither DO_RUN nor dispatch opens a screen or shows a
    // message.
    shell->DO_RUN(5418);  // not granted: nothing, without a message
    shell->dispatch(5418);
    EXPECT_TRUE(openScreens().empty());
    EXPECT_TRUE(shown.isEmpty());

    Session::current().reset();
    logIn("SUPERVISOR", "super1");
    // As supervisor, 99999 is not in the menu and gives the not-found message with an empty title.
    // 5717 is in the menu but its screen CREA_LS1 is not registered. 5418 opens PROD_TS.
    shell->dispatch(99999);
    shell->dispatch(5717);
    shell->dispatch(5418);
    EXPECT_EQ(
        shown,
        (QStringList{": Menuitem no encontrado:      99999",
                     "Información: La pantalla CREA_LS1 (\"Creación de Uplist de Liners\") no está "
                     "disponible en esta versión del sistema."}));
    ASSERT_EQ(openScreens().size(), 1u);
    EXPECT_EQ(openScreens().front()->dialogName(), "PROD_TS");
    // The operations are found by the open screen's own id: three for this catalogue screen.
    EXPECT_EQ(shell->editOperations(openScreens().front()->screenId()).size(), 3u);
    // Screens left open would be seen by later tests through openScreens.
    closeAllScreens();
}

TEST_F(ShellAppTest, TheChangeOfBusinessUnitSwitchesOnlyWhenTheNewUnitAcceptsTheUser) {
    logIn("MGARCIA", "clave1");
    // MGARCIA's password in unit 02 is clave3, so clave1 is refused. The second press leaves the
    // dialog, and CHANGE_NEGOCIO returns false with the unit still 01.
    withScript("set 501 clave1\npress 1\npress 2",
               [&] { EXPECT_FALSE(shell->CHANGE_NEGOCIO("02")); });
    EXPECT_EQ(Session::current().XU_COMP, "01");
    EXPECT_TRUE(shown.contains("Serie VELLUMAR: Acceso Denegado"));
    withScript("set 501 clave3\npress 1", [&] { EXPECT_TRUE(shell->CHANGE_NEGOCIO("02")); });
    EXPECT_EQ(Session::current().XU_COMP, "02");
    EXPECT_EQ(Session::current().ACT_NEG, "02");
    // A successful change moves both XU_COMP and ACT_NEG to 02 and reaches the installation's
    // session too.
    EXPECT_EQ(inst->session().XU_COMP, "02");
}

// The runner's login with a password is the real login; CH_PASSWD changes the
// user's own password (origin 2 in the log) and refuses users without the permission.
TEST_F(ShellAppTest, ScriptLoginAndThePasswordChangeFromTheMenu) {
    // PLOPEZ's PERMISO1 is cleared first, so his later attempt at CH_PASSWD is refused.
    registerShellScreens();
    {
        TableRef u(nullptr, "USUARIOS", "USUARIOS");
        // The user key is the unit padded to 15 characters followed by the login padded to 20.
        ASSERT_TRUE(u->Seek(PADR("01", 15) + PADR("PLOPEZ", 20)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(u.get()));
        u->FieldPut("PERMISO1", 0);
        UNLOCK_FOR_MODIFY(u.get());
    }
    QStringList printed;
    auto run = [&](const QString& script) {
        ScriptRunner runner(script.split(u'\n'), [&](const QString& l) { printed << l; });
        fe.setScript(&runner);
        runner.runAll();
        fe.setScript(nullptr);
        return runner.errors();
    };
    // A wrong password makes the login line fail, which counts as one script error, and the denial
    // is shown.
    EXPECT_EQ(run("login 01 MGARCIA malaclave"), 1);
    EXPECT_TRUE(shown.contains("Serie VELLUMAR: Acceso Denegado"));
    shown.clear();
    // ab is refused for having fewer than three characters and the dialog stays open. The second
    // try with nueva9 is accepted.
    EXPECT_EQ(
        run("login 01 MGARCIA clave1\nopen 2904\nset 501 clave1\nset 502 ab\nset 503 ab\npress 1\n"
            "set 502 nueva9\nset 503 nueva9\npress 1"),
        0);
    EXPECT_EQ(shown, (QStringList{"Error: La Clave Nueva debe tener al menos 3 dígitos",
                                  "Informe: La Clave fue actualizada con Éxito"}));
    EXPECT_TRUE(openScreens().empty());  // closed after the change
    {
        TableRef log(nullptr, "ADASIPA");
        // GoBottom reads the newest log row, the one this change wrote.
        log->GoBottom();
        EXPECT_EQ(log->Num("ORIGEN").toLongLong(), 2);
        EXPECT_EQ(log->Str("NOMBRE"), "MGARCIA");
        EXPECT_EQ(log->Str("P1"), "");
        EXPECT_EQ(log->Str("P2"), "");
    }
    // The new password passes the real login check, so the change was stored.
    EXPECT_EQ(LoginCheck().Verificar("01", "MGARCIA", "nueva9"), LoginCheck::Outcome::Accepted);

    shown.clear();
    // The refusal opens no window, and the runner counts that as one error.
    EXPECT_EQ(run("login 01 PLOPEZ clave2\nopen CH_PASSWD"), 1);  // no window opens
    EXPECT_EQ(shown, QStringList{"Atención: No es permitido el Cambio de Clave..."});
}

TEST_F(ShellAppTest, TheInactivityTimeComesFromMaxTimeout) {
    // 3 minutes becomes 3 × 60 × 1000 = 180000 ms, while 0 falls back to 600000 ms. Each round
    // builds a new ShellApp because prepare reads the value.
    for (const auto& [minutes, ms] : {std::pair{3, 180000}, std::pair{0, 600000}}) {
        {
            TableRef sys(nullptr, "F_SYS");
            ASSERT_FALSE(sys->Eof());
            ASSERT_TRUE(LOCK_FOR_MODIFY(sys.get()));
            // MAXTIMEOUT is written to the F_SYS record under a modify lock before prepare reads
            // it.
            sys->FieldPut("MAXTIMEOUT", minutes);
            UNLOCK_FOR_MODIFY(sys.get());
        }
        shell = std::make_unique<ShellApp>();
        shell->prepare();
        EXPECT_EQ(shell->settings().inactivityMs, ms) << minutes;
        EXPECT_EQ(Session::current().XAPP_MAX_MESSAGETIME, ms) << minutes;
    }
}

}  // namespace

namespace {

TEST_F(ShellAppTest, TheSystemScreensEditFSysFromTheMenuAndTakeEffectAtOnce) {
    registerShellScreens();
    logIn("SUPERVISOR", "super1");
    QStringList printed;
    auto run = [&](const QString& script) {
        shown.clear();
        ScriptRunner runner(script.split(u'\n'), [&](const QString& l) { printed << l; });
        fe.setScript(&runner);
        runner.runAll();
        fe.setScript(nullptr);
        return runner.errors();
    };
    // Reads a field straight from F_SYS, so the checks see what the screens stored rather than
    // what they hold on screen.
    auto sys = [](const char* field) {
        TableRef t(nullptr, "F_SYS");
        return t->FieldGet(field);
    };
    // The font list box starts with a default entry, so the index into XAVAILABLE_FONTS is shifted
    // by one.
    const int tahoma = int(Session::current().XAVAILABLE_FONTS.indexOf("Tahoma")) + 1;  // after "(Predeterminada)"
    ASSERT_GT(tahoma, 0);

    // "Fuente Despliegue de Datos": a size of three digits is refused and nothing is written.
    shell->dispatch(2152);
    ASSERT_EQ(openScreens().size(), 1u);
    EXPECT_EQ(openScreens()[0]->dialogName(), "SYS_FONT");
    // The run reports no script errors; the refusal appears only as a message.
    EXPECT_EQ(run(QStringLiteral("set 500 123\nselect 602 %1\npress 1").arg(tahoma)), 0);
    EXPECT_EQ(shown, QStringList{"Error: Digite un número entero de hasta 2 dígitos"});
    // Because size 123 was refused, nothing was saved, D_FONT included.
    EXPECT_EQ(sys("D_FONT").toText().trimmed(), "");
    // A valid size of 10 saves and closes the screen, and checkbox 1001 is stored as GRAYED = 1.
    EXPECT_EQ(run(QStringLiteral("set 500 10\ncheck 1001 on\nselect 601 %1\nselect 603 %1\npress 1").arg(tahoma)), 0);
    EXPECT_TRUE(openScreens().empty());
    EXPECT_EQ(sys("T_SIZE").toNumber(), Decimal(10));
    EXPECT_EQ(sys("D_FONT").toText().trimmed(), "Tahoma");
    EXPECT_EQ(sys("GRAYED").toNumber(), Decimal(1));
    // The saved fonts go into UiGlobals and the session at once, without a restart.
    EXPECT_EQ(UiGlobals::get().dialogFont, "Tahoma");  // windows opened from now on
    EXPECT_EQ(UiGlobals::get().gridFont, "Tahoma");
    EXPECT_EQ(UiGlobals::get().gridFontSize, 10);
    EXPECT_EQ(Session::current().XPRINT_FONT, "Tahoma");  // printouts from now on

    // "Parámetros Manipulación DB": the inactivity time without minutes is 300000 ms after a save.
    shell->dispatch(2539);
    ASSERT_EQ(openScreens().size(), 1u);
    // The show line prints the field before it is changed, here 0.
    EXPECT_EQ(run("show 500\nset 500 0\ncheck 1002 on\npress 1"), 0);
    EXPECT_EQ(printed, QStringList{"500 = 0"});
    // With 0 minutes this screen's save gives 300000 ms, not the 600000 that prepare uses.
    EXPECT_EQ(shell->settings().inactivityMs, 300000);
    EXPECT_EQ(Session::current().XAPP_MAX_MESSAGETIME, 300000);
    // With checkbox 1002 on, XREFRESH_BROWSE is 0; with it off in the next run, it becomes 1.
    EXPECT_EQ(UiGlobals::get().XREFRESH_BROWSE, 0);
    shell->dispatch(2539);
    EXPECT_EQ(run("set 500 3\ncheck 1003 on\ncheck 1002 off\npress 1"), 0);
    EXPECT_EQ(shell->settings().inactivityMs, 180000);
    // Checkbox 1003 on is stored as NO_TIMEOUT = 1 and read back as noInactivityCheck.
    EXPECT_TRUE(shell->settings().noInactivityCheck);
    EXPECT_EQ(UiGlobals::get().XREFRESH_BROWSE, 1);
    EXPECT_EQ(sys("NO_TIMEOUT").toNumber(), Decimal(1));
    EXPECT_EQ(sys("D_FONT").toText().trimmed(), "Tahoma");  // the other screen's fields stay
    closeAllScreens();
    // UiGlobals is shared across tests, so the fonts set here are cleared by hand.
    UiGlobals::get().dialogFont.clear();  // the next tests start from the defaults
    UiGlobals::get().gridFont.clear();
    UiGlobals::get().gridFontSize = 0;
}

}  // namespace

namespace {

TEST(Teclado, EachKeyTypesItsCharacter) {
    const std::pair<int, const char*> keys[] = {
        {201, "1"}, {209, "9"}, {210, "0"}, {212, "Q"}, {221, "P"}, {222, "´"}, {223, "+"}, {224, "A"},
        {233, "Ñ"}, {235, "Z"}, {241, "M"}, {242, ","}, {243, "."}, {244, "-"}, {245, " "},
        // Not character keys: "<------", the gap, outside the keyboard, "Enter".
        {211, ""}, {234, ""}, {200, ""}, {246, ""}, {1, ""}};
    // An empty result marks each listed key that types nothing.
    for (const auto& [id, text] : keys) EXPECT_EQ(TECLADO_KEY(id), QString::fromUtf8(text)) << id;
}

TEST_F(ShellAppTest, TheKeyboardTypesIntoTheLastFocusedBoxAndNeverShowsAPassword) {
    logIn("MGARCIA", "clave1");
    // The login hands the splash image and its 7000 ms to the front end.
    EXPECT_EQ(fe.splash, "LOGO32.BMP");  // shown after the login, closed by the main window
    EXPECT_EQ(fe.splashMs, 7000);
    QStringList printed;
    auto withKeys = [&](const QString& script, const std::function<void()>& action) {
        printed.clear();
        shown.clear();
        ScriptRunner runner(script.split(u'\n'), [&](const QString& l) { printed << l; });
        fe.setScript(&runner);
        action();
        fe.setScript(nullptr);
        // Every script must run without errors, so a missing dialog or control shows up here.
        EXPECT_EQ(runner.errors(), 0);
    };
    // "Acceso a Compañía": the name box lends its text; "Esc" writes nothing back.
    withKeys("focus 500\npress 201\nshow 501\npress 211\npress 211\nshow 501\npress 2\nshow 500\npress 2",
             [&] { EXPECT_FALSE(shell->CHANGE_NEGOCIO("02")); });
    // Two presses of 211 take MGARCIA to MGARC, yet box 500 still holds MGARCIA after leaving.
    EXPECT_EQ(printed, (QStringList{"501 = MGARCIA", "501 = MGARC", "500 = MGARCIA"}));
    // The password box lends nothing, the keys typed stay hidden, and "Enter" hands them over.
    withKeys("press 201\nshow 501\npress 237\npress 232\npress 224\npress 238\npress 214\npress 203\nshow 501\n"
             "press 1\nshow 501\npress 1",
             [&] { EXPECT_TRUE(shell->CHANGE_NEGOCIO("02")); });
    // The six keys typed show as six stars, both before and after the first press of 1.
    EXPECT_EQ(printed, (QStringList{"501 = ", "501 = ******", "501 = ******"}));
    EXPECT_EQ(Session::current().XU_COMP, "02");
    // With no box or grid left to type into, "Enter" writes nowhere.
    EXPECT_EQ(fe.lastFocus().form, nullptr);
    // TECLADO2 returns IDCANCEL when its text has no box or grid to go to.
    withKeys("show 501\npress 212\npress 1", [&] { EXPECT_EQ(TECLADO2(), IDCANCEL); });
    EXPECT_EQ(printed, QStringList{"501 = "});
}

TEST_F(ShellAppTest, TheCashDeskButtonsSayTheirScreenIsMissingOnlyToWhoHasItsRight) {
    logIn("MGARCIA", "clave1");  // without option 5693
    shown.clear();
    // Without the option's right, CAJAS shows nothing at all.
    shell->CAJAS(1);
    EXPECT_TRUE(shown.isEmpty());
    logIn("SUPERVISOR", "super1");
    shown.clear();
    // The script is empty, yet each of the two buttons still shows its missing-screen notice.
    withScript("", [&] {
        shell->CAJAS(1);
        shell->CAJAS(2);
    });
    const QString missing =
        "Información: La pantalla TCAJAS2 (\"Apertura/Cierre de Cajas\") no está disponible en esta versión del sistema.";
    EXPECT_EQ(shown, (QStringList{missing, missing}));
}

}  // namespace

namespace {

TEST_F(ShellAppTest, TheKeyboardSearchesTheGridThatHadTheFocus) {
    registerShellScreens();
    logIn("SUPERVISOR", "super1");
    QStringList printed;
    auto run = [&](const QString& script, const std::function<void()>& action = {}) {
        ScriptRunner runner(script.split(u'\n'), [&](const QString& l) { printed << l; });
        fe.setScript(&runner);
        if (action)
            action();
        else
            runner.runAll();
        fe.setScript(nullptr);
        EXPECT_EQ(runner.errors(), 0);
    };
    // Users by login name: MGARCIA, PLOPEZ, SUPERVISOR.
    run("open USUARIOS\nfocus 700");
    // Box 700 is the users grid. 221 types P, then 232 and Enter make TECLADO2 return IDOK and
    // move the grid to the row found.
    run("show 501\npress 221\npress 232\npress 1", [] { EXPECT_EQ(TECLADO2(), IDOK); });
    run("rows 700 3");
    // The grid's last search is where the keyboard starts the next time.
    run("show 501\npress 2", [] { EXPECT_EQ(TECLADO2(), IDCANCEL); });
    // Five lines: the empty box, three lines from the rows command, and the box text of the second
    // keyboard.
    ASSERT_EQ(printed.size(), 5) << printed.join(u'|').toStdString();
    EXPECT_EQ(printed[0], "501 = ");
    // The heading, then the rows from the one found: PLOPEZ is the current row.
    EXPECT_TRUE(printed[2].startsWith(">") && printed[2].contains("| PLOPEZ |")) << printed[2].toStdString();
    // The second keyboard opens with the last search's text, PL, and pressing 2 leaves it with
    // IDCANCEL.
    EXPECT_EQ(printed[4], "501 = PL");
    closeAllScreens();
}

}  // namespace
