#pragma once
// The busy marks of liners (LINER_TS) and closers (CLOSR_TS): a member
// attending a tour carries the appointment's number in COD_TOUR.

#include <QString>
#include <array>

namespace kovario {

class WDBTABLE;

// Liner 1, liner 2, closer 1, closer 2 of an appointment (COD_LINER,
// COD_LINER2, COD_CLOSE, COD_CLOSE2 of its current record).
std::array<QString, 4> tourStaffOf(WDBTABLE* cita);

// Frees each of the four whose row still marks appointment `numero` as its
// tour (ESTADO 0, COD_TOUR, FECHA_TOUR and HORA_TOUR emptied); a member busy
// with another appointment is left as it is. Each row is re-read under its
// lock. False when a lock wait was cancelled; call it inside the caller's
// transaction so that the release and the caller's writes go together.
bool RELEASE_TOUR_STAFF(const void* owner, const QString& negocio, const QString& numero,
                        const std::array<QString, 4>& staff);

}  // namespace kovario
