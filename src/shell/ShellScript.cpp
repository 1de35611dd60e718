/*
 * Binds the shell's session, menu and toolbar commands into the script runner. The constructor
 * makes itself the shell's host, registers each command with bounds on its argument words, and
 * hooks the error display and the per-command callback. The destructor stops the inactivity timer,
 * unhooks both callbacks, unregisters every name in kCommands and releases the host. Menu, edit
 * and toolbar commands run options through menuOption or menuByTitles, which print "GRIS id" for a
 * greyed option instead of running it. After a login, an inactivity timer locks the session when
 * it fires, and any command except the clock ones restarts it.
 */
#include "ShellScript.h"

#include "DataError.h"
#include "DataSession.h"
#include "DialogTemplate.h"
#include "FrontEnd.h"
#include "Screens.h"
#include "Script.h"
#include "Teclado.h"
#include "Text.h"
#include "WDIAG.h"

#include <QDir>
#include <QFileInfo>

namespace kovario {

namespace {

// Must name every command the constructor registers, since the destructor unregisters only these;
// both hold the same thirteen names.
const char* const kCommands[] = {"login",  "logout",      "change-unit", "exit",       "lock",
                                 "unlock", "menu-option", "menu",        "menu-state", "edit-menu",
                                 "edit",   "toolbar",     "menu-right"};

// A title as the bar shows it, without the mnemonic mark.
QString plain(const QString& title) {
    // Every '&' goes, then the ends are trimmed: "&Archivo " becomes "Archivo".
    return QString(title).remove(u'&').trimmed();
}

int number(const QString& word) {
    bool ok = false;
    const int v = word.toInt(&ok);
    // A non-integer word such as "12a" fails the command instead of reading as 0.
    if (!ok) throw DataError(QStringLiteral("id inválido: %1").arg(word));
    return v;
}

}  // namespace

ShellScript::ShellScript(ShellApp& shell, ScriptRunner& runner) : shell_(shell), runner_(runner) {
    shell_.setHost(this);
    using C = ScriptRunner::Command;
    // lo and hi bound the words after the command name: login takes exactly three, read as w[1] to
    // w[3].
    auto reg = [](const char* name, int lo, int hi,
                  std::function<void(ScriptRunner&, const QStringList&)> fn) {
        ScriptRunner::registerCommand(QString::fromLatin1(name), C{lo, hi, std::move(fn)});
    };
    reg("login", 3, 3, [this](ScriptRunner&, const QStringList& w) { login(w); });
    reg("logout", 0, 0, [this](ScriptRunner&, const QStringList&) {
        if (!shell_.loggedIn()) throw DataError(QStringLiteral("no hay sesión abierta"));
        // The timer is stopped first so it cannot lock a session that is being closed.
        stopInactivity();
        shell_.logout();
    });
    reg("change-unit", 1, 1, [this](ScriptRunner&, const QStringList& w) {
        if (!shell_.loggedIn()) throw DataError(QStringLiteral("no hay sesión abierta"));
        shell_.CHANGE_NEGOCIO(w[1]);
    });
    reg("exit", 0, 0, [this](ScriptRunner&, const QStringList&) { shell_.Salir(); });
    reg("lock", 0, 0, [this](ScriptRunner&, const QStringList&) {
        if (!shell_.loggedIn()) throw DataError(QStringLiteral("no hay sesión abierta"));
        shell_.BLOQ_SESSION();
    });
    reg("unlock", 1, 1, [](ScriptRunner&, const QStringList& w) {
        Form* f = FrontEnd::current().topForm();
        // Works only on the lock screen: the word is typed into its field 501 and OK is pressed,
        // as a user would; no login check is needed.
        if (!f || f->templ().name != u"BLOQ_SESSION")
            throw DataError(QStringLiteral("la sesión no está bloqueada"));
        f->setText(501, w[1]);
        f->press(IDOK);
    });
    reg("menu-option", 1, 1,
        [this](ScriptRunner&, const QStringList& w) { menuOption(number(w[1])); });
    reg("menu", 1, 1, [this](ScriptRunner&, const QStringList& w) { menuByTitles(w[1]); });
    reg("menu-state", 0, 0, [this](ScriptRunner&, const QStringList&) { menuState(); });
    // A right click on an option: its mark while rights are designed, else a
    // supervisor's view of its use.
    reg("menu-right", 1, 1,
        [this](ScriptRunner&, const QStringList& w) { shell_.menuRightClick(number(w[1])); });
    reg("edit-menu", 0, 0, [this](ScriptRunner& r, const QStringList&) {
        WDIAG* screen = WDIAG::active();
        // With no active screen, the operations of screen id 0 are listed. A greyed operation
        // titled "&Buscar" with id 7 prints "EDITAR Buscar [7] GRIS".
        const auto ops = shell_.editOperations(screen ? screen->screenId() : 0);
        if (ops.empty()) r.print(QStringLiteral("EDITAR No hay operaciones asociadas"));
        for (const MenuOperation& op : ops) {
            if (op.separator()) {
                r.print(QStringLiteral("EDITAR -"));
                continue;
            }
            r.print(QStringLiteral("EDITAR %1 [%2]%3")
                        .arg(plain(op.title))
                        .arg(op.id)
                        .arg(greyed(op.id) ? QStringLiteral(" GRIS") : QString()));
        }
    });
    reg("edit", 1, 1, [this](ScriptRunner&, const QStringList& w) {
        WDIAG* screen = WDIAG::active();
        if (!screen) throw DataError(QStringLiteral("no hay pantalla activa"));
        // Both titles lose their '&' and compare without case; the first match runs through
        // menuOption, so a greyed one prints GRIS.
        for (const MenuOperation& op : shell_.editOperations(screen->screenId()))
            if (!op.separator() && plain(op.title).compare(plain(w[1]), Qt::CaseInsensitive) == 0) {
                menuOption(op.id);
                return;
            }
        throw DataError(QStringLiteral("el menú Editar no tiene %1").arg(w[1]));
    });
    reg("toolbar", 1, 1, [this](ScriptRunner&, const QStringList& w) {
        const QString name = plain(w[1]);
        // A word matches a button by its control number written out or by its tooltip, without
        // case.
        for (const auto& b : ShellApp::toolbarButtons())
            if (name == QString::number(b.control) ||
                name.compare(QString::fromUtf8(b.tooltip), Qt::CaseInsensitive) == 0) {
                menuOption(b.option);
                return;
            }
        // Buttons outside toolbarButtons are recognised by their literal numbers here; 232 calls
        // CAJAS with 1 and 235 calls it with 2.
        if (name == u"236" || name.compare(u"Teclado Virtual", Qt::CaseInsensitive) == 0) {
            TECLADO2();
        } else if (name == u"232" || name == u"235") {
            shell_.CAJAS(name == u"232" ? 1 : 2);
        } else {
            throw DataError(QStringLiteral("la barra de herramientas no tiene %1").arg(w[1]));
        }
    });
    UiGlobals::get().errorShown = [this](const QString& title, const QString& text,
                                         const QStringList& buttons) {
        // Each shown error becomes one printed line: carriage returns in the text turn into spaces
        // and the buttons are joined with ", ".
        runner_.print(QStringLiteral("ERROR [%1] %2 (%3)")
                          .arg(title, QString(text).replace(u'\r', u' '),
                               buttons.join(QStringLiteral(", "))));
    };
    // Every command but the clock's is the user's activity.
    runner_.onCommand = [this](const QStringList& w) {
        // These commands leave the timer running, so a script can let time pass and see the
        // inactivity lock fire.
        static const QStringList idle = {"wait", "tick", "advance", "clock", "server-clock"};
        // The timer is restarted only while one exists, so commands before login or after quit
        // start none.
        if (inactivity_ && !idle.contains(w[0])) restartInactivity();
    };
}

ShellScript::~ShellScript() {
    // The callbacks capture this, so each is cleared before the object goes away; the host is
    // released last.
    stopInactivity();
    runner_.onCommand = nullptr;
    UiGlobals::get().errorShown = nullptr;
    for (const char* name : kCommands) ScriptRunner::unregisterCommand(QString::fromLatin1(name));
    shell_.setHost(nullptr);
}

void ShellScript::requestClose() {
    shell_.Salir();
}

void ShellScript::quit(int exitCode) {
    // Clearing the id first stops onCommand from restarting the timer once the program has ended.
    inactivity_ = 0;
    runner_.print(QStringLiteral("FIN %1").arg(exitCode));
    runner_.finish();
}

// As the bar shows it: while rights are designed every option is shown
// enabled, and dispatch still checks the user's rights.
bool ShellScript::greyed(int id) const {
    // Ids that MenuTree::isRight does not count are never greyed, whatever the session holds.
    return MenuTree::isRight(id) && Session::current().menuGreyed(id);
}

void ShellScript::login(const QStringList& w) {
    if (shell_.loggedIn()) throw DataError(QStringLiteral("ya hay una sesión abierta"));
    const auto units = ShellApp::LOAD_NEGOCIOS();
    QString unit;
    // The word matches a unit by code or by name, trimmed and without case; the loop does not
    // stop, so the last match wins.
    for (const auto& [code, name] : units)
        if (code.trimmed().compare(w[1].trimmed(), Qt::CaseInsensitive) == 0 ||
            name.trimmed().compare(w[1].trimmed(), Qt::CaseInsensitive) == 0)
            unit = code;
    if (unit.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar una compañía válida"), QStringLiteral("Error"),
                    MB_ERROR);
        return;
    }
    // A refused login or a failed Ingresar returns quietly; only a full entry goes on to the
    // splash, the menu, the timers and the inactivity timer.
    if (shell_.loginAttempt(unit, w[2], w[3]) != LoginCheck::Outcome::Accepted) return;
    if (!shell_.Ingresar()) return;
    // The splash window shows its bitmap when the installation has it, and
    // closes as the main window shows.
    const QString splash = QString::fromLatin1(ShellApp::kSplashBitmap);
    if (QFileInfo(QDir(DataSession::current().home()).filePath(QStringLiteral("BMP/") + splash))
            .isFile())
        runner_.print(QStringLiteral("PRESENTACIÓN ") + splash);
    FrontEnd::current().closeSplash();
    shell_.MenuSet(0, nullptr);
    shell_.startTimers();
    // Started last, once loggedIn holds, since restartInactivity starts nothing before that.
    restartInactivity();
}

