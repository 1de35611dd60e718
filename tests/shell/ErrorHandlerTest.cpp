// The error handler: what it absorbs, the texts it builds, and the window's
// three ways out with what each leaves in ERROR, LOG_E_S, LOG_ROLL and E_MSGS.

#include "ErrorHandler.h"
#include "Headless.h"
#include "Screens.h"
#include "Script.h"
#include "Setup.h"
#include "Shell.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

ErrorInfo openFailure() {
    ErrorInfo e;
    e.genCode = 21;
    e.osCode = 2;
    e.subCode = 1001;
    e.subsystem = "DBFCDX";
    e.description = "Open error";
    e.fileName = "BASES/CONTRATO";
    e.operation = "USE";
    e.callers = {{"OPEN_TABLE", 12}, {"(b)INIT", 0}, {"CONTRATOS:ABRIRBASES", 340}};
    return e;
}

TEST(ErrorClassification, DivisionByZeroAndServerSubcodesYieldZeroSharingAndAppendFailuresAreSoft) {
    struct Case {
        int gen, os, sub;
        bool canDefault;
        ErrorClass expected;
    };
    // Classification depends on the flags as well as the codes. For example, 21/32/1001 is Soft
    // only when canDefault is set, and 21/2/1001 is Shown even with canDefault. Subcode 1024 is
    // Soft only with canDefault. 1/0/6102 yields zero while 1/0/6101 is Shown with the same flag,
    // and the YieldsZero rows come out the same whether canDefault is set or not.
    const Case cases[] = {
        {5, 0, 1340, false, ErrorClass::YieldsZero},  {21, 32, 1001, true, ErrorClass::Soft},
        {21, 32, 1001, false, ErrorClass::Shown},     {21, 2, 1001, true, ErrorClass::Shown},
        {2006, 32, 0, true, ErrorClass::Soft},        {40, 0, 1024, true, ErrorClass::Soft},
        {40, 0, 1024, false, ErrorClass::Shown},      {1, 0, 6313, false, ErrorClass::YieldsZero},
        {1, 0, 6102, true, ErrorClass::YieldsZero},   {1, 0, 6101, true, ErrorClass::Shown},
    };
    for (const Case& c : cases) {
        ErrorInfo e;
        e.genCode = c.gen;
        e.osCode = c.os;
        e.subCode = c.sub;
        e.canDefault = c.canDefault;
        // The streamed gen/os/sub triple names the failing row, since the loop otherwise gives no
        // hint which case broke.
        EXPECT_EQ(classifyError(e), c.expected) << c.gen << "/" << c.os << "/" << c.sub;
    }
}

TEST(ErrorTexts, TextChainAndSessionLine) {
    ErrorInfo e = openFailure();
    EXPECT_EQ(errorText(e), "Error DBFCDX/1001  Open error: BASES/CONTRATO");
    ErrorInfo bare;
    bare.operation = "DIVIDIR";
    EXPECT_EQ(errorText(bare), "Error ???" "/???: DIVIDIR");
    // Severity 1 turns the leading word into "Warning". With the operation cleared, nothing
    // follows the codes.
    bare.severity = 1;
    bare.operation.clear();
    EXPECT_EQ(errorText(bare), "Warning ???" "/???");

    const QString chain = callChain(e);
    EXPECT_EQ(chain, "File: BASES/CONTRATO GenCode: 21 OsCode: 2\r\nCalled from OPEN_TABLE(12)\r\n"
                     "Called from CONTRATOS:ABRIRBASES(340)\r\n");
    // Traced: the text and details are joined by "|", each CRLF plus "Called from " becomes " > ",
    // and the trailing CRLF becomes a space, giving "a > F(1) ".
    EXPECT_EQ(sessionErrorText("Error X", "a\r\nCalled from F(1)\r\n"), "Error X|a > F(1) ");
}

