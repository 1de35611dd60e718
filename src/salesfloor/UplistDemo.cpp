/*
 * Seeds a business unit's demo staff catalogues with extra liners and closers, then writes a
 * starting uplist for each kind whose uplist is still empty. The staff rows are added inside one
 * transaction; the two uplists are written afterwards, outside it, through saveUplist. Each uplist
 * names codes that are not added here, so readUplist shows them as found only when the catalogue
 * already holds them.
 */
#include "UplistDemo.h"

#include "TableLayer.h"
#include "Text.h"
#include "Uplist.h"

namespace kovario {

namespace {

// Adds a row only when the table opens, the key (padded unit plus code padded to 15) is not there
// yet and a new record can be added, so a second run leaves existing rows alone. Each new row is
// active (ACTIVO 1) with ESTADO 0.
void staff(const QString& unit, const UplistTraits& tr, const char* code, const char* name) {
    TableRef t(nullptr, tr.staff, tr.staff);
    if (!t || t->Seek(unit + PADR(QString::fromLatin1(code), 15)) || !ADD_NEW_REC(t.get())) return;
    t->FieldPut(QStringLiteral("NEGOCIO"), unit);
    t->FieldPut(QStringLiteral("CODIGO"), QString::fromLatin1(code));
    t->FieldPut(tr.nameField, QString::fromUtf8(name));
    t->FieldPut(QStringLiteral("ACTIVO"), 1);
    t->FieldPut(QStringLiteral("ESTADO"), 0);
    UNLOCK_NEW_REC(t.get());
}

// Writes the list only when readUplist returns no rows at all, so a list already kept for the unit
// is never replaced; saveUplist's result is not checked.
void listOnce(const QString& negocio, UplistKind kind, const QStringList& codes) {
    if (readUplist(nullptr, kind, negocio).empty()) saveUplist(nullptr, kind, negocio, codes);
}

}  // namespace

void fillUplistDemo(const QString& negocio) {
    // The unit is trimmed and padded to 15 for the staff keys, while listOnce is given negocio as
    // received.
    const QString unit = PADR(negocio.trimmed(), 15);
    const UplistTraits& liners = uplistTraits(UplistKind::Liners);
    const UplistTraits& closers = uplistTraits(UplistKind::Closers);
    {
        Transaction tx;
        staff(unit, liners, "LIN-ROJAS", "Carmen Rojas");
        staff(unit, liners, "LIN-MENA", "Andrés Mena");
        staff(unit, liners, "LIN-CORDERO", "Gabriela Cordero");
        staff(unit, liners, "LIN-UGALDE", "Tomás Ugalde");
        staff(unit, closers, "CLO-BRENES", "Elena Brenes");
        staff(unit, closers, "CLO-QUESADA", "Raúl Quesada");
        staff(unit, closers, "CLO-SOLIS", "Mónica Solís");
        tx.commit();
    }
    listOnce(negocio, UplistKind::Liners,
             {"LIN-SOTO", "LIN-ROJAS", "LIN-ARIAS", "LIN-MENA", "LIN-VEGA", "LIN-CORDERO",
              "LIN-UGALDE"});
    listOnce(negocio, UplistKind::Closers,
             {"CLO-CHAVES", "CLO-MORA", "CLO-BRENES", "CLO-QUESADA", "CLO-SOLIS"});
}

}  // namespace kovario
