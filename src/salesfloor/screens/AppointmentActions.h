#pragma once
// The operations the appointment lists offer on a stored appointment, each in
// its dialog: times (E_FECCIT), liners and closers of a concluded tour
// (ASIG_SA3, ASIG_SA4), cancellation (ANU_CITA) and its data (VER_ANU_CITA),
// no-show (DIS_SAL3) and its data, and contract entry from the appointment.
// Each returns true when it changed the appointment (the list refreshes).

#include <QString>

namespace kovario {

bool EDIT_APPOINTMENT_TIMES(const QString& negocio, const QString& numero, bool dateEditable);
bool ASSIGN_APPOINTMENT_STAFF(const QString& negocio, const QString& numero, bool liners);
bool CANCEL_APPOINTMENT(const QString& negocio, const QString& numero);
void SHOW_CANCELLATION_DATA(const QString& negocio, const QString& numero);
bool NO_SHOW_APPOINTMENT(const QString& negocio, const QString& numero);
void SHOW_WITHDRAWAL_DATA(const QString& negocio, const QString& numero);
// The checks of "Generar Contrato Consecutivo Manual/Automatico", then contract entry.
void CONTRACT_FROM_APPOINTMENT(const QString& negocio, const QString& numero, bool manual);

}  // namespace kovario
