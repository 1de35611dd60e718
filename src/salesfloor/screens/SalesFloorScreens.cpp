/*
 * Wires up the sales floor: each screen is registered under its name and numeric id with a factory
 * that builds it for a business and runs Init with that same name. It also installs the
 * appointment opener in SalesFloorLinks and finally registers the marketing catalogues. Until this
 * has run, OPEN_APPOINTMENT shows the unavailable notice.
 */
#include "SalesFloorScreens.h"

#include "ActiveOpc.h"
#include "AppointmentHistory.h"
#include "AppointmentScreen.h"
#include "ChkNomb.h"
#include "MarketingCatalogs.h"
#include "SalesFloorLinks.h"
#include "Screens.h"
#include "UplistEditor.h"
#include "UplistQuery.h"

namespace kovario {

void registerSalesFloorScreens() {
    // CHK_NOMB, HIS_CITA and VW_CIT2 take their ids from the class, while ABRE_OPC is registered
    // with 5462 here.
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
    REGISTER_SCREEN(QStringLiteral("HIS_CITA"), HIS_CITA::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<HIS_CITA>(negocio);
                        s->Init(QStringLiteral("HIS_CITA"));
                        return s;
                    });
    REGISTER_SCREEN(QStringLiteral("VW_CIT2"), VW_CIT2::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<VW_CIT2>(negocio);
                        s->Init(QStringLiteral("VW_CIT2"));
                        return s;
                    });
    // Only createLead, lead and direct are set; the other AppointmentArgs members keep their
    // defaults.
    SalesFloorLinks::get().appointment = [](const QString& negocio, const QString& lead,
                                            bool createLead, bool direct) {
        AppointmentArgs a;
        a.createLead = createLead;
        a.lead = lead;
        a.direct = direct;
        OPEN_APPOINTMENT_SCREEN(negocio, std::move(a));
    };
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
    // Registered last, after the screens and the appointment link.
    registerMarketingCatalogs();
}

}  // namespace kovario
