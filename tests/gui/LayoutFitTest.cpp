// Every window fits a 1366x768 screen: each dialog template opened as a screen
// window in the maximised main window, and as a modal dialog, shows all its
// buttons inside the work area without scrolling them; the real screens of
// the lead, the client and the users fit with their data.

#include "Application.h"
#include "AppointmentScreen.h"
#include "CatalogScreen.h"
#include "DialogTemplate.h"
#include "FormLayout.h"
#include "GridView.h"
#include "Installation.h"
#include "MainWindow.h"
#include "OffscreenScreen.h"
#include "QtFrontEnd.h"
#include "Screens.h"
#include "Session.h"
#include "Setup.h"
#include "ShellScreens.h"
#include "SignedInDesktop.h"
#include "TableLayer.h"
#include "WDIAG.h"

#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace kovario;

namespace {

// A handler that takes no command, returning false for each one.
struct NoOp : FormHandler {
    bool command(Form&, int) override { return false; }
};

// What is wrong with the buttons of `window` inside `area` (global
// coordinates); empty when every button shows whole and none scrolls.
QString buttonFaults(const QWidget* window, const QRect& area) {
    // Collects faults as text. The window's frame is checked against the area. Then each visible
    // push button that is not a field's own button is checked against both the area and the frame,
    // and against any scroll area it sits in. A window 800 pixels tall starting at y 0 on a
    // 768-pixel area, for example, yields "window 800x900 at 0,0"-style text.
    QStringList faults;
    // Builds the frame in global coordinates, matching the area, from the window's global origin
    // and its size.
    const QRect frame(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!area.contains(frame))
        faults << QStringLiteral("window %1x%2 at %3,%4")
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(frame.x())
                      .arg(frame.y());
    // findChildren searches the whole subtree, so buttons inside groups, tabs and scroll pages are
    // all checked.
    for (const QPushButton* b : window->findChildren<QPushButton*>()) {
        // A field's own button scrolls with its field.
        if (!b->isVisibleTo(window) || b->property("kovarioFieldButton").toBool()) continue;
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!area.contains(r) || !frame.contains(r))
            faults << QStringLiteral("button \"%1\" outside").arg(b->text());
        // Climbs from the button's parent up to the window, not including it. Each scroll area on
        // the way adds one fault, so a button two scroll areas deep is reported twice.
        for (const QWidget* p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p))
                faults << QStringLiteral("button \"%1\" scrolls").arg(b->text());
    }
    return faults.join(QStringLiteral("; "));
}

// Each test starts on a signed-in desktop as supervisor, with the shell screens registered. window
// and fe are the desktop's main window and front end.
class LayoutFit : public SignedInDesktop {
  protected:
    void SetUp() override {
        SignedInDesktop::SetUp();
        loginAsSupervisor();
    }
    void registerScreens() override { registerShellScreens(); }
    // The MDI viewport in global coordinates: the space a screen window has to fit into.
    QRect mdiRect() const {
        QWidget* v = window->mdi()->viewport();
        return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
    }
};

