#pragma once
// The front end under the screens: it makes windows from dialog templates, runs
// modal dialogs, shows message boxes and runs timers. The Qt front end (gui/)
// and the headless one (ui/Headless.h) are the two implementations; screens
// reach them only through the free functions below and the Form interface.

#include "Form.h"
#include "UiPort.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace kovario {

// Message box kinds.
inline constexpr int MB_PLAIN = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_YESNO = 4;
inline constexpr int MB_ERROR = 16;
inline constexpr int MB_QUESTION_OKCANCEL = 33;
inline constexpr int MB_QUESTION_YESNO = 36;
inline constexpr int MB_WARNING = 48;
inline constexpr int MB_WARNING_OKCANCEL = 49;
inline constexpr int MB_INFO = 64;

// The buttons a kind offers, in order (IDOK, IDCANCEL, IDYES, IDNO).
std::vector<int> messageBoxButtons(int kind);

class FrontEnd : public UiPort {
public:
    ~FrontEnd() override;
    static FrontEnd& current();  // throws when none is installed
    static bool hasCurrent();
    // Installs this front end as the current one for its lifetime.
    void install();

    // A non-modal window of a screen. The handler is told of commands and of
    // the window's destruction.
    virtual std::unique_ptr<Form> openWindow(const DialogTemplate& t, FormHandler& handler) = 0;
    // Runs a modal dialog until the handler closes it; returns its result.
    // `opened` runs once the controls exist (the dialog's WM_INITDIALOG).
    virtual int runModal(const DialogTemplate& t, FormHandler& handler, const std::function<void(Form&)>& opened) = 0;
    // Shows a message box; returns the button chosen.
    virtual int showMessage(const QString& text, const QString& title, int kind) = 0;
    // Lets the interface process pending messages.
    virtual void pump() {}
    // Timers of the screens (grid refresh, wait window clock). Returns an id.
    virtual int startTimer(int intervalMs, std::function<void()> fn) = 0;
    virtual void stopTimer(int id) = 0;
    // Puts text on the clipboard; false when there is none.
    virtual bool setClipboard(const QString& text) = 0;
    // The calendar pop-up: the chosen date and its kind (0 day, 1 first day,
    // 2 first day of the following month), or nothing when closed without choice.
    struct CalendarChoice {
        QDate date;
        int kind = 0;
    };
    virtual std::optional<CalendarChoice> pickDate(const QDate& initial) = 0;

    // The window scripts act on: the innermost open modal dialog, else the
    // active screen's window.
    virtual Form* topForm() = 0;
    // Answers the message box that is open (scripts); false when none is.
    virtual bool answerMessage(int button) { (void)button; return false; }
    // Answers the open calendar with a date and kind; false when none is.
    virtual bool answerCalendar(const QDate& date, int kind) { (void)date; (void)kind; return false; }
    // Fires every timer once (scripts).
    virtual void fireTimers() {}
    // Moves the program's clock by `ms` and fires, in order, every timer due on
    // the way, each as often as it falls due (scripts' "wait").
    void advanceClock(qint64 ms);
    // The clock was set: every timer counts its interval from now.
    void restartTimers();
    // The open windows and dialogs, oldest first.
    virtual std::vector<Form*> openForms() { return {}; }
    // The control that had the focus last in a window or dialog (the on-screen
    // keyboard's own excepted); no form when none has, or its window is gone.
    struct FocusTarget {
        Form* form = nullptr;
        int id = 0;
    };
    FocusTarget lastFocus() const { return lastFocus_; }
    // The front ends report focus changes and vanished windows here.
    void noteFocus(Form* form, int id);
    void forgetFocus(const Form* form) {
        if (lastFocus_.form == form) lastFocus_ = {};
    }
    // The splash window showing the bitmap BMP/<bitmap>; it closes by itself
    // after `closeAfterMs` or at closeSplash(). Nothing shows when the file is missing.
    virtual void showSplash(const QString& bitmap, int closeAfterMs) {
        (void)bitmap;
        (void)closeAfterMs;
    }
    virtual void closeSplash() {}
    // The next window or dialog that opens fades in (a front end without a
    // display ignores it).
    virtual void fadeInNextWindow() {}

