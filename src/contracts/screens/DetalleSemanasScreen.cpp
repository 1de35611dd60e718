// "Definición de Detalle de Semanas" (D_DET_SE): one row per timeshare room
// type and week type with its points value, price, block and what may be
// sold. Opening it adds the missing pairs and drops rows of deleted types;
// only the values are edited.

#include "InventoryScreens.h"

#include "FrontEnd.h"
#include "Inventario.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

const QString kPuntos = QStringLiteral("999,999,999.99");
const QString kBloqueo = QStringLiteral("99,999.99");

class D_DET_SE : public WDIAG {
  public:
    static constexpr int kScreenId = 4704;
    explicit D_DET_SE(const QString& negocio) : WDIAG(negocio, kScreenId) {}

    void AbrirBases() override {
        SINCRONIZA_DET_SEMA(this, negocio_);
        detalle_ = USE(this, QStringLiteral("DET_SEMA"), QStringLiteral("DET_SEMA"));
    }
    void CerrarBases() override {
        KILLTABLA(detalle_);
        detalle_ = nullptr;
    }
    void BindControls() override {
        oB_ = ADD_BROWSE(700, detalle_);
        BIND(1, [this] { Terminar(); });
        ADD_OPERATION(4705, QStringLiteral("Asignar Detalle al Tipo de Habitacion"),
                      [this] { edit(); });
        OPERATIONS_IN_MENU(oB_, {4705});
    }
    void MontarColumnas() override {
        const QString unit = negocio_;
        oB_->AGREGARCOL(QStringLiteral("Tipo de Habitación"), [unit](WDBTABLE& t) -> Value {
            return describe(unit, QStringLiteral("ROOM_PTO"), t.Str(QStringLiteral("TIPO_ROM")));
        });
        oB_->AGREGARCOL(QStringLiteral("Tipo Semana"), [unit](WDBTABLE& t) -> Value {
            return describe(unit, QStringLiteral("ENC_SEMA"), t.Str(QStringLiteral("TIP_SEMANA")));
        });
        oB_->AGREGARCOL(QStringLiteral("Monto Puntos"), QStringLiteral("MONTO"), kPuntos, 1);
        oB_->AGREGARCOL(QStringLiteral("Precio"), QStringLiteral("PRECIO"), kPuntos, 1);
        oB_->AGREGARCOL(QStringLiteral("Bloqueo"), QStringLiteral("BLOQUEO"), kBloqueo, 1);
        oB_->AGREGARCOL(QStringLiteral("S.P."), QStringLiteral("SELL_PUNTO"), QStringLiteral("9"));
        oB_->AGREGARCOL(QStringLiteral("S.S."), QStringLiteral("SELL_SEMA"), QStringLiteral("9"));
    }
    void ConfigBrow() override {
        BrowseOptions o;
        o.sortable = {{1, QStringLiteral("DET_SEMA")}, {2, QStringLiteral("DET_SEMA1")}};
        o.scopeLow = PADR(negocio_, 15);
        oB_->BROWMARKS(o);
    }

  private:
    void edit() {
        if (!oB_->syncTable()) return;
        const long long recno = detalle_->RecNo();
        DIALOG_BOX(QStringLiteral("ED_DET_SE"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                const WDBTABLE& t = *detalle_;
                f.setText(503, describe(negocio_, QStringLiteral("ROOM_PTO"),
                                        t.Str(QStringLiteral("TIPO_ROM"))));
                f.setText(504, describe(negocio_, QStringLiteral("ENC_SEMA"),
                                        t.Str(QStringLiteral("TIP_SEMANA"))));
                f.setText(500, shownNumber(t.Num(QStringLiteral("MONTO")), kPuntos));
                f.setText(501, shownNumber(t.Num(QStringLiteral("PRECIO")), kPuntos));
                f.setText(502, shownNumber(t.Num(QStringLiteral("BLOQUEO")), kBloqueo));
                f.setChecked(1001, t.Num(QStringLiteral("SELL_PUNTO")) == Decimal(1));
                f.setChecked(1002, t.Num(QStringLiteral("SELL_SEMA")) == Decimal(1));
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            if (id == IDCANCEL) {
                EndDialog(f, IDCANCEL);
                return 1;
            }
            if (id != IDOK) return 0;
            const auto monto = typedNumber(f, 500), precio = typedNumber(f, 501),
                       bloqueo = typedNumber(f, 502);
            if (!monto || !precio || !bloqueo || !fitsField(detalle_, "MONTO", *monto) ||
                !fitsField(detalle_, "PRECIO", *precio) ||
                !fitsField(detalle_, "BLOQUEO", *bloqueo) || monto->sign() < 0 ||
                precio->sign() < 0 || bloqueo->sign() < 0)
                return refuse(QStringLiteral("Los montos deben ser números positivos")), 1;
            detalle_->GoTo(recno);
            if (detalle_->Eof() || !LOCK_FOR_MODIFY(detalle_)) return 1;
            detalle_->FieldPut(QStringLiteral("MONTO"), *monto);
            detalle_->FieldPut(QStringLiteral("PRECIO"), *precio);
            detalle_->FieldPut(QStringLiteral("BLOQUEO"), *bloqueo);
            detalle_->FieldPut(QStringLiteral("SELL_PUNTO"), f.isChecked(1001) ? 1 : 0);
            detalle_->FieldPut(QStringLiteral("SELL_SEMA"), f.isChecked(1002) ? 1 : 0);
            UNLOCK_FOR_MODIFY(detalle_);
            oB_->refresh();
            EndDialog(f, IDOK);
            return 1;
        });
    }

    WDBTABLE* detalle_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace

void registerDetalleSemanasScreen() {
    REGISTER_SCREEN(QStringLiteral("D_DET_SE"), D_DET_SE::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<D_DET_SE>(negocio);
                        s->Init(QStringLiteral("D_DET_SE"));
                        return s;
                    });
}

}  // namespace kovario
