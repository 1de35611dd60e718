/*
 * Reads an appointment's four tour staff codes and clears the busy marks in LINER_TS and CLOSR_TS
 * that still name that appointment, so that each liner or closer becomes free again.
 */
#include "TourStaff.h"

#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

std::array<QString, 4> tourStaffOf(WDBTABLE* cita) {
    return {cita->Str(QStringLiteral("COD_LINER")), cita->Str(QStringLiteral("COD_LINER2")),
            cita->Str(QStringLiteral("COD_CLOSE")), cita->Str(QStringLiteral("COD_CLOSE2"))};
}

bool RELEASE_TOUR_STAFF(const void* owner, const QString& negocio, const QString& numero,
                        const std::array<QString, 4>& staff) {
    const QString unit = PADR(negocio, 15);
    for (size_t i = 0; i < staff.size(); ++i) {
        const QString code = staff[i].trimmed();
        if (code.isEmpty()) continue;
        // The first two entries are liners and the last two closers, the order tourStaffOf
        // returns.
        const QString table = i < 2 ? QStringLiteral("LINER_TS") : QStringLiteral("CLOSR_TS");
        TableRef t(owner, table, table);
        if (!t) return false;
        // The key is the unit and the code, each padded to 15; a code without a row is skipped,
        // not an error.
        if (!t->Seek(unit + PADR(code, 15))) continue;
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        // Compared after the lock, so a member another appointment took meanwhile keeps its mark.
        if (t->Str(QStringLiteral("COD_TOUR")).trimmed() == numero.trimmed()) {
            t->FieldPut(QStringLiteral("ESTADO"), 0);
            t->FieldPut(QStringLiteral("COD_TOUR"), QString());
            t->FieldPut(QStringLiteral("FECHA_TOUR"), QDate());
            t->FieldPut(QStringLiteral("HORA_TOUR"), QString());
        }
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

}  // namespace kovario
