// The lead registration under the Qt front end with real widgets
// (QT_QPA_PLATFORM=offscreen): the same transcript and lead as headless.

#include "AllTables.h"
#include "Headless.h"
#include "Installation.h"
#include "LeadFixture.h"
#include "PasswordHash.h"
#include "QtFrontEnd.h"
#include "QtScript.h"
#include "SalesFloorScreens.h"
#include "Screens.h"
#include "Script.h"
#include "ScriptOnFrontEnd.h"
#include "Setup.h"
#include "TableLayer.h"
#include "TestRecords.h"
#include "Text.h"
#include "TxtSearch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::addLeadLists;

namespace {

// The script searches for "mora" and shows count 511, then opens a new lead with 207 and fills
// name, surname and phone. It picks the first entry of lists 601, 602 and 611, shows 540, saves
// with 1, and repeats the search so that 511 counts the saved lead.
const char* kScenario = R"(
login 01 SUP
open CHK_NOMB
set 501 mora
press 1
show 511
press 207
set 501 Ana
set 502 Mora
set 512 8888-2222
select 601 0
select 602 0
select 611 0
show 540
press 1
set 501 mora
press 1
rows 700
show 511
)";

// What one run leaves behind: the printed transcript, every ENC_LEAD row flattened into one
// string, and the error count returned by runScriptOn.
struct Outcome {
    QStringList printed;
    QString lead;
    int errors = 0;
};

// Each run builds a fresh installation in its own temporary directory, so the Qt run and the
// headless run start from identical data. The front end is attached only after the installation,
// text search and lead lists exist, and the screens are registered after that.
template <class FE>
Outcome runOn(const QString& script) {
    // Declared first, so the session and front end are destroyed before the directory is removed.
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    START_TXT_SEARCH(*session);
    addLeadLists();
    FE fe;
    session->setUi(&fe);
    registerSalesFloorScreens();
    Outcome o;
    o.errors = test::runScriptOn(fe, script, o.printed);
    TableRef t(nullptr, "ENC_LEAD");
    // Rows are joined with no separator between them, so the expected single lead reads exactly
    // "L0001|Mora  Ana|F1".
    for (t->GoTop(); !t->Eof(); t->Skip()) o.lead += t->Str("NUMERO") + "|" + t->Str("NOMBRE_C") + "|" + t->Str("FUENTE");
    // Detaches the front end while fe still exists; fe and then session are destroyed when the
    // function returns.
    session->setUi(nullptr);
    return o;
}

}  // namespace

TEST(QtLeads, RegistrationGivesTheSameResultAsHeadless) {
    const QString script = QString::fromUtf8(kScenario);
    const Outcome qt = runOn<QtFrontEnd>(script);
    // The headless run gets its own installation, so its record is compared against an independent
    // result and not against the Qt run's data.
    const Outcome headless = runOn<HeadlessFrontEnd>(script);
    const std::string shown = qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.errors, 0) << shown;
    EXPECT_EQ(qt.printed, headless.printed) << shown;
    // The first search, before saving, finds nothing; after the save the same search counts 1.
    EXPECT_TRUE(qt.printed.contains("511 = Registros encontrados: 0")) << shown;
    EXPECT_TRUE(qt.printed.contains("540 = F1")) << shown;
    EXPECT_TRUE(qt.printed.contains("511 = Registros encontrados: 1")) << shown;
    // NOMBRE_C holds the surname, two spaces, then the name.
    EXPECT_EQ(qt.lead, "L0001|Mora  Ana|F1");
    EXPECT_EQ(qt.lead, headless.lead);
}

namespace {

// A new lead's screen opened from the registration, with its fields filled as
// the script does; the lead's window is left open.
struct OpenLead {
    QTemporaryDir dir;
    std::unique_ptr<DataSession> session;
    QtFrontEnd fe;
    QStringList messages;
    QWidget* window = nullptr;

