// The log viewers and the server screens, driven through the script runner.

#include "Headless.h"
#include "Installation.h"
#include "LogViewers.h"
#include "PgConnection.h"
#include "Screens.h"
#include "Script.h"
#include "Setup.h"
#include "Shell.h"
#include "ShellScreens.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Each test gets a fresh installation. Every message is collected into `shown` as "title: text",
// and the shell screens are registered so scripts can open them by number or by name.
class LogViewersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>();
        initInstallation(inst->session(), FirstUnit{}, "super1");
        inst->session().setUi(&fe);
        fe.onMessage = [this](const QString& title, const QString& text) { shown << title + ": " + text; };
        registerShellScreens();
    }
    void TearDown() override {
        closeAllScreens();
        fe.setScript(nullptr);
        inst->session().setUi(nullptr);
    }
    // Each script is prefixed with a sign-in as SUP, so every screen opens with a session.
    // `errors` keeps the runner's error count for the last script, and `shown` is emptied at the
    // start of each run.
    QStringList run(const QString& script) {
        shown.clear();
        QStringList printed;
        ScriptRunner r(("login 01 SUP\n" + script).split(u'\n'), [&](const QString& l) { printed << l; });
        fe.setScript(&r);
        r.runAll();
        fe.setScript(nullptr);
        errors = r.errors();
        return printed;
    }
    // ASSERT_TRUE inside a void helper returns only from the helper, so the calling test goes on
    // even if adding the row fails.
    void addError(const QString& hora, const QString& text, const QString& detail) {
        TableRef t(nullptr, "ERROR");
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("FECHA", XDATE());  // recent: the view's own opening must not reuse them
        t->FieldPut("HORA", hora);
        t->FieldPut("DESCRIP", text);
        t->FieldPut("DETALLE", detail);
        t->FieldPut("USUARIO", QStringLiteral("SUP"));
        UNLOCK_NEW_REC(t.get());
    }

    std::unique_ptr<TestInstallation> inst;
    HeadlessFrontEnd fe;
    QStringList shown;
    int errors = 0;
};

TEST_F(LogViewersTest, TheErrorLogShowsTheCurrentRowsDetailsAndIsClearedOnlyAfterOk) {
    addError("09:00:00", "Error BASE/1003  x: A", "detalle uno");
    addError("10:00:00", "Error BASE/1004  y: B", "detalle dos");
    // "show 501" prints the current row's detail. "grid 700 down" moves to the second row, so the
    // second show prints its detail. "press 2589" asks whether to clear the log, and "answer
    // Cancel" leaves both rows in place.
    QStringList printed = run("open 2588\nshow 501\ngrid 700 down\nshow 501\npress 2589\nanswer Cancel\npress 1");
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(printed, (QStringList{"501 = detalle uno", "501 = detalle dos"}));
    EXPECT_EQ(shown, QStringList{"Advertencia: Desea borrar el Historial de Errores?"});
    {
        TableRef t(nullptr, "ERROR");
        EXPECT_FALSE(t->Eof());
    }

    // After "answer OK" the table is emptied. "rows 700 3" prints only the grid heading, and the
    // detail field shows as empty.
    printed = run("open VIEW_ERRORS\npress 2589\nanswer OK\nrows 700 3\nshow 501\npress 1");
    EXPECT_EQ(printed.last(), "501 = ");
    EXPECT_EQ(printed.size(), 2);  // the heading, no rows
    TableRef t(nullptr, "ERROR");
    EXPECT_TRUE(t->Eof());
}

TEST_F(LogViewersTest, TheSessionLogShowsTheLastSignOfLife) {
    {
        TableRef t(nullptr, "LOG_E_S");
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("FECHA", XDATE());  // recent: the view's own opening must not reuse them
        t->FieldPut("POLL_F", QDate(2024, 5, 10));
        t->FieldPut("POLL_H", QStringLiteral("11:30:05"));
        t->FieldPut("ERR_CHECK", QStringLiteral("*"));
        UNLOCK_NEW_REC(t.get());
    }
    const QStringList printed = run("open VIEW_E_S\nshow 501\npress 1");
    EXPECT_EQ(errors, 0);
    // The field shows the poll date as day/month/two-digit year, then " / ", then the poll time.
    // ERR_CHECK and FECHA are not part of it.
    EXPECT_EQ(printed, QStringList{"501 = 10/05/24 / 11:30:05"});
    // The rollback and mail viewers open on their tables and clear nothing.
    run("open 4146\npress 1\nopen 6282\npress 1");
    EXPECT_EQ(errors, 0);
}

