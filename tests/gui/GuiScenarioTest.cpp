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
#include <QTest>
#include <gtest/gtest.h>

using namespace kovario;

namespace {

// Holds what one run of a script leaves behind: the printed transcript lines, the unit and product
// pairs of ENC_LEAD read after the script has finished, and the error count that runScriptOn
// returns. The two front ends are compared field by field on these.
struct Outcome {
    QStringList printed;
    QStringList products;  // ENC_LEAD unit:PRODUCTO in record order
    int errors = 0;
};

// Appends one ENC_LEAD record with the given unit, number and product. ADD_NEW_REC comes before
// the FieldPut calls and UNLOCK_NEW_REC after them, so all three fields are written on the new
// record.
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
    // The temporary directory lives until runOn returns, so each run opens its installation in a
    // fresh, empty directory. When a second run starts, it sees none of the first run's changes.
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    // A second unit plus three leads, all on product P1. Two of them are in unit 01 (L1, L3) and
    // one is in unit 02 (L2), in that record order.
    addBusinessUnit("02", "Segunda");
    addLead("01", "L1", "P1");
    addLead("02", "L2", "P1");
    addLead("01", "L3", "P1");
    FE fe;
    // The front end is attached before the catalog screens are registered and the script runs. It
    // is detached again before fe goes out of scope, so the session is left holding no pointer to
    // it.
    session->setUi(&fe);
    registerCatalogScreens();
    Outcome o;
    o.errors = test::runScriptOn(fe, script, o.printed);
    TableRef t(nullptr, "ENC_LEAD");
    // Walks ENC_LEAD from top to bottom. Each record gives one entry such as "01:P1", so the list
    // keeps the record order.
    for (t->GoTop(); !t->Eof(); t->Skip()) o.products << t->Str("NEGOCIO") + ":" + t->Str("PRODUCTO");
    session->setUi(nullptr);
    return o;
}

}  // namespace

TEST(QtScreens, ScenarioGivesTheSameResultAsHeadless) {
    const QString script = QString::fromUtf8(test::kProductScenario);
    // Both runs use the same script, each on its own installation, so transcripts and records can
    // be compared directly.
    const Outcome qt = runOn<QtFrontEnd>(script);
    const Outcome headless = runOn<HeadlessFrontEnd>(script);
    EXPECT_EQ(qt.errors, 0) << qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.printed, headless.printed) << qt.printed.join(u'\n').toStdString();
    // Only the two unit 01 leads move to P2; the unit 02 lead keeps P1. The expected list follows
    // the record order L1, L2, L3.
    EXPECT_EQ(qt.products, (QStringList{"01:P2", "02:P1", "01:P2"}));
    EXPECT_EQ(qt.products, headless.products);
}

TEST(QtScreens, QuickSearchThroughRealKeys) {
    // Three times the script presses 5419, sets field 500 and presses 1, using 65, 71 and 80. It
    // then types 7 on grid 700, shows field 500, presses 1 and prints a row of the grid.
    const QString script = "open PROD_TS\npress 5419\nset 500 65\npress 1\npress 5419\nset 500 71\npress 1\n"
                           "press 5419\nset 500 80\npress 1\nkey 700 7\nshow 500\npress 1\nrows 700 1\n";
    const Outcome qt = runOn<QtFrontEnd>(script);
    EXPECT_EQ(qt.errors, 0) << qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.printed, runOn<HeadlessFrontEnd>(script).printed);
    // The 7 typed on the grid reaches quick search through the widget's own key handling. Field
    // 500 then reads 7, and the current row, marked with ">", is the one with 71: the only code
    // among 65, 71 and 80 that starts with 7.
    EXPECT_TRUE(qt.printed.contains("500 = 7"));
    EXPECT_TRUE(qt.printed.contains(">  | 71 | ")) << qt.printed.join(u'\n').toStdString();
}

