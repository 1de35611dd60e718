#pragma once
// Appointments (ENC_CITA): the save of the appointment screen with its checks,
// the lead it creates or updates, its companions, cards and converter lines;
// and the operations on a stored appointment (cancellation, no-show, times,
// staff of a concluded tour).

#include "Leads.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kovario {

class WDBTABLE;

// Tour states (STATUS) and their names in the lists.
enum AppointmentStatus : int {
    kPendiente = 0,
    kEnTour = 1,
    kEnSala = 2,
    kConcluido = 3,
    kNoShow = 4,
    kCortesia = 5,
};
QString appointmentStatusName(int status);

// One card line (DET_CIT2 for the main person, DET_CIT3 for a companion).
struct CardLine {
    long long stored = 0;  // record it came from; 0 for a new line
    bool deleted = false;
    int tipTarj = 0;  // 0 debit, 1 credit, 2 gold, 3 platinum
    QString codTarj;
    int cantidad = 0;
};

// One companion (DET_CITA) with its cards.
struct Companion {
    long long stored = 0;
    bool deleted = false;
    QString codigo;  // "0001"...; given on save to new lines
    QString nombre, apellido, apellido2, cedula, edad, codOcupa, ciudad, email1, email2, pais,
        estado;
    std::array<QString, 4> telefonos;
    int genero = 0;
    int parentesco = 9;  // 1 "Conyugue" .. 9 "Otro"
    std::vector<CardLine> cards;
};
// The relationship names, index 1..9 (index 0 empty).
const QStringList& parentescoNames();

// What the appointment screen holds. The person and the marketing attribution
// are the lead's (LeadData: a code left unset keeps the stored value); the rest
// belongs to the appointment only.
struct AppointmentData {
    LeadData person;
    int aTitulo = 0, aGenero = 0;
    QString aEdad, aFecNac;  // as typed
    std::optional<QString> aCodOcup, codQlf, oficTour;
    // Classifications 1..4: unset is not chosen; "" is "Ninguno".
    std::array<std::optional<QString>, 4> clasifica;
    QString comentario, codRes, lugar, numHab;
    QString fEntrada, fSalida;  // "dd/mm/yy" as typed
    QString fecTour, horaTour;  // "dd/mm/yy", "HH:MM" as typed
};

// Reads the appointment's own fields (and its person) from the current record.
AppointmentData loadAppointment(const void* owner, WDBTABLE* cita);
// A new appointment for a stored lead: person, partner, codes and room from
// the lead; the marketing attribution and the staff start empty.
AppointmentData appointmentFromLead(const void* owner, WDBTABLE* lead);
// A new appointment that creates its lead: civil state "Otro", titles "Sr.",
// genders male, housing "No responde", no qualification.
AppointmentData newAppointmentDefaults();

std::vector<Companion> loadCompanions(const void* owner, const QString& negocio,
                                      const QString& numero);
std::vector<CardLine> loadCards(const void* owner, const QString& negocio, const QString& numero);

// "HH:MM" with hours 00..23 and minutes 00..59.
bool validHour(const QString& text);

// The save checks in their order; `full` is "Procesar e Inicio de Tour",
// otherwise "Aceptar". The VER_CONSEC check comes first and is repeated under
// the record's lock by the save.
std::optional<QString> appointmentSaveCheck(const AppointmentData& d, bool full);

struct AppointmentSave {
    long long recno = 0;  // 0: a new appointment
    int verConsec = 0;    // VER_CONSEC when the screen opened
    bool createLead = false;
    QString lead;  // the lead of a new appointment (unless createLead)
    AppointmentData data;
    std::vector<Companion> companions;
    std::vector<CardLine> cards;  // of the main person
    std::vector<ConverterLine> converters;
};

struct AppointmentSaved {
    QString numero, lead;  // empty numero: refused
    bool leadCreated = false, leadUpdated = false;
    QString refusal;  // the message of a refusal found under the lock
};

// The whole save in one transaction: the created lead, the appointment (a new
// number, or VER_CONSEC + 1 after comparing it under the lock), companions,
// cards, converter lines, the lead update from its newest valid appointment
// and its change record. A refusal or a cancelled wait leaves nothing written.
// Throws DataError for a value that does not fit its field (nothing written).
AppointmentSaved saveAppointment(const void* owner, const QString& negocio,
                                 const AppointmentSave& s, bool full);

// Whether the appointment is the lead's newest valid one (first on ENC_CITA18).
bool isNewestValidAppointment(const void* owner, const QString& negocio, const QString& lead,
                              const QString& numero);

// Refusal texts of the stored-appointment operations.
QString cancelRefusal(WDBTABLE* cita);
QString noShowRefusal(WDBTABLE* cita);

// Cancellation: ANULA 1 with date, time, stamp and reason; the appointment's
// converter lines not used nor cancelled become cancelled (ESTADO 3); in tour
// or in the room, its liners and closers busy with it are released. One
// transaction; the checks are repeated under the lock. Returns the refusal, or
// empty on success.
QString cancelAppointment(const void* owner, const QString& negocio, const QString& numero,
                          const QString& reason);

// No-show: STATUS 4 with date, time ("HH:MM:SS") and reason; only a pending,
// valid appointment. Returns the refusal, or empty on success.
QString noShowAppointment(const void* owner, const QString& negocio, const QString& numero,
                          const QString& reason);

// Appointment times: tour date and hour, room entry date and hour.
struct AppointmentTimes {
    QString fecTour, horaTour, fSala, hSala;  // as typed
};
// The first bad value: "La fecha es incorrecta", "Falta digitar la hora".
std::optional<QString> appointmentTimesCheck(const AppointmentTimes& t);
bool saveAppointmentTimes(const void* owner, const QString& negocio, const QString& numero,
                          const AppointmentTimes& t);

// Liners (closers false) or closers of a stored appointment, both slots.
bool saveAppointmentStaff(const void* owner, const QString& negocio, const QString& numero,
                          bool liners, const QString& first, const QString& second);

}  // namespace kovario
