/*
 * Turns the text of a .dlg dialog template into a DialogTemplate and loads templates by name from
 * the dialog directory. parseDialogTemplate reads the text line by line. It tracks the open tab
 * page and titled group so each control records where it sits, and stops at the first bad line
 * with a message naming the template and line. loadDialogTemplate reads NAME.dlg and parses it. It
 * then resolves pages that include other templates by loading them recursively and copying in
 * their controls and group titles, while a per-thread stack of names being loaded refuses include
 * cycles.
 */
#include "DialogTemplate.h"

#include "DataError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kovario {

// Linear search that returns the first control with this id; asking for -1 finds the first label
// that has no id.
const ControlDef* DialogTemplate::control(int id) const {
    for (const ControlDef& c : controls)
        if (c.id == id) return &c;
    return nullptr;
}

// Ids in template order, leaving out the labels that have none (-1).
std::vector<int> DialogTemplate::ids() const {
    std::vector<int> out;
    for (const ControlDef& c : controls)
        if (c.id != -1) out.push_back(c.id);
    return out;
}

namespace {

// Splits a line into words; "quoted text" is one word (\" inside for a quote).
QStringList words(const QString& line, bool* ok) {
    QStringList out;
    *ok = true;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && line[i].isSpace()) ++i;
        if (i >= n) break;
        QString w;
        // A quoted word runs to the next unescaped quote; a backslash takes the following
        // character literally, and a backslash at the very end of the line is kept as it is.
        if (line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == u'\\' && i + 1 < n) {
                    w += line[i + 1];
                    i += 2;
                } else if (line[i] == u'"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    w += line[i++];
                }
            }
            // An unclosed quote still yields the word, but the caller rejects the whole line
            // through ok.
            if (!closed) *ok = false;
            // The marker is added even for an empty pair of quotes, so caption "" counts as quoted
            // and sets an empty caption.
            w.prepend(QChar(0x1));  // marks a quoted word
        } else {
            while (i < n && !line[i].isSpace()) w += line[i++];
        }
        out << w;
    }
    return out;
}

bool isQuoted(const QString& w) { return w.startsWith(QChar(0x1)); }
QString unquote(const QString& w) { return isQuoted(w) ? w.mid(1) : w; }

// Maps a lower-case keyword to its kind by exact, case-sensitive comparison; gives nothing for any
// other word.
std::optional<ControlDef::Kind> kindOf(const QString& w) {
    using K = ControlDef::Kind;
    static const std::pair<const char*, K> kinds[] = {
        {"label", K::Label}, {"edit", K::Edit},   {"memo", K::Memo},   {"button", K::Button}, {"check", K::Check},
        {"radio", K::Radio}, {"list", K::List},   {"combo", K::Combo}, {"grid", K::Grid},     {"static", K::Static},
        {"picture", K::Picture},
    };
    for (const auto& [name, k] : kinds)
        if (w == QLatin1String(name)) return k;
    return std::nullopt;
}

// Directory given to setDialogDirectory; while empty, dialogDirectory searches for one.
QString g_dir;

}  // namespace

