/*
 * Builds and drives the application's MDI main window on behalf of ShellApp. The constructor
 * registers the window as the shell's host and hands its MDI area to the front end; start() then
 * builds the toolbar, the status panes and the menu bar, arms the inactivity timer and installs an
 * application-wide event filter. The shell calls back through the ShellHost overrides to rebuild
 * the bar, select a unit, change a desk picture or quit. Most user actions from menus, toolbar and
 * grid rows reach the shell through queued connections or zero-delay timers, so they run after the
 * current event is handled. The destructor undoes every registration, and a close only goes ahead
 * once quit() has set leaving_ or the shell has ended.
 */
#include "MainWindow.h"

#include "Bitmaps.h"
#include "DataSession.h"
#include "FrontEnd.h"
#include "GridView.h"
#include "MenuTree.h"
#include "ProfileIni.h"
#include "LogViewers.h"
#include "QtFrontEnd.h"
#include "Screens.h"
#include "Session.h"
#include "TableLayer.h"
#include "Teclado.h"
#include "Text.h"
#include "WDIAG.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QMouseEvent>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace kovario {

// The MDI area exists from construction, so the front end and the shell can reach the window at
// once; toolbar_, units_ and inactivity_ stay null until start(), and the methods that use them
// check for that.
MainWindow::MainWindow(ShellApp& shell, QtFrontEnd& fe) : shell_(shell), fe_(fe) {
    setWindowTitle(QStringLiteral("Time Share VELLUMAR"));
    setObjectName(QStringLiteral("VELLUMAR32"));
    mdi_ = new QMdiArea;
    setCentralWidget(mdi_);
    fe_.setMdiArea(mdi_);
    shell_.setHost(this);
}

// Clears every global hook the constructor and start() set, so the static grid row callback and
// the application-wide filter never call into a destroyed window.
MainWindow::~MainWindow() {
    GridView::rowAction() = nullptr;
    qApp->removeEventFilter(this);
    fe_.setMdiArea(nullptr);
    shell_.setHost(nullptr);
}

// The order matters: buildToolbar comes before unitChanged, which does nothing while units_ is
// null; the panes come before updateKeyboardState, which finds them by object name; and
// inactivity_ is created before settingsChanged, which returns early without it.
void MainWindow::start(bool fade) {
    buildToolbar();
    auto* status = statusBar();
    status->showMessage(QStringLiteral("Ready"));
    for (const char* pane : {"INS", "NUM", "CAPS"}) {
        auto* l = new QLabel(QString::fromLatin1(pane));
        l->setObjectName(QString::fromLatin1(pane));
        status->addPermanentWidget(l);
    }
    // Paints the panes from the initial flags (INS and NUM on, CAPS off) before any key has been
    // seen.
    updateKeyboardState(nullptr);
    // The first bar has no screen: id 0 gives "Editar" whatever operations the shell lists for 0,
    // or the "No hay operaciones asociadas" placeholder.
    menuChanged(0, nullptr);
    unitChanged(Session::current().XU_COMP);
    shell_.startTimers();

    // Single-shot, so every restart begins a full countdown; when it fires, the shell locks the
    // session and the restart that follows does nothing while shell_.locked() is true.
    inactivity_ = new QTimer(this);
    inactivity_->setSingleShot(true);
    connect(inactivity_, &QTimer::timeout, this, [this] {
        shell_.BLOQ_SESSION();
        restartInactivity();
    });
    // Applies the interval from the shell's settings and starts the first countdown.
    settingsChanged();
    // Activity for the inactivity lock, right-clicks on menu items for capture mode.
    qApp->installEventFilter(this);

    // Enter or a double click on a grid row, Insert and Delete: the screen's operations.
    GridView::rowAction() = [this](GridView& grid, GridView::RowAction what) { return gridRowAction(grid, int(what)); };

    const Session& session = Session::current();
    // The main window replaces the splash window.
    fe_.closeSplash();
    // Fades in only when transparency is switched on and the session is not remote.
    if (fade && session.XDOTRANSPARENCY == 1 && session.XREMOTE_SESSION == 0) fadeIn(this);
    // The geometry of the last session of this user on this installation,
    // unless it no longer fits the screen.
    const QByteArray saved =
        QByteArray::fromBase64(ProfileIni::workstation().read(QStringLiteral("VENTANAS"), objectName()).toLatin1());
    // The geometry is stored base64 in the workstation profile under VENTANAS, keyed by the object
    // name VELLUMAR32; it is used only if it decodes, restores and its frame fits the available
    // area. For example, a window saved on a 1920x1080 display and reopened on a 1366x768 one
    // opens maximised.
    if (!saved.isEmpty() && restoreGeometry(saved) && screen() &&
        screen()->availableGeometry().contains(frameGeometry()))
        show();
    else
        showMaximized();
}