class ErrorWindowTest : public ::testing::Test {
  protected:
    // The order matters. The DEFMAIL addresses must exist before an error is ignored, so the
    // Ignore path has a recipient to queue. The login and Ingresar must succeed so the session has
    // its LOG_E_S record (XREC_E_S), which the Ignore test reads back. Messages are swallowed, so
    // no window stops the script.
    void SetUp() override {
        Session::current().reset();
        inst = std::make_unique<TestInstallation>();
        initInstallation(inst->session(), FirstUnit{}, "super1");
        inst->session().setUi(&fe);
        fe.onMessage = [](const QString&, const QString&) {};
        {
            TableRef mail(nullptr, "DEFMAIL");
            EXPECT_TRUE(LOCK_FOR_MODIFY(mail.get()));
            mail->FieldPut("DESTINO", QStringLiteral("soporte@example.com"));
            mail->FieldPut("USERADDR", QStringLiteral("recepcion@example.com"));
            UNLOCK_FOR_MODIFY(mail.get());
        }
        shell = std::make_unique<ShellApp>();
        shell->prepare();
        ASSERT_EQ(LoginCheck().Verificar("01", "SUPERVISOR", "super1"), LoginCheck::Outcome::Accepted);
        ASSERT_TRUE(shell->Ingresar());
    }
    // Screens are closed while the shell and front end still exist. The UI is detached before the
    // installation is destroyed, and the global session is reset last.
    void TearDown() override {
        closeAllScreens();
        shell.reset();
        fe.setScript(nullptr);
        inst->session().setUi(nullptr);
        inst.reset();
        Session::current().reset();
    }
    // Handles `e` with the script driving the window; `printed` gets what it prints.
    ErrorOutcome handle(const ErrorInfo& e, const QString& script) {
        // The runner lives only for this call and is detached afterwards, so a later handle()
        // never replays stale lines. An empty script still splits into one empty line.
        ScriptRunner r(script.split(u'\n'), [this](const QString& l) { printed << l; });
        fe.setScript(&r);
        const ErrorOutcome o = ERROR_SPEC::handle(e);
        fe.setScript(nullptr);
        return o;
    }
    // Counts the records by walking from the top to Eof.
    int rows(const QString& table) {
        TableRef t(nullptr, table);
        int n = 0;
        for (t->GoTop(); !t->Eof(); t->Skip()) ++n;
        return n;
    }

    std::unique_ptr<TestInstallation> inst;
    HeadlessFrontEnd fe;
    std::unique_ptr<ShellApp> shell;
    QStringList printed;
};

TEST_F(ErrorWindowTest, AbsorbedErrorsOpenNoWindowAndLeaveNoRecord) {
    ErrorInfo zero;
    zero.genCode = 5;
    EXPECT_EQ(handle(zero, ""), ErrorOutcome::Zero);
    ErrorInfo sharing = openFailure();
    sharing.osCode = 32;
    sharing.canDefault = true;
    // The flag is cleared first, so the following check proves that the soft failure itself raised
    // it.
    ERROR_SPEC::netError() = false;
    EXPECT_EQ(handle(sharing, ""), ErrorOutcome::Default);
    EXPECT_TRUE(ERROR_SPEC::netError());
    // The table layer's wait retries an attempt that failed softly, and clears the flag.
    int attempts = 0;
    // First attempt: handle() returns Default, so the predicate is false and the wait retries.
    // Second attempt: ++attempts > 1 is already true and short-circuits, so handle() is not called
    // again. That gives attempts == 2, and the wait clears netError.
    EXPECT_TRUE(DataSession::current().waitFor(
        [&] { return ++attempts > 1 || handle(sharing, "") != ErrorOutcome::Default; },
        [] { return QStringLiteral("No se puede abrir archivo: X"); }, 0));
    EXPECT_EQ(attempts, 2);
    EXPECT_FALSE(ERROR_SPEC::netError());
    EXPECT_EQ(rows("ERROR"), 0);
    EXPECT_FALSE(shell->ended());
}

