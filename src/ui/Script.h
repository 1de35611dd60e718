#pragma once
// The screen script language of `kovario-admin run-script` and of the tests.
// One command per line; "#" starts a comment; "quoted text" is one word. Lines
// are counted as written (comments and blank lines too).
//
// Session and clock
//   login UNIT [USER]        work in a business unit as a user abbreviation
//   login UNIT NAME PASSWORD the login dialog's whole path: checks, attempts
//                            (a failed login leaves the script logged out and
//                            the next one is the dialog's next attempt), the
//                            session record, rights, password renewal (the
//                            following commands answer ACT_CLAVE), LAST_NEG
//   logout                   ends the session (its record's exit time)
//   change-unit UNIT         the toolbar's change of business unit (the
//                            following commands answer its dialog)
//   exit                     "Salir" with its confirmation (answer it)
//   lock / unlock PASSWORD   locks the session; unlock types the password
//                            into the lock dialog and accepts it
//   clock dd/mm/yyyy HH:MM:SS  fixes the workstation's clock (and the
//                            server's, unless set apart); it stands still
//   server-clock dd/mm/yyyy HH:MM:SS  fixes the server's clock apart
//   advance N s|m|h|d        moves both clocks (no timer fires)
//   wait N s|m               moves the clocks and fires every timer due on
//                            the way, in order, as often as it falls due
//   tick                     fires every timer once
//   workstation NAME [USER]  the machine name of stamps and printout headers
//                            (and the system user that stamps name)
//
// Menu and toolbar (with the shell)
//   menu-option ID           dispatches an option or operation as a click
//                            does; a greyed one prints "GRIS ID"
//   menu "Popup/Option"      the same by the titles of the bar (no "&")
//   menu-state               prints the menu tree with each item's state
//                            (" GRIS" greyed, " MARCA" marked in a design)
//   menu-right ID            a right click on an option: while rights are
//                            designed it marks or clears it, else a
//                            supervisor sees the option's use (LOG_DIAG)
//   edit-menu                prints the "Editar" popup of the active screen
//   edit "Entry"             chooses an entry of that popup
//   toolbar NAME             presses a toolbar button (its id or tooltip)
//
// Screens
//   open SCREEN|ID           opens a screen by name or screen id
//   set ID "text"            writes a control's text
//   press ID                 clicks a button, or chooses an "Editar" operation
//   select ID N|"text"       selects entry N (0 first, -1 none) of a list,
//                            or the entry with that text
//   check ID on|off          sets a check box or choice
//   answer OK|Cancel|Yes|No  answers the message box just shown (without
//                            one, a box takes its first button; a button
//                            the box does not offer is an error)
//   date dd/mm/yy [KIND]     answers the calendar (kind 0 day, 1 first day,
//                            2 end of month)
//   key ID "chars"           types characters into a grid (into the cell
//                            being edited, or a letter or digit on an
//                            editable column opens the cell's editor)
//   cell ID "text"           types the text into the grid's current cell
//                            and ends the edit with Enter
//   grid ID ACTION [N]       top, bottom, down, up, pgdn, pgup, row N, col N,
//                            sort N (header click), mark, click N (a click
//                            on column N of the current row)
//   menu ID "entry"          chooses a grid's context menu entry
//   focus ID                 gives a control the focus
//   type ID "text"           types key by key into an edit box (a date
//                            field's "+"/"-", a numeric field's keys; a
//                            numeric field not focused takes the focus
//                            first, which selects its text: keys replace it)
//   keypress ID KEY          Enter, Esc, Tab (next control of the template),
//                            on a grid also Delete, Insert, Backspace (Enter
//                            opens or ends an editable cell's edit),
//                            "+", "-" (a date field's day), F1..F12 (the
//                            button whose caption begins with the key)
//   wheel ID up|down         the wheel over a date field (up: a day back)
//   calendar ID              opens a date field's calendar ("date" answers it)
//
// Reading state
//   show ID                  a control's text ("*" per character of a hidden
//                            box); a list's selected entry and its cargo
//   state ID                 enabled, visible, read-only and checked flags
//                            ("foco" when it has the focus)
//   list ID                  a list's entries, ">" on the selected one
//   rows ID [N] [colores]    the grid's heading and N visible rows; with
//                            "colores" a highlighted row ends "{color K}"
//                            (its palette entry)
//   caption                  the active window's title
//   windows                  the open windows and dialogs, oldest first
//   file PATH                a file of the installation (never outside it);
//                            a folder's entries, a workbook's cells ("HOJA"
//                            and one line per row), a PDF's text
//
// Printing (printing/ScriptPrinting: run-script and the tests)
//   printer OUTPUT [PRINTER] answers the printer dialog "Impresoras":
//                            print, preview, excel, excel-mail, pdf-mail,
//                            setup or cancel, after choosing PRINTER. The
//                            printers are TEXTO (prints the pages' text
//                            after "IMPRESORA TEXTO copias N") and APAGADA
//                            (never starts); the preview prints the text
//   dump TABLE [TAG] [FIELDS=A,B] [WHERE F=V ...]  a table's rows as CSV
//   raise "text"             an unexpected error (test builds only): the
//                            error window prints "ERROR [title] text
//                            (buttons)"; "answer Salir|Reintentar|Ignorar"
//
// Every message box shown is printed as: MENSAJE [title] text
// A login that shows the splash window prints: PRESENTACIÓN LOGO32.BMP
// A failed command prints "ERROR línea N: why"; the script goes on.

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace kovario {

class ScriptRunner {
public:
    ScriptRunner(const QStringList& lines, std::function<void(const QString&)> out);

    // The next command's words, without executing it (blank lines and comments skipped).
    std::optional<QStringList> peek();
    void skip();
    // Executes the next command; false when there is none left.
    bool step();
    void runAll();
    // No further command runs (the program ended).
    void finish() { next_ = int(lines_.size()); }
    int errors() const { return errors_; }
    int line() const { return line_; }
    void print(const QString& text) { out_(text); }

    static QStringList words(const QString& line);
    static std::optional<int> answerCode(const QString& word);
    // A message box offering `buttons` consumes its answer here (headless
    // front end); an answer it does not offer is an error of the script.
    std::optional<int> takeAnswer(const std::vector<int>& buttons);
    std::optional<std::pair<QDate, int>> takeDate();

    // Commands another layer provides (the shell's): a command with its
    // argument counts; the handler throws DataError for a failure.
    struct Command {
        int minArgs = 0;
        int maxArgs = 0;
        std::function<void(ScriptRunner&, const QStringList&)> run;
    };
    static void registerCommand(const QString& name, Command c);
    static void unregisterCommand(const QString& name);
    // How "file" prints a file with this extension (upper case, with the dot):
    // its lines, or nothing when the file is not one of that kind.
    using FileReader = std::function<std::optional<QStringList>(const QString& path)>;
    static void registerFileReader(const QString& extension, FileReader reader);
    // Told of every command before it runs (the shell's inactivity lock).
    std::function<void(const QStringList&)> onCommand;
    // Comment lines beginning with "#!" are handed here as they are passed
    // (the tests act there as another workstation would).
    std::function<void(const QString&)> onDirective;

  private:
    void execute(const QStringList& w);
    void fail(const QString& why);

    QStringList lines_;
    int next_ = 0;
    int line_ = 0;
    int errors_ = 0;
    std::function<void(const QString&)> out_;
};

// "dd/mm/yyyy HH:MM:SS" (also "dd/mm/yy", and "HH:MM"); invalid when it is not one.
QDateTime scriptDateTime(const QString& date, const QString& time);

}  // namespace kovario
