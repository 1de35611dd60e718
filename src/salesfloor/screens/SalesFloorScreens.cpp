#include "SalesFloorScreens.h"

#include "ActiveOpc.h"
#include "AppointmentHistory.h"
#include "AppointmentScreen.h"
#include "ChkNomb.h"
#include "MarketingCatalogs.h"
#include "SalesFloorLinks.h"
#include "Screens.h"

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
    SalesFloorLinks::get().appointment = [](const QString& negocio, const QString& lead,
                                            bool createLead, bool direct) {
        AppointmentArgs a;
        a.createLead = createLead;
        a.lead = lead;
        a.direct = direct;
        OPEN_APPOINTMENT_SCREEN(negocio, std::move(a));
    };
    registerMarketingCatalogs();
}

}  // namespace kovario