TEST(QtScreens, GridWidgetShowsOnlyAScreenful) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    {
        TableRef t(nullptr, "PROD_TS");
        // All 500 inserts share one transaction, committed at the end of the block. The TableRef
        // and the transaction are gone before the screen opens.
        Transaction tx;
        for (int i = 0; i < 500; ++i) {
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", "01");
            // Codes run from 1000 to 1499, all four digits long, so the last record in code order
            // is 1499.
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
    // Reading the counter before and after the End key isolates the rows read because of that key.
    const long long before = screen->oB()->rowsRead();
    view->typeKey(Qt::Key_End, QString());
    const long long read = screen->oB()->rowsRead() - before;
    // Jumping to the end must not read all 500 rows. With 20 visible rows, for example, at most 40
    // reads are allowed.
    EXPECT_LE(read, 2 * view->visibleRows());
    // Column 1 of the last row shown holds the code of the last record.
    EXPECT_EQ(view->table()->item(view->table()->rowCount() - 1, 1)->text().trimmed(), "1499");
    closeAllScreens();
    session->setUi(nullptr);
}

// The in-place editor over the current cell: a typed letter opens it, Enter
// hands its text to the screen's check, Esc drops it; rows keep their colours.
TEST(QtScreens, GridCellEditorInPlace) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    for (const char* code : {"A", "B"}) {
        TableRef t(nullptr, "PROD_TS");
        ADD_NEW_REC(t.get());
        t->FieldPut("NEGOCIO", "01");
        t->FieldPut("CODIGO", code);
        UNLOCK_NEW_REC(t.get());
    }
    QtFrontEnd fe;
    session->setUi(&fe);
    registerCatalogScreens();
    auto* screen = dynamic_cast<CATALOGO*>(OPEN_SCREEN("PROD_TS", "01"));
    ASSERT_NE(screen, nullptr);
    Browse* b = screen->oB();
    QStringList seen;
    CellEditing e;
    // Only column 2 can be edited in place.
    e.columns = {2};
    // Records each column and text it is given in seen. A text containing "!" is refused by
    // returning false, and the record is left untouched. Any other text is written to DESCRIP
    // under a modify lock.
    e.accept = [&](int column, const QString& text) {
        seen << QString::number(column) + ":" + text;
        if (text.contains(u'!')) return false;
        LOCK_FOR_MODIFY(b->table());
        b->table()->FieldPut("DESCRIP", text);
        UNLOCK_FOR_MODIFY(b->table());
        return true;
    };
    b->setCellEditing(e);
    // Rows whose code starts with B take colour index 1, the pair of black text on light blue. All
    // other rows take index 0.
    b->COLOR_BLOCK([](WDBTABLE& t, int) { return t.Str("CODIGO").startsWith(u'B') ? 1 : 0; }, {{0x000000, 0xC0E0FF}});
    GridView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = w->findChild<GridView*>("700")) view = g;
    ASSERT_NE(view, nullptr);
    // The current column is set to the editable one, so the typed letter opens the editor instead
    // of being taken by the grid.
    b->setCurrentColumn(2);
    view->typeKey(Qt::Key_N, "n");
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->editor()->text(), "n");
    view->editor()->insert("uevo");
    // Return hands "nuevo" to accept, which takes it. The editor closes and the current row moves
    // from 0 to 1.
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(view->editor(), nullptr);
    EXPECT_EQ(b->currentRow(), 1);  // one row down
    // Refused: the old value stays; Esc drops an edit without asking.
    view->typeKey(Qt::Key_X, "x");
    view->editor()->insert("!");
    QTest::keyClick(view->editor(), Qt::Key_Return);
    view->typeKey(Qt::Key_Y, "y");
    QTest::keyClick(view->editor(), Qt::Key_Escape);
    EXPECT_EQ(seen, (QStringList{"2:nuevo", "2:x!"}));
    // Row 0 shows the accepted text in capitals. Row 1 stays empty and keeps its light-blue
    // background.
    EXPECT_EQ(view->table()->item(0, 2)->text().trimmed(), "NUEVO");
    EXPECT_EQ(view->table()->item(1, 2)->text().trimmed(), "");
    EXPECT_EQ(view->table()->item(1, 2)->background().color(), QColor(0xC0, 0xE0, 0xFF));
    closeAllScreens();
    session->setUi(nullptr);
}

int main(int argc, char** argv) {
    // A platform named in the environment is kept; otherwise offscreen is used. This is set before
    // the QApplication is constructed, which is when Qt chooses the platform.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installSpanish(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