TEST_F(ErrorWindowTest, IgnoreRecordsTheErrorMarksTheSessionAndQueuesTheReport) {
    ErrorInfo e = openFailure();
    e.canDefault = true;  // no retry: "Reintentar" does nothing
    // "show 501" prints the message line. "press 201" has no effect because canRetry is unset.
    // "press 202" takes the Default way out.
    EXPECT_EQ(handle(e, "show 501\npress 201\npress 202"), ErrorOutcome::Default);
    EXPECT_EQ(printed, QStringList{"501 = Error DBFCDX/1001  Open error: BASES/CONTRATO"});
    EXPECT_FALSE(shell->ended());

    TableRef err(nullptr, "ERROR");
    ASSERT_FALSE(err->Eof());
    EXPECT_EQ(err->Str("DESCRIP").trimmed(), "Error DBFCDX/1001  Open error: BASES/CONTRATO");
    const QString details = err->Str("DETALLE");
    // The detail begins with a module and date header and carries a workstation-user line. After
    // the error text it has CR CR LF, then the call chain from callChain().
    EXPECT_TRUE(details.startsWith("Módulo  : SHA\r\nFecha/H.: ")) << details.toStdString();
    EXPECT_TRUE(details.contains("\r\nV32 WinUser : "));
    EXPECT_TRUE(details.contains("Open error: BASES/CONTRATO\r\r\nFile: BASES/CONTRATO GenCode: 21 OsCode: 2\r\n"));

    TableRef log(nullptr, "LOG_E_S");
    // The session record opened at login gets the "*" mark, an exit date and the session error
    // text, which includes the call chain written with " > ".
    log->GoTo(Session::current().XREC_E_S);
    EXPECT_EQ(log->Str("ERR_CHECK"), "*");
    EXPECT_TRUE(log->Date("FECHA_SAL").isValid());
    EXPECT_TRUE(log->Str("DESC_ERR").startsWith("Error DBFCDX/1001  Open error: BASES/CONTRATO|Módulo  : SHA "));
    EXPECT_TRUE(log->Str("DESC_ERR").contains("> OPEN_TABLE(12)"));

    TableRef mails(nullptr, "E_MSGS");
    // Exactly one report is queued: it is not sent, marked ready, and its body is the very detail
    // stored in ERROR.
    ASSERT_FALSE(mails->Eof());
    EXPECT_EQ(mails->Str("TO_USER").trimmed(), "soporte@example.com");
    EXPECT_EQ(mails->Str("SUBJECT").trimmed(), "Error: KOVARIO");
    EXPECT_EQ(mails->Str("USERADDR").trimmed(), "recepcion@example.com");
    EXPECT_EQ(mails->Num("ENVIADO").toLongLong(), 0);
    EXPECT_EQ(mails->Num("LISTO").toLongLong(), 1);
    EXPECT_EQ(mails->Str("BODY"), details);
}

TEST_F(ErrorWindowTest, SalirEndsTheProgramWithExitCodeOne) {
    ErrorInfo e = openFailure();
    e.canRetry = e.canDefault = true;
    // "press 1" ends the shell with exit code 1, and handle() reports Exit.
    EXPECT_EQ(handle(e, "press 1"), ErrorOutcome::Exit);
    EXPECT_TRUE(shell->ended());
    EXPECT_EQ(shell->exitCode(), 1);
    // Closing the window is the same as "Salir".
    EXPECT_EQ(handle(e, ""), ErrorOutcome::Exit);
    // Both calls record the error, including the window closed by the empty script, so ERROR holds
    // two rows.
    EXPECT_EQ(rows("ERROR"), 2);
}

TEST_F(ErrorWindowTest, AnOpenTransactionIsRolledBackFirstAndTheFailedSaveIsAbandoned) {
    ErrorInfo e = openFailure();
    e.canRetry = true;
    {
        // The new SUBBASES row is written inside the transaction. After "press 201" returns
        // Abandon and the scope closes, the row is gone. LOG_ROLL then holds one entry whose
        // MOTIVO is the error text.
        Transaction tx;
        TableRef sub(nullptr, "SUBBASES");
        ASSERT_TRUE(ADD_NEW_REC(sub.get()));
        sub->FieldPut("CODIGO", QStringLiteral("S1"));
        UNLOCK_NEW_REC(sub.get());
        EXPECT_EQ(handle(e, "press 201"), ErrorOutcome::Abandon);
    }
    EXPECT_EQ(rows("SUBBASES"), 0);
    TableRef roll(nullptr, "LOG_ROLL");
    ASSERT_FALSE(roll->Eof());
    EXPECT_EQ(roll->Str("MOTIVO").trimmed(), "Error DBFCDX/1001  Open error: BASES/CONTRATO");
    EXPECT_EQ(rows("LOG_ROLL"), 1);
}

TEST_F(ErrorWindowTest, AnExceptionInTheScriptRunnerReachesTheWindow) {
    // The factory throws instead of building a screen. The runner turns the exception into an
    // error with subsystem BASE and an unknown subcode. Its description is the exception's what()
    // and its operation is the script line, so the same window opens. "press 202" then leaves the
    // shell running with one ERROR row.
    REGISTER_SCREEN("FALLA_TEST", 9901, [](const QString&) -> std::unique_ptr<WDIAG> {
        throw std::runtime_error("vector::_M_range_check");
    });
    ScriptRunner r(QStringList{"open FALLA_TEST", "show 501", "press 202"},
                   [this](const QString& l) { printed << l; });
    fe.setScript(&r);
    r.runAll();
    fe.setScript(nullptr);
    ASSERT_GE(printed.size(), 2);
    EXPECT_TRUE(printed.contains("501 = Error BASE/???  vector::_M_range_check: open FALLA_TEST"));
    EXPECT_EQ(rows("ERROR"), 1);
    EXPECT_FALSE(shell->ended());
}

}  // namespace
