#pragma once
// Change records of master records (LOG_TAB, labelled by LOG_TAB2) and the
// client notes (BITACORA).

#include "Value.h"
#include "TableDef.h"

#include <QDate>
#include <QString>
#include <vector>

namespace kovario {

class WDBTABLE;

// A field value as the change record keeps it: text as stored, dates
// "dd/mm/yy", numbers with thousands commas and the field's own decimals
// (1500 in a field of 2 decimals is "1,500.00"), anything else empty.
QString LOG_VALUE_TEXT(const Value& v, const FieldDef& f);

// Records the fields of one record that a save changed. Calling order: lock the
// record, SET_DATOS_INICIO, assign, SET_DATOS_FINAL, ENCONTRAR_DIFERENCIAS,
// GUARDAR_CAMBIOS (inside the caller's transaction), release the lock.
class CHK_CAMB {
public:
    CHK_CAMB(const void* owner, WDBTABLE* table, const QString& negocio, const QString& documento,
             const QString& tabla, const QString& comentario);

    void SET_DATOS_INICIO();
    void SET_DATOS_FINAL();
    // The positions (0-based) of the fields whose values differ.
    const std::vector<int>& ENCONTRAR_DIFERENCIAS();
    // One LOG_TAB record per difference; false when a write could not be made.
    bool GUARDAR_CAMBIOS();

private:
    const void* owner_;
    WDBTABLE* table_;
    QString negocio_, documento_, tabla_, comentario_;
    std::vector<Value> inicio_, final_;
    std::vector<int> diferencias_;
};

// The order key that puts later notes first: days from the date to 1 January
// 2090, 24 - hour, 60 - minutes and 60 - seconds, each right-aligned in 10.
QString NUM_INVERSO(const QDate& fecha, const QString& hora);

// A new client note stamped with XDATE/XTIME, the user and the workstation.
// Returns its record number, 0 when it could not be written.
long long ADD_BITACORA_NOTA(const void* owner, const QString& negocio, const QString& cliente,
                            const QString& documento, const QString& nota);
// Changes the note of record `recno`, stamping the last-change fields.
bool MOD_BITACORA_NOTA(const void* owner, long long recno, const QString& documento, const QString& nota);
// Gives every note of the table without INVERSO its key.
void FIX_INVERSO(const void* owner);

}  // namespace kovario
