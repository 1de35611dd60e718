#pragma once
// The main window: the MDI frame "Time Share VELLUMAR" with the module's menu
// bar (greyed by the rights, ticked by the capture marks, "Editar" from the
// active screen), the toolbar with the option buttons and the business-unit
// selector, and the status bar. Its decisions are the shell's (ShellApp).

#include "Shell.h"

#include <QMainWindow>
#include <functional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace kovario {

class QtFrontEnd;

class MainWindow : public QMainWindow, public ShellHost {
  public:
    MainWindow(ShellApp& shell, QtFrontEnd& fe);
    ~MainWindow() override;

    // After the login: the bar, the toolbar, the status bar, the timers; shows
    // the window maximised (fading in unless switched off).
    void start(bool fade = true);

    // ShellHost
    void menuChanged(int screenId, WDIAG* screen) override;
    void unitChanged(const QString& unit) override;
    void requestClose() override;
    void quit(int exitCode) override;
    void disable() override;
    void settingsChanged() override;
    void cashDeskChanged(int desk, bool open) override;

    // Replaces leaving the event loop (tests).
    std::function<void(int)> onQuit;

    QMdiArea* mdi() const { return mdi_; }
    QToolBar* toolbar() const { return toolbar_; }
    QComboBox* unitSelector() const { return units_; }
    // The first action of the bar with this option id (nothing when none).
    QAction* actionOf(int id) const;
    // The "Editar" popup as it is now.
    QMenu* editMenu() const { return edit_; }

  protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildToolbar();
    void addNode(QMenu* into, const MenuNode& node);
    void restartInactivity();
    void saveGeometryForNextTime();
    // What: a GridView::RowAction.
    bool gridRowAction(class GridView& grid, int what);
    void updateKeyboardState(QKeyEvent* e);

    ShellApp& shell_;
    QtFrontEnd& fe_;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QComboBox* units_ = nullptr;
    QLabel* abbreviation_ = nullptr;
    QMenu* edit_ = nullptr;
    std::vector<std::pair<QString, QString>> unitList_;
    QTimer* inactivity_ = nullptr;
    bool leaving_ = false;
    int highlighted_ = 0;  // option id of the menu item highlighted last
    bool insert_ = true, numLock_ = true, capsLock_ = false;
};

}  // namespace kovario