// The status bar's INS, NUM and CAPS: shown while on, greyed while off.
// The lock keys' states follow their presses (a display server is not asked).
void MainWindow::updateKeyboardState(QKeyEvent* e) {
    // Auto-repeats are ignored, so holding a lock key flips its state only once; Insert counts
    // only while a line edit has the focus.
    if (e && !e->isAutoRepeat()) {
        if (e->key() == Qt::Key_CapsLock) capsLock_ = !capsLock_;
        if (e->key() == Qt::Key_NumLock) numLock_ = !numLock_;
        if (e->key() == Qt::Key_Insert && qobject_cast<QLineEdit*>(QApplication::focusWidget())) insert_ = !insert_;
        // Example: "a" without Shift means caps off, "A" with Shift also means caps off, and "a"
        // with Shift means caps on.
        if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z && !e->text().isEmpty()) {
            // A letter tells the caps lock's state (Shift inverts it).
            const bool upper = e->text()[0].isUpper();
            capsLock_ = (e->modifiers() & Qt::ShiftModifier) ? !upper : upper;
        }
    }
    // A pane that does not exist yet is skipped; with a null event this only repaints the current
    // flags.
    const std::pair<const char*, bool> panes[] = {{"INS", insert_}, {"NUM", numLock_}, {"CAPS", capsLock_}};
    for (const auto& [name, on] : panes)
        if (auto* l = statusBar()->findChild<QLabel*>(QString::fromLatin1(name))) l->setEnabled(on);
}

// Written under the same section and key that start() reads.
void MainWindow::saveGeometryForNextTime() {
    ProfileIni::workstation().write(QStringLiteral("VENTANAS"), objectName(), QString::fromLatin1(saveGeometry().toBase64()));
}

// Returns true when the key is taken (an operation is queued or is greyed) and false when no open
// screen owns the grid or no operation fits; the grid's object name holds its control id as a
// number.
bool MainWindow::gridRowAction(GridView& grid, int what) {
    // The screen whose window holds this grid, and its operation for the key.
    for (WDIAG* screen : openScreens()) {
        Form* f = screen->form();
        const int id = grid.objectName().toInt();
        // A screen owns the grid when its form has that control id and the form's grid for that id
        // is this grid's browse.
        if (!f || !f->hasControl(id) || f->grid(id) != grid.browse()) continue;
        // Titles that count as the main operation for Enter or a double click.
        static const QStringList mainOps{QStringLiteral("Modificar"), QStringLiteral("Ver"), QStringLiteral("Consultar"),
                                         QStringLiteral("Editar")};
        for (const MenuOperation& op : shell_.editOperations(screen->screenId())) {
            if (op.separator()) continue;
            // Matches by title prefix, and the first fitting operation in the shell's list wins;
            // for example, Delete takes the first operation whose title starts with "Borrar".
            const bool fits = what == int(GridView::RowAction::Add)      ? op.title.startsWith(QStringLiteral("Agregar"))
                              : what == int(GridView::RowAction::Delete) ? op.title.startsWith(QStringLiteral("Borrar"))
                                                                         : std::any_of(mainOps.begin(), mainOps.end(), [&](const QString& m) {
                                                                               return op.title.startsWith(m);
                                                                           });
            if (!fits) continue;
            // A greyed operation still takes the key, so it does nothing instead of falling
            // through to the grid.
            if (MenuTree::isRight(op.id) && Session::current().GET_RIGHTS(op.id)) return true;  // greyed
            const int opId = op.id;
            // Runs after the key event is finished; the screen is looked up again among the open
            // screens because it may have closed in between.
            QTimer::singleShot(0, this, [this, screen, opId] {
                for (WDIAG* open : openScreens())
                    if (open == screen) shell_.runOperation(screen, opId);
            });
            return true;
        }
        // The owning screen was found but nothing fits; no other screen is tried.
        return false;
    }
    return false;
}

