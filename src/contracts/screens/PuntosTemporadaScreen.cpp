// "Definición de Puntos por Temporada" (EPTO_TEM): the points a night costs
// in a timeshare room type, by range of weeks of the year and of weekdays,
// in the current table and the previous one.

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

// The picture of the points per night.
const QString kPuntos = QStringLiteral("999,999,999.99");
// Weekday names in the order of the stored numbers 1 to 7.
const QStringList kDias{QStringLiteral("Domingo"), QStringLiteral("Lunes"),
                        QStringLiteral("Martes"),  QStringLiteral("Miércoles"),
                        QStringLiteral("Jueves"),  QStringLiteral("Viernes"),
                        QStringLiteral("Sabado")};

// Returns the weekday name of a stored day number: 1 is "Domingo" and 7 is "Sabado". Zero, 8 or
// any other value gives an empty string.
QString dia(const Decimal& n) {
    const int i = int(n.toLongLong());
    return i >= 1 && i <= 7 ? kDias[i - 1] : QString();
}

class EPTO_TEM : public UnitTableScreen {
  public:
    static constexpr int kScreenId = 4861;
    // Browses PTO_TEMP, with column 1 sortable by the tag of that name.
    explicit EPTO_TEM(const QString& negocio)
        : UnitTableScreen(negocio, kScreenId, QStringLiteral("PTO_TEMP"),
                          {{1, QStringLiteral("PTO_TEMP")}}) {}

    void bindOperations() override {
        ADD_OPERATION(4862, QStringLiteral("Agregar"), [this] { edit(true); });
        ADD_OPERATION(4863, QStringLiteral("Modificar"), [this] { edit(false); });
        ADD_OPERATION(4864, QStringLiteral("Borrar"), [this] { borrar(); });
        OPERATIONS_IN_MENU(oB_, {4862, 4863, 4864});
    }
    void MontarColumnas() override {
        roomTypeColumn(QStringLiteral("ROOM_PTO"));
        oB_->AGREGARCOL(QStringLiteral("Puntos Rango 1"), QStringLiteral("PTO_DIA"), kPuntos, 1);
        oB_->AGREGARCOL(QStringLiteral("Puntos Rango 2"), QStringLiteral("PTO_DIA2"), kPuntos, 1);
        oB_->AGREGARCOL(QStringLiteral("Dia Inicio"),
                        [](WDBTABLE& t) -> Value { return dia(t.Num(QStringLiteral("DIA_INI"))); });
        oB_->AGREGARCOL(QStringLiteral("Dia Final"),
                        [](WDBTABLE& t) -> Value { return dia(t.Num(QStringLiteral("DIA_FIN"))); });
        oB_->AGREGARCOL(QStringLiteral("Semana Ini"), QStringLiteral("SEMA_INI"),
                        QStringLiteral("99"), 1);
        oB_->AGREGARCOL(QStringLiteral("Semana Fin"), QStringLiteral("SEMA_FIN"),
                        QStringLiteral("99"), 1);
    }