// On the embedded engine, opening 6361 fails with one script error and the no-server notice.
// ADS_xINFO shows the same notice without any screen being open.
TEST_F(LogViewersTest, TheServerScreensSayThereIsNoServerOnTheEmbeddedEngine) {
    run("open 6361");
    EXPECT_EQ(errors, 1);  // nothing opens
    EXPECT_EQ(shown, QStringList{"Atención: Servidor Advantage no disponible..."});
    shown.clear();
    ADS_xINFO();
    EXPECT_EQ(shown, QStringList{"Atención: Servidor Advantage no disponible..."});
}

}  // namespace

namespace {

TEST(ServerScreens, OnTheServerTheyShowItsVersionClientsTheirTablesAndEndAnotherClient) {
    KOVARIO_SKIP_WITHOUT_PG("postgresql");
    // The server engine is installed before the installation is built, so the installation's
    // tables live on PostgreSQL.
    installServerEngine();
    TestInstallation inst(QStringLiteral("postgresql"));
    initInstallation(inst.session(), FirstUnit{}, "super1");
    HeadlessFrontEnd fe;
    QStringList shown;
    inst.session().setUi(&fe);
    fe.onMessage = [&](const QString& title, const QString& text) { shown << title + ": " + text; };
    // On the server, the information call shows a single message holding the session count, server
    // version, locking scheme and record cache, separated by CRLF.
    ADS_xINFO();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Versión Advantage Database Server: Sesiones: ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("\r\nServer Versión: "));
    EXPECT_TRUE(shown[0].contains("\r\nLocking Scheme: Propietario\r\nRecord Cache: "));

    // Another workstation with USUARIOS open: its open marker on the table.
    PgConnection other(Installation::readAdsDef(inst.home())[1].trimmed());
    other.exec("SELECT pg_advisory_lock_shared(id::int4, 0) FROM kovario.tables "
               "WHERE location = 'BASES' AND name = 'USUARIOS'");

    registerShellScreens();
    QStringList printed;
    {
        // The login dialog shows the server's sessions and version.
        ShellApp shell;
        shell.prepare();
        ScriptRunner r(QStringList{"show 303", "show 304", "press 2"}, [&](const QString& l) { printed << l; });
        fe.setScript(&r);
        // "press 2" leaves the login dialog, so Login() returns false, but not before fields 303
        // and 304 have been printed.
        EXPECT_FALSE(shell.Login());
        fe.setScript(nullptr);
        ASSERT_EQ(printed.size(), 2);
        EXPECT_EQ(printed[0], "303 = Sesiones: 2");  // this session and the other workstation
        EXPECT_TRUE(printed[1].startsWith("304 = Versión: ") && printed[1].size() > 15) << printed[1].toStdString();
    }
    // Each script signs in, opens 6361 and closes it with "press 1". It requires that no script
    // line failed, so a missing control or dialog shows up here.
    auto run = [&](const QStringList& script) {
        shown.clear();
        printed.clear();
        ScriptRunner r(QStringList{"login 01 SUP", "open 6361"} + script + QStringList{"press 1"},
                       [&](const QString& l) { printed << l; });
        fe.setScript(&r);
        r.runAll();
        fe.setScript(nullptr);
        EXPECT_EQ(r.errors(), 0);
    };
    // Clients in order of connection: this session, then the other workstation.
    run({"select 501 1", "show 502", "press 201", "answer Cancel"});
    // Client 1 is the other workstation, and its only open table is USUARIOS. Answering Cancel to
    // the question leaves its connection usable.
    EXPECT_EQ(printed, QStringList{"502 = USUARIOS"});
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.value(0).startsWith("Advertencia: Desea desconectar el Usuario ")) << shown.value(0).toStdString();
    EXPECT_NO_THROW(other.exec("SELECT 1"));

    // Pressing 201 with no client selected only shows the error message.
    run({"press 201"});
    EXPECT_EQ(shown, QStringList{"Error: Debe seleccionar un Usuario de la Lista de Usuarios Activos"});
    // The session itself is never ended from here.
    run({"select 501 0", "press 201", "answer OK"});
    // The question comes first, then the failure message. The failure ends with the server's
    // reason for refusing to end its own session.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("Error: No se pudo desconectar el Usuario ")) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith("No se puede desconectar la sesión propia"));

    run({"select 501 1", "press 201", "answer OK", "select 501 1", "show 502"});
    EXPECT_EQ(shown.size(), 1);  // only the question
    // After OK the list is reloaded, so selecting index 1 finds no client and 502 is empty. The
    // other connection has been ended, so its next query throws.
    EXPECT_EQ(printed, QStringList{"502 = "});  // the list was reloaded: no second client
    EXPECT_ANY_THROW(other.exec("SELECT 1"));
    closeAllScreens();  // before the front end and the installation go
    inst.session().setUi(nullptr);
}

}  // namespace