// One action per shell button: its object name is the control number and its data the option, and
// a trigger queues DO_RUN(option). The fixed controls 236, 232, 235, 601 and 999 follow;
// cashDeskChanged finds the desks by these names.
void MainWindow::buildToolbar() {
    toolbar_ = addToolBar(QStringLiteral("hToolbar"));
    toolbar_->setObjectName(QStringLiteral("hToolbar"));
    toolbar_->setMovable(false);
    for (const ShellApp::ToolbarButton& b : ShellApp::toolbarButtons()) {
        const QString tip = QString::fromUtf8(b.tooltip);
        QAction* a = toolbar_->addAction(toolbarPicture(QString::fromLatin1(b.picture)), tip);
        a->setObjectName(QString::number(b.control));
        a->setToolTip(tip);
        a->setData(b.option);
        const int option = b.option;
        connect(
            a, &QAction::triggered, this, [this, option] { shell_.DO_RUN(option); },
            Qt::QueuedConnection);
    }
    // The keyboard and the two cash-desk buttons act directly (always enabled).
    const bool keyboardPicture = QFile::exists(bitmapFile(QStringLiteral("KEYBOARD.BMP")));
    QAction* keyboard = toolbar_->addAction(
        toolbarPicture(keyboardPicture ? QStringLiteral("KEYBOARD") : QStringLiteral("WEBSERV1")),
        QStringLiteral("Teclado Virtual"));
    keyboard->setObjectName(QStringLiteral("236"));
    connect(keyboard, &QAction::triggered, this, [] { TECLADO2(); }, Qt::QueuedConnection);
    // Control 232 is desk mode 1 and 235 is mode 2, the same pairing cashDeskChanged uses.
    for (const auto& [control, mode] : {std::pair{232, 1}, std::pair{235, 2}}) {
        QAction* desk = toolbar_->addAction(QIcon(), QStringLiteral("Apertura/Cierre de Cajas"));
        desk->setObjectName(QString::number(control));
        const int m = mode;
        connect(desk, &QAction::triggered, this, [this, m] { shell_.CAJAS(m); }, Qt::QueuedConnection);
        // No desk is open at the start: the closed pictures.
        cashDeskChanged(m, false);
    }
    toolbar_->addSeparator();
    units_ = new QComboBox;
    units_->setObjectName(QStringLiteral("601"));
    // The combo's item index equals the index in unitList_ (code, name), which the activation
    // handler relies on.
    unitList_ = ShellApp::LOAD_NEGOCIOS();
    for (const auto& [code, name] : unitList_) units_->addItem(name, code);
    // Indexes outside the list are ignored; activated comes only from the user, not from
    // setCurrentIndex in unitChanged.
    connect(units_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(unitList_.size())) return;
        const QString code = unitList_[size_t(index)].first;
        // Deferred out of the combo's signal; the toolbar stays disabled while the shell changes
        // the unit, then is enabled again when toolbar_ is set.
        QTimer::singleShot(0, this, [this, code] {
            toolbar_->setEnabled(false);
            shell_.CHANGE_NEGOCIO(code);
            if (toolbar_) toolbar_->setEnabled(true);
        });
    });
    toolbar_->addWidget(units_);
    abbreviation_ = new QLabel;
    abbreviation_->setObjectName(QStringLiteral("999"));
    toolbar_->addWidget(abbreviation_);
}

