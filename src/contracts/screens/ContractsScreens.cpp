/*
 * Registers the contract screens in order: catalogues, parameter screens, the contract list, and
 * then the SEL_PROF chooser. The chooser's factory builds a fresh SEL_PROF for the given business
 * unit each time, and initialises it with its resource name before returning it.
 */
#include "ContractsScreens.h"

#include "ContractCatalogs.h"
#include "ParametrosContratos.h"
#include "Screens.h"
#include "SelProf.h"
#include "ViewCon.h"

namespace kovario {

void registerContractsScreens() {
    registerContractCatalogs();
    registerContractParameters();
    registerViewCon();
    REGISTER_SCREEN(QStringLiteral("SEL_PROF"), 0,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<SEL_PROF>(negocio);
                        s->Init(QStringLiteral("SEL_PROF"));
                        return s;
                    });
}

}  // namespace kovario
