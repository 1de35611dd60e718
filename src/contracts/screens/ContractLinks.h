#pragma once
// Screens the contract list opens for one contract that other folders (or
// later issues) provide: contract entry, periods of use, receivable data,
// cancellation, commissions, reservations, statements, movements. A folder
// registers its screen under the action's title; an action not registered
// says which screen is not yet available.

#include <QString>
#include <functional>

namespace kovario {

using ContractLink = std::function<void(const QString& negocio, const QString& contrato)>;

void REGISTER_CONTRACT_LINK(const QString& action, ContractLink open);
bool HAS_CONTRACT_LINK(const QString& action);
// Opens the screen registered for `action`; else the information box naming
// `screen` ("title" of the missing screen).
void OPEN_CONTRACT_LINK(const QString& action, const QString& screen, const QString& negocio,
                        const QString& contrato);

}  // namespace kovario