void MainWindow::unitChanged(const QString& unit) {
    // Does nothing before buildToolbar has created the combo.
    if (!units_) return;
    // Both sides pass through PADR(…, 15) before comparing; when several entries match, the last
    // one sets the index, and with no match the selection stays as it was.
    for (size_t i = 0; i < unitList_.size(); ++i)
        if (PADR(unitList_[i].first, 15) == PADR(unit, 15)) units_->setCurrentIndex(int(i));
    // The label is refreshed from the session on every unit change.
    abbreviation_->setText(Session::current().XUSER_ABREVIA);
}

QAction* MainWindow::actionOf(int id) const {
    // A std::function, so the lambda can call itself; it searches depth first through the bar,
    // going into submenus rather than comparing a submenu's own action.
    std::function<QAction*(const QList<QAction*>&)> find =
        [&](const QList<QAction*>& actions) -> QAction* {
        for (QAction* a : actions) {
            if (a->menu()) {
                if (QAction* in = find(a->menu()->actions())) return in;
            } else if (a->data().toInt() == id && !a->isSeparator()) {
                return a;
            }
        }
        return nullptr;
    };
    return find(menuBar()->actions());
}

// Adds one node of the shell's menu tree and recurses into popups; Label adds an action with no
// data and no connection.
void MainWindow::addNode(QMenu* into, const MenuNode& node) {
    using K = MenuNode::Kind;
    const Session& s = Session::current();
    switch (node.kind) {
        case K::Separator:
            into->addSeparator();
            return;
        case K::Popup: {
            // Hovering tracks the option id in highlighted_, which eventFilter compares on a
            // right-button release.
            QMenu* sub = into->addMenu(node.title);
            // The item highlighted last, for the right-click of capture mode
            // (a submenu is not an item).
            connect(sub, &QMenu::hovered, this,
                    [this](QAction* a) { highlighted_ = a->menu() ? 0 : a->data().toInt(); });
            for (const MenuNode& child : node.children) addNode(sub, child);
            return;
        }
        case K::Label:
            into->addAction(node.title);
            return;
        case K::Exit: {
            QAction* a = into->addAction(node.title);
            // Queued, and requestClose defers again, so the close runs after the menu has closed;
            // the close itself is decided in closeEvent.
            connect(
                a, &QAction::triggered, this, [this] { requestClose(); }, Qt::QueuedConnection);
            return;
        }
        case K::Option: {
            QAction* a = into->addAction(node.title);
            a->setData(node.id);
            // Only ids that MenuTree::isRight accepts are greyed or ticked; other options stay
            // enabled and unchecked.
            if (MenuTree::isRight(node.id)) {
                a->setEnabled(!s.menuGreyed(node.id));
                if (s.GET_CHECKS(node.id)) {
                    a->setCheckable(true);
                    a->setChecked(true);
                }
            }
            // The lambda keeps a pointer into the shell's menu tree, so that tree must stay in
            // place while this bar's actions exist.
            const MenuNode* n = &node;
            connect(
                a, &QAction::triggered, this, [this, n] { shell_.runOption(*n); },
                Qt::QueuedConnection);
            return;
        }
    }
}

