/*
 * Keeps a name-keyed registry of screen factories and a list of the screen objects it owns. Names
 * are upper-cased both when registering and when looking up, so lookups ignore case. OPEN_SCREEN
 * resolves a digits-only argument through the screen id, sets XID_MENU, builds the screen with its
 * factory and keeps it only if it opened; ADOPT_SCREEN keeps screens built elsewhere. Screens
 * whose windows have closed are dropped by reapScreens, which runs before each open or adopt.
 */
#include "Screens.h"

#include "FrontEnd.h"

#include <map>

namespace kovario {

namespace {

struct Entry {
    int id;
    ScreenFactory make;
};

std::map<QString, Entry>& registry() {
    static std::map<QString, Entry> r;
    return r;
}

std::vector<std::unique_ptr<WDIAG>>& open() {
    static std::vector<std::unique_ptr<WDIAG>> o;
    return o;
}

}  // namespace

void REGISTER_SCREEN(const QString& name, int screenId, ScreenFactory factory) {
    // A later registration under the same name replaces the earlier one.
    registry()[name.toUpper()] = {screenId, std::move(factory)};
}

QStringList registeredScreens() {
    QStringList out;
    for (const auto& [name, e] : registry()) out << name;
    return out;
}

int screenIdOf(const QString& name) {
    auto it = registry().find(name.toUpper());
    // 0 means the name is not registered.
    return it == registry().end() ? 0 : it->second.id;
}

QString screenNameOf(int screenId) {
    for (const auto& [name, e] : registry())
        if (e.id == screenId && screenId != 0) return name;
    return QString();
}

WDIAG* OPEN_SCREEN(const QString& nameOrId, const QString& negocio, int menuId) {
    reapScreens();
    bool numeric = false;
    const int id = nameOrId.toInt(&numeric);
    // "12" is looked up as screen id 12; an unregistered id gives an empty name.
    const QString name = numeric ? screenNameOf(id) : nameOrId.toUpper();
    auto it = registry().find(name);
    if (it == registry().end()) return nullptr;
    // An explicit menuId wins, then the numeric id, else 0; it is reset to 0 when the screen fails
    // to open.
    UiGlobals::get().XID_MENU = menuId ? menuId : (numeric ? id : 0);
    std::unique_ptr<WDIAG> s = it->second.make(negocio);
    if (!s || !s->isOpen()) {
        UiGlobals::get().XID_MENU = 0;
        return nullptr;
    }
    open().push_back(std::move(s));
    return open().back().get();
}

WDIAG* ADOPT_SCREEN(std::unique_ptr<WDIAG> screen) {
    reapScreens();
    if (!screen || !screen->isOpen()) return nullptr;
    open().push_back(std::move(screen));
    return open().back().get();
}

std::vector<WDIAG*> openScreens() {
    std::vector<WDIAG*> out;
    for (auto& s : open())
        if (s->isOpen()) out.push_back(s.get());
    return out;
}

void reapScreens() {
    auto& o = open();
    std::erase_if(o, [](const std::unique_ptr<WDIAG>& s) { return !s->isOpen(); });
}

void closeAllScreens() {
    // Every held screen is told to close before the objects are destroyed.
    for (auto& s : open()) s->Terminar();
    open().clear();
}

void SCREEN_NOT_AVAILABLE(const QString& screen, const QString& title) {
    MESSAGE_BOX(QStringLiteral("La pantalla %1 (\"%2\") no está disponible en esta versión del sistema.").arg(screen, title),
                QStringLiteral("Información"), MB_INFO);
}

}  // namespace kovario