std::optional<DialogTemplate> parseDialogTemplate(const QString& name, const QString& text, QString* error) {
    DialogTemplate t;
    // The name is kept in upper case and prefixes every error message.
    t.name = name.toUpper();
    int lineNo = 0;
    // Current tab page and group as 1-based indices into pages and groups, 0 while outside any;
    // groupLine remembers where the open group began, for the error at the end of the text.
    int page = 0;
    int group = 0, groupLine = 0;
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("%1.dlg, línea %2: %3").arg(t.name).arg(lineNo).arg(why);
        return std::nullopt;
    };
    // Trimming also drops a carriage return left by CRLF text; blank lines and lines starting with
    // # are skipped but still counted for messages.
    for (const QString& raw : text.split(u'\n')) {
        ++lineNo;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        bool ok = true;
        QStringList w = words(line, &ok);
        if (!ok) return fail(QStringLiteral("comillas sin cerrar"));
        const QString head = w.takeFirst();
        if (head == u"caption") {
            if (w.size() != 1 || !isQuoted(w[0])) return fail(QStringLiteral("caption \"texto\""));
            t.caption = unquote(w[0]);
            continue;
        }
        if (head == u"font") {
            if (w.size() != 1 || !isQuoted(w[0])) return fail(QStringLiteral("font \"nombre\""));
            t.font = unquote(w[0]);
            continue;
        }
        if (head == u"page") {
            // page "Title" [include=NAME]: the controls that follow (or those of
            // template NAME) form a tab page, up to the next page or "endpages".
            if (w.isEmpty() || !isQuoted(w[0])) return fail(QStringLiteral("page \"título\" [include=NOMBRE]"));
            PageDef p{unquote(w[0]), {}};
            for (const QString& word : w.mid(1)) {
                if (!word.startsWith(u"include=")) return fail(QStringLiteral("atributo de página desconocido: %1").arg(word));
                // A repeated include= keeps the last one.
                p.include = word.mid(8).toUpper();
            }
            // A group may not span pages: a page line or endpages while a group is open fails.
            if (group) return fail(QStringLiteral("grupo sin cerrar"));
            t.pages.push_back(p);
            // Page numbers are 1-based, so the first page line gives 1.
            page = int(t.pages.size());
            continue;
        }
        if (head == u"endpages") {
            if (group) return fail(QStringLiteral("grupo sin cerrar"));
            page = 0;
            continue;
        }
        if (head == u"group") {
            // group "Title" ... end: the controls between form one titled group.
            if (w.size() != 1 || !isQuoted(w[0])) return fail(QStringLiteral("group \"título\""));
            if (group) return fail(QStringLiteral("grupo dentro de otro grupo"));
            t.groups.push_back(unquote(w[0]));
            // Groups are numbered 1-based the same way; nesting is refused just above.
            group = int(t.groups.size());
            groupLine = lineNo;
            continue;
        }
        if (head == u"end") {
            if (!group) return fail(QStringLiteral("end sin group"));
            group = 0;
            continue;
        }
        const auto kind = kindOf(head);
        if (!kind) return fail(QStringLiteral("control desconocido: %1").arg(head));
        ControlDef c;
        c.kind = *kind;
        c.page = page;
        c.group = group;
        // Attributes may come in any order. The last quoted word becomes the text, keywords set
        // flags or sizes, and any other word must be an integer id (a second id replaces the
        // first). Example: button "Ok" 1 width=10 gives id 1, text Ok and width 10.
        for (const QString& word : w) {
            if (isQuoted(word)) {
                c.text = unquote(word);
            } else if (word.startsWith(u"width=")) {
                c.width = word.mid(6).toInt(&ok);
                if (!ok || c.width <= 0) return fail(QStringLiteral("ancho inválido"));
            } else if (word == u"password") {
                c.password = true;
            } else if (word == u"readonly") {
                c.readOnly = true;
            } else if (word == u"nowrap") {
                c.noWrap = true;
            } else if (word == u"newrow") {
                c.newRow = true;
            } else if (word == u"beside") {
                c.beside = true;
            } else if (word.startsWith(u"points=")) {
                c.points = word.mid(7).toInt(&ok);
                if (!ok || c.points <= 0) return fail(QStringLiteral("tamaño de letra inválido"));
            } else {
                c.id = word.toInt(&ok);
                if (!ok) return fail(QStringLiteral("id inválido: %1").arg(word));
            }
        }
        // The duplicate check only sees controls parsed so far; only labels may go without an id,
        // and beside is accepted only on a grid.
        if (c.id != -1 && t.control(c.id)) return fail(QStringLiteral("id repetido: %1").arg(c.id));
        if (c.id == -1 && c.kind != ControlDef::Kind::Label)
            return fail(QStringLiteral("falta el id del control"));
        if (c.beside && c.kind != ControlDef::Kind::Grid)
            return fail(QStringLiteral("beside solo vale para una grilla"));
        t.controls.push_back(c);
    }
    // An unclosed group is reported at the line where it began, not at the last line.
    if (group) {
        lineNo = groupLine;
        return fail(QStringLiteral("grupo sin cerrar"));
    }
    return t;
}

void setDialogDirectory(const QString& dir) { g_dir = dir; }