// The bar is, in order: the first module popup, "Editar" for the given screen, the remaining
// popups, "Ventanas" and "Acerca de".
void MainWindow::menuChanged(int screenId, WDIAG* screen) {
    QMenuBar* bar = menuBar();
    const QList<QAction*> old = bar->actions();
    // The old menus are deleted later rather than at once, so a menu whose signal is still being
    // delivered is not destroyed mid-call.
    bar->clear();
    for (QAction* a : old)
        if (a->menu()) a->menu()->deleteLater();
    const Session& s = Session::current();
    const auto& popups = shell_.menu().popups();
    auto addPopup = [&](const MenuNode& p) {
        QMenu* m = bar->addMenu(p.title);
        for (const MenuNode& child : p.children) addNode(m, child);
    };
    // With no popups the bar starts with "Editar".
    if (!popups.empty()) addPopup(popups.front());

    edit_ = bar->addMenu(QStringLiteral("Editar"));
    const auto ops = shell_.editOperations(screenId);
    if (ops.empty()) edit_->addAction(QStringLiteral("No hay operaciones asociadas"));
    for (const MenuOperation& op : ops) {
        if (op.separator()) {
            edit_->addSeparator();
            continue;
        }
        QAction* a = edit_->addAction(op.title);
        a->setData(op.id);
        // A right that GET_RIGHTS reports greys the operation.
        if (MenuTree::isRight(op.id)) a->setEnabled(!s.GET_RIGHTS(op.id));
        const int id = op.id;
        connect(
            a, &QAction::triggered, this,
            [this, id, screen] {
                // The screen may have closed since the bar was built.
                for (WDIAG* open : openScreens())
                    if (open == screen) shell_.runOperation(screen, id);
            },
            Qt::QueuedConnection);
    }
    for (size_t i = 1; i < popups.size(); ++i) addPopup(popups[i]);

    // Rebuilt on every aboutToShow, so its entries follow the sub-windows open at that moment,
    // numbered &1, &2 and so on.
    QMenu* windows = bar->addMenu(QStringLiteral("Ventanas"));
    windows->setObjectName(QStringLiteral("Ventanas"));
    // The arrangements, then one entry per open window (the active one ticked).
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        windows->clear();
        connect(windows->addAction(QStringLiteral("Cascada")), &QAction::triggered, mdi_,
                &QMdiArea::cascadeSubWindows);
        connect(windows->addAction(QStringLiteral("Comparativo")), &QAction::triggered, mdi_,
                &QMdiArea::tileSubWindows);
        connect(windows->addAction(QStringLiteral("Acomodar Iconos")), &QAction::triggered, this, [this] {
            for (QMdiSubWindow* sub : mdi_->subWindowList())
                if (sub->isMinimized()) sub->showMinimized();  // the icons line up again
        });
        connect(windows->addAction(QStringLiteral("Cerrar Todos")), &QAction::triggered, mdi_,
                &QMdiArea::closeAllSubWindows);
        const auto subs = mdi_->subWindowList();
        if (!subs.isEmpty()) windows->addSeparator();
        int n = 0;
        for (QMdiSubWindow* sub : subs) {
            QAction* a = windows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
            a->setCheckable(true);
            a->setChecked(sub == mdi_->activeSubWindow());
            // A QPointer, so an entry for a window closed since the menu was built does nothing.
            QPointer<QMdiSubWindow> target(sub);
            connect(a, &QAction::triggered, this, [this, target] {
                if (!target) return;
                if (target->isMinimized()) target->showNormal();
                mdi_->setActiveSubWindow(target);
            });
        }
    });
    windows->addAction(QStringLiteral("Cascada"));  // filled when shown

    QMenu* about = bar->addMenu(QStringLiteral("Acerca de"));
    connect(about->addAction(QStringLiteral("Acerca &de")), &QAction::triggered, this, [] {
        const DataSession& d = DataSession::current();
        // Shows the application version, the data engine chosen by DataSession::embedded() and the
        // installation folder.
        MESSAGE_BOX(QStringLiteral("KOVARIO %1\rTime Share VELLUMAR\r\rMotor de datos: %2\rInstalación: %3")
                        .arg(QCoreApplication::applicationVersion(),
                             d.embedded() ? QStringLiteral("SQLite (integrado)") : QStringLiteral("PostgreSQL (servidor)"),
                             QDir::toNativeSeparators(d.home())),
                    QStringLiteral("Acerca de"), MB_INFO);
    });
    connect(about->addAction(QStringLiteral("ADS Config.")), &QAction::triggered, this, [] { ADS_xINFO(); });
}

void MainWindow::requestClose() {
    // Zero-delay, so close() runs outside the signal that asked for it.
    QTimer::singleShot(0, this, [this] { close(); });
}

