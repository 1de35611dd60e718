// The desktop as staff use it: a maximised grid fills its rows at once and
// sizes its columns, a supervisor's right click on a grid row gets the grid's
// own menu, the calendar speaks Spanish, the "Ventanas" menu lists the windows.

#include "Browse.h"
#include "CatalogScreen.h"
#include "DialogTemplate.h"
#include "GridView.h"
#include "Installation.h"
#include "MainWindow.h"
#include "QtFrontEnd.h"
#include "Screens.h"
#include "Session.h"
#include "Setup.h"
#include "SignedInDesktop.h"
#include "TableLayer.h"
#include "WDIAG.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kovario;

namespace {

class Desktop : public SignedInDesktop {
  protected:
    void SetUp() override {
        SignedInDesktop::SetUp();
        loginAsSupervisor();
    }
    void addData() override {
        TableRef t(nullptr, "PROD_TS");
        Transaction tx;
        for (int i = 0; i < 300; ++i) {
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", "01");
            t->FieldPut("CODIGO", QString::number(1000 + i));
            t->FieldPut("DESCRIP", QStringLiteral("Producto %1").arg(i));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    GridView* openProducts() {
        WDIAG* s = OPEN_SCREEN(QStringLiteral("PROD_TS"), QStringLiteral("01"));
        if (!s) return nullptr;
        QApplication::processEvents();
        return window->mdi()->findChild<GridView*>(QStringLiteral("700"));
    }
};

}  // namespace

TEST_F(Desktop, AMaximisedGridFillsItsRowsAtOnceWithSizedColumns) {
    GridView* grid = openProducts();
    ASSERT_NE(grid, nullptr);
    QTableWidget* table = grid->table();
    const int before = table->rowCount();
    EXPECT_GE(before, 5);
    QMdiSubWindow* sub = lastSub(window->mdi());
    ASSERT_NE(sub, nullptr);
    sub->showMaximized();
    // Every row that fits is there as soon as the window has its new size.
    const int fit = table->viewport()->height() / table->verticalHeader()->defaultSectionSize();
    EXPECT_GT(table->rowCount(), before);
    EXPECT_EQ(table->rowCount(), std::max(1, fit));
    // One line per row; the last column takes what is left; the code column
    // no wider than its values and heading need.
    EXPECT_LE(table->verticalHeader()->defaultSectionSize(), table->fontMetrics().height() + 8);
    EXPECT_TRUE(table->horizontalHeader()->stretchLastSection());
    const int last = table->columnCount() - 1;
    EXPECT_GT(table->columnWidth(last), table->columnWidth(last - 1));
    // Padded codes and descriptions show without their trailing blanks, so
    // none is cut to "…" by its padding.
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* item = table->item(0, c);
        if (!item || item->text().isEmpty()) continue;
        EXPECT_FALSE(item->text().endsWith(u' ')) << c;
        EXPECT_LE(table->fontMetrics().horizontalAdvance(item->text()) + 8, table->columnWidth(c))
            << item->text().toStdString();
    }
}

TEST_F(Desktop, ASupervisorsRightClickOnAGridRowOpensItsContextMenu) {
    ASSERT_EQ(Session::current().XSUPERACCESS, 1);
    // A menu item was highlighted before (the usage view's trigger on a menu).
    QMenu* first = window->menuBar()->actions().front()->menu();
    ASSERT_NE(first, nullptr);
    for (QAction* a : first->actions())
        if (a->data().toInt() > 0) {
            first->setActiveAction(a);
            emit first->hovered(a);
            break;
        }
    GridView* grid = openProducts();
    ASSERT_NE(grid, nullptr);
    QWidget* viewport = grid->table()->viewport();
    const QPoint at(20, grid->table()->verticalHeader()->defaultSectionSize() + 4);
    QStringList entries;
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) entries << a->text();
            menu->close();
        }
    });
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &menuEvent);
    QApplication::processEvents();
    EXPECT_TRUE(entries.contains(QStringLiteral("Imprimir Listado")) ||
                entries.contains(QStringLiteral("Buscar Dato...")))
        << entries.join(u',').toStdString();
    // Only the products' window: no usage view opened.
    EXPECT_EQ(openScreens().size(), 1u);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == QStringLiteral("LOG_DIAG"));
}

TEST_F(Desktop, TheCalendarSpeaksSpanish) {
    QString month, monday;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* cal = w->findChild<QCalendarWidget*>(); cal && w->isVisible()) {
                if (auto* b =
                        cal->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton")))
                    month = b->text();
                if (auto* v =
                        cal->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
                    // Row 0 holds the day names; the week starts on Sunday.
                    monday = v->model()->data(v->model()->index(0, 2)).toString();
                }
            }
        fe.answerCalendar(QDate(2024, 2, 12), 0);
    });
    const auto chosen = fe.pickDate(QDate(2024, 2, 12));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(month, QStringLiteral("febrero"));
    EXPECT_EQ(monday, QStringLiteral("lun"));
}

