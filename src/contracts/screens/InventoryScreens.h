#pragma once
// The weeks and points inventory's screens, registered with the screen
// registry, and the small helpers they share.

#include <QString>

namespace kovario {

class CCOMBOBOX;
class Form;

// Registers every screen of the inventory (catalogues, weeks, blocks, points
// per night, parameters, movements and their history, the inventory view,
// the yearly periods, the batches and the reports).
void registerInventoryScreens();

void registerSemanasScreen();
void registerDetalleSemanasScreen();
void registerBloqueoScreen();
void registerPuntosTemporadaScreen();
void registerParametrosPuntosScreen();
void registerMovimientoScreens();
void registerInventarioSemanasScreen();
void registerInventoryBatches();
void registerInventoryReports();

// "Histórico de Movimientos" of one contract (all of the unit's when blank).
void OPEN_HISTORIAL(const QString& negocio, const QString& contrato);

// The unit's rows of `table` into a list: description shown, code as cargo.
void fillCodes(const void* owner, CCOMBOBOX& list, const QString& negocio, const QString& table);
// The description of a code of `table` (tag named like it); the code when none.
QString describe(const QString& negocio, const QString& table, const QString& code);

}  // namespace kovario