// The user's close is refused and handed to the shell's Salir, which decides; only after quit()
// has set leaving_, or once the shell has ended, is it accepted.
void MainWindow::closeEvent(QCloseEvent* e) {
    if (leaving_ || shell_.ended()) {
        e->accept();
        return;
    }
    e->ignore();
    shell_.Salir();
}

void MainWindow::quit(int exitCode) {
    // Geometry is saved only while the window is visible, and leaving_ is set before close() so
    // that closeEvent accepts.
    if (isVisible()) saveGeometryForNextTime();
    leaving_ = true;
    if (inactivity_) inactivity_->stop();
    close();
    // onQuit, when set, replaces leaving the event loop.
    if (onQuit)
        onQuit(exitCode);
    else
        QCoreApplication::exit(exitCode);
}

// Greys the bar, the toolbar and the MDI area; nothing in this class enables them again.
void MainWindow::disable() {
    menuBar()->setEnabled(false);
    if (toolbar_) toolbar_->setEnabled(false);
    mdi_->setEnabled(false);
}

void MainWindow::cashDeskChanged(int desk, bool open) {
    // Desk 1 is control 232 and desk 2 is 235; other values, or a call before the toolbar exists,
    // are ignored.
    if (!toolbar_ || (desk != 1 && desk != 2)) return;
    auto* button = toolbar_->findChild<QAction*>(desk == 1 ? QStringLiteral("232") : QStringLiteral("235"));
    if (!button) return;
    const QString state = open ? QStringLiteral("C_OPEN") : QStringLiteral("C_CLOSE");
    // Three picture names per state: for example, open gives C_OPEN1, C_OPEN2 and C_OPEN3.
    button->setIcon(toolbarPictures(state + u'1', state + u'2', state + u'3'));
}

void MainWindow::settingsChanged() {
    if (!inactivity_) return;
    // Stopping and restarting makes the new interval count from now; restartInactivity may leave
    // the timer stopped.
    inactivity_->setInterval(shell_.settings().inactivityMs);
    inactivity_->stop();
    restartInactivity();
}

void MainWindow::restartInactivity() {
    // Runs only when checks are on, the session is not locked and the window is not quitting.
    if (inactivity_ && !shell_.settings().noInactivityCheck && !shell_.locked() && !leaving_) inactivity_->start();
}

// Installed on the application, so it sees every object's events; it consumes only the
// capture-mode right-click and passes everything else on.
bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonPress: {
            // The right button released over an item of the main menu acts on
            // it: its capture mark, or (for a supervisor) its usage view. A
            // right click anywhere else is the clicked widget's own (a grid's
            // or an edit box's context menu).
            const auto* me = static_cast<QMouseEvent*>(e);
            auto* menu = qobject_cast<QMenu*>(watched);
            // Requires a release on a menu whose active action is a leaf item with the same id
            // that was hovered last.
            const bool overMenu = menu && e->type() == QEvent::MouseButtonRelease && menu->activeAction() &&
                                  menu->activeAction()->menu() == nullptr &&
                                  menu->activeAction()->data().toInt() == highlighted_;
            const Session& s = Session::current();
            // Only in capture mode or for XSUPERACCESS 1, and only for a real option id (above 0).
            if (me->button() == Qt::RightButton && overMenu && highlighted_ > 0 &&
                (s.captureMode || s.XSUPERACCESS == 1)) {
                const int id = highlighted_;
                // The bar is rebuilt: not from inside the menu's own event.
                QTimer::singleShot(0, this, [this, id] { shell_.menuRightClick(id); });
                if (overMenu) return true;
            }
            // Only the press restarts the countdown; the release that follows it does not.
            if (e->type() == QEvent::MouseButtonPress) restartInactivity();
            break;
        }
        case QEvent::KeyPress:
            updateKeyboardState(static_cast<QKeyEvent*>(e));
            restartInactivity();
            break;
        case QEvent::Wheel:
            restartInactivity();
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, e);
}

}  // namespace kovario
