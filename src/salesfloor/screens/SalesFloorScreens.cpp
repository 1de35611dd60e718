#include "SalesFloorScreens.h"

#include "ActiveOpc.h"
#include "ChkNomb.h"
#include "MarketingCatalogs.h"
#include "Screens.h"

namespace kovario {

void registerSalesFloorScreens() {
    REGISTER_SCREEN(QStringLiteral("CHK_NOMB"), CHK_NOMB::kScreenId, [](const QString& negocio) -> std::unique_ptr<WDIAG> {
        auto s = std::make_unique<CHK_NOMB>(negocio);
        s->Init(QStringLiteral("CHK_NOMB"));
        return s;
    });
    REGISTER_SCREEN(QStringLiteral("ABRE_OPC"), 5462, [](const QString& negocio) -> std::unique_ptr<WDIAG> {
        auto s = std::make_unique<ABRE_OPC>(negocio);
        s->Init(QStringLiteral("ABRE_OPC"));
        return s;
    });
    registerMarketingCatalogs();
}

}  // namespace kovario
