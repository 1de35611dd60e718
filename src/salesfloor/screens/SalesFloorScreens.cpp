#include "SalesFloorScreens.h"

#include "ActiveOpc.h"
#include "ChkNomb.h"
#include "MarketingCatalogs.h"
#include "Screens.h"
#include "UplistEditor.h"
#include "UplistQuery.h"

namespace kovario {

void registerSalesFloorScreens() {
    REGISTER_SCREEN(QStringLiteral("CHK_NOMB"), CHK_NOMB::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<CHK_NOMB>(negocio);
                        s->Init(QStringLiteral("CHK_NOMB"));
                        return s;
                    });
    REGISTER_SCREEN(QStringLiteral("ABRE_OPC"), 5462,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<ABRE_OPC>(negocio);
                        s->Init(QStringLiteral("ABRE_OPC"));
                        return s;
                    });
    // The uplists: the editors and the queries of both kinds.
    for (const auto& [name, kind] :
         {std::pair{"CREA_LS1", UplistKind::Liners}, {"CREA_LS2", UplistKind::Closers}})
        REGISTER_SCREEN(QString::fromLatin1(name), kind == UplistKind::Liners ? 5717 : 5718,
                        [name, kind](const QString& negocio) -> std::unique_ptr<WDIAG> {
                            auto s = std::make_unique<CREA_LS>(negocio, kind);
                            s->Init(QString::fromLatin1(name));
                            return s;
                        });
    for (const auto& [name, kind] :
         {std::pair{"VER_LIN", UplistKind::Liners}, {"VER_CLOS", UplistKind::Closers}})
        REGISTER_SCREEN(QString::fromLatin1(name), kind == UplistKind::Liners ? 5721 : 5720,
                        [name, kind](const QString& negocio) -> std::unique_ptr<WDIAG> {
                            auto s = std::make_unique<VER_LIST>(negocio, kind);
                            s->Init(QString::fromLatin1(name));
                            return s;
                        });
    registerMarketingCatalogs();
}

}  // namespace kovario
