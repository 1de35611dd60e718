#include "Script.h"

#include "Browse.h"
#include "Csv.h"
#include "DataError.h"
#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "Screens.h"
#include "TableLayer.h"
#include "Text.h"
#include "Traduct.h"

#include <QBuffer>

namespace kovario {

ScriptRunner::ScriptRunner(const QStringList& lines, std::function<void(const QString&)> out)
    : lines_(lines), out_(std::move(out)) {}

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
            ++i;
        } else {
            while (i < n && !line[i].isSpace()) w += line[i++];
        }
        out << w;
    }
    return out;
}

std::optional<QStringList> ScriptRunner::peek() {
    while (next_ < lines_.size()) {
        const QStringList w = words(lines_[next_]);
        if (!w.isEmpty()) return w;
        ++next_;
    }
    return std::nullopt;
}

void ScriptRunner::skip() {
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

std::optional<int> ScriptRunner::takeAnswer() {
    const auto w = peek();
    if (!w || (*w)[0] != u"answer" || w->size() < 2) return std::nullopt;
    const auto code = answerCode((*w)[1]);
    skip();
    if (!code) fail(QStringLiteral("respuesta desconocida: %1").arg((*w)[1]));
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
    const int kind = w->size() > 2 ? (*w)[2].toInt() : 0;
    // An end of month is reported as the first day of the following month.
    if (kind == 2) return std::make_pair(QDate(d.year(), d.month(), 1).addMonths(1), 2);
    if (kind == 1) return std::make_pair(QDate(d.year(), d.month(), 1), 1);
    return std::make_pair(d, 0);
}

bool ScriptRunner::step() {
    const auto w = peek();
    if (!w) return false;
    skip();
    try {
        execute(*w);
    } catch (const DataError& e) {
        fail(e.message());
    } catch (const std::exception& e) {
        // Anything else is a fault of the program: the error handler shows it.
        const QString what = QString::fromLocal8Bit(e.what());
        fail(what);
        const auto& handler = UiGlobals::get().unexpectedError;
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
    auto need = [&](int n) {
        if (w.size() < n + 1) throw DataError(QStringLiteral("faltan argumentos de %1").arg(cmd));
    };
    auto id = [&](int i) {
        bool ok = false;
        const int v = w[i].toInt(&ok);
        if (!ok) throw DataError(QStringLiteral("id inválido: %1").arg(w[i]));
        return v;
    };
    FrontEnd& fe = FrontEnd::current();
    auto form = [&]() -> Form& {
        Form* f = fe.topForm();
        if (!f) throw DataError(QStringLiteral("no hay ventana abierta"));
        return *f;
    };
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
        need(1);
        DataSession& s = DataSession::current();
        if (w.size() > 3) {
            // With a password: the real login of that user name.
            const auto& check = UiGlobals::get().loginCheck;
            if (!check) throw DataError(QStringLiteral("login con clave no disponible"));
            if (!check(w[1], w[2], w[3])) throw DataError(QStringLiteral("acceso denegado a %1").arg(w[2]));
            RELOAD_TRADUCT();
            if (UiGlobals::get().unitEntered) UiGlobals::get().unitEntered(s.XU_COMP);
            return;
        }
        s.XU_COMP = w[1];
        s.XUSER_ABREVIA = w.size() > 2 ? w[2] : QString();
        RELOAD_TRADUCT();
        if (UiGlobals::get().unitEntered) UiGlobals::get().unitEntered(s.XU_COMP);
    } else if (cmd == u"open") {
        need(1);
        if (!OPEN_SCREEN(w[1], DataSession::current().XU_COMP))
            throw DataError(QStringLiteral("no se abrió la pantalla %1").arg(w[1]));
    } else if (cmd == u"set") {
        need(2);
        // As the user types it: the window hears of the change.
        Form& f = control(id(1));
        f.setText(id(1), w[2]);
        if (!f.closed()) f.handler()->edited(f, id(1));
    } else if (cmd == u"press") {
        need(1);
        form().press(id(1));
    } else if (cmd == u"select") {
        need(2);
        const int cid = id(1);
        Form& f = control(cid);
        f.setListIndex(cid, w[2].toInt());
        f.press(cid);
    } else if (cmd == u"check") {
        need(2);
        control(id(1)).setChecked(id(1), w[2] == u"on");
    } else if (cmd == u"answer") {
        need(1);
        const auto code = answerCode(w[1]);
        if (!code) throw DataError(QStringLiteral("respuesta desconocida: %1").arg(w[1]));
        if (!fe.answerMessage(*code)) throw DataError(QStringLiteral("no hay mensaje abierto"));
    } else if (cmd == u"date") {
        need(1);
        const QDate d = CTOD(w[1]);
        if (!d.isValid() || !fe.answerCalendar(d, w.size() > 2 ? w[2].toInt() : 0))
            throw DataError(QStringLiteral("no hay calendario abierto"));
    } else if (cmd == u"key") {
        need(2);
        browse(id(1));
        form().typeIntoGrid(id(1), w[2]);
    } else if (cmd == u"grid") {
        need(2);
        Browse& b = browse(id(1));
        const QString a = w[2];
        const int n = w.size() > 3 ? w[3].toInt() : 0;
        constexpr int kVisible = 10;
        if (a == u"top") b.goTop();
        else if (a == u"bottom") b.goBottom(kVisible);
        else if (a == u"down") b.down(kVisible);
        else if (a == u"up") b.up(kVisible);
        else if (a == u"pgdn") b.pageDown(kVisible);
        else if (a == u"pgup") b.pageUp(kVisible);
        else if (a == u"row") b.clickRow(n, kVisible);
        else if (a == u"col") b.setCurrentColumn(n);
        else if (a == u"sort") b.sortByColumn(n);
        else if (a == u"mark") b.TOGGLEMARK();
        else throw DataError(QStringLiteral("acción de rejilla desconocida: %1").arg(a));
        b.repaint();
    } else if (cmd == u"menu") {
        need(2);
        Browse& b = browse(id(1));
        if (!b.contextMenu().contains(w[2])) throw DataError(QStringLiteral("el menú no tiene %1").arg(w[2]));
        b.runMenu(w[2]);
    } else if (cmd == u"focus") {
        need(1);
        control(id(1)).setFocus(id(1));
    } else if (cmd == u"show") {
        need(1);
        // What a hidden box holds is never printed: one "*" per character.
        Form& f = control(id(1));
        const QString text = f.text(id(1));
        out_(QStringLiteral("%1 = %2").arg(w[1], f.masked(id(1)) ? QString(text.size(), u'*') : text));
    } else if (cmd == u"rows") {
        need(1);
        Browse& b = browse(id(1));
        const int n = w.size() > 2 ? w[2].toInt() : 10;
        QStringList head = b.headings();
        if (b.hasMarkColumn()) head.prepend(b.markHeading().trimmed());
        out_(QStringLiteral("  ") + head.join(QStringLiteral(" | ")));
        for (const GridRow& r : b.visibleRows(n)) {
            QStringList cells;
            for (const QString& c : r.cells) cells << c.trimmed();
            if (b.hasMarkColumn()) cells.prepend(r.marked ? QStringLiteral("*") : QString());
            out_((r.recno == b.currentRecno() ? QStringLiteral("> ") : QStringLiteral("  ")) +
                 cells.join(QStringLiteral(" | ")));
        }
    } else if (cmd == u"dump") {
        need(1);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        dumpCsv(w[1], w.size() > 2 ? w[2] : QString(), buf);
        for (const QString& l : QString::fromUtf8(buf.data()).split(u'\n', Qt::SkipEmptyParts)) out_(l.trimmed());
    } else if (cmd == u"tick") {
        fe.fireTimers();
    } else {
        throw DataError(QStringLiteral("orden desconocida: %1").arg(cmd));
    }
}

}  // namespace kovario
