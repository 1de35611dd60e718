/*
 * Drives the user interface from a line-based script: each line is split into words, the first
 * naming a command that is either a registered extension or one of the runner's own, checked
 * against its argument counts and carried out on the topmost form of the current front end. A
 * DataError is counted and printed with the line number and the run goes on; any other exception
 * also goes to the unexpected-error handler, which may stop the run. peek skips blank and comment
 * lines and hands "#!" directives to onDirective. takeAnswer and takeDate let code that opens a
 * message or calendar consume the next "answer" or "date" line before step reaches it.
 */
#include "Script.h"

#include "Browse.h"
#include "Clock.h"
#include "Csv.h"
#include "DataError.h"
#include "DialogTemplate.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "NumericEntries.h"
#include "NumericEntry.h"
#include "Screens.h"
#include "TableLayer.h"
#include "Text.h"
#include "Traduct.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace kovario {

namespace {

// Extension commands by name; when a name is also an own command, execute decides which one runs.
std::map<QString, ScriptRunner::Command>& extensions() {
    static std::map<QString, ScriptRunner::Command> all;
    return all;
}

// Keys are upper-cased extensions as registered and are looked up as "." plus the upper-cased
// suffix, so a reader registered as ".xlsx" serves "book.xlsx".
std::map<QString, ScriptRunner::FileReader>& fileReaders() {
    static std::map<QString, ScriptRunner::FileReader> all;
    return all;
}

// Argument counts of the runner's own commands.
const std::map<QString, std::pair<int, int>>& ownCommands() {
    // Each pair is the minimum and maximum number of words after the command word; "dump" with 99
    // takes any practical number.
    static const std::map<QString, std::pair<int, int>> all = {
        {"login", {1, 3}},    {"open", {1, 1}},     {"set", {2, 2}},
        {"press", {1, 1}},    {"select", {2, 2}},   {"check", {2, 2}},
        {"answer", {1, 1}},   {"date", {1, 2}},     {"key", {2, 2}},
        {"grid", {2, 3}},     {"menu", {2, 2}},     {"focus", {1, 1}},
        {"show", {1, 1}},     {"rows", {1, 3}},     {"dump", {1, 99}},
        {"tick", {0, 0}},     {"clock", {2, 2}},    {"server-clock", {2, 2}},
        {"advance", {2, 2}},  {"wait", {2, 2}},     {"workstation", {1, 2}},
        {"state", {1, 1}},    {"list", {1, 1}},     {"caption", {0, 0}},
        {"windows", {0, 0}},  {"file", {1, 1}},     {"raise", {1, 1}},
        {"type", {2, 2}},     {"keypress", {2, 2}}, {"cell", {2, 2}}, {"wheel", {2, 2}},
        {"calendar", {1, 1}},
    };
    return all;
}

// Milliseconds of "N s|m|h|d".
qint64 duration(const QString& count, const QString& unit, const QString& allowed) {
    bool ok = false;
    const qint64 n = count.toLongLong(&ok);
    const QString u = unit.toLower();
    if (!ok || n < 0 || u.size() != 1 || !allowed.contains(u))
        throw DataError(QStringLiteral("duración inválida: %1 %2").arg(count, unit));
    // "2 m" gives 2 × 60000 = 120000 ms; callers narrow `allowed`, so a unit outside it, such as
    // "h" for "wait", is rejected before this line.
    const qint64 factor = u == u"s" ? 1000 : u == u"m" ? 60000 : u == u"h" ? 3600000 : 86400000;
    return n * factor;
}

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool isList(const ControlDef* c) {
    // Lists and combos both hold list entries, so "show" and "list" treat them alike.
    return c && (c->kind == ControlDef::Kind::List || c->kind == ControlDef::Kind::Combo);
}

}  // namespace

