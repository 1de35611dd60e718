/*
 * Keeps one process-wide set of screen openers that other folders fill in, and wraps each opener
 * in a free function that calls it when it is set. While a member is empty, its wrapper calls
 * SCREEN_NOT_AVAILABLE with the screen's name and title, and the two pickers then return nothing.
 */
#include "SalesFloorLinks.h"

#include "Screens.h"

namespace kovario {

// Function-local static, built on first use. Every caller and every registration share this one
// object.
SalesFloorLinks& SalesFloorLinks::get() {
    static SalesFloorLinks links;
    return links;
}

// `auto&` binds to the member itself, so the test reads whatever is registered at call time
// without copying the function.
void OPEN_APPOINTMENT(const QString& negocio, const QString& lead, bool createLead, bool direct) {
    if (auto& f = SalesFloorLinks::get().appointment)
        f(negocio, lead, createLead, direct);
    else
        SCREEN_NOT_AVAILABLE(QStringLiteral("ED_CITA"), QStringLiteral("Registro de Cita"));
}

void OPEN_NEW_EVENT(const QString& negocio, const QString& lead, const QString& opc) {
    if (auto& f = SalesFloorLinks::get().newEvent)
        f(negocio, lead, opc);
    else
        SCREEN_NOT_AVAILABLE(QStringLiteral("NEW_EVENT"), QStringLiteral("Registrar Evento"));
}

void OPEN_PENDING_EVENTS(const QString& negocio, const QString& opc) {
    if (auto& f = SalesFloorLinks::get().pendingEvents)
        f(negocio, opc);
    else
        SCREEN_NOT_AVAILABLE(QStringLiteral("VIEW_EVENT"), QStringLiteral("Eventos Pendientes"));
}

void OPEN_CONTRACT_DOCUMENT(const QString& negocio, const QString& lead, int mode) {
    if (auto& f = SalesFloorLinks::get().contractDocument)
        f(negocio, lead, mode);
    else
        SCREEN_NOT_AVAILABLE(QStringLiteral("ED_RCI"), QStringLiteral("Crear Documento"));
}

void OPEN_TOUR_CHECKIN(const QString& negocio, const QString& cita) {
    if (auto& f = SalesFloorLinks::get().tourCheckIn)
        f(negocio, cita);
    else
        SCREEN_NOT_AVAILABLE(QStringLiteral("INI_TOUR"), QStringLiteral("Inicio de Tour"));
}

// Returns the callback's result unchanged. nullopt comes both from a slot not being chosen and
// from no picker being registered, and the caller cannot tell the two apart.
std::optional<std::pair<QDate, QString>> PICK_TOUR_SLOT(const QString& negocio,
                                                        const QString& room) {
    if (auto& f = SalesFloorLinks::get().tourSlot) return f(negocio, room);
    SCREEN_NOT_AVAILABLE(QStringLiteral("SEL_HORA"), QStringLiteral("Poner Fecha"));
    return std::nullopt;
}

std::optional<QString> PICK_RESERVATION(const QString& negocio) {
    if (auto& f = SalesFloorLinks::get().reservation) return f(negocio);
    SCREEN_NOT_AVAILABLE(QStringLiteral("BUS_RES"), QStringLiteral("Buscar Reserva"));
    return std::nullopt;
}

// The title in the unavailable notice follows `manual` and names manual or automatic numbering.
void OPEN_CONTRACT_FROM_APPOINTMENT(const QString& negocio, const QString& cita, bool manual) {
    if (auto& f = SalesFloorLinks::get().contractFromAppointment)
        f(negocio, cita, manual);
    else
        SCREEN_NOT_AVAILABLE(QStringLiteral("ED_RCI"),
                             manual ? QStringLiteral("Generar Contrato Consecutivo Manual")
                                    : QStringLiteral("Generar Contrato Consecutivo Automatico"));
}

}  // namespace kovario
