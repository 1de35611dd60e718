#pragma once
// The weeks inventory of a business unit (or of one fraction company): how
// many weeks of a timeshare room type are still free in a week type or in a
// numbered week, the availability check of contract entry, the recount of the
// sold weeks and points, and the writes that keep the week catalogue's counts.

#include "Decimal.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kovario {

// What "no hotel room type behind it" means: no limit.
inline constexpr long long kSinLimite = 99999999;

// One week a contract asks for: a room type with a week type (floating) or a
// numbered week (fixed).
struct SemanaPedida {
    QString tipoRom;
    QString tipSemana;  // floating: the week type
    QString semana;     // fixed: the week number (blank for a floating week)
};

// The weeks of the room type `tipoRom` still free in the week type `tipSemana`
// (`codSa` blank: the business unit; else that fraction company). Reads the
// stored sold counts as they are.
long long DISPONIBLE_TIPO(const QString& negocio, const QString& codSa, const QString& tipoRom,
                          const QString& tipSemana);
// The same for the numbered week `semana`.
long long DISPONIBLE_SEMANA(const QString& negocio, const QString& codSa, const QString& tipoRom,
                            const QString& semana);

// The availability check of a contract's weeks. `contrato` is the code of the
// contract being edited (its stored weeks are given back first) or blank for
// a new one. Recounts first when the sold counts are stale (F_SHARE.DO_CALC 1);
// runs inside the caller's transaction when one is open. Returns one text per
// week asked for beyond what is free, without the question.
QStringList FALTAN_SEMANAS(const void* owner, const QString& negocio, const QString& codSa,
                           const std::vector<SemanaPedida>& pedidas,
                           const QString& contrato = QString());

// The check as contract entry runs it, with F_SHARE.CTRL_DISPO: 0 passes
// without a test; 1 asks "¿Desea continuar?" for each shortage (No stops);
// 2 shows the shortage as an error and stops. True when the save may go on.
bool CHECK_DISPONIBILIDAD(const void* owner, const QString& negocio, const QString& codSa,
                          const std::vector<SemanaPedida>& pedidas,
                          const QString& contrato = QString());

// The weeks a stored contract holds: its room type with its week type or week
// number, and its additional weeks.
std::vector<SemanaPedida> SEMANAS_CONTRATO(const QString& negocio, const QString& contrato);

// Recounts the sold weeks (DET_SEMA, DET_SEM2, D_D_SEMA) and points
// (F_SHARE.TOT_PUNTOS, TIPO_PRP.TOT_PUNTOS) of the active contracts, in one
// transaction (the caller's when one is open), and sets F_SHARE.DO_CALC to 0.
// Without `forzar`, only when DO_CALC is 1. False when nothing could be written.
bool RECALCULA_VENDIDOS(const void* owner, const QString& negocio, bool forzar = true);

// Saves a numbered week with its type and keeps the types' CANTIDAD, in one
// transaction. `anterior` is the stored week number when modifying (blank when
// adding). Refuses a week number that exists ("La Semana ya existe").
bool GRABA_SEMANA(const void* owner, const QString& negocio, const QString& anterior,
                  const QString& semana, const QString& tipSemana);
// Deletes a week and takes 1 from its type's CANTIDAD, in one transaction.
bool BORRA_SEMANA(const void* owner, const QString& negocio, const QString& semana);
// Creates weeks 1 to 50 without type when the unit has none.
void CREA_SEMANAS(const void* owner, const QString& negocio);
// A typed week number as stored: digits right-aligned in 4 characters; empty
// when the text is no number from 1 to 9999.
QString CLAVE_SEMANA(const QString& typed);

// Makes a DET_SEMA row for every room type and week type pair of the unit that
// has none, and deletes rows whose room type or week type no longer exists.
void SINCRONIZA_DET_SEMA(const void* owner, const QString& negocio);

}  // namespace kovario