TEST_F(LayoutFit, EveryTemplateFitsAsAWindowAndAsADialog) {
    // The offscreen screen set up in main must give a 1366x768 work area. Otherwise every check
    // below would measure against some other size.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1366, 768));
    // Menus and bars leave the MDI area at most 700 pixels of its 768.
    ASSERT_LE(window->mdi()->viewport()->height(), 700);
    const QStringList names = dialogTemplateNames();
    // More than 100 names guards against an empty or short list, which would let the loop pass
    // with little or nothing checked.
    ASSERT_GT(names.size(), 100);
    NoOp handler;
    QStringList faults;
    for (const QString& name : names) {
        auto t = loadDialogTemplate(name);
        ASSERT_TRUE(t.has_value()) << name.toStdString();
        {
            // The block ends the form after the window has been checked and closed, before the
            // same template is opened as a dialog.
            auto form = fe.openWindow(*t, handler);
            QApplication::processEvents();
            QWidget* sub = lastSub(fe.mdiArea());
            ASSERT_NE(sub, nullptr);
            // A screen window is measured against the MDI viewport.
            if (const QString f = buttonFaults(sub, mdiRect()); !f.isEmpty())
                faults << name + " (ventana): " + f;
            form->close(IDCANCEL);
        }
        QApplication::processEvents();
        // The callback runs while the dialog is shown. It finds the visible modal top-level widget
        // named after the template, measures it against the whole screen, then closes it with
        // IDCANCEL so that runModal returns.
        fe.runModal(*t, handler, [&](Form& f) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == t->name && w->isVisible() && w->isModal())
                    if (const QString why = buttonFaults(w, screen); !why.isEmpty())
                        faults << name + " (diálogo): " + why;
            f.close(IDCANCEL);
        });
    }
    // Faults from every template are gathered before the single check, so one run lists all the
    // failing templates.
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(LayoutFit, UsersScreenShowsEveryButton) {
    WDIAG* users = OPEN_SCREEN(QStringLiteral("USUARIOS"), QStringLiteral("01"));
    ASSERT_NE(users, nullptr);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(buttonFaults(sub, mdiRect()), QString());
    // Saves a screenshot of the main window only when KOVARIO_SHOT_DIR is set.
    const QString shots = qEnvironmentVariable("KOVARIO_SHOT_DIR");
    if (!shots.isEmpty()) window->grab().save(QDir(shots).filePath(QStringLiteral("USUARIOS.png")));
}

