// "Definición de Detalle de Semanas" (D_DET_SE): one row per timeshare room
// type and week type with its points value, price, block and what may be
// sold. Opening it adds the missing pairs and drops rows of deleted types;
// only the values are edited.

#include "InventoryScreens.h"
#include "UnitTableScreen.h"

#include "FrontEnd.h"
#include "Inventario.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

const QString kPuntos = QStringLiteral("999,999,999.99");
const QString kBloqueo = QStringLiteral("99,999.99");

// A unit table screen over DET_SEMA with two sort tags. Its one operation changes the values of
// the current row; room type and week type are only shown.
class D_DET_SE : public UnitTableScreen {
  public:
    static constexpr int kScreenId = 4704;
    explicit D_DET_SE(const QString& negocio)
        : UnitTableScreen(negocio, kScreenId, QStringLiteral("DET_SEMA"),
                          {{1, QStringLiteral("DET_SEMA")}, {2, QStringLiteral("DET_SEMA1")}}) {}

    // SINCRONIZA_DET_SEMA runs for the unit in `prepare()`.
    void prepare() override { SINCRONIZA_DET_SEMA(this, negocio_); }
    void bindOperations() override {
        ADD_OPERATION(4705, QStringLiteral("Asignar Detalle al Tipo de Habitacion"),
                      [this] { edit(); });
        OPERATIONS_IN_MENU(oB_, {4705});
    }
    // The unit is copied into the column closure by value, and each row's week-type code is shown
    // through its ENC_SEMA description.
    void MontarColumnas() override {
        const QString unit = negocio_;
        roomTypeColumn(QStringLiteral("TIPO_ROM"));
        oB_->AGREGARCOL(QStringLiteral("Tipo Semana"), [unit](WDBTABLE& t) -> Value {
            return describe(unit, QStringLiteral("ENC_SEMA"), t.Str(QStringLiteral("TIP_SEMANA")));
        });
        oB_->AGREGARCOL(QStringLiteral("Monto Puntos"), QStringLiteral("MONTO"), kPuntos, 1);
        oB_->AGREGARCOL(QStringLiteral("Precio"), QStringLiteral("PRECIO"), kPuntos, 1);
        oB_->AGREGARCOL(QStringLiteral("Bloqueo"), QStringLiteral("BLOQUEO"), kBloqueo, 1);
        oB_->AGREGARCOL(QStringLiteral("S.P."), QStringLiteral("SELL_PUNTO"), QStringLiteral("9"));
        oB_->AGREGARCOL(QStringLiteral("S.S."), QStringLiteral("SELL_SEMA"), QStringLiteral("9"));
    }

  private:
    // The browse must be on a row, and its record number is kept for the write. Room type and week
    // type appear as descriptions at 503 and 504 and are never written.
    void edit() {
        if (!oB_->syncTable()) return;
        const long long recno = table_->RecNo();
        OK_CANCEL_DIALOG(
            QStringLiteral("ED_DET_SE"),
            [&](Form& f) {
                const WDBTABLE& t = *table_;
                f.setText(503, describe(negocio_, QStringLiteral("ROOM_PTO"),
                                        t.Str(QStringLiteral("TIPO_ROM"))));
                f.setText(504, describe(negocio_, QStringLiteral("ENC_SEMA"),
                                        t.Str(QStringLiteral("TIP_SEMANA"))));
                f.setText(500, shownNumber(t.Num(QStringLiteral("MONTO")), kPuntos));
                f.setText(501, shownNumber(t.Num(QStringLiteral("PRECIO")), kPuntos));
                f.setText(502, shownNumber(t.Num(QStringLiteral("BLOQUEO")), kBloqueo));
                // A box is checked only when the stored value is exactly 1.
                f.setChecked(1001, t.Num(QStringLiteral("SELL_PUNTO")) == Decimal(1));
                f.setChecked(1002, t.Num(QStringLiteral("SELL_SEMA")) == Decimal(1));
            },
            [&](Form& f) {
                const auto monto = typedNumber(f, 500), precio = typedNumber(f, 501),
                           bloqueo = typedNumber(f, 502);
                // All three amounts must parse, fit their fields and be non-negative, so zero is
                // accepted. For example, -1 in PRECIO refuses the whole dialog.
                if (!monto || !precio || !bloqueo || !fitsField(table_, "MONTO", *monto) ||
                    !fitsField(table_, "PRECIO", *precio) ||
                    !fitsField(table_, "BLOQUEO", *bloqueo) || monto->sign() < 0 ||
                    precio->sign() < 0 || bloqueo->sign() < 0)
                    return refuse(QStringLiteral("Los montos deben ser números positivos"));
                // If the row kept when the dialog opened cannot be readied for writing, the save
                // fails with false.
                if (!beginWrite(false, recno)) return false;
                table_->FieldPut(QStringLiteral("MONTO"), *monto);
                table_->FieldPut(QStringLiteral("PRECIO"), *precio);
                table_->FieldPut(QStringLiteral("BLOQUEO"), *bloqueo);
                // The check boxes are stored as 1 or 0, the same values the S.P. and S.S. columns
                // show.
                table_->FieldPut(QStringLiteral("SELL_PUNTO"), f.isChecked(1001) ? 1 : 0);
                table_->FieldPut(QStringLiteral("SELL_SEMA"), f.isChecked(1002) ? 1 : 0);
                UNLOCK_FOR_MODIFY(table_);
                afterWrite(false);
                return true;
            });
    }
};

}  // namespace

void registerDetalleSemanasScreen() {
    registerUnitScreen<D_DET_SE>(QStringLiteral("D_DET_SE"), QStringLiteral("D_DET_SE"));
}

}  // namespace kovario
