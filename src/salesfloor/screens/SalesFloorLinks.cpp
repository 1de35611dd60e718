#include "SalesFloorLinks.h"

#include "Screens.h"

namespace kovario {

SalesFloorLinks& SalesFloorLinks::get() {
    static SalesFloorLinks links;
    return links;
}

void OPEN_APPOINTMENT(const QString& negocio, const QString& lead, bool createLead, bool direct) {
    if (auto& f = SalesFloorLinks::get().appointment) f(negocio, lead, createLead, direct);
    else SCREEN_NOT_AVAILABLE(QStringLiteral("ED_CITA"), QStringLiteral("Registro de Cita"));
}

void OPEN_NEW_EVENT(const QString& negocio, const QString& lead, const QString& opc) {
    if (auto& f = SalesFloorLinks::get().newEvent) f(negocio, lead, opc);
    else SCREEN_NOT_AVAILABLE(QStringLiteral("NEW_EVENT"), QStringLiteral("Registrar Evento"));
}

void OPEN_PENDING_EVENTS(const QString& negocio, const QString& opc) {
    if (auto& f = SalesFloorLinks::get().pendingEvents) f(negocio, opc);
    else SCREEN_NOT_AVAILABLE(QStringLiteral("VIEW_EVENT"), QStringLiteral("Eventos Pendientes"));
}

void OPEN_CONTRACT_DOCUMENT(const QString& negocio, const QString& lead, int mode) {
    if (auto& f = SalesFloorLinks::get().contractDocument) f(negocio, lead, mode);
    else SCREEN_NOT_AVAILABLE(QStringLiteral("ED_RCI"), QStringLiteral("Crear Documento"));
}

}  // namespace kovario