TEST_F(LayoutFit, TheFontSettingsOpenAsWideAsTheirLongestFontAndNote) {
    // A long family name is stored as the printing font. The note and the list must both show it
    // whole.
    const QString missing = QStringLiteral("Fuente Corporativa Condensada Extra");
    {
        TableRef sys(nullptr, QStringLiteral("F_SYS"));
        sys->GoTop();
        ASSERT_FALSE(sys->Eof());
        // The settings record is locked for modification before the write and unlocked after it.
        ASSERT_TRUE(LOCK_FOR_MODIFY(sys.get()));
        sys->FieldPut("P_FONT", missing);
        sys->Unlock();
    }
    // The available fonts are filled from the font database before the screen opens.
    Session::current().XAVAILABLE_FONTS = QFontDatabase::families();
    ASSERT_NE(OPEN_SCREEN(QStringLiteral("SYS_FONT"), QStringLiteral("01")), nullptr);
    // Several rounds of events run before any size is read.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    auto* page = sub->findChild<QScrollArea*>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->horizontalScrollBar()->isVisible());
    auto* note = sub->findChild<QLabel*>(QStringLiteral("120"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().contains(missing));
    // The note is at least as wide as its size hint, so its text is not cut.
    EXPECT_GE(note->width(), note->sizeHint().width());
    auto* printFont = sub->findChild<QComboBox*>(QStringLiteral("603"));
    ASSERT_NE(printFont, nullptr);
    EXPECT_EQ(printFont->currentText(), missing);
    // The list shows the long name and is at least as wide as that name in its own font.
    EXPECT_GE(printFont->width(), printFont->fontMetrics().horizontalAdvance(missing));
    EXPECT_LE(sub->width(), fe.mdiArea()->viewport()->width());
}

TEST_F(LayoutFit, AFieldsButtonStaysBesideItsField) {
    auto t = loadDialogTemplate(QStringLiteral("XED_LEAD"));
    ASSERT_TRUE(t.has_value());
    NoOp handler;
    auto form = fe.openWindow(*t, handler);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    auto* code = sub->findChild<QWidget*>(QStringLiteral("531"));
    auto* pick = sub->findChild<QPushButton*>(QStringLiteral("230"));
    ASSERT_NE(code, nullptr);
    ASSERT_NE(pick, nullptr);
    // The field and its pick button share a parent, the row. The OK button sits in a different
    // container.
    EXPECT_EQ(pick->parentWidget(), code->parentWidget());  // one row
    auto* ok = sub->findChild<QPushButton*>(QStringLiteral("1"));
    ASSERT_NE(ok, nullptr);
    EXPECT_NE(ok->parentWidget(), pick->parentWidget());
    // The lead's personal data in titled groups.
    QStringList titles;
    for (const QGroupBox* g : sub->findChildren<QGroupBox*>()) titles << g->title();
    EXPECT_TRUE(titles.contains(QStringLiteral("Identificación")))
        << titles.join(u',').toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Contacto")));
    form->close(IDCANCEL);
}

// Builds a template in place with four buttons in different settings: beside a short box, after
// two boxes, alone on its row, and beside a list.
TEST_F(LayoutFit, ButtonsInsideTheFormKeepTheirNaturalWidth) {
    // Beside a short box, two after a box, one alone on its row, and one
    // beside a list, which stretches instead.
    const auto t = parseDialogTemplate(
        "B",
        "caption \"B\"\ngroup \"Tour\"\nlabel \"Fecha:\"\nedit 515 width=10\n"
        "button 219 \"Poner Fecha\"\nlabel \"Nombre:\"\nedit 530 width=40\nedit 531 width=15\n"
        "button 230 \"Seleccionar\"\nlabel \"Comentario:\"\nedit 550 width=80\nend\n"
        "group \"Otros\"\ncheck 600 \"Activo\"\nbutton 214 \"Otros Acompañantes\"\n"
        "label \"Ocupación:\"\nedit 536 width=4\ncombo 607\nbutton 215 \"Buscar\"\nend\n"
        "button 1 \"Aceptar\"\n");
    ASSERT_TRUE(t.has_value());
    NoOp handler;
    auto form = fe.openWindow(*t, handler);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    // Resizing to the whole viewport gives spare width. The buttons must not take it (at most 2
    // pixels over their hint), while the list at 607 does.
    sub->resize(fe.mdiArea()->viewport()->size());  // room to stretch into
    QApplication::processEvents();
    for (const char* id : {"219", "230", "214", "215"}) {
        auto* b = sub->findChild<QPushButton*>(id);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_LE(b->width(), b->sizeHint().width() + 2) << id;
    }
    // Left-aligned beside its field, not pushed to the row's end.
    auto* date = sub->findChild<QWidget*>("515");
    auto* put = sub->findChild<QPushButton*>("219");
    // The gap from the right edge of the date box to the left edge of its button stays under 20
    // pixels.
    EXPECT_LT(put->mapTo(sub, QPoint()).x() - date->mapTo(sub, QPoint(date->width(), 0)).x(), 20);
    auto* list = sub->findChild<QComboBox*>("607");
    // The list stretches beyond a third of the window's width.
    EXPECT_GT(list->width(), sub->width() / 3);
    form->close(IDCANCEL);
}

TEST_F(LayoutFit, AGroupTitlesItsFieldsAndAnUnclosedOneIsRefused) {
    QString error;
    const auto t = parseDialogTemplate(
        "G", "caption \"G\"\ngroup \"Datos\"\nlabel \"A:\"\nedit 500\nend\nbutton 1 \"Aceptar\"\n",
        &error);
    ASSERT_TRUE(t.has_value()) << error.toStdString();
    ASSERT_EQ(t->groups, std::vector<QString>{"Datos"});
    // Group numbers start at 1 in the order the groups appear; 0 means outside any group.
    EXPECT_EQ(t->control(500)->group, 1);
    EXPECT_EQ(t->control(1)->group, 0);
    struct Bad {
        const char* text;
        const char* error;
    };
    // Each malformed text is refused with the file name, the line and the reason. In all four
    // cases the reported line is 2: the unclosed group's opening line, the stray end, the inner
    // group, and the unknown control.
    for (const Bad& b :
         {Bad{"caption \"G\"\ngroup \"Datos\"\nedit 500\n", "G.dlg, línea 2: grupo sin cerrar"},
          Bad{"edit 500\nend\n", "G.dlg, línea 2: end sin group"},
          Bad{"group \"A\"\ngroup \"B\"\n", "G.dlg, línea 2: grupo dentro de otro grupo"},
          Bad{"caption \"G\"\nslider 5\n", "G.dlg, línea 2: control desconocido: slider"}}) {
        QString why;
        EXPECT_FALSE(parseDialogTemplate("G", b.text, &why).has_value()) << b.text;
        EXPECT_EQ(why, QString::fromUtf8(b.error));
    }
    NoOp handler;
    auto form = fe.openWindow(*t, handler);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    // The group shows as a QGroupBox titled with its name, and it holds field 500.
    auto* box = sub->findChild<QGroupBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "Datos");
    EXPECT_NE(box->findChild<QWidget*>("500"), nullptr);
}

