#pragma once
// The appointment screen (ED_CITA "Registro de Cita" with the pages "Datos
// Personales", "Datos Marketing" and "Datos del Tour"): a new appointment for
// a lead or one that creates its lead, an existing one, read-only or direct.
// The person and marketing pages are the lead screen's.

#include "Appointments.h"
#include "LeadScreen.h"

#include <functional>

namespace kovario {

struct AppointmentArgs {
    int mode = 0;         // 0 new, 1 existing
    long long recno = 0;  // the appointment (mode 1)
    bool createLead = false;
    QString lead;  // the lead of a new appointment
    bool readOnly = false;
    bool direct = false;  // only "Procesar e Inicio de Tour" saves
    std::function<void()> notifyParent;
};

class ED_CITA : public ED_LEAD {
  public:
    ED_CITA(const QString& negocio, AppointmentArgs args);
    void AbrirBases() override;
    void BindControls() override;

    // "Aceptar" (full false) and "Procesar e Inicio de Tour" (full true).
    void GRABAR(bool full);
    AppointmentData appointmentData() const;

  private:
    void loadAppointmentForm(const AppointmentData& d);
    void selectCode(int combo, const std::optional<QString>& code);
    std::optional<QString> chosenCode(int combo) const;
    void PONER_FECHA();
    void QUITAR_FECHA();
    void ACOMPANANTES();
    void TARJETAS();
    void HISTORIAL_CONVERTIDORES();

    AppointmentArgs args_;
    QString numero_;
    int verConsec_ = 0;
    int status_ = 0;
    std::vector<Companion> companions_;
    std::vector<CardLine> cards_;
};

// Opens the appointment screen; a lead number that names no lead is refused
// with "Una Cita solo se puede registar sobre un Lead existente".
WDIAG* OPEN_APPOINTMENT_SCREEN(const QString& negocio, AppointmentArgs args);
// Opens a stored appointment by its number (mode 1).
WDIAG* OPEN_STORED_APPOINTMENT(const QString& negocio, const QString& numero, bool readOnly,
                               std::function<void()> notifyParent = {});

// The companions editor ("Otros Acompañantes") and the cards editors of the
// main person and of a companion, over working lists; true when accepted.
bool EDIT_COMPANIONS(const QString& negocio, std::vector<Companion>& companions, bool readOnly);
bool EDIT_CARDS(const QString& negocio, std::vector<CardLine>& cards, bool readOnly,
                bool companion);

}  // namespace kovario