TEST_F(Desktop, TheWindowsMenuListsTheOpenWindows) {
    ASSERT_NE(openProducts(), nullptr);
    QMenu* windows = window->menuBar()->findChild<QMenu*>(QStringLiteral("Ventanas"));
    ASSERT_NE(windows, nullptr);
    emit windows->aboutToShow();
    QStringList texts;
    for (QAction* a : windows->actions()) texts << a->text();
    const QString caption = lastSub(window->mdi())->windowTitle();
    EXPECT_TRUE(texts.contains(QStringLiteral("&1 ") + caption)) << texts.join(u',').toStdString();
}

namespace {

// The code shown in the grid's current row.
QString currentCode(GridView* grid) {
    QTableWidget* t = grid->table();
    const auto rows = t->selectionModel()->selectedRows(1);
    return rows.isEmpty() ? QString() : t->item(rows.front().row(), 1)->text().trimmed();
}

QScrollBar* rowBar(GridView* grid) {
    return grid->findChild<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

TEST_F(Desktop, TheScrollBarShowsWhereTheRowLiesAndADragJumpsThere) {
    GridView* grid = openProducts();
    ASSERT_NE(grid, nullptr);
    QScrollBar* bar = rowBar(grid);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), bar->minimum());
    EXPECT_EQ(currentCode(grid), QStringLiteral("1000"));
    // Dragged to the middle and let go: the row near the middle of the codes
    // is current, at the window's top, and the bar stays about there.
    bar->setSliderDown(true);
    bar->setSliderPosition((bar->minimum() + bar->maximum()) / 2);
    bar->setSliderDown(false);
    const int code = currentCode(grid).toInt();
    EXPECT_NEAR(code, 1150, 5);
    EXPECT_EQ(grid->table()->selectionModel()->selectedRows().front().row(), 0);
    EXPECT_NEAR(bar->value(), (bar->minimum() + bar->maximum()) / 2, bar->maximum() / 50);
    // Its arrows move one row; its ends are the first and the last rows.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(currentCode(grid).toInt(), code + 1);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(currentCode(grid), QStringLiteral("1299"));
    EXPECT_EQ(bar->value(), bar->maximum());
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(currentCode(grid), QStringLiteral("1298"));
    grid->typeKey(Qt::Key_Home, QString());
    EXPECT_EQ(bar->value(), bar->minimum());
}

TEST_F(Desktop, ARowWhoseCodeChangedStaysCurrentAndVisible) {
    // New codes that sort after the rows, before them, and among them.
    for (const char* newCode : {"9000", "0001", "1100X"}) {
        SCOPED_TRACE(newCode);
        GridView* grid = openProducts();
        ASSERT_NE(grid, nullptr);
        for (int i = 0; i < 4; ++i) grid->typeKey(Qt::Key_Down, QString());
        const QString before = currentCode(grid);
        const long long recno = grid->browse()->currentRecno();
        onDialog(QStringLiteral("MODIPROD_TS"), [&](Form& f) {
            f.setText(500, QString::fromLatin1(newCode));
            f.press(IDOK);
        });
        grid->typeKey(Qt::Key_Return, QString());  // the grid's main operation: "Modificar"
        QApplication::processEvents();
        EXPECT_EQ(grid->browse()->currentRecno(), recno);
        EXPECT_EQ(currentCode(grid), QString::fromLatin1(newCode));
        // Back to the old code for the next case.
        onDialog(QStringLiteral("MODIPROD_TS"), [&](Form& f) {
            f.setText(500, before);
            f.press(IDOK);
        });
        grid->typeKey(Qt::Key_Return, QString());
        QApplication::processEvents();
        EXPECT_EQ(currentCode(grid), before);
        closeAllScreens();
    }
}

TEST_F(Desktop, AWindowsMnemonicWinsOverTheMenuBarsWhileItHasTheFocus) {
    // "&Archivo" on the menu bar and "&Aplicar" on the window share Alt+A.
    ASSERT_TRUE(window->menuBar()->actions().front()->text().startsWith(QStringLiteral("&A")));
    const auto t =
        parseDialogTemplate(QStringLiteral("PRUEBA_ALT"),
                            QStringLiteral("caption \"Prueba\"\n"
                                           "label \"Código:\"\nedit 500 width=10\n"
                                           "button 300 \"&Aplicar\"\nbutton 2 \"Salir\"\n"));
    ASSERT_TRUE(t.has_value());
    struct Pressed : FormHandler {
        int id = 0;
        bool command(Form&, int which) override {
            id = which;
            return true;
        }
    } handler;
    auto form = fe.openWindow(*t, handler);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    auto* edit = lastSub(window->mdi())->findChild<QLineEdit*>(QStringLiteral("500"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit)
        << (QApplication::activeWindow() ? "active" : "no active window");
    QTest::keyClick(edit, Qt::Key_A, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(handler.id, 300);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);  // no menu opened
    // With the focus outside any window the menu bar keeps its letter.
    handler.id = 0;
    window->menuBar()->setFocus();
    QTest::keyClick(window->menuBar(), Qt::Key_A, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(handler.id, 0);
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    form.reset();
}
