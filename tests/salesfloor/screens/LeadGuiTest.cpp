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
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::addLeadLists;

namespace {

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

struct Outcome {
    QStringList printed;
    QString lead;
    int errors = 0;
};

template <class FE>
Outcome runOn(const QString& script) {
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
    for (t->GoTop(); !t->Eof(); t->Skip()) o.lead += t->Str("NUMERO") + "|" + t->Str("NOMBRE_C") + "|" + t->Str("FUENTE");
    session->setUi(nullptr);
    return o;
}

}  // namespace

TEST(QtLeads, RegistrationGivesTheSameResultAsHeadless) {
    const QString script = QString::fromUtf8(kScenario);
    const Outcome qt = runOn<QtFrontEnd>(script);
    const Outcome headless = runOn<HeadlessFrontEnd>(script);
    const std::string shown = qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.errors, 0) << shown;
    EXPECT_EQ(qt.printed, headless.printed) << shown;
    EXPECT_TRUE(qt.printed.contains("511 = Registros encontrados: 0")) << shown;
    EXPECT_TRUE(qt.printed.contains("540 = F1")) << shown;
    EXPECT_TRUE(qt.printed.contains("511 = Registros encontrados: 1")) << shown;
    EXPECT_EQ(qt.lead, "L0001|Mora  Ana|F1");
    EXPECT_EQ(qt.lead, headless.lead);
}