TEST_F(LayoutFit, BesideIsOnlyForGridsAndTheUplistQueryTitlesItsRightGridFromAbove) {
    QString why;
    // beside is refused on anything that is not a grid, with a message naming the line.
    EXPECT_FALSE(parseDialogTemplate("G", "caption \"G\"\nedit 500 beside\n", &why).has_value());
    EXPECT_EQ(why, QString::fromUtf8("G.dlg, línea 2: beside solo vale para una grilla"));
    auto t = loadDialogTemplate(QStringLiteral("VER_LIN"));
    ASSERT_TRUE(t.has_value());
    NoOp handler;
    auto form = fe.openWindow(*t, handler);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    auto* members = sub->findChild<QWidget*>(QStringLiteral("700"));
    auto* attended = sub->findChild<QWidget*>(QStringLiteral("701"));
    auto* title = sub->findChild<QWidget*>(QStringLiteral("702"));
    ASSERT_TRUE(members && attended && title);
    const QRect m(members->mapTo(sub, QPoint(0, 0)), members->size());
    const QRect a(attended->mapTo(sub, QPoint(0, 0)), attended->size());
    const QRect l(title->mapTo(sub, QPoint(0, 0)), title->size());
    // Grid 701 starts at or after the right edge of 700. Its top above 700's bottom means the two
    // overlap vertically: side by side, not stacked.
    EXPECT_GE(a.left(), m.right());  // at its right, side by side
    EXPECT_LT(a.top(), m.bottom());
    // Label 702 ends at or above the top of grid 701 and starts right of 700, so it titles 701
    // from above.
    EXPECT_LE(l.bottom(), a.top());  // titled from above
    EXPECT_GE(l.left(), m.right());
    form->close(IDCANCEL);
}

// A screen over a real template that gives its legend colours and fills a
// text panel, as the contract list and the weeks inventory do.
class LegendScreen : public WDIAG {
  public:
    using WDIAG::WDIAG;
    // Text put into control 701 when the controls are bound; left empty, the panel is not touched.
    QString panel;
    // Gives labels 801 and 802 black text on pink and on yellow. It then fills the text panel if
    // panel is set.
    void BindControls() override {
        ADD_COLOR(801, 0x000000, 0xFF8080);
        ADD_COLOR(802, 0x000000, 0xFFFF00);
        if (!panel.isEmpty()) form()->setText(701, panel);
    }
};