    // Every message box shown goes here too (the runner prints it).
    std::function<void(const QString& title, const QString& text)> onMessage;

    // UiPort: lower layers' alerts become message boxes.
    bool waitAlert(const QString& title, const QString& text) override;
    void message(const QString& title, const QString& text) override;

protected:
  // The front ends tell the clock's schedule of their timers here.
  void scheduleTimer(int id, int intervalMs);
  void unscheduleTimer(int id) { schedule_.erase(id); }
  // Fires one timer now (advanceClock).
  virtual void fireTimer(int id) { (void)id; }

  void announce(const QString& title, const QString& text) {
      if (onMessage) onMessage(title, text);
    }

private:
  struct Due {
      qint64 intervalMs = 0;
      QDateTime next;
  };
  std::map<int, Due> schedule_;
  FocusTarget lastFocus_;
  FrontEnd* previous_ = nullptr;
  bool installed_ = false;
};

// Session-wide values of the screens.
struct UiGlobals {
    int XID_MENU = 0;            // option being started, read and cleared by NEW_LOG_DIAG
    int XCONSTRUCTINGMENU = 0;   // 1 while the menu bar is rebuilt
    int XREFRESH_BROWSE = 1;     // 0 when the system setting REFRESH_B is 1
    QStringList XSEARCHOB;       // values saved for searching
    bool dateAidsOff = false;    // system setting NO_DATE is 1
    QString dialogFont;          // D_FONT of the system settings
    QString gridFont;            // T_FONT and T_SIZE (0: the toolkit's size)
    int gridFontSize = 0;
    // Where the "Editar" popup of the active screen is installed (the shell's MenuSet).
    std::function<void(int screenId, class WDIAG* screen)> menuSet;
    // The shell's rights: true when the user lacks option or operation `id`.
    std::function<bool(int id)> rightDenied;
    // Runs when the session enters a business unit (login, change of unit).
    std::function<void(const QString& negocio)> unitEntered;
    // The shell's login check for the script runner's "login UNIT USER PASSWORD";
    // true when the user was accepted (its messages are shown as usual).
    std::function<bool(const QString& unit, const QString& user, const QString& password)> loginCheck;
    // The program's error handler for an exception that reached the event loop
    // or the script runner: (what, where); false when the program is ending.
    std::function<bool(const QString& what, const QString& where)> unexpectedError;
    // The error window opened: its title, text and buttons (scripts print it).
    std::function<void(const QString& title, const QString& text, const QStringList& buttons)>
        errorShown;
    // Records a dialog template that exists but cannot be read (name and line).
    std::function<void(const QString& fault)> templateFault;
    // Opens a file written for the user with the desktop's program for it.
    std::function<bool(const QString& file)> openFile;
    static UiGlobals& get();
};

// Reads the screens' system settings (REFRESH_B, NO_DATE, D_FONT, T_FONT, T_SIZE of F_SYS) into
// UiGlobals; a missing table, record or field leaves that value's default. Runs
// when a front end starts, against the session open at that moment.
void loadScreenSettings();

// MESSAGE_BOX (owner, text, title, kind) → the button chosen (IDOK = 1).
int MESSAGE_BOX(const QString& text, const QString& title = QString(), int kind = MB_PLAIN);

// DIALOG_BOX: the handler receives (form, message, first parameter, second
// parameter): WM_INITDIALOG once when the dialog opens, WM_COMMAND with the
// control id for each command; it returns 1 when it handled the message.
// Returns the value the handler passed to EndDialog.
using DialogProc = std::function<int(Form& form, int message, int wParam, int lParam)>;
int DIALOG_BOX(const QString& dialogName, const DialogProc& handler, const QString& ownerDialog = QString());
void EndDialog(Form& form, int result);

// Loads a template and shows the warning that names it when it is missing.
std::optional<DialogTemplate> LOAD_DIALOG(const QString& name);

}  // namespace kovario
