#pragma once
// Renumbering a contract ("Recodificar Contrato"): the contract and every row
// that carries its code take the new code, in one transaction.

#include <QString>
#include <optional>

namespace kovario {

// Renumbers contract `oldCode` of the unit to the typed code (padded to 15).
// Refused, with nothing written, when the old contract does not exist ("Falta
// posicionarse sobre un contrato valido"), the new code is blank or too long
// ("Código de contrato no válido"), is a contract already ("El numero de
// contrato ya existe. No se puede procesar la recodificación", checked again
// inside the transaction) or a receivable document's number, or a row cannot
// be locked. Moves the header, ENC_RCI2, the converters (DET_LEA4), every
// detail table, the shares and their ACC_TS rows, the appointment, the
// points movements (AB_E_RCI), the regular billing records (FAC_RGTS) and
// the deferred products of DIF_DOC1..DIF_DOC10 (ENC_DIFF.N_DOC). Documents,
// later contracts' OLD_CONTRA and commission records keep the old code.
// Returns the refusal, or nothing when done.
std::optional<QString> RECODIFICA_CONTRATO(const void* owner, const QString& negocio,
                                           const QString& oldCode, const QString& typedNew);

}  // namespace kovario
