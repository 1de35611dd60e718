/*
 * Fills a newly made installation with demo records: bitmaps, a second business unit, users, a
 * sub-database and a terminology row, then each folder's demo rows, most of them for unit 01. The
 * folder fillers run in a set order, and the inventory contracts step must follow the contracts
 * step. The word search is started partway, so the records written after it are indexed as they
 * are written.
 */
#include "DemoData.h"

#include "CashDemo.h"
#include "CommissionsDemo.h"
#include "AppointmentsDemo.h"
#include "ContractsDemo.h"
#include "DemoBitmaps.h"
#include "InventoryDemo.h"
#include "LeadsDemo.h"
#include "MarketingDemo.h"
#include "UplistDemo.h"
#include "ReceivablesDemo.h"
#include "ServicesDemo.h"
#include "Setup.h"
#include "TableLayer.h"
#include "TxtSearch.h"
#include "Text.h"

namespace kovario {

namespace {

// Adds the sub-database only when its code, padded to 2, is not found; a failed append is skipped
// without a message.
void addSubDatabase(const QString& code, const QString& name, const QString& dir) {
    TableRef sub(nullptr, QStringLiteral("SUBBASES"), QStringLiteral("SUBBASES"));
    if (sub->Seek(PADR(code, 2))) return;
    if (!ADD_NEW_REC(sub.get())) return;
    sub->FieldPut("CODIGO", code);
    sub->FieldPut("DESCRIP", name);
    sub->FieldPut("DIRECTORIO", dir);
    UNLOCK_NEW_REC(sub.get());
}

// Appends a translation row without looking for an existing one, so each call adds a row.
void addTerminology(const QString& unit, const QString& find, const QString& replace, bool embedded) {
    TableRef t(nullptr, QStringLiteral("TRADUCT"));
    if (!ADD_NEW_REC(t.get())) return;
    t->FieldPut("NEGOCIO", unit);
    t->FieldPut("SEQUENCE1", find);
    t->FieldPut("SEQUENCE2", replace);
    t->FieldPut("INCRUSTADO", embedded ? 1 : 0);
    UNLOCK_NEW_REC(t.get());
}

}  // namespace

void fillDemoData(DataSession& session, const QString& password) {
    writeDemoBitmaps(session.home());
    // addBusinessUnit and addUser throw DataError when a record cannot be appended, which stops
    // the demo filling at that point.
    addBusinessUnit(QStringLiteral("02"), QStringLiteral("Resort Costa Azul"));
    addUser(QStringLiteral("02"), QStringLiteral("SUPERVISOR"), QStringLiteral("Supervisor del Sistema"),
            QStringLiteral("SUP"), password, true);
    addUser(QStringLiteral("01"), QStringLiteral("MGARCIA"), QStringLiteral("María García"), QStringLiteral("MG"),
            password, false);
    addUser(QStringLiteral("01"), QStringLiteral("JPEREZ"), QStringLiteral("Juan Pérez"), QStringLiteral("JP"),
            password, false);
    addSubDatabase(QStringLiteral("01"), QStringLiteral("Base de pruebas"), QStringLiteral("SB1"));
    addTerminology(QStringLiteral("02"), QStringLiteral("Lead"), QStringLiteral("Prospecto"), false);
    // Services demo data is filled for both units; the other folders fill only unit 01.
    fillServicesDemo(QStringLiteral("01"));
    fillServicesDemo(QStringLiteral("02"));
    fillReceivablesDemo(QStringLiteral("01"));
    // Leads are written with the word search on, so that they are found at once.
    START_TXT_SEARCH(session);
    fillMarketingDemo(QStringLiteral("01"));
    fillUplistDemo(QStringLiteral("01"));
    fillLeadsDemo(QStringLiteral("01"));
    fillAppointmentsDemo(QStringLiteral("01"));
    fillInventoryDemo(QStringLiteral("01"));
    fillContractsDemo(QStringLiteral("01"));
    // Last: the yearly rows and movements of the contracts made above.
    fillInventoryContractsDemo(QStringLiteral("01"));
    fillCommissionsDemo(QStringLiteral("01"));
    fillCashDemo(QStringLiteral("01"));
}

}  // namespace kovario
