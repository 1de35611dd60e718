/*
 * Registers the services' screens by name, so that each can be built for a business unit, and sets
 * what runs when a unit is entered.
 */
#include "ServicesScreens.h"

#include "BitacoraPrint.h"
#include "CambioScreens.h"
#include "FrontEnd.h"
#include "LogScreens.h"
#include "MonedaScreen.h"
#include "Monedas.h"
#include "Screens.h"
#include "SerialesScreen.h"

namespace kovario {

namespace {
template <typename Screen>
void add(const char* name, int screenId, const char* dialog) {
    // The dialog name is copied into a QString captured by the factory, which builds the screen
    // for the unit given and calls Init with that name.
    const QString d = QString::fromLatin1(dialog);
    REGISTER_SCREEN(QString::fromLatin1(name), screenId, [d](const QString& negocio) -> std::unique_ptr<WDIAG> {
        auto s = std::make_unique<Screen>(negocio);
        s->Init(d);
        return s;
    });
}
}  // namespace

void registerServicesScreens() {
    installBitacoraPrinter();  // the client notes' printout
    add<MANT_SER>("MANT_SER", MANT_SER::kScreenId, "MANT_SERIAL");
    add<LOG_TAB2>("LOG_TAB2", 0, "LOG_TAB2");
    add<MONEDA>("MONEDA", MONEDA::kScreenId, "MONEDA");
    add<T_CAMBIO>("T_CAMBIO", T_CAMBIO::kScreenId, "T_CAMBIO");
    add<NEG_CAMB>("NEG_CAMB", 0, "NEG_CAMB");
    // Entering a unit runs LOAD_XMANEJO_TC and then CHECK_CAMBIO_BOX for that unit.
    UiGlobals::get().unitEntered = [](const QString& negocio) {
        LOAD_XMANEJO_TC(negocio);
        CHECK_CAMBIO_BOX(negocio);
    };
}

}  // namespace kovario
