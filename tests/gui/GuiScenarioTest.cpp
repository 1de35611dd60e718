// The screens under the Qt front end with real widgets (QT_QPA_PLATFORM=offscreen):
// the same script gives the same transcript and records as headless.

#include "Application.h"
#include "AllTables.h"
#include "Browse.h"
#include "CatalogScreen.h"
#include "GridView.h"
#include "Headless.h"
#include "Installation.h"
#include "QtFrontEnd.h"
#include "QtScript.h"
#include "Scenario.h"
#include "Screens.h"
#include "Script.h"
#include "ScriptOnFrontEnd.h"
#include "Setup.h"
#include "TableLayer.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kovario;

namespace {

struct Outcome {
    QStringList printed;
    QStringList products;  // ENC_LEAD unit:PRODUCTO in record order
    int errors = 0;
};

void addLead(const char* unit, const char* number, const char* product) {
    TableRef t(nullptr, "ENC_LEAD");
    ADD_NEW_REC(t.get());
    t->FieldPut("NEGOCIO", unit);
    t->FieldPut("NUMERO", number);
    t->FieldPut("PRODUCTO", product);
    UNLOCK_NEW_REC(t.get());
}

// Runs the script on a fresh installation with the given front end.
template <class FE>
Outcome runOn(const QString& script) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    addBusinessUnit("02", "Segunda");
    addLead("01", "L1", "P1");
    addLead("02", "L2", "P1");
    addLead("01", "L3", "P1");
    FE fe;
    session->setUi(&fe);
    registerCatalogScreens();
    Outcome o;
    o.errors = test::runScriptOn(fe, script, o.printed);
    TableRef t(nullptr, "ENC_LEAD");
    for (t->GoTop(); !t->Eof(); t->Skip()) o.products << t->Str("NEGOCIO") + ":" + t->Str("PRODUCTO");
    session->setUi(nullptr);
    return o;
}

}  // namespace

TEST(QtScreens, ScenarioGivesTheSameResultAsHeadless) {
    const QString script = QString::fromUtf8(test::kProductScenario);
    const Outcome qt = runOn<QtFrontEnd>(script);
    const Outcome headless = runOn<HeadlessFrontEnd>(script);
    EXPECT_EQ(qt.errors, 0) << qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.printed, headless.printed) << qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.products, (QStringList{"01:P2", "02:P1", "01:P2"}));
    EXPECT_EQ(qt.products, headless.products);
}

TEST(QtScreens, QuickSearchThroughRealKeys) {
    const QString script = "open PROD_TS\npress 5419\nset 500 65\npress 1\npress 5419\nset 500 71\npress 1\n"
                           "press 5419\nset 500 80\npress 1\nkey 700 7\nshow 500\npress 1\nrows 700 1\n";
    const Outcome qt = runOn<QtFrontEnd>(script);
    EXPECT_EQ(qt.errors, 0) << qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.printed, runOn<HeadlessFrontEnd>(script).printed);
    EXPECT_TRUE(qt.printed.contains("500 = 7"));
    EXPECT_TRUE(qt.printed.contains(">  | 71 | ")) << qt.printed.join(u'\n').toStdString();
}

TEST(QtScreens, GridWidgetShowsOnlyAScreenful) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    {
        TableRef t(nullptr, "PROD_TS");
        Transaction tx;
        for (int i = 0; i < 500; ++i) {
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", "01");
            t->FieldPut("CODIGO", QString::number(1000 + i));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    QtFrontEnd fe;
    session->setUi(&fe);
    registerCatalogScreens();
    WDIAG* s = OPEN_SCREEN("PROD_TS", "01");
    ASSERT_NE(s, nullptr);
    s->form()->setCaption(s->form()->caption());
    auto* screen = dynamic_cast<CATALOGO*>(s);
    GridView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = w->findChild<GridView*>("700")) view = g;
    ASSERT_NE(view, nullptr);
    const long long before = screen->oB()->rowsRead();
    view->typeKey(Qt::Key_End, QString());
    const long long read = screen->oB()->rowsRead() - before;
    EXPECT_LE(read, 2 * view->visibleRows());
    EXPECT_EQ(view->table()->item(view->table()->rowCount() - 1, 1)->text().trimmed(), "1499");
    closeAllScreens();
    session->setUi(nullptr);
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installSpanish(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
