#pragma once
// The application object without windows: the login and what follows it
// (Ingresar), the menu rebuilds (MenuSet), the dispatch of options and
// "Editar" operations, the change of business unit, the session lock, the
// forced exit and the ways out. The Qt main window (gui/) draws the bar and
// the toolbar and calls these; the headless runner and the tests drive them too.

#include "Login.h"
#include "MenuTree.h"
#include "SystemSettings.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

namespace kovario {

class TableRef;
class WDIAG;

// What the shell asks of the main window.
class ShellHost {
  public:
    virtual ~ShellHost() = default;
    // Rebuild the menu bar for the active screen (0 and nullptr: none).
    virtual void menuChanged(int screenId, WDIAG* screen) = 0;
    // The toolbar shows this business unit and the user's abbreviation.
    virtual void unitChanged(const QString& unit) = 0;
    // The close request of the frame (asks for confirmation).
    virtual void requestClose() = 0;
    // Ends the program's event loop with this exit code.
    virtual void quit(int exitCode) = 0;
    // Disables the main window: only leaving the program remains.
    virtual void disable() {}
    // The system settings were saved: the inactivity lock follows them.
    virtual void settingsChanged() {}
    // A cash desk of this workstation was opened or closed: desk 1 is the
    // toolbar's first cash-desk button (232), desk 2 the second (235).
    virtual void cashDeskChanged(int desk, bool open) {
        (void)desk;
        (void)open;
    }
};

class ShellApp {
  public:
    static constexpr int kForcedExitTick = 60000;  // frame timer 2
    static constexpr int kGraceTick = 30000;       // frame timer 3
    static constexpr int kPriceListTick = 30000;   // the toolbar's scheduled price lists
    static constexpr qint64 kGraceMs = 5 * 60 * 1000;
    static constexpr int kLoginFileCheck = 20000;
    static constexpr int kSplashMs = 7000;
    static constexpr const char* kSplashBitmap = "LOGO32.BMP";

    ShellApp();
    ~ShellApp();
    ShellApp(const ShellApp&) = delete;
    ShellApp& operator=(const ShellApp&) = delete;
    static ShellApp* current();

    // Start-up after the engine is open: DUMMYADS, F_SYS, DEFMAIL, FONTS, the
    // local temporary directory and its cleaning. Loads the menu tree.
    void prepare();
    const SystemSettings& settings() const { return settings_; }
    // After the settings screens saved F_SYS: the session, the screens'
    // settings and the main window take the new values.
    void settingsSaved();
    const MenuTree& menu() const { return menu_; }
    void setHost(ShellHost* host) { host_ = host; }

    // The login dialog XLOGINUSR; true when a user was accepted. False also
    // when the program must end (the message was shown).
    bool Login();
    // One "Aceptar" of the login dialog in business unit `unit`: the checks,
    // the attempt count of the dialog (kept until a user is accepted or the
    // program must end) and LAST_NEG.
    LoginCheck::Outcome loginAttempt(const QString& unit, const QString& name,
                                     const QString& password);
    bool loggedIn() const { return loggedIn_; }
    // Ends the session without ending the program (scripts' "logout"): the
    // screens close, the session record gets its exit time, timers stop.
    void logout();
    // After the login: VELLUMAR.ALV, the session record, the rights, the
    // terminology, the password ageing. False when the program must end.
    bool Ingresar();
    // The renewal of an expired password (dialog ACT_CLAVE); true when renewed.
    bool ACT_CLAVE(const QString& unit);
    // Starts frame timer 2 (forced-exit check) and, when the unit's inventory
    // asks for it (F_INV.PREC_AUTO 1), the toolbar's scheduled price lists.
    void startTimers();

    // The toolbar's option buttons: control id, option, tooltip, picture.
    struct ToolbarButton {
        int control;
        int option;
        const char* tooltip;
        const char* picture;
    };
    static const std::vector<ToolbarButton>& toolbarButtons();

    // MenuSet: rebuilds the bar for the active screen.
    void MenuSet(int screenId, WDIAG* screen);
    // Redraws the bar after a change of ticks or greying (capture mode).
    void menuMarksChanged();
    // A right-click on the menu item `id` highlighted last: in capture mode
    // toggles its tick and capture mark; true when it did.
    bool captureClick(int id);
    // The same right-click: in capture mode captureClick; otherwise, for a
    // supervisor, the option's usage view. True when something happened.
    bool menuRightClick(int id);
    // The "Editar" operations of a screen id (empty: "No hay operaciones asociadas").
    std::vector<MenuOperation> editOperations(int screenId) const;
    // Runs the item of the bar with this id, as a posted command does.
    void dispatch(int id);
    // A toolbar option button: nothing when its option is greyed.
    void DO_RUN(int id);
    void runOption(const MenuNode& node);
    // The toolbar's cash-desk buttons: the desk screen TCAJAS2 in mode 1
    // (button 232) or 2 (235), under the right of its option.
    static constexpr int kCashDeskOption = 5693;
    void CAJAS(int mode);
    // The cash-desk screens show the state of their desk on those buttons.
    void CHANGE_CAJA(bool open) {
        if (host_) host_->cashDeskChanged(1, open);
    }
    void CHANGE_CAJA2(bool open) {
        if (host_) host_->cashDeskChanged(2, open);
    }
    void runOperation(WDIAG* screen, int id);

    // The change of business unit from the toolbar ("Acceso a Compañía").
    // True when the session now works in `unit`.
    bool CHANGE_NEGOCIO(const QString& unit);
    // The session lock (dialog BLOQ_SESSION); returns when unlocked, or ends the program.
    void BLOQ_SESSION();
    // After the password attempts of the menu change ran out.
    void lockApplication();
    bool applicationLocked() const { return appLocked_; }
    bool locked() const { return locked_; }

    // The forced-exit check (timer 2) and the grace check (timer 3).
    void CHECK_QUIT();
    void graceTick();
    bool exitAnnounced() const { return announced_; }
    // The window "ADVERTENCIA" and its lines (nothing when it is not open).
    QStringList alarmLines() const;

    // Confirmation and exit; Exit (with logout); EXIT_LOGIN (without).
    void Salir();
    void Exit();
    void EXIT_LOGIN();
    void LOGOUT_USER();
    // The way out of the error window: the session record is already marked,
    // the program ends with exit code 1.
    void fatalExit();
    bool ended() const { return ended_; }
    int exitCode() const { return exitCode_; }

    // Business units in the order of NEGOCIOS: code and description.
    static std::vector<std::pair<QString, QString>> LOAD_NEGOCIOS();

  private:
    void stopTimers();
    // The scheduled price lists' timer follows the current unit's F_INV.
    void priceListTimer();
    void priceListTick();
    // The screen `screenClass` is not part of this version: says so.
    static void unavailable(const QString& screenClass, const QString& title);
    void end(int code);
    void readUnitSettings();
    bool ageing();

    MenuTree menu_;
    SystemSettings settings_;
    ShellHost* host_ = nullptr;
    std::unique_ptr<TableRef> dummy_;
    int timer2_ = 0, timer3_ = 0, priceTimer_ = 0;
    // Price changes of the unit that failed to apply: not tried again this session.
    QSet<QString> failedPriceChanges_;
    bool announced_ = false;
    bool supervisorWarned_ = false;
    QDateTime announcedAt_;
    class Alarm;
    std::unique_ptr<Alarm> alarm_;
    bool locked_ = false;
    bool appLocked_ = false;
    bool ended_ = false;
    bool loggedIn_ = false;
    int exitCode_ = 0;
    LoginCheck loginCheck_;
};

}  // namespace kovario