// Search order: the directory set explicitly, then KOVARIO_DIALOGS, then resources/dialogs under
// the executable's directory and up to three of its ancestors, then the source-tree path compiled
// in.
QString dialogDirectory() {
    if (!g_dir.isEmpty()) return g_dir;
    const QByteArray env = qgetenv("KOVARIO_DIALOGS");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QStringList candidates;
    if (QCoreApplication::instance()) {
        QDir d(QCoreApplication::applicationDirPath());
        // The candidate is added before climbing, so the executable's own directory comes first;
        // the loop stops early at the filesystem root.
        for (int up = 0; up < 4; ++up) {
            candidates << d.filePath(QStringLiteral("resources/dialogs"));
            if (!d.cdUp()) break;
        }
    }
#ifdef KOVARIO_SOURCE_DIALOGS
    candidates << QStringLiteral(KOVARIO_SOURCE_DIALOGS);
#endif
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) return c;
    // When no candidate exists, the last one is returned (the compiled-in path if defined), or an
    // empty string when there were none, as with no application object and no compiled-in path.
    return candidates.isEmpty() ? QString() : candidates.last();
}

namespace {
// Templates being loaded, outermost first: an include of one of them is a cycle.
thread_local QStringList g_loading;
}  // namespace

std::optional<DialogTemplate> loadDialogTemplate(const QString& name) {
    // Upper-casing makes lookups case-insensitive. Only letters, digits, _ and - are accepted, so
    // a name cannot reach outside the directory. An empty name passes the loop and is refused
    // after it.
    const QString upper = name.trimmed().toUpper();
    // Names are plain identifiers: nothing from outside the directory is read.
    for (QChar ch : upper)
        if (!(ch.isLetterOrNumber() || ch == u'_' || ch == u'-')) return std::nullopt;
    if (upper.isEmpty()) return std::nullopt;
    QFile f(QDir(dialogDirectory()).filePath(upper + QStringLiteral(".dlg")));
    // A missing or unopenable file gives nothing rather than an error; only a file that fails to
    // parse throws, carrying parseDialogTemplate's message.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QString error;
    auto t = parseDialogTemplate(upper, QString::fromUtf8(f.readAll()), &error);
    if (!t) throw DataError(error);
    // Pages made of other templates take those templates' controls; each is
    // followed once, and one that leads back to a template being loaded is refused.
    g_loading.push_back(upper);
    // Pops this name on every exit, including the throws below, so the stack stays balanced for
    // later loads on this thread.
    struct Pop {
        ~Pop() { g_loading.pop_back(); }
    } pop;
    for (size_t p = 0; p < t->pages.size(); ++p) {
        const QString include = t->pages[p].include;
        if (include.isEmpty()) continue;
        if (include == upper) throw DataError(QStringLiteral("%1.dlg: una página no puede incluir su propio diálogo").arg(upper));
        if (g_loading.contains(include))
            throw DataError(QStringLiteral("%1.dlg incluye %2.dlg, que lo incluye a su vez").arg(upper, include));
        // The recursive load resolves the included template's own includes first, and its cycle
        // check sees this name on the stack.
        auto part = loadDialogTemplate(include);
        if (!part) throw DataError(QStringLiteral("%1.dlg: no existe la página %2").arg(upper, include));
        // Included group numbers are shifted past the groups already here, because its titles are
        // appended after them. Example: with 2 groups here, an included control in group 1 becomes
        // group 3, while controls outside groups keep 0.
        const size_t groupBase = t->groups.size();
        for (ControlDef c : part->controls) {
            // Ids must be unique across the merged template, including controls taken in from
            // earlier pages.
            if (c.id != -1 && t->control(c.id)) throw DataError(QStringLiteral("%1.dlg: id repetido %2 en la página %3").arg(upper).arg(c.id).arg(include));
            // Every included control lands on this page whatever page it had in its own template;
            // that template's page list is not copied.
            c.page = int(p) + 1;
            if (c.group) c.group += int(groupBase);
            t->controls.push_back(c);
        }
        t->groups.insert(t->groups.end(), part->groups.begin(), part->groups.end());
    }
    return t;
}

// Base names of the .dlg files, sorted by name and spelled as on disk; chopped(4) removes ".dlg".
QStringList dialogTemplateNames() {
    QStringList out;
    for (const QString& f : QDir(dialogDirectory()).entryList({QStringLiteral("*.dlg")}, QDir::Files, QDir::Name))
        out << f.chopped(4);
    return out;
}

}  // namespace kovario