QDateTime scriptDateTime(const QString& date, const QString& time) {
    // A four-digit-year date is tried first, then CTOD's own format; times with seconds, then
    // without. If either part fails, an invalid QDateTime comes back, which the callers check.
    QDate d = QDate::fromString(date, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = CTOD(date);
    QTime t = QTime::fromString(time, QStringLiteral("HH:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(time, QStringLiteral("HH:mm"));
    if (!d.isValid() || !t.isValid()) return {};
    return QDateTime(d, t);
}

void ScriptRunner::registerCommand(const QString& name, Command c) {
    // Registering an existing name replaces the earlier command.
    extensions()[name] = std::move(c);
}

void ScriptRunner::unregisterCommand(const QString& name) {
    extensions().erase(name);
}

void ScriptRunner::registerFileReader(const QString& extension, FileReader reader) {
    // A null reader removes the one for that extension.
    if (reader)
        fileReaders()[extension.toUpper()] = std::move(reader);
    else
        fileReaders().erase(extension.toUpper());
}

ScriptRunner::ScriptRunner(const QStringList& lines, std::function<void(const QString&)> out)
    : lines_(lines), out_(std::move(out)) {}

// Words split on whitespace; double quotes group a word, and inside them a backslash takes the
// next character literally. A "#" only ends the line at the start of a word, so `set 500 "a \"b\""
// # x` gives set, 500, a "b", while a#b stays one word.
QStringList ScriptRunner::words(const QString& line) {
    QStringList out;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace()) ++i;
        if (i >= n || line[i] == u'#') break;
        QString w;
        if (line[i] == u'"') {
            ++i;
            while (i < n && line[i] != u'"') {
                if (line[i] == u'\\' && i + 1 < n) ++i;
                w += line[i++];
            }
            // Steps over the closing quote; with no closing quote the word takes the rest of the
            // line and the loop ends.
            ++i;
        } else {
            while (i < n && !line[i].isSpace()) w += line[i++];
        }
        out << w;
    }
    return out;
}

std::optional<QStringList> ScriptRunner::peek() {
    // next_ is the index of the next unread line; line_ is the 1-based number of the last consumed
    // line, because consuming index k sets line_ to k+1.
    while (next_ < lines_.size()) {
        const QStringList w = words(lines_[next_]);
        if (!w.isEmpty()) return w;
        const QString line = lines_[next_].trimmed();
        ++next_;
        // Directives are only found on lines that split into no words, that is, comment lines
        // beginning "#!".
        if (onDirective && line.startsWith(u"#!")) {
            // Set before the call so anything the directive reports names its own line.
            line_ = next_;
            onDirective(line.mid(2).trimmed());
        }
    }
    return std::nullopt;
}

void ScriptRunner::skip() {
    // peek has already moved past blank lines, so this consumes the next command line, never a
    // blank one.
    if (peek()) line_ = ++next_;
}

std::optional<int> ScriptRunner::answerCode(const QString& word) {
    const QString w = word.toUpper();
    if (w == u"OK" || w == u"ACEPTAR") return IDOK;
    if (w == u"CANCEL" || w == u"CANCELAR") return IDCANCEL;
    if (w == u"YES" || w == u"SI" || w == u"SÍ") return IDYES;
    if (w == u"NO") return IDNO;
    return std::nullopt;
}

std::optional<int> ScriptRunner::takeAnswer(const std::vector<int>& buttons) {
    const auto w = peek();
    // Without consuming anything when the next command is not an answer; peek never returns an
    // empty word list, so [0] exists.
    if (!w || (*w)[0] != u"answer" || w->size() < 2) return std::nullopt;
    const auto code = answerCode((*w)[1]);
    // Consumed even when it then fails, so a bad answer line is not tried again.
    skip();
    if (!code) {
        fail(QStringLiteral("respuesta desconocida: %1").arg((*w)[1]));
        return std::nullopt;
    }
    if (std::find(buttons.begin(), buttons.end(), *code) == buttons.end()) {
        fail(QStringLiteral("no hay mensaje abierto que ofrezca %1").arg((*w)[1]));
        return std::nullopt;
    }
    return code;
}

std::optional<std::pair<QDate, int>> ScriptRunner::takeDate() {
    const auto w = peek();
    if (!w || (*w)[0] != u"date" || w->size() < 2) return std::nullopt;
    skip();
    const QDate d = CTOD((*w)[1]);
    if (!d.isValid()) {
        fail(QStringLiteral("fecha inválida: %1").arg((*w)[1]));
        return std::nullopt;
    }
    // The third word picks the kind; a date in March 2024 with kind 2 gives 1 April 2024 with kind
    // 2.
    const int kind = w->size() > 2 ? (*w)[2].toInt() : 0;
    // An end of month is reported as the first day of the following month.
    if (kind == 2) return std::make_pair(QDate(d.year(), d.month(), 1).addMonths(1), 2);
    if (kind == 1) return std::make_pair(QDate(d.year(), d.month(), 1), 1);
    return std::make_pair(d, 0);
}

bool ScriptRunner::step() {
    const auto w = peek();
    if (!w) return false;
    // The line is consumed before running, so line_ names this command in errors and a throwing
    // command is not retried.
    skip();
    try {
        // onCommand sees each command before it runs, including those that then fail.
        if (onCommand) onCommand(*w);
        execute(*w);
    } catch (const DataError& e) {
        fail(e.message());
    } catch (const std::exception& e) {
        // Anything else is a fault of the program: the error handler shows it.
        const QString what = QString::fromLocal8Bit(e.what());
        fail(what);
        const auto& handler = UiGlobals::get().unexpectedError;
        // Only a handler that returns false stops runAll; with no handler the run goes on.
        if (handler && !handler(what, w->join(u' '))) return false;
    }
    return true;
}

void ScriptRunner::runAll() {
    while (step()) {}
}

void ScriptRunner::fail(const QString& why) {
    ++errors_;
    out_(QStringLiteral("ERROR línea %1: %2").arg(line_).arg(why));
}

void ScriptRunner::execute(const QStringList& w) {
    const QString cmd = w[0];
    const int args = int(w.size()) - 1;
    // The plural "s" is dropped only when the maximum is 1: "open" with no words gives "open lleva
    // 1 argumento y tiene 0".
    auto counts = [&](int lo, int hi) {
        if (args < lo || args > hi)
            throw DataError(
                QStringLiteral("%1 lleva %2 argumento%3 y tiene %4")
                    .arg(cmd,
                         lo == hi ? QString::number(lo) : QStringLiteral("%1 a %2").arg(lo).arg(hi),
                         hi == 1 ? QString() : QStringLiteral("s"))
                    .arg(args));
    };
    // The shell's commands; "menu" with one argument and "login" with a
    // password are the shell's when it is there.
    const auto ext = extensions().find(cmd);
    const bool own = ownCommands().count(cmd) > 0;
    // Otherwise an own command hides an extension of the same name; an extension is checked
    // against its own counts.
    const bool preferExt = ext != extensions().end() && (!own || (cmd == u"menu" && args == 1) ||
                                                         (cmd == u"login" && args == 3));
    if (preferExt) {
        counts(ext->second.minArgs, ext->second.maxArgs);
        ext->second.run(*this, w);
        return;
    }
    if (!own) throw DataError(QStringLiteral("orden desconocida: %1").arg(cmd));
    counts(ownCommands().at(cmd).first, ownCommands().at(cmd).second);
    // Parses word i as an integer control id; a non-number ends the command with a DataError.
    auto id = [&](int i) {
        bool ok = false;
        const int v = w[i].toInt(&ok);
        if (!ok) throw DataError(QStringLiteral("id inválido: %1").arg(w[i]));
        return v;
    };
    FrontEnd& fe = FrontEnd::current();
    // Every command acts on the front end's topmost form and fails when none is open.
    auto form = [&]() -> Form& {
        Form* f = fe.topForm();
        if (!f) throw DataError(QStringLiteral("no hay ventana abierta"));
        return *f;
    };
    // Control commands go through this check, so a wrong id names the template and the id.
    auto control = [&](int cid) -> Form& {
        Form& f = form();
        if (!f.hasControl(cid)) throw DataError(QStringLiteral("%1 no tiene el control %2").arg(f.templ().name).arg(cid));
        return f;
    };
    auto browse = [&](int gid) -> Browse& {
        Browse* b = control(gid).grid(gid);
        if (!b) throw DataError(QStringLiteral("el control %1 no es una rejilla").arg(gid));
        return *b;
    };

    if (cmd == u"login") {
        DataSession& s = DataSession::current();
        // With three arguments they go to loginCheck, whose failure names the second word as the
        // refused user.
        if (w.size() > 3) {
            // With a password: the real login of that user name.
            const auto& check = UiGlobals::get().loginCheck;
            if (!check) throw DataError(QStringLiteral("login con clave no disponible"));
            if (!check(w[1], w[2], w[3])) throw DataError(QStringLiteral("acceso denegado a %1").arg(w[2]));
            RELOAD_TRADUCT();
            if (UiGlobals::get().unitEntered) UiGlobals::get().unitEntered(s.XU_COMP);
            return;
        }
        // Without a password the session fields are set directly; the second argument is optional
        // and an absent one clears XUSER_ABREVIA.
        s.XU_COMP = w[1];
        s.XUSER_ABREVIA = w.size() > 2 ? w[2] : QString();
        RELOAD_TRADUCT();
        if (UiGlobals::get().unitEntered) UiGlobals::get().unitEntered(s.XU_COMP);
    } else if (cmd == u"open") {
        if (!OPEN_SCREEN(w[1], DataSession::current().XU_COMP))
            throw DataError(QStringLiteral("no se abrió la pantalla %1").arg(w[1]));
    } else if (cmd == u"set") {
        // As the user types it: the window hears of the change.
        Form& f = control(id(1));
        f.setText(id(1), w[2]);
        // edited is only called while the form is still open after the text changed.
        if (!f.closed()) f.handler()->edited(f, id(1));
    } else if (cmd == u"press") {
        form().press(id(1));
    } else if (cmd == u"select") {
        const int cid = id(1);
        Form& f = control(cid);
        // An entry by its position or by its text.
        bool byIndex = false;
        // A numeric word is always taken as a position, so "select 601 2" picks index 2 even if an
        // entry reads "2"; text matches ignore surrounding spaces. The press afterwards lets the
        // form react as to a click.
        int n = w[2].toInt(&byIndex);
        if (!byIndex) {
            n = -1;
            for (int i = 0; i < f.listCount(cid) && n < 0; ++i)
                if (f.listEntry(cid, i).trimmed() == w[2].trimmed()) n = i;
            if (n < 0)
                throw DataError(QStringLiteral("la lista %1 no tiene \"%2\"").arg(w[1], w[2]));
        }
        f.setListIndex(cid, n);
        f.press(cid);
    } else if (cmd == u"check") {
        // Any word other than "on" unchecks.
        control(id(1)).setChecked(id(1), w[2] == u"on");
    } else if (cmd == u"answer") {
        // The error window takes its own buttons' names.
        if (Form* top = fe.topForm(); top && top->templ().name == u"ERROR_SPEC") {
            const QString a = w[1].toUpper();
            const int button = a == u"SALIR" || a == u"OK" ? IDOK
                               : a == u"REINTENTAR"        ? 201
                               : a == u"IGNORAR"           ? 202
                                                           : 0;
            if (!button) throw DataError(QStringLiteral("respuesta desconocida: %1").arg(w[1]));
            // A button the error window has disabled is refused rather than pressed.
            if (!top->isEnabled(button))
                throw DataError(QStringLiteral("%1 no está disponible").arg(w[1]));
            top->press(button);
            return;
        }
        const auto code = answerCode(w[1]);
        if (!code) throw DataError(QStringLiteral("respuesta desconocida: %1").arg(w[1]));
        // answerMessage reports false when no open message offers that button.
        if (!fe.answerMessage(*code))
            throw DataError(QStringLiteral("no hay mensaje abierto que ofrezca %1").arg(w[1]));
    } else if (cmd == u"date") {
        const QDate d = CTOD(w[1]);
        // The optional kind is passed as it is, as in takeDate.
        if (!d.isValid() || !fe.answerCalendar(d, w.size() > 2 ? w[2].toInt() : 0))
            throw DataError(QStringLiteral("no hay calendario abierto"));
    } else if (cmd == u"key") {
        // Called only to check that the control is a grid.
        browse(id(1));
        form().typeIntoGrid(id(1), w[2]);
    } else if (cmd == u"grid") {
        Browse& b = browse(id(1));
        const QString a = w[2];
        const int n = w.size() > 3 ? w[3].toInt() : 0;
        // Movement and paging assume ten visible rows.
        constexpr int kVisible = 10;
        if (a == u"top") b.goTop();
        else if (a == u"bottom") b.goBottom(kVisible);
        else if (a == u"down") b.down(kVisible);
        else if (a == u"up") b.up(kVisible);
        else if (a == u"pgdn") b.pageDown(kVisible);
        else if (a == u"pgup") b.pageUp(kVisible);
        else if (a == u"row") b.clickRow(n, kVisible);
        else if (a == u"col") b.setCurrentColumn(n);
        else if (a == u"click") b.clickCell(n);
        else if (a == u"sort") b.sortByColumn(n);
        else if (a == u"mark") b.TOGGLEMARK();
        else throw DataError(QStringLiteral("acción de rejilla desconocida: %1").arg(a));
        b.repaint();
    } else if (cmd == u"menu") {
        Browse& b = browse(id(1));
        // Only items of the grid's own context menu are accepted.
        if (!b.contextMenu().contains(w[2])) throw DataError(QStringLiteral("el menú no tiene %1").arg(w[2]));
        b.runMenu(w[2]);
    } else if (cmd == u"focus") {
        control(id(1)).setFocus(id(1));
    } else if (cmd == u"show") {
        // What a hidden box holds is never printed: one "*" per character.
        Form& f = control(id(1));
        // Lists print their selected entry, or nothing when none is selected, and combos add the
        // selected cargo in brackets.
        if (isList(f.templ().control(id(1)))) {
            const int index = f.listIndex(id(1));
            QString shown = index < 0 ? QString() : f.listEntry(id(1), index);
            if (const CCOMBOBOX* combo = CCOMBOBOX::of(f, id(1)); combo && index >= 0) {
                if (const auto cargo = combo->CurCargo())
                    shown += QStringLiteral(" [%1]").arg(cargo->toText().trimmed());
            }
            out_(QStringLiteral("%1 = %2").arg(w[1], shown));
            return;
        }
        const QString text = f.text(id(1));
        // A masked box prints one "*" per character, so only its length shows.
        out_(QStringLiteral("%1 = %2").arg(w[1], f.masked(id(1)) ? QString(text.size(), u'*') : text));
    } else if (cmd == u"rows") {
        Browse& b = browse(id(1));
        // Ten rows by default; the only valid third argument is "colores".
        const int n = w.size() > 2 ? w[2].toInt() : 10;
        const bool colours = w.size() > 3 && w[3] == u"colores";
        if (w.size() > 3 && !colours) throw DataError(QStringLiteral("argumento inválido de rows: %1").arg(w[3]));
        QStringList head = b.headings();
        if (b.hasMarkColumn()) head.prepend(b.markHeading().trimmed());
        out_(QStringLiteral("  ") + head.join(QStringLiteral(" | ")));
        for (const GridRow& r : b.visibleRows(n)) {
            QStringList cells;
            for (const QString& c : r.cells) cells << c.trimmed();
            if (b.hasMarkColumn()) cells.prepend(r.marked ? QStringLiteral("*") : QString());
            // "colores": a highlighted row ends with its palette entry.
            int colour = 0;
            // The row's colour is the first non-zero cell colour: {0, 3, 5} gives 3.
            for (int c : r.colours) colour = colour != 0 ? colour : c;
            const QString tail = colours && colour != 0 ? QStringLiteral("  {color %1}").arg(colour) : QString();
            // "> " marks the grid's current record.
            out_((r.recno == b.currentRecno() ? QStringLiteral("> ") : QStringLiteral("  ")) +
                 cells.join(QStringLiteral(" | ")) + tail);
        }
    } else if (cmd == u"dump") {
        QString tag;
        QStringList columns;
        QList<std::pair<QString, QString>> where;
        bool inWhere = false;
        // w[1] is the table; word 2 may be a tag, "FIELDS=A,B" picks columns, and words after
        // WHERE are name=value conditions: "dump T 2 FIELDS=A WHERE A=1" gives tag "2", columns
        // [A] and condition (A, 1).
        for (int i = 2; i < w.size(); ++i) {
            const QString a = w[i];
            if (a.compare(u"WHERE", Qt::CaseInsensitive) == 0) {
                inWhere = true;
            } else if (inWhere) {
                const int eq = a.indexOf(u'=');
                // Rejects words without "=" and those with an empty name, such as "=1".
                if (eq <= 0) throw DataError(QStringLiteral("condición inválida: %1").arg(a));
                where.append({a.left(eq), a.mid(eq + 1)});
            } else if (a.startsWith(u"FIELDS=", Qt::CaseInsensitive)) {
                columns = a.mid(7).split(u',', Qt::SkipEmptyParts);
            } else if (tag.isEmpty() && i == 2) {
                // Only word 2 can be the tag; a word there that is WHERE or FIELDS= is handled by
                // the branches above instead.
                tag = a;
            } else {
                throw DataError(QStringLiteral("argumento inválido de dump: %1").arg(a));
            }
        }
        if (inWhere && where.isEmpty()) throw DataError(QStringLiteral("WHERE sin condición"));
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        dumpCsv(w[1], tag, buf, columns, where);
        // The CSV is written to memory, then printed line by line, trimmed, with empty lines
        // dropped.
        for (const QString& l : QString::fromUtf8(buf.data()).split(u'\n', Qt::SkipEmptyParts)) out_(l.trimmed());
    } else if (cmd == u"tick") {
        fe.fireTimers();
    } else if (cmd == u"clock" || cmd == u"server-clock") {
        const QDateTime at = scriptDateTime(w[1], w[2]);
        if (!at.isValid())
            throw DataError(QStringLiteral("fecha y hora inválidas: %1 %2").arg(w[1], w[2]));
        if (cmd == u"clock") {
            Clock::set(at);
            // Timers are restarted after the local clock moves; setting the server clock leaves
            // them alone.
            fe.restartTimers();
        } else {
            Clock::setServer(at);
        }
    } else if (cmd == u"advance") {
        // "advance" moves the clock directly and takes s, m, h or d; "wait" goes through the front
        // end's advanceClock and takes only s or m.
        Clock::advance(duration(w[1], w[2], QStringLiteral("smhd")));
    } else if (cmd == u"wait") {
        fe.advanceClock(duration(w[1], w[2], QStringLiteral("sm")));
    } else if (cmd == u"workstation") {
        Clock::setMachineName(w[1]);
        if (w.size() > 2) Clock::setSystemUser(w[2]);
    } else if (cmd == u"state") {
        Form& f = control(id(1));
        const ControlDef* c = f.templ().control(id(1));
        QString line = QStringLiteral("%1 activo=%2 visible=%3 solo-lectura=%4")
                           .arg(w[1], flag(f.isEnabled(id(1))), flag(f.isVisible(id(1))),
                                flag(c && c->readOnly));
        // "marcado" is only printed for check boxes and radio buttons.
        if (c && (c->kind == ControlDef::Kind::Check || c->kind == ControlDef::Kind::Radio))
            line += QStringLiteral(" marcado=") + flag(f.isChecked(id(1)));
        if (f.focus() == id(1)) line += QStringLiteral(" foco");
        out_(line);
    } else if (cmd == u"list") {
        Form& f = control(id(1));
        if (!isList(f.templ().control(id(1))))
            throw DataError(QStringLiteral("el control %1 no es una lista").arg(w[1]));
        const CCOMBOBOX* combo = CCOMBOBOX::of(f, id(1));
        // Cargos pair with entries by index; entries beyond the cargo count get no brackets.
        const auto cargos = combo ? combo->GET_CARGOS() : std::vector<Value>{};
        for (int i = 0; i < f.listCount(id(1)); ++i) {
            QString line = (i == f.listIndex(id(1)) ? QStringLiteral("> ") : QStringLiteral("  ")) +
                           f.listEntry(id(1), i);
            if (size_t(i) < cargos.size())
                line += QStringLiteral(" [%1]").arg(cargos[size_t(i)].toText().trimmed());
            out_(line);
        }
    } else if (cmd == u"caption") {
        out_(QStringLiteral("TITULO ") + form().caption());
    } else if (cmd == u"windows") {
        for (Form* f : fe.openForms())
            out_(QStringLiteral("VENTANA %1 %2").arg(f->templ().name, f->caption()));
    } else if (cmd == u"file") {
        // Only files of the installation: no path leaves its directory.
        const QString home = QDir(DataSession::current().home()).canonicalPath();
        // Both the cleaned path and, for an existing file, its resolved target must lie under the
        // canonical home, so ".." and links leading out are refused. Comparing against home plus
        // "/" also refuses the home directory itself and a sibling whose name starts with home's.
        const QString path = QDir::cleanPath(QDir(home).absoluteFilePath(w[1]));
        if (!path.startsWith(home + u'/'))
            throw DataError(QStringLiteral("%1 está fuera de la instalación").arg(w[1]));
        const QFileInfo info(path);
        if (info.exists() && !info.canonicalFilePath().startsWith(home + u'/'))
            throw DataError(QStringLiteral("%1 está fuera de la instalación").arg(w[1]));
        if (info.isDir()) {
            // Directories print with a trailing "/" and then their entries sorted by name, without
            // "." and "..".
            out_(QStringLiteral("ARCHIVO %1").arg(w[1].endsWith(u'/') ? w[1] : w[1] + u'/'));
            for (const QString& name :
                 QDir(path).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
                out_(QStringLiteral("  ") + name);
            return;
        }
        QFile file(path);
        // The open comes before any reader, so an unreadable file is reported as missing even when
        // a reader exists.
        if (!file.open(QIODevice::ReadOnly))
            throw DataError(QStringLiteral("no existe el archivo %1").arg(w[1]));
        out_(QStringLiteral("ARCHIVO %1").arg(w[1]));
        // Workbooks and PDFs are printed as what they hold.
        const auto reader = fileReaders().find(u'.' + info.suffix().toUpper());
        if (reader != fileReaders().end()) {
            const auto lines = reader->second(path);
            if (!lines) throw DataError(QStringLiteral("no se pudo leer %1").arg(w[1]));
            for (const QString& l : *lines) out_(l);
            return;
        }
        const QByteArray data = file.readAll();
        QStringList lines = QString::fromUtf8(data).split(u'\n');
        // The empty piece after a final newline is dropped and carriage returns removed, so CRLF
        // files print like LF ones.
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        for (const QString& l : lines) out_(QString(l).remove(u'\r'));
    } else if (cmd == u"type") {
        // Key by key, through the edit box's aids: a date field's "+" and "-",
        // a numeric entry field's own handling of each key.
        Form& f = control(id(1));
        // Each key goes through the numeric entry's own handling, then its text is copied to the
        // box and edited is called; typing stops if the form closes.
        if (ONLYNUMBER* number = numericEntryOf(&f, id(1))) {
            // A user clicks into the box first: the front ends select its
            // whole text on focus, so the first key replaces it.
            if (f.focus() != id(1)) {
                f.setFocus(id(1));
                number->focusIn();
            }
            for (QChar c : w[2]) {
                number->key(c);
                f.setText(id(1), number->text());
                if (f.closed()) return;
                f.handler()->edited(f, id(1));
            }
            return;
        }
        // A box holding an amount selects it when it takes the focus: the
        // first key replaces it, as in the Qt front end.
        bool replace = false;
        if (f.focus() != id(1)) {
            f.setFocus(id(1));
            // Replacing applies only when the box was not focused and holds a number once commas
            // are removed: "1,250.00" is replaced by the first key, while "abc" is appended to.
            replace = !f.text(id(1)).trimmed().isEmpty() &&
                      Decimal::parse(QString(f.text(id(1))).remove(u',').trimmed()).has_value();
        }
        for (QChar c : w[2]) {
            const QString text = replace ? QString() : f.text(id(1));
            replace = false;
            // dateFieldKey gives the new text for keys it handles; otherwise the character is
            // appended.
            const auto moved = dateFieldKey(text, c);
            f.setText(id(1), moved ? *moved : text + c);
            if (f.closed()) return;
            f.handler()->edited(f, id(1));
        }
    } else if (cmd == u"cell") {
        // The first character opens the cell's editor; Enter ends the edit.
        browse(id(1));
        if (w[2].isEmpty()) throw DataError(QStringLiteral("cell necesita un texto"));
        form().typeIntoGrid(id(1), w[2]);
        // editing() after typing confirms that the first character opened a cell editor.
        if (!browse(id(1)).editing())
            throw DataError(QStringLiteral("la celda actual de %1 no es editable").arg(w[1]));
        form().gridKey(id(1), GridKey::Enter);
    } else if (cmd == u"keypress") {
        Form& f = control(id(1));
        const QString key = w[2].toUpper();
        static const std::map<QString, GridKey> gridKeys = {{QStringLiteral("ENTER"), GridKey::Enter},
                                                        {QStringLiteral("ESC"), GridKey::Escape},
                                                        {QStringLiteral("DELETE"), GridKey::Delete},
                                                        {QStringLiteral("INSERT"), GridKey::Insert},
                                                        {QStringLiteral("BACKSPACE"), GridKey::Backspace}};
        // Grid keys apply only to grid controls; elsewhere ENTER presses the control itself and
        // ESC presses IDCANCEL.
        if (f.grid(id(1)) && gridKeys.count(key)) {
            f.gridKey(id(1), gridKeys.at(key));
        } else if (key == u"ENTER") {
            f.press(id(1));
        } else if (key == u"ESC") {
            f.press(IDCANCEL);
        } else if (key == u"TAB") {
            // The next control of the template that takes the focus.
            const auto& controls = f.templ().controls;
            std::vector<int> order;
            // Tab order is template order, taking enabled controls with a positive id that are not
            // labels, statics or pictures.
            for (const ControlDef& c : controls)
                if (c.id > 0 && c.kind != ControlDef::Kind::Label &&
                    c.kind != ControlDef::Kind::Static && c.kind != ControlDef::Kind::Picture &&
                    f.isEnabled(c.id))
                    order.push_back(c.id);
            auto it = std::find(order.begin(), order.end(), id(1));
            // From the last control it wraps to the first; if the named control is not in the
            // order, the focus stays where it is.
            if (it != order.end() && ++it == order.end()) it = order.begin();
            if (it != order.end()) f.setFocus(*it);
        } else if (key == u"+" || key == u"-") {
            const auto moved = dateFieldKey(f.text(id(1)), key[0]);
            if (moved) {
                f.setText(id(1), *moved);
                f.handler()->edited(f, id(1));
            }
        } else if (key.size() >= 2 && key[0] == u'F' && key.mid(1).toInt() >= 1 &&
                   key.mid(1).toInt() <= 12) {
            // A function key presses the button whose caption names it.
            for (const ControlDef& c : f.templ().controls)
                if (const QString caption = QString(c.text).remove(u'&').toUpper();
                    c.kind == ControlDef::Kind::Button &&
                    (caption.startsWith(key + u' ') || caption.startsWith(key + u':'))) {
                    f.press(c.id);
                    return;
                }
        } else {
            throw DataError(QStringLiteral("tecla desconocida: %1").arg(w[2]));
        }
    } else if (cmd == u"wheel") {
        Form& f = control(id(1));
        const QString way = w[2].toLower();
        if (way != u"up" && way != u"down")
            throw DataError(QStringLiteral("la rueda va up o down: %1").arg(w[2]));
        // Turning away from the user (up) moves a date back.
        if (const auto moved = dateFieldWheel(f.text(id(1)), way == u"up" ? -1 : 1)) {
            f.setText(id(1), *moved);
            f.handler()->edited(f, id(1));
        }
    } else if (cmd == u"calendar") {
        Form& f = control(id(1));
        const auto initial = dateFieldCalendar(f.text(id(1)));
        if (!initial)
            throw DataError(QStringLiteral("el control %1 no es un campo de fecha").arg(w[1]));
        // No pick from the calendar leaves the box unchanged.
        if (const auto c = fe.pickDate(*initial)) {
            f.setText(id(1), dateFieldChosen(XSEL_DATE{c->date, c->kind}));
            f.handler()->edited(f, id(1));
        }
    } else if (cmd == u"raise") {
#ifdef KOVARIO_TEST_BUILD
        // Test builds throw a non-DataError so the unexpected-error path in step can be exercised;
        // other builds refuse the command.
        throw std::runtime_error(w[1].toStdString());
#else
        throw DataError(QStringLiteral("raise solo existe en las versiones de prueba"));
#endif
    } else {
        throw DataError(QStringLiteral("orden desconocida: %1").arg(cmd));
    }
}

}  // namespace kovario
