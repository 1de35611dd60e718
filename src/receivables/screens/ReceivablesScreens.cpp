/*
 * Registers the receivables catalogue rows and the CLIE_TS clients screen.
 */
#include "ReceivablesScreens.h"

#include "ClientesScreen.h"
#include "CxcCatalogs.h"
#include "Screens.h"

namespace kovario {

void registerReceivablesScreens() {
    registerCatalogRows(CXC_CATALOGS());
    // The factory builds a CLIE_TS for the given unit and calls Init with the screen's name before
    // returning it.
    REGISTER_SCREEN(QStringLiteral("CLIE_TS"), CLIE_TS::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<CLIE_TS>(negocio);
                        s->Init(QStringLiteral("CLIE_TS"));
                        return s;
                    });
}

}  // namespace kovario
