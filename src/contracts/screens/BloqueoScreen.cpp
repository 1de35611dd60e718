// "Bloqueo de Detalle de Semanas" (BLOQ_SEM): units of a timeshare room type
// withheld from sale in one numbered week, for the business unit.

#include "InventoryScreens.h"
#include "UnitTableScreen.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

// A unit table screen over BLOQ_SEM, with one sort tag of that name. Rows are added, changed or
// deleted through the three operations listed in the browse menu.
class BLOQ_SEM : public UnitTableScreen {
  public:
    static constexpr int kScreenId = 6399;
    explicit BLOQ_SEM(const QString& negocio)
        : UnitTableScreen(negocio, kScreenId, QStringLiteral("BLOQ_SEM"),
                          {{1, QStringLiteral("BLOQ_SEM")}}, QString(4, u' ')) {}

    void bindOperations() override {
        ADD_OPERATION(6400, QStringLiteral("Agregar"), [this] { edit(true); });
        ADD_OPERATION(6401, QStringLiteral("Modificar"), [this] { edit(false); });
        ADD_OPERATION(6402, QStringLiteral("Borar"), [this] { borrar(); });
        OPERATIONS_IN_MENU(oB_, {6400, 6401, 6402});
    }
    void MontarColumnas() override {
        roomTypeColumn(QStringLiteral("TIPO_ROM"));
        oB_->AGREGARCOL(QStringLiteral("Semana"), QStringLiteral("SEMANA"), QStringLiteral("XXXX"));
        oB_->AGREGARCOL(QStringLiteral("Bloqueo"), QStringLiteral("BLOQUEO"),
                        QStringLiteral("999,999"), 1);
    }

  private:
    // Modifying needs the browse on a row. Adding uses record number 0, so any matching row found
    // at save counts as a duplicate.
    void edit(bool adding) {
        if (!adding && !oB_->syncTable()) return;
        const QString unit = PADR(negocio_, 15);
        const long long recno = adding ? 0 : table_->RecNo();
        // Held in optionals because the combos are built in the first lambda and read in the
        // second.
        std::optional<CCOMBOBOX> rooms, semanas;
        OK_CANCEL_DIALOG(
            QStringLiteral("ED_BLOQ"),
            [&](Form& f) {
                // Weeks are listed trimmed for display, while the padded code is kept as the
                // stored value.
                fillCodes(this, rooms.emplace(f, 500), negocio_, QStringLiteral("ROOM_PTO"));
                CCOMBOBOX& weeks = semanas.emplace(f, 501);
                SetRead("SEMANAS", "SEMANAS")
                    .scope(unit)
                    .fields({"SEMANA"})
                    .forEach([&](const SetRow& r) {
                        weeks.Add(r.Str(0).trimmed(), r.Str(0));
                        return true;
                    });
                // A new row opens with both lists unselected and no block amount.
                if (adding) return;
                rooms->SeekCargo(table_->Str(QStringLiteral("TIPO_ROM")));
                semanas->SeekCargo(table_->Str(QStringLiteral("SEMANA")));
                f.setText(502, shownNumber(table_->Num(QStringLiteral("BLOQUEO")),
                                           QStringLiteral("999,999")));
            },
            [&](Form& f) {
                const auto room = rooms->CurCargo(), semana = semanas->CurCargo();
                if (!room) return refuse(QStringLiteral("Debe seleccionar el Tipo de Unidad"));
                if (!semana) return refuse(QStringLiteral("Debe seleccionar la Semana"));
                const auto bloqueo = typedNumber(f, 502);
                // The block must parse, fit the BLOQUEO field, be non-negative and have no
                // decimals. For example, 2.5 is refused because truncating it gives 2.
                if (!bloqueo || bloqueo->sign() < 0 || !fitsField(table_, "BLOQUEO", *bloqueo) ||
                    *bloqueo != bloqueo->truncate(0))
                    return refuse(QStringLiteral("El bloqueo debe ser un número entero positivo"));
                // Example: unit "A" padded to 15, then four blanks, room "D1" as "D1  " and week
                // "12" as "12  ", giving a 27-character key.
                const QString key =
                    unit + QString(4, u' ') + PADR(room->toText(), 4) + PADR(semana->toText(), 4);
                Transaction tx;
                TableRef look(this, QStringLiteral("BLOQ_SEM"), QStringLiteral("BLOQ_SEM"));
                // A match that is not the row being edited is a duplicate. The transaction is
                // committed with nothing written before the refusal.
                if (look->Seek(key) && look->RecNo() != recno) {
                    tx.commit();
                    return refuse(QStringLiteral("El Bloqueo ya existe"));
                }
                if (!beginWrite(adding, recno)) return false;
                table_->FieldPut(QStringLiteral("TIPO_ROM"), room->toText());
                table_->FieldPut(QStringLiteral("SEMANA"), semana->toText());
                table_->FieldPut(QStringLiteral("BLOQUEO"), *bloqueo);
                // A duplicate raised while writing, from a row stored after the seek, rolls back
                // and gives the same refusal.
                try {
                    UNLOCK_FOR_MODIFY(table_);
                } catch (const DuplicateKey&) {
                    ROLLBACK_TRANSACTION();
                    return refuse(QStringLiteral("El Bloqueo ya existe"));
                }
                tx.commit();
                afterWrite(adding);
                return true;
            });
    }
    // The browse is refreshed only when DELETE_CURRENT reports a deletion.
    void borrar() {
        if (oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el Bloqueo?"))) oB_->refresh();
    }
};

}  // namespace

void registerBloqueoScreen() {
    registerUnitScreen<BLOQ_SEM>(QStringLiteral("BLOQ_SEM"), QStringLiteral("BLOQ_SEM"));
}

}  // namespace kovario
