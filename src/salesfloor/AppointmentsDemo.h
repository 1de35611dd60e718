#pragma once
// Demo appointments: one per lead of the unit (up to `count`), in every state
// (pending in the coming days, in tour and in the room today, no-sale,
// no-show, courtesy, cancelled) with companions, cards and converter lines.

#include <QString>

namespace kovario {

void fillAppointmentsDemo(const QString& negocio, int count = 300);

}  // namespace kovario
