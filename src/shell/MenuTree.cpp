/*
 * Builds a MenuTree from two text files: an indented menu file whose lines become nested MenuNode
 * vectors, and an operations file whose lines become ScreenOperations keyed by screen id. load
 * reads the whole menu file, then the operations file, and throws at the first malformed line, so
 * a tree it returns has passed every check. The query methods only read the finished tree.
 */
#include "MenuTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <stdexcept>

namespace kovario {

namespace {

// Formats "file:line: what", as in "KOVARIO.menu:12: línea inválida"; load reports every bad line
// this way.
[[noreturn]] void fault(const QString& file, int line, const QString& what) {
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what).toStdString());
}

QStringList readLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(("No se puede leer " + file).toStdString());
    QTextStream s(&f);
    s.setEncoding(QStringConverter::Utf8);
    QStringList out;
    while (!s.atEnd()) out << s.readLine();
    return out;
}

// Pre-order walk: nested options follow their parent's earlier siblings, and popups, labels, exits
// and separators are left out while their children are still visited, so the result keeps menu
// order.
void collect(const std::vector<MenuNode>& nodes, std::vector<const MenuNode*>& out) {
    for (const MenuNode& n : nodes) {
        if (n.kind == MenuNode::Kind::Option) out.push_back(&n);
        collect(n.children, out);
    }
}

}  // namespace

