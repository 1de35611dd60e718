#pragma once
// The contract record: its number, its born state, the holders' names and
// civil status, the links to lead and appointment, and the lookups other
// folders use.

#include <QString>
#include <optional>

namespace kovario {

class WDBTABLE;

// Kind of contract a project sells (PROJ_TS.TIP_CONTRA, ENC_RCI.TIP_CONTRA).
enum class ContractKind { Puntos = 0, Semanas = 1 };
// "Puntos" / "Semanas"; empty for another value.
QString contractKindText(int tipContra);

// NOMBRE1/NOMBRE2: surname, second surname and name, each trimmed, one blank
// between (an empty second surname leaves two blanks).
QString holderName(const QString& apellido, const QString& apellido2, const QString& nombre);

// Civil status: stored 0..5, shown "OT" "CA" "SO" "UN" "SE" "DI". A code not
// in the list converts to 0, a number outside 0..5 to an empty code.
QString civilCode(int number);
int civilNumber(const QString& code);
QString civilText(int number);  // "Otro", "Casado", ... ("Separado " keeps its blank)

// A project setting that falls back on the business unit's F_SHARE when the
// project leaves it blank (SER_CONTRA, SER_CONT2, CON_CXC1, CON_CXC2,
// AGENTE_CXC, CLAS_RELOA). A missing project reads F_SHARE.
QString projectSetting(const void* owner, const QString& negocio, const QString& codProj,
                       const QString& field);
// The kind the project sells (points when the project is missing).
int projectKind(const void* owner, const QString& negocio, const QString& codProj);
// The series of a new contract of the project: SER_CONTRA for points,
// SER_CONT2 for weeks, each falling back on F_SHARE's.
QString contractSerial(const void* owner, const QString& negocio, const QString& codProj);

// A typed contract number: left-aligned and padded to 15; empty when blank
// or longer than 15.
QString manualContractCode(const QString& typed);

// A new contract as the entry screen creates it.
struct NewContract {
    QString codProj;
    QString lead, cita;  // lead and appointment numbers (may be empty)
    QString producto;    // given to the appointment with the contract code
    QString manualCode;  // typed number; empty draws from the project's series
    QString nom1, apell1, apell1_2, cedula1;
    QString nom2, apell2, apell2_2, cedula2;
    int titulo1 = 0, titulo2 = 0, eCivil = 0, eCivil2 = 0;
    QString moneda;  // blank: F_SHARE.MON_CONTRA
};

// The refusal of a manual number before anything is written, with the entry
// screen's words; nothing when the number may be used.
std::optional<QString> manualCodeRefusal(const void* owner, const QString& negocio,
                                         const QString& typed);

// Creates a contract in one transaction: its number (drawn or manual), the
// born state (ESTADO 1, STATUS 0, stage F_SHARE.ET_NOPREPA, no FACTURA), the
// kind of its project, the holders' names, the creation stamp, ENC_RCI2, one
// DET_RCI3 row and the appointment's CONTRATO and PRODUCTO. Returns the code
// (15, padded); empty when refused (`refusal` says why when a message was
// not shown already).
QString createContract(const void* owner, const QString& negocio, const NewContract& c,
                       QString* refusal = nullptr);

// Lookups: each positions `enc_rci` (opened on any tag) on the contract and
// says whether it was found. By code (tag ENC_RCI), by receivable document
// (ENC_RCI28), by lead (ENC_RCI8), by receivable client (ENC_RCI52).
bool findContract(WDBTABLE* enc_rci, const QString& negocio, const QString& codigo);
bool findContractByDocument(WDBTABLE* enc_rci, const QString& negocio, const QString& factura);
bool findContractByLead(WDBTABLE* enc_rci, const QString& negocio, const QString& lead);
bool findContractByClient(WDBTABLE* enc_rci, const QString& negocio, const QString& cliente);

}  // namespace kovario
