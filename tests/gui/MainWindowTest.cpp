// The main window with real widgets: login through XLOGINUSR, the menu greyed
// by the rights, an option opened from the menu, its "Editar" operations, and
// the exit through "Salir" with the session's exit time written.

#include "CatalogScreen.h"
#include "DemoBitmaps.h"
#include "DialogTemplate.h"
#include "Installation.h"
#include "MainWindow.h"
#include "QtFrontEnd.h"
#include "Screens.h"
#include "Session.h"
#include "Setup.h"
#include "ShellScreens.h"
#include "SignedInDesktop.h"
#include "TableLayer.h"
#include "Teclado.h"
#include "WDIAG.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

using namespace kovario;

namespace {

class MainWindowTest : public SignedInDesktop {
  protected:
    void SetUp() override {
        SignedInDesktop::SetUp();
        window->onQuit = [this](int code) { quitCode = code; };
    }
    void addData() override {
        addUser(QStringLiteral("01"), QStringLiteral("CAJERO"), QStringLiteral("Cajero Uno"),
                QStringLiteral("CAJ"), QStringLiteral("clave456"), false);
    }
    static QStringList texts(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) out << a->text();
        return out;
    }

    int quitCode = -1;
};

TEST_F(MainWindowTest, ClerkSeesTheMenuGreyedAndTheItemsWithoutIdEnabled) {
    login(QStringLiteral("cajero"), QStringLiteral("clave456"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Time Share VELLUMAR"));
    ASSERT_NE(window->actionOf(5418), nullptr);
    EXPECT_FALSE(window->actionOf(5418)->isEnabled());
    EXPECT_FALSE(window->actionOf(2000)->isEnabled());
    EXPECT_TRUE(window->actionOf(2904)->isEnabled());  // PERMISO1: may change his own password
    QStringList titles;
    for (QAction* a : window->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles.mid(0, 2), (QStringList{"&Archivo", "Editar"}));
    EXPECT_EQ(titles.mid(titles.size() - 2), (QStringList{"Ventanas", "Acerca de"}));
    EXPECT_EQ(texts(window->editMenu()), QStringList{"No hay operaciones asociadas"});
    EXPECT_EQ(window->findChild<QObject*>(QStringLiteral("999"))->property("text").toString(),
              "CAJ");
    // A toolbar button of an option the clerk lacks does nothing.
    shell->DO_RUN(5703);
    QApplication::processEvents();
    EXPECT_TRUE(openScreens().empty());
}

TEST_F(MainWindowTest, SupervisorOpensAScreenFromTheMenuSeesItsOperationsAndLeaves) {
    login(QStringLiteral("SUPERVISOR"), QStringLiteral("clave123"));
    QAction* products = window->actionOf(5418);
    ASSERT_NE(products, nullptr);
    ASSERT_TRUE(products->isEnabled());
    products->trigger();
    QApplication::processEvents();
    ASSERT_EQ(openScreens().size(), 1u);
    EXPECT_EQ(openScreens().front()->dialogName(), QStringLiteral("PROD_TS"));
    EXPECT_EQ(texts(window->editMenu()), (QStringList{"Agregar", "Modificar", "Borrar"}));
    {
        TableRef log(nullptr, QStringLiteral("LOG_DIAG"));
        log->GoBottom();
        EXPECT_EQ(log->Num("ID_DIAG").toLongLong(), 5418);
        EXPECT_EQ(log->Str("DIALOGO"), QStringLiteral("PROD_TS"));
    }
    // An option whose screen is not part of this version says so.
    answerNextMessage(IDOK);
    window->actionOf(5717)->trigger();
    QApplication::processEvents();

    // Cancel keeps the program; OK leaves with the exit time written.
    answerNextMessage(IDCANCEL);
    window->close();
    EXPECT_EQ(quitCode, -1);
    answerNextMessage(IDOK);
    window->close();
    EXPECT_EQ(quitCode, 0);
    EXPECT_TRUE(shell->ended());
    TableRef log(nullptr, QStringLiteral("LOG_E_S"));
    log->GoTo(Session::current().XREC_E_S);
    EXPECT_TRUE(log->Date("FECHA_SAL").isValid());
    EXPECT_FALSE(log->Str("HORA_SAL").isEmpty());
}

TEST_F(MainWindowTest, BitmapsSplashToolbarButtonsAndTheKeyboardWithRealWidgets) {
    ASSERT_GT(writeDemoBitmaps(dir.path()), 0);
    ASSERT_TRUE(QFile::remove(
        dir.filePath(QStringLiteral("BMP/ADS2.BMP"))));  // a missing bitmap fails nothing
    registerShellScreens();
    bool art = false, adsHidden = false;
    onDialog(QStringLiteral("XLOGINUSR"), [&](Form& f) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("XLOGINUSR") && w->isVisible()) {
                const auto* a = w->findChild<QLabel*>(QStringLiteral("301"));
                const auto* b = w->findChild<QLabel*>(QStringLiteral("302"));
                art = a && !a->pixmap().isNull() && !a->isHidden();
                adsHidden = b && b->isHidden();
            }
        f.setText(500, QStringLiteral("SUPERVISOR"));
        f.setText(501, QStringLiteral("clave123"));
        f.press(IDOK);
    });
    ASSERT_TRUE(shell->Login());
    EXPECT_TRUE(art);
    EXPECT_TRUE(adsHidden);
    ASSERT_TRUE(shell->Ingresar());
    ASSERT_NE(fe.splash(), nullptr);
    EXPECT_TRUE(fe.splash()->isVisible());
    window->start(false);
    EXPECT_TRUE(!fe.splash() || !fe.splash()->isVisible());  // the main window replaces it

    // Buttons without a bitmap (201) show the icon chosen for their action.
    for (const char* id : {"236", "232", "235", "201"}) {
        auto* a = window->toolbar()->findChild<QAction*>(QString::fromLatin1(id));
        ASSERT_NE(a, nullptr) << id;
        EXPECT_FALSE(a->icon().isNull()) << id;
        EXPECT_TRUE(a->isEnabled()) << id;
    }
    // The desk screens switch their button between the closed and the open pictures.
    auto* second = window->toolbar()->findChild<QAction*>(QStringLiteral("235"));
    const QImage closed = second->icon().pixmap(24).toImage();
    shell->CHANGE_CAJA2(true);
    EXPECT_NE(second->icon().pixmap(24).toImage(), closed);
    EXPECT_EQ(
        window->toolbar()->findChild<QAction*>(QStringLiteral("232"))->icon().pixmap(24).toImage(),
        closed);
    shell->CHANGE_CAJA2(false);
    EXPECT_EQ(second->icon().pixmap(24).toImage(), closed);
    // The keyboard types into the box that had the focus last.
    shell->dispatch(2152);
    ASSERT_EQ(openScreens().size(), 1u);
    Form* settings = openScreens().front()->form();
    settings->setFocus(500);
    QApplication::processEvents();
    ASSERT_EQ(fe.lastFocus().form, settings);
    ASSERT_EQ(fe.lastFocus().id, 500);
    QString seen;
    onDialog(QStringLiteral("TECLADO"), [&](Form& k) {
        for (int key : {211, 211, 202, 201}) k.press(key);
        seen = k.text(501);
        k.press(IDOK);
    });
    EXPECT_EQ(TECLADO2(), IDOK);
    EXPECT_EQ(seen, QStringLiteral("21"));
    EXPECT_EQ(settings->text(500), QStringLiteral("21"));
}

}  // namespace
