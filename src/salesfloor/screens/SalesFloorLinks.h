#pragma once
// Screens the sales floor opens with arguments (a lead, an OPC) that other
// folders provide: appointments, events and contract entry register here. One
// that is not registered is announced by name instead of doing nothing.

#include <QDate>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

namespace kovario {

struct SalesFloorLinks {
    // A new appointment for `lead` (createLead: the appointment also creates it).
    std::function<void(const QString& negocio, const QString& lead, bool createLead, bool direct)>
        appointment;
    std::function<void(const QString& negocio, const QString& lead, const QString& opc)> newEvent;
    // The pending-events viewer of an OPC, replacing one already open.
    std::function<void(const QString& negocio, const QString& opc)> pendingEvents;
    // Contract entry in document mode 1 (for `lead`) or 2 (also creates the lead).
    std::function<void(const QString& negocio, const QString& lead, int mode)> contractDocument;

    // Tour check-in of an appointment after its full save.
    std::function<void(const QString& negocio, const QString& cita)> tourCheckIn;
    // A slot of the room calendar: (date, "HH:MM"), nothing when none was chosen.
    std::function<std::optional<std::pair<QDate, QString>>(const QString& negocio,
                                                           const QString& room)>
        tourSlot;
    // A hotel reservation's code, nothing when none was chosen.
    std::function<std::optional<QString>(const QString& negocio)> reservation;
    // Contract entry from an appointment; manual: the number is typed.
    std::function<void(const QString& negocio, const QString& cita, bool manual)>
        contractFromAppointment;

    static SalesFloorLinks& get();
};

void OPEN_APPOINTMENT(const QString& negocio, const QString& lead, bool createLead, bool direct);
void OPEN_NEW_EVENT(const QString& negocio, const QString& lead, const QString& opc);
void OPEN_PENDING_EVENTS(const QString& negocio, const QString& opc);
void OPEN_CONTRACT_DOCUMENT(const QString& negocio, const QString& lead, int mode);
void OPEN_TOUR_CHECKIN(const QString& negocio, const QString& cita);
std::optional<std::pair<QDate, QString>> PICK_TOUR_SLOT(const QString& negocio,
                                                        const QString& room);
std::optional<QString> PICK_RESERVATION(const QString& negocio);
void OPEN_CONTRACT_FROM_APPOINTMENT(const QString& negocio, const QString& cita, bool manual);

}  // namespace kovario