void ShellScript::menuOption(int id) {
    if (greyed(id)) {
        runner_.print(QStringLiteral("GRIS %1").arg(id));
        return;
    }
    shell_.dispatch(id);
}

void ShellScript::menuByTitles(const QString& path) {
    // For "&Archivo/Salir", "Archivo" is matched on the bar, its popup's children become the next
    // level, and "Salir" is matched there; a missing part throws with the whole path.
    const QStringList parts = path.split(u'/');
    const std::vector<MenuNode>* level = &shell_.menu().popups();
    const MenuNode* found = nullptr;
    for (const QString& part : parts) {
        if (!level) break;
        found = nullptr;
        for (const MenuNode& n : *level)
            if (n.kind != MenuNode::Kind::Separator &&
                plain(n.title).compare(plain(part), Qt::CaseInsensitive) == 0) {
                found = &n;
                break;
            }
        if (!found) throw DataError(QStringLiteral("el menú no tiene %1").arg(path));
        level = found->kind == MenuNode::Kind::Popup ? &found->children : nullptr;
    }
    // A path ending on a popup or a label names no runnable option.
    if (!found || found->kind == MenuNode::Kind::Popup || found->kind == MenuNode::Kind::Label)
        throw DataError(QStringLiteral("%1 no es una opción").arg(path));
    if (greyed(found->id)) {
        runner_.print(QStringLiteral("GRIS %1").arg(found->id));
        return;
    }
    shell_.runOption(*found);
}