MenuTree MenuTree::load(const QString& menuFile, const QString& opsFile) {
    MenuTree tree;
    static const QRegularExpression kNode(
        QStringLiteral(R"re(^( *)(popup|option|label|exit|separator)(?: (\d+))?(?: "([^"]*)")?(.*)$)re"));
    // stack[d] is the vector that receives nodes of depth d; it starts with the top level only,
    // and each popup adds its children vector as the next level.
    std::vector<std::vector<MenuNode>*> stack{&tree.popups_};
    int lineNo = 0;
    for (const QString& raw : readLines(menuFile)) {
        ++lineNo;
        if (raw.trimmed().isEmpty() || raw.trimmed().startsWith(u'#')) continue;
        const auto m = kNode.match(raw);
        if (!m.hasMatch()) fault(menuFile, lineNo, QStringLiteral("línea inválida"));
        const int depth = int(m.captured(1).size()) / 2;
        // Two spaces make one level, and a line may go at most one level below the last open
        // popup. Example: after "option 2100 ..." at depth 0 the stack has size 1, so a next line
        // with two leading spaces (depth 1) faults.
        if (m.captured(1).size() % 2 || depth >= int(stack.size())) fault(menuFile, lineNo, QStringLiteral("sangría inválida"));
        // Resizing closes the deeper popups; the pointers kept point at vectors owned by shallower
        // levels, so the push_back below, even if it reallocates this level, leaves them valid.
        stack.resize(depth + 1);
        MenuNode node;
        const QString kind = m.captured(2);
        node.kind = kind == u"popup"    ? MenuNode::Kind::Popup
                    : kind == u"option" ? MenuNode::Kind::Option
                    : kind == u"label"  ? MenuNode::Kind::Label
                    : kind == u"exit"   ? MenuNode::Kind::Exit
                                        : MenuNode::Kind::Separator;
        node.id = m.captured(3).toInt();
        node.title = m.captured(4);
        const QStringList words = m.captured(5).split(u' ', Qt::SkipEmptyParts);
        if (node.kind == MenuNode::Kind::Option) {
            // The first word after the title becomes the screen class; every later word must be a
            // known attribute.
            if (node.id <= 0 || words.isEmpty()) fault(menuFile, lineNo, QStringLiteral("opción sin id o sin pantalla"));
            node.screenClass = words[0];
            // Attributes come in any order; a later dialog= or args= replaces an earlier one, and
            // args=unit,none gives {"unit", "none"}.
            for (const QString& w : words.mid(1)) {
                if (w.startsWith(u"dialog=")) node.dialog = w.mid(7);
                else if (w.startsWith(u"args=")) node.args = w.mid(5).split(u',');
                else if (w == u"nounit") node.noUnit = true;
                else if (w == u"noowner") node.noOwner = true;
                else if (w == u"nodialog") node.noDialog = true;
                else fault(menuFile, lineNo, QStringLiteral("atributo desconocido: %1").arg(w));
            }
        } else if (!words.isEmpty()) {
            fault(menuFile, lineNo, QStringLiteral("atributos de más"));
        }
        std::vector<MenuNode>& level = *stack[depth];
        level.push_back(std::move(node));
        if (level.back().kind == MenuNode::Kind::Popup) stack.push_back(&level.back().children);
    }

    // An ops line reads as: ops 12 CLASE_A,CLASE_B: 1 "Nuevo", -, 2 "Borrar"; exactly "none" after
    // the colon leaves the screen with no operations.
    static const QRegularExpression kOps(QStringLiteral(R"(^ops (\d+) ([A-Z0-9_,]+): (.*)$)"));
    static const QRegularExpression kOp(QStringLiteral(R"re(^(\d+) "([^"]*)"$)re"));
    lineNo = 0;
    for (const QString& raw : readLines(opsFile)) {
        ++lineNo;
        if (raw.trimmed().isEmpty() || raw.trimmed().startsWith(u'#')) continue;
        const auto m = kOps.match(raw);
        if (!m.hasMatch()) fault(opsFile, lineNo, QStringLiteral("línea inválida"));
        ScreenOperations ops;
        ops.screenId = m.captured(1).toInt();
        ops.classes = m.captured(2).split(u',');
        if (m.captured(3) != u"none") {
            // Titles hold no commas, so ", " separates the entries.
            for (const QString& item : m.captured(3).split(QStringLiteral(", "))) {
                if (item == u"-") {
                    ops.operations.push_back({});
                    continue;
                }
                const auto o = kOp.match(item);
                if (!o.hasMatch()) fault(opsFile, lineNo, QStringLiteral("operación inválida: %1").arg(item));
                ops.operations.push_back({o.captured(1).toInt(), o.captured(2)});
            }
        }
        if (tree.operations_.count(ops.screenId)) fault(opsFile, lineNo, QStringLiteral("pantalla repetida"));
        tree.operations_[ops.screenId] = std::move(ops);
    }
    return tree;
}

// Search order: the menu subdirectory of KOVARIO_RESOURCES, then the build's resources when
// compiled in and present, then resources/menu beside the executable.
QString MenuTree::resourceDir() {
    const QString env = qEnvironmentVariable("KOVARIO_RESOURCES");
    if (!env.isEmpty()) return QDir(env).filePath(QStringLiteral("menu"));
#ifdef KOVARIO_SOURCE_RESOURCES
    const QString built = QStringLiteral(KOVARIO_SOURCE_RESOURCES "/menu");
    if (QDir(built).exists()) return built;
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/menu"));
}

const ScreenOperations* MenuTree::operationsOf(int screenId) const {
    auto it = operations_.find(screenId);
    return it == operations_.end() ? nullptr : &it->second;
}

// Scans in ascending screen id and returns the first entry listing the class, compared
// case-insensitively.
const ScreenOperations* MenuTree::operationsOfClass(const QString& screenClass) const {
    for (const auto& [id, ops] : operations_)
        if (ops.classes.contains(screenClass, Qt::CaseInsensitive)) return &ops;
    return nullptr;
}

std::vector<const MenuNode*> MenuTree::allOptions() const {
    std::vector<const MenuNode*> out;
    collect(popups_, out);
    return out;
}

std::vector<const MenuNode*> MenuTree::optionsWithId(int id) const {
    std::vector<const MenuNode*> out;
    for (const MenuNode* n : allOptions())
        if (n->id == id) out.push_back(n);
    return out;
}

// The id is right-aligned with spaces to width 10, so 42 gives eight spaces then "42".
QString MenuTree::notFoundMessage(int id) {
    return QStringLiteral("Menuitem no encontrado: ") + QStringLiteral("%1").arg(id, 10);
}

}  // namespace kovario
