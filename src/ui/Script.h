#pragma once
// The screen script language of `kovario-admin run-script` and of the tests.
// One command per line; "#" starts a comment; "quoted text" is one word.
//
//   login UNIT [USER]        work in a business unit as a user abbreviation
//   login UNIT NAME PASSWORD log in as that user (the login's checks and rights)
//   open SCREEN|ID           opens a screen by name or screen id
//   set ID "text"            writes a control's text
//   press ID                 clicks a button, or chooses an "Editar" operation
//   select ID N              selects entry N (0 first, -1 none) of a list
//   check ID on|off          sets a check box or choice
//   answer OK|Cancel|Yes|No  answers the message box just shown (without
//                            one, a box takes its first button)
//   date dd/mm/yy [KIND]     answers the calendar (kind 0 day, 1 first day,
//                            2 end of month)
//   key ID "chars"           types characters into a grid
//   grid ID ACTION [N]       top, bottom, down, up, pgdn, pgup, row N, col N,
//                            sort N (header click), mark
//   menu ID "entry"          chooses a grid's context menu entry
//   show ID                  prints a control's text
//   rows ID [N]              prints the grid's heading and N visible rows
//   dump TABLE [TAG]         prints a table's rows as CSV
//   tick                     fires the timers once
//
// Every message box shown is printed as: MENSAJE [title] text

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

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
    int errors() const { return errors_; }
    int line() const { return line_; }
    void print(const QString& text) { out_(text); }

    static QStringList words(const QString& line);
    static std::optional<int> answerCode(const QString& word);
    // A message box consumes its answer here (headless front end).
    std::optional<int> takeAnswer();
    std::optional<std::pair<QDate, int>> takeDate();

private:
    void execute(const QStringList& w);
    void fail(const QString& why);

    QStringList lines_;
    int next_ = 0;
    int line_ = 0;
    int errors_ = 0;
    std::function<void(const QString&)> out_;
};

}  // namespace kovario
