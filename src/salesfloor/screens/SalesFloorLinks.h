#pragma once
// Screens the sales floor opens with arguments (a lead, an OPC) that other
// folders provide: appointments, events and contract entry register here. One
// that is not registered is announced by name instead of doing nothing.

#include <QString>
#include <functional>

namespace kovario {

struct SalesFloorLinks {
    // A new appointment for `lead` (createLead: the appointment also creates it).
    std::function<void(const QString& negocio, const QString& lead, bool createLead, bool direct)> appointment;
    std::function<void(const QString& negocio, const QString& lead, const QString& opc)> newEvent;
    // The pending-events viewer of an OPC, replacing one already open.
    std::function<void(const QString& negocio, const QString& opc)> pendingEvents;
    // Contract entry in document mode 1 (for `lead`) or 2 (also creates the lead).
    std::function<void(const QString& negocio, const QString& lead, int mode)> contractDocument;

    static SalesFloorLinks& get();
};

void OPEN_APPOINTMENT(const QString& negocio, const QString& lead, bool createLead, bool direct);
void OPEN_NEW_EVENT(const QString& negocio, const QString& lead, const QString& opc);
void OPEN_PENDING_EVENTS(const QString& negocio, const QString& opc);
void OPEN_CONTRACT_DOCUMENT(const QString& negocio, const QString& lead, int mode);

}  // namespace kovario
