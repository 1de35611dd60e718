#pragma once
// The GUI tests' desktop: a new installation with its own workstation
// settings, the Qt front end, the shell and its main window, and the login
// through the real XLOGINUSR dialog. Plus the answering of modal windows:
// each expected window is answered once, as soon as it is open.

#include "CatalogScreen.h"
#include "DialogTemplate.h"
#include "Installation.h"
#include "MainWindow.h"
#include "QtFrontEnd.h"
#include "Screens.h"
#include "Session.h"
#include "Setup.h"
#include "WDIAG.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace kovario {

// Runs `act` once when `ready` says its window is open: polled by single-shot
// timers, at most `tries` times, and never again once it acted (an answer that
// re-armed itself without end would nest modal loops for ever).
inline void whenOpen(std::function<bool()> ready, std::function<void()> act, int tries = 2000) {
    if (ready()) {
        act();
        return;
    }
    if (tries > 0)
        QTimer::singleShot(5, [ready = std::move(ready), act = std::move(act), tries]() mutable {
            whenOpen(std::move(ready), std::move(act), tries - 1);
        });
}

// The window opened last (offscreen, no window becomes the active one).
inline QMdiSubWindow* lastSub(QMdiArea* area) {
    const auto subs = area->subWindowList(QMdiArea::CreationOrder);
    return subs.isEmpty() ? nullptr : subs.last();
}

class SignedInDesktop : public ::testing::Test {
  protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        session = Installation::open(dir.path());
        initInstallation(*session, FirstUnit{}, QStringLiteral("clave123"));
        addData();
        Session::current().reset();
        session->setUi(&fe);
        registerCatalogScreens();
        registerScreens();
        shell = std::make_unique<ShellApp>();
        shell->prepare();
        window = std::make_unique<MainWindow>(*shell, fe);
    }
    void TearDown() override {
        closeAllScreens();
        window.reset();
        shell.reset();
        session->setUi(nullptr);
    }
    // Records of the test, written before the front end starts.
    virtual void addData() {}
    // Screens beyond the catalogues.
    virtual void registerScreens() {}

    // Runs `act` on the modal dialog `name` as soon as it is open.
    void onDialog(const QString& name, std::function<void(Form&)> act) {
        whenOpen(
            [this, name] {
                Form* f = fe.topForm();
                return f && f->templ().name == name && !f->closed();
            },
            [this, act = std::move(act)] { act(*fe.topForm()); });
    }
    // Answers the next message box with `button`.
    void answerNextMessage(int button) {
        whenOpen([this] { return fe.messageOpen(); }, [this, button] { fe.answerMessage(button); });
    }
    // Logs in through the login dialog and shows the main window.
    void login(const QString& name, const QString& password) {
        onDialog(QStringLiteral("XLOGINUSR"), [=](Form& f) {
            f.setText(500, name);
            f.setText(501, password);
            f.press(IDOK);
        });
        ASSERT_TRUE(shell->Login());
        ASSERT_TRUE(shell->Ingresar());
        window->start(false);
        QApplication::processEvents();
    }
    void loginAsSupervisor() { login(QStringLiteral("SUPERVISOR"), QStringLiteral("clave123")); }

    QTemporaryDir dir;
    std::unique_ptr<DataSession> session;
    QtFrontEnd fe;
    std::unique_ptr<ShellApp> shell;
    std::unique_ptr<MainWindow> window;
};

}  // namespace kovario