TEST_F(LayoutFit, ALegendShowsItsColoursAsWideAsItsText) {
    // The screen is built for unit 01. Init loads the named template and opens it as a window.
    LegendScreen screen(QStringLiteral("01"), 0);
    ASSERT_TRUE(screen.Init(QStringLiteral("VIEW_CON")));
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    auto* annulled = sub->findChild<QLabel*>(QStringLiteral("801"));
    auto* unbilled = sub->findChild<QLabel*>(QStringLiteral("802"));
    auto* shown = sub->findChild<QLabel*>(QStringLiteral("800"));
    ASSERT_TRUE(annulled && unbilled && shown);
    // Each coloured label fills its background with its colour and draws black text.
    for (auto [label, colour] : {std::pair{annulled, QColor(0xFF, 0x80, 0x80)},
                                 std::pair{unbilled, QColor(0xFF, 0xFF, 0x00)}}) {
        EXPECT_TRUE(label->autoFillBackground()) << label->text().toStdString();
        EXPECT_EQ(label->palette().color(label->backgroundRole()), colour);
        EXPECT_EQ(label->palette().color(label->foregroundRole()), QColor(Qt::black));
        // A patch of colour behind the word, not a bar across the window.
        EXPECT_LT(label->width(), label->fontMetrics().horizontalAdvance(label->text()) + 40);
    }
    // Label 800 has no colour, so it paints no background.
    EXPECT_FALSE(shown->autoFillBackground());
    // Removing the colour turns off both the fill and the pink background.
    screen.DEL_COLOR(801);
    EXPECT_FALSE(annulled->autoFillBackground());
    EXPECT_NE(annulled->palette().color(annulled->backgroundRole()), QColor(0xFF, 0x80, 0x80));
    screen.Terminar();
}