    // Uses the same setup as runOn, but the script stops before saving, so the lead's window stays
    // open. The lines go to a ScriptRunner whose print callback discards output, and runScriptInQt
    // plays them on the Qt front end.
    OpenLead() {
        session = Installation::open(dir.path());
        initInstallation(*session, FirstUnit{}, "clave123");
        START_TXT_SEARCH(*session);
        addLeadLists();
        session->setUi(&fe);
        registerSalesFloorScreens();
        // Keeps only the text of each message box; the first argument is ignored.
        fe.onMessage = [this](const QString&, const QString& text) { messages << text; };
        ScriptRunner runner(QString("login 01 SUP\nopen CHK_NOMB\nset 501 mora\npress 1\npress 207\n"
                                    "set 501 Ana\nset 502 Mora\nset 512 8888-2222\nselect 601 0\nselect 602 0\n"
                                    "select 611 0\n")
                                .split(u'\n'),
                            [](const QString&) {});
        runScriptInQt(fe, runner);
        // If no visible widget named XED_LEAD exists, window stays null, and every test asserts
        // against that first.
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == "XED_LEAD" && w->isVisible()) window = w;
    }
    // setUi(nullptr) must come before the members are destroyed: fe is declared after session, so
    // fe is destroyed first.
    ~OpenLead() {
        closeAllScreens();
        session->setUi(nullptr);
    }
    // Counts every ENC_LEAD row by walking the table from the top.
    int leads() {
        TableRef t(nullptr, "ENC_LEAD");
        int n = 0;
        for (t->GoTop(); !t->Eof(); t->Skip()) ++n;
        return n;
    }
    // Answers the next message box with `button`.
    void answerNext(int button) {
        // The function is kept in a shared_ptr that it captures itself, so it can reschedule
        // copies of itself. Every 5 ms it checks for an open message box and answers the first one
        // it sees. Because the first check is queued with delay 0, it only runs once an event loop
        // spins, such as the loop of the box opened by the next call.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, button, poll] {
            if (fe.messageOpen())
                fe.answerMessage(button);
            else
                QTimer::singleShot(5, *poll);
        };
        QTimer::singleShot(0, *poll);
    }
};

// Sends only a KeyPress, with no release, and delivers it synchronously to w.
void key(QWidget* w, int k, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

}  // namespace

// Return in a line edit triggers the window's default button, which saves the lead.
TEST(QtLeads, EnterInAFieldSavesTheLeadAsItsDefaultButton) {
    OpenLead lead;
    ASSERT_NE(lead.window, nullptr);
    auto* name = lead.window->findChild<QLineEdit*>("502");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(lead.leads(), 0);
    key(name, Qt::Key_Return);
    // Lets any queued work finish before the table is counted.
    QApplication::processEvents();
    EXPECT_EQ(lead.leads(), 1) << lead.messages.join(u'\n').toStdString();
}

TEST(QtLeads, ClosingAnEditedLeadAsksFirst) {
    OpenLead lead;
    ASSERT_NE(lead.window, nullptr);
    auto* name = lead.window->findChild<QLineEdit*>("501");
    ASSERT_NE(name, nullptr);
    // The typed key marks the lead as edited, which is what makes closing ask first.
    key(name, Qt::Key_A, "a");  // the user types
    // Closes the enclosing frame when the lead window has a parent, otherwise the window itself.
    QWidget* frame = lead.window->parentWidget() ? lead.window->parentWidget() : lead.window;
    // The answer must be scheduled before close(), because the question is asked while close()
    // runs.
    lead.answerNext(IDNO);
    frame->close();
    ASSERT_TRUE(lead.messages.contains(QString::fromUtf8("¿Desea salir sin grabar los cambios?")))
        << lead.messages.join(u'\n').toStdString();
    // Answering IDNO cancels the close, so the window stays visible.
    EXPECT_TRUE(lead.window->isVisible());
    // Answering IDYES leaves without saving.
    lead.answerNext(IDYES);
    lead.messages.clear();
    frame->close();
    QApplication::processEvents();
    // The only message is the question itself; no lead is stored.
    EXPECT_EQ(lead.messages.size(), 1);
    EXPECT_EQ(lead.leads(), 0);
}