  private:
    // The add or modify dialog for one row. Modifying needs the browse synced first, and the row's
    // record number is kept for beginWrite.
    void edit(bool adding) {
        if (!adding && !oB_->syncTable()) return;
        const QString unit = PADR(negocio_, 15);
        const long long recno = adding ? 0 : table_->RecNo();
        std::optional<CCOMBOBOX> rooms, dIni, dFin;
        OK_CANCEL_DIALOG(
            QStringLiteral("ED_PTO_TEM"),
            [&](Form& f) {
                fillCodes(this, rooms.emplace(f, 500), negocio_, QStringLiteral("ROOM_PTO"));
                dIni.emplace(f, 503);
                dFin.emplace(f, 504);
                for (int i = 0; i < 7; ++i) {
                    // The cargo of each day is its number from 1 to 7, the same numbering dia()
                    // reads.
                    dIni->Add(kDias[i], i + 1);
                    dFin->Add(kDias[i], i + 1);
                }
                // A new row starts blank; a modified row is shown with its stored values.
                if (adding) return;
                const WDBTABLE& t = *table_;
                rooms->SeekCargo(t.Str(QStringLiteral("ROOM_PTO")));
                f.setText(501, t.Num(QStringLiteral("SEMA_INI")).toString(0));
                f.setText(502, t.Num(QStringLiteral("SEMA_FIN")).toString(0));
                dIni->SeekCargo(t.Num(QStringLiteral("DIA_INI")));
                dFin->SeekCargo(t.Num(QStringLiteral("DIA_FIN")));
                f.setText(505, shownNumber(t.Num(QStringLiteral("PTO_DIA")), kPuntos));
                f.setText(506, shownNumber(t.Num(QStringLiteral("PTO_DIA2")), kPuntos));
            },
            [&](Form& f) {
                // Refusals come in this order: room type, start day, end day, weeks, points. The
                // two days are not compared with each other, so a range may run from a later
                // weekday to an earlier one.
                const auto room = rooms->CurCargo(), ini = dIni->CurCargo(), fin = dFin->CurCargo();
                if (!room) return refuse(QStringLiteral("Falta seleccionar el tipo de habitación"));
                if (!ini)
                    return refuse(QStringLiteral(
                        "Falta seleccionar el dia inicial para el periodo de semanas"));
                if (!fin)
                    return refuse(QStringLiteral(
                        "Falta seleccionar el dia final para el periodo de semanas"));
                const auto sIni = typedNumber(f, 501), sFin = typedNumber(f, 502);
                // A week must be a whole number from 1 to 53 and the start must not be after the
                // end. For example, 10 to 12 passes, while 12 to 10, 0 or 10.5 are refused.
                auto semana = [](const std::optional<Decimal>& n) {
                    return n && *n == n->truncate(0) && *n >= Decimal(1) && *n <= Decimal(53);
                };
                if (!semana(sIni) || !semana(sFin) || *sIni > *sFin)
                    return refuse(QStringLiteral(
                        "Las semanas del año deben ser números del 1 al 53, la inicial "
                        "antes de la final"));
                const auto p1 = typedNumber(f, 505), p2 = typedNumber(f, 506);
                if (!p1 || !p2 || p1->sign() < 0 || p2->sign() < 0 ||
                    !fitsField(table_, "PTO_DIA", *p1) || !fitsField(table_, "PTO_DIA2", *p2))
                    return refuse(
                        QStringLiteral("Los puntos por noche deben ser números positivos"));
                // The code is computed and the record written inside one transaction.
                Transaction tx;
                // Rows of a room type are numbered in the order they are added.
                long long next = 1;
                // A new row gets the next code of its room type. Every row in the unit and room
                // scope is read and the largest code plus 1 is taken: codes 1, 2 and 5 give 6, and
                // no rows give 1.
                if (adding)
                    SetRead("PTO_TEMP", "PTO_TEMP")
                        .scope(unit + PADR(room->toText(), 4))
                        .fields({"CODIGO"})
                        .forEach([&](const SetRow& r) {
                            next = std::max(next, r.Str(0).trimmed().toLongLong() + 1);
                            return true;
                        });
                // When beginWrite fails, nothing is written and the transaction is not committed.
                if (!beginWrite(adding, recno)) return false;
                // The code is stored right-aligned in 6 characters. A modified row keeps its code
                // even when its room type changes.
                if (adding)
                    table_->FieldPut(QStringLiteral("CODIGO"), PADL(QString::number(next), 6));
                table_->FieldPut(QStringLiteral("ROOM_PTO"), room->toText());
                table_->FieldPut(QStringLiteral("SEMA_INI"), *sIni);
                table_->FieldPut(QStringLiteral("SEMA_FIN"), *sFin);
                table_->FieldPut(QStringLiteral("DIA_INI"), *ini);
                table_->FieldPut(QStringLiteral("DIA_FIN"), *fin);
                table_->FieldPut(QStringLiteral("PTO_DIA"), *p1);
                table_->FieldPut(QStringLiteral("PTO_DIA2"), *p2);
                UNLOCK_FOR_MODIFY(table_);
                tx.commit();
                afterWrite(adding);
                return true;
            });
    }
    // Deletes the selected row after confirmation and refreshes the browse only when the deletion
    // is done.
    void borrar() {
        if (oB_->DELETE_CURRENT(QStringLiteral("¿Desea borrar el item seleccionado?")))
            oB_->refresh();
    }
};

}  // namespace

void registerPuntosTemporadaScreen() {
    registerUnitScreen<EPTO_TEM>(QStringLiteral("EPTO_TEM"), QStringLiteral("ePTO_TEM"));
}

}  // namespace kovario