TEST_F(LayoutFit, ATextPanelShowsItsTableWholeWithoutWrapping) {
    LegendScreen screen(QStringLiteral("01"), 0);
    QStringList lines;
    // Eight lines, each 81 characters wide: the name padded to 30, "Semanas  " taking 9, and three
    // numbers right-aligned in 14 each.
    for (int i = 0; i < 8; ++i)
        lines << QStringLiteral("Villa %1").arg(i).leftJustified(30) + QStringLiteral("Semanas  ") +
                     QString(QStringLiteral("%1")).arg(i, 14) +
                     QString(QStringLiteral("%1")).arg(i * 2, 14) +
                     QString(QStringLiteral("%1")).arg(i * 3, 14);
    // Set before Init, so BindControls puts the text into panel 701 as the screen opens.
    screen.panel = lines.join(u'\n');
    ASSERT_TRUE(screen.Init(QStringLiteral("VIEW_SEM")));
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    auto* panel = sub->findChild<QPlainTextEdit*>(QStringLiteral("701"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_TRUE(panel->isReadOnly());
    EXPECT_FALSE(panel->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(panel->verticalScrollBar()->isVisible());
    // The viewport is at least as wide as the first line in the panel's font, so no line needs
    // wrapping or scrolling.
    EXPECT_GE(panel->viewport()->width(), panel->fontMetrics().horizontalAdvance(lines.front()));
    // Its title above it, not beside it.
    const QLabel* title = nullptr;
    for (const QLabel* l : sub->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Semanas Vendidas")) title = l;
    ASSERT_NE(title, nullptr);
    // The bottom of the title is at or above the top of the panel.
    EXPECT_LE(title->mapTo(sub, QPoint(0, title->height())).y(),
              panel->mapTo(sub, QPoint(0, 0)).y());
    EXPECT_EQ(buttonFaults(sub, mdiRect()), QString());
    screen.Terminar();
}

TEST_F(LayoutFit, AGridMarkedBesideStandsRightOfTheOtherAndKeepsItsPlaceHidden) {
    auto t = loadDialogTemplate(QStringLiteral("VER_LIN"));
    ASSERT_TRUE(t.has_value());
    // The template marks grid 701 as beside.
    ASSERT_TRUE(t->control(701)->beside);
    NoOp handler;
    auto form = fe.openWindow(*t, handler);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    auto* members = sub->findChild<QWidget*>(QStringLiteral("700"));
    auto* attended = sub->findChild<QWidget*>(QStringLiteral("701"));
    auto* title = sub->findChild<QLabel*>(QStringLiteral("702"));
    ASSERT_TRUE(members && attended && title);
    EXPECT_GE(attended->mapTo(sub, QPoint()).x(),
              members->mapTo(sub, QPoint(members->width(), 0)).x());
    EXPECT_LE(title->mapTo(sub, QPoint(0, title->height())).y(),
              attended->mapTo(sub, QPoint()).y());
    const int width = members->width();
    // Hiding the right grid and its title must not widen grid 700: its place stays reserved.
    form->setVisible(701, false);
    form->setVisible(702, false);
    QApplication::processEvents();
    EXPECT_EQ(members->width(), width);
    form->close(IDCANCEL);
}

TEST_F(LayoutFit, TheAppointmentScreenFitsWithoutScrollingSideways) {
    // Lists whose entries are as long as their catalogues allow.
    {
        Transaction tx;
        // Each of the four catalogues gets one record whose description is 40 characters long, so
        // the lists built from them hold their longest entries.
        for (const char* table : {"SALAR_TS", "OCUP_TS", "PAISES", "TS_BUYER"}) {
            TableRef t(nullptr, QString::fromLatin1(table));
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", "01");
            t->FieldPut("CODIGO", "LARG");
            t->FieldPut("DESCRIP", QStringLiteral("Descripción larga de cuarenta caracteres"));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    AppointmentArgs args;
    args.createLead = true;
    ASSERT_NE(OPEN_APPOINTMENT_SCREEN(QStringLiteral("01"), std::move(args)), nullptr);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    auto* tabs = sub->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    // Each tab is made current and laid out in turn. A horizontal scroll maximum of 0 means its
    // page's content fits across.
    for (int p = 0; p < tabs->count(); ++p) {
        tabs->setCurrentIndex(p);
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        auto* page = qobject_cast<QScrollArea*>(tabs->currentWidget());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << tabs->tabText(p).toStdString();
        // The list keeps room for a good part of its entries.
        if (auto* occupation = page->findChild<QComboBox*>(QStringLiteral("602"))) {
            // The occupation list keeps at least 12 average characters of width.
            EXPECT_GE(occupation->width(), occupation->fontMetrics().averageCharWidth() * 12);
        }
    }
    EXPECT_EQ(buttonFaults(sub, mdiRect()), QString());
    EXPECT_LE(sub->width(), fe.mdiArea()->viewport()->width());
}

TEST_F(LayoutFit, AListScreenOpensAsTallAsTheWorkAreaAndAsWideAsItsColumns) {
    ASSERT_NE(OPEN_SCREEN(QStringLiteral("PROD_TS"), QStringLiteral("01")), nullptr);
    QApplication::processEvents();
    QWidget* sub = lastSub(fe.mdiArea());
    ASSERT_NE(sub, nullptr);
    // The list screen opens exactly as tall as the MDI viewport.
    EXPECT_EQ(sub->height(), fe.mdiArea()->viewport()->height());
    auto* grid = sub->findChild<GridView*>(QStringLiteral("700"));
    ASSERT_NE(grid, nullptr);
    QTableWidget* table = grid->table();
    // Every column whole without scrolling sideways, the rows filling the grid.
    EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
    int columns = 0;
    // Sums the widths of every column except the last. The sum must fall short of the viewport
    // width, which leaves room for the last column.
    for (int c = 0; c + 1 < table->columnCount(); ++c) columns += table->columnWidth(c);
    EXPECT_LT(columns, table->viewport()->width());
    EXPECT_EQ(buttonFaults(sub, mdiRect()), QString());
}

}  // namespace

int main(int argc, char** argv) {
    // A 1366x768 screen for the offscreen platform.
    QTemporaryDir config;
    // Clears any platform set in the environment so the one chosen by useOffscreenScreen applies.
    // The config directory lives until main returns.
    qunsetenv("QT_QPA_PLATFORM");
    useOffscreenScreen(config);
    QApplication app(argc, argv);
    // The Spanish setup is installed on the application before any test runs.
    installSpanish(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
