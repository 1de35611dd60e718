/*
 * Holds a registry from an action title to the function that opens that action's screen, in a
 * function-local static map. Registering the same title again replaces the earlier opener. Opening
 * calls the opener only when one is registered and non-empty; otherwise it reports the named
 * screen as not available.
 */
#include "ContractLinks.h"

#include "Screens.h"

#include <map>

namespace kovario {

namespace {

std::map<QString, ContractLink>& links() {
    static std::map<QString, ContractLink> all;
    return all;
}

}  // namespace

void REGISTER_CONTRACT_LINK(const QString& action, ContractLink open) {
    links()[action] = std::move(open);
}

bool HAS_CONTRACT_LINK(const QString& action) {
    return links().count(action) > 0;
}

void OPEN_CONTRACT_LINK(const QString& action, const QString& screen, const QString& negocio,
                        const QString& contrato) {
    auto it = links().find(action);
    if (it != links().end() && it->second)
        it->second(negocio, contrato);
    else
        SCREEN_NOT_AVAILABLE(screen, action);
}

}  // namespace kovario