void ShellScript::menuState() {
    // Held in a std::function so the lambda can call itself for each popup's children.
    std::function<void(const std::vector<MenuNode>&, int)> walk =
        [&](const std::vector<MenuNode>& nodes, int depth) {
            for (const MenuNode& n : nodes) {
                if (n.kind == MenuNode::Kind::Separator) continue;
                // Two spaces per level: a greyed, checked option with id 12 one level down prints
                // "  Guardar [12] GRIS MARCA".
                QString line = QString(depth * 2, u' ') + plain(n.title);
                if (n.id) line += QStringLiteral(" [%1]").arg(n.id);
                if (n.id && greyed(n.id)) line += QStringLiteral(" GRIS");
                if (n.id && Session::current().GET_CHECKS(n.id)) line += QStringLiteral(" MARCA");
                runner_.print(line);
                if (n.kind == MenuNode::Kind::Popup) walk(n.children, depth + 1);
            }
        };
    walk(shell_.menu().popups(), 0);
}

void ShellScript::restartInactivity() {
    // Stopping first keeps at most one timer; none starts while logged out or after the shell has
    // ended.
    stopInactivity();
    if (!shell_.loggedIn() || shell_.ended()) return;
    // On firing, the session is locked and a fresh period starts; settingsChanged also calls this,
    // so a new inactivityMs takes effect.
    inactivity_ = FrontEnd::current().startTimer(shell_.settings().inactivityMs, [this] {
        stopInactivity();
        shell_.BLOQ_SESSION();
        restartInactivity();
    });
}

void ShellScript::stopInactivity() {
    // The FrontEnd check lets this run when no current front end exists.
    if (inactivity_ && FrontEnd::hasCurrent()) FrontEnd::current().stopTimer(inactivity_);
    inactivity_ = 0;
}

}  // namespace kovario
