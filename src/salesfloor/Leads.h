#pragma once
// Leads: the prospect's record, the rules of its save and its converter lines
// (gift certificates promised to the lead).

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace kovario {

class WDBTABLE;

// The workstation's active OPC (its code, or empty).
QString& XOPC();
// Whether the session's user works in a telemarketing session in this unit.
bool isTelemarketingUser(const QString& negocio);
// NOMBRE_C: first surname, second surname and name, each trimmed, one blank between.
QString leadFullName(const QString& apellido, const QString& apellido2, const QString& nombre);
// The number the next lead of the unit would receive (F_SHARE.SER_LEAD).
QString leadNumberPreview(const void* owner, const QString& negocio);

// What the lead screen holds. A code left unset in its list is nothing: the
// stored value stays.
struct LeadData {
    QString nombre, apellido, apellido2, cedula, ciudad, email1, email2, direccion1, direccion2;
    QString aNombre, aApell1, aApell2, aCedula;
    std::array<QString, 4> telefonos;
    QString edad, hijos, ingreso, fecNac;  // as typed
    int titulo = 0, genero = 0, eCivil = 0, vive = 0;
    int owner = 0;   // home owner: 0 "Si", 1 "No"
    QString tenant;  // years as tenant, as typed
    std::optional<QString> codSal, codOcupa, pais, estado, idioma, comprador;
    std::optional<QString> fuente, markKey, markCia, producto, promocion, markPrgma;
    QString host, opc, supOpc;  // existing codes only; empty when none
};

// Reads a stored lead (or the person of an appointment); host, OPC and
// supervisor only when their codes exist.
LeadData loadLead(const void* owner, WDBTABLE* lead);

// One line of the converter editor's working list.
struct ConverterLine {
    long long stored = 0;  // DET_LEA4 record it came from; 0 for a new line
    bool deleted = false;
    bool editable = true;  // false once issued (consecutive filled or state > 0)
    QString codConver, descrip, consecut;
    Decimal monto;
    QDate fVence;
    int pax = 0;
    int estado = 0;
    QDate fAnula, fDisfrute;
    QString hAnula, hDisfrute;
};

// The converter lines of a lead (tag DET_LEA4), or of an appointment (tag DET_LEA24).
std::vector<ConverterLine> loadConverterLines(const void* owner, const QString& negocio,
                                              const QString& numero,
                                              const QString& tag = QStringLiteral("DET_LEA4"));
// The converter of a typed code (description, amount, expiry today + F_DIAS);
// nothing when the code is not in the catalogue.
std::optional<ConverterLine> converterDefaults(const void* owner, const QString& negocio,
                                               const QString& code);
// The closing check of the editor: the message for the first line whose
// converter needs a consecutive number and has none.
std::optional<QString> converterLinesCheck(const void* owner, const QString& negocio,
                                           const std::vector<ConverterLine>& lines);

// Writes the working lines of lead `numero` into DET_LEA4 (COD_CITA = `cita`
// when issued from an appointment). A stored line is re-read under its lock:
// one used or cancelled meanwhile by another screen is left as it is. New lines
// of a converter with its own series draw from `seriales`. False when a lock
// wait was cancelled or a series is missing.
bool SAVE_CONVERTER_LINES(const void* owner, const QString& negocio, const QString& numero,
                          const QString& cita, const QString& nombreC, const QString& opc,
                          const std::vector<ConverterLine>& lines, WDBTABLE* seriales);

// "12", "1,234.50": the number typed (thousands commas only in groups of
// three); blank is 0; anything else throws DataError naming the field.
Decimal typedNumber(const QString& text, const char* field);

// The first save check that fails, in the screen's order, with its message.
std::optional<QString> leadSaveCheck(const LeadData& d, bool isNew, bool telemarketing,
                                     const QString& activeOpc);

// Saves a lead (recno 0: a new one) and its converter lines in one transaction.
// Returns the lead's number; empty when the save was refused (the series is
// missing or a lock wait was cancelled). Throws DataError for a value that
// does not fit its field; nothing is then written.
QString saveLead(const void* owner, const QString& negocio, long long recno, const LeadData& d,
                 const std::vector<ConverterLine>& lines);

}  // namespace kovario