namespace {

// The first of the two ERROR rows is deleted before optimising. Pressing 201 with no table chosen
// gives only the error message, and nothing is optimised.
TEST_F(LogViewersTest, OptimisingATableRemovesItsDeletedRecordsAndNeedsAChoice) {
    addError("09:00:00", "uno", "");
    addError("10:00:00", "dos", "");
    {
        TableRef t(nullptr, "ERROR");
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    run("open 3814\npress 201\npress 1");
    EXPECT_EQ(shown, QStringList{"Error: Debe seleccionar un archivo válido"});
    // The list index comes from TABLAS_BASES itself, so the script follows the list order instead
    // of a fixed position.
    const int index = TABLAS_BASES().indexOf("ERROR");
    ASSERT_GE(index, 0);
    const QStringList printed = run(QStringLiteral("open OPT_FILE\nselect 501 %1\npress 201\nshow 503\npress 1").arg(index));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(shown, QStringList{"Optimizado!: Listo!"});
    // The progress field shows the table name and the percentage done with two decimals.
    EXPECT_EQ(printed, QStringList{"503 = ERROR: 100.00%"});
}

TEST_F(LogViewersTest, TheSessionCanTakeTheWorkstationsDateAndTime) {
    // Ticking 1001 and leaving with "press 1" stores 1 in XFEC_HORA_LOCAL. The second run unticks
    // it but leaves with "press 2", so the stored value stays 1.
    run("open 4660\ncheck 1001 on\npress 1");
    EXPECT_EQ(DataSession::current().XFEC_HORA_LOCAL, 1);
    run("open FEC_HORA\nshow 1001\ncheck 1001 off\npress 2");
    EXPECT_EQ(DataSession::current().XFEC_HORA_LOCAL, 1);  // cancelled
}

}  // namespace

namespace {

TEST_F(LogViewersTest, TheUsageViewListsWhoOpenedTheOptionAndItsUsers) {
    addUser("01", "MGARCIA", "María García", "MG", "clave1", false);
    const auto opening = [](const QString& unit, int id, const QString& user, const QString& hora) {
        TableRef t(nullptr, "LOG_DIAG");
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("NEGOCIO", unit);
        t->FieldPut("ID_DIAG", id);
        t->FieldPut("USUARIO", user);
        t->FieldPut("FECHA", XDATE());  // recent: the view's own opening must not reuse them
        t->FieldPut("HORA", hora);
        UNLOCK_NEW_REC(t.get());
    };
    // Only the three openings of option 2783 in unit 01 count. The 5703 row and the unit 02 row
    // are filtered out, which is why the grid starts at 3 rows.
    opening("01", 2783, "MG", "09:00:00");
    opening("01", 2783, "SUP", "09:30:00");
    opening("01", 2783, "MG", "10:00:00");
    opening("01", 5703, "MG", "11:00:00");
    opening("02", 2783, "XX", "12:00:00");
    // The empty script still signs in as SUP, so SHOW_LOG_DIAG runs with a session.
    run("");
    SHOW_LOG_DIAG(2783);
    ASSERT_EQ(openScreens().size(), 1u);
    Form& f = *openScreens().front()->form();
    EXPECT_EQ(f.listCount(501), 3);
    // User entries show four spaces, the abbreviation and the full name from USUARIOS. Index 0
    // holds something other than a user, and choosing it brings back all three openings.
    EXPECT_EQ(f.listEntry(501, 1), "    MG María García");
    EXPECT_EQ(f.listEntry(501, 2), "    SUP Supervisor del Sistema");
    // The grid shows the option's openings in this unit, then those of the chosen user.
    ASSERT_NE(f.grid(700), nullptr);
    EXPECT_EQ(f.grid(700)->visibleRows(10).size(), 3u);
    f.setListIndex(501, 1);
    f.press(501);
    // Choosing MG (index 1) and pressing the list narrows the grid to MG's two openings of the
    // option.
    EXPECT_EQ(f.grid(700)->visibleRows(10).size(), 2u);
    f.setListIndex(501, 0);
    f.press(501);
    EXPECT_EQ(f.grid(700)->visibleRows(10).size(), 3u);
}

}  // namespace
