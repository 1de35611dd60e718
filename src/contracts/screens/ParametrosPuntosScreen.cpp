// "Parámetros de Control" of the points (F_PUNTOS): the conversion factor of
// the reports, the nights a year of a weeks contract, and what the hotel side
// writes on a stay's movement. The unit's record is created on opening.

#include "InventoryScreens.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "SharedEdit.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

// The picture of the conversion factor, with up to four decimals.
const QString kFactor = QStringLiteral("9,999,999.9999");

class F_PUNTOS : public WDIAG {
  public:
    static constexpr int kScreenId = 4796;
    explicit F_PUNTOS(const QString& negocio) : WDIAG(negocio, kScreenId) {}

    // When the seek misses, creates the unit's F_PUNTOS record inside a transaction that is
    // committed only after the new record is released.
    void AbrirBases() override {
        param_ = USE(this, QStringLiteral("F_PUNTOS"), QStringLiteral("F_PUNTOS"));
        if (param_ && !param_->Seek(PADR(negocio_, 15))) {
            Transaction tx;
            if (ADD_NEW_REC(param_)) {
                param_->FieldPut(QStringLiteral("NEGOCIO"), PADR(negocio_, 15));
                try {
                    // A DuplicateKey here means another station added the record first. It is
                    // caught and the transaction is left uncommitted.
                    UNLOCK_NEW_REC(param_);
                    tx.commit();
                } catch (const DuplicateKey&) {  // another station made it meanwhile
                }
            }
        }
    }
    void CerrarBases() override {
        KILLTABLA(param_);
        param_ = nullptr;
    }
    void BindControls() override {
        Form& f = *form();
        BIND(IDOK, [this] { grabar(); });
        BIND(IDCANCEL, [this] { Terminar(); });
        ONLYNUMBER(500, kFactor);
        ONLYNUMBER(501, QStringLiteral("999,999"));
        pto_.emplace(f, 503);
        dia_.emplace(f, 504);
        // Each concept list opens with "***Ninguno***" carrying an empty code, followed by the
        // unit's CONC_RCI codes.
        for (CCOMBOBOX* c : {&*pto_, &*dia_}) {
            c->Add(QStringLiteral("***Ninguno***"), QString());
            fillCodes(this, *c, negocio_, QStringLiteral("CONC_RCI"));
        }
        // Without the record, the form is left blank.
        if (!param_->Seek(PADR(negocio_, 15))) return;
        f.setText(500, shownNumber(param_->Num(QStringLiteral("FACTOR")), kFactor));
        f.setText(
            501, shownNumber(param_->Num(QStringLiteral("FACTOR_DIA")), QStringLiteral("999,999")));
        f.setText(502, param_->Str(QStringLiteral("HECHOPOR")));
        pto_->SeekCargo(param_->Str(QStringLiteral("CONCEP_PTO")));
        dia_->SeekCargo(param_->Str(QStringLiteral("CONCEP_DIA")));
    }

  private:
    // Validates the factors and text, then writes them under the shared edit after seeking and
    // locking the record; the screen closes only when that succeeds.
    void grabar() {
        Form& f = *form();
        const auto factor = typedNumber(f, 500), dias = typedNumber(f, 501);
        if (!factor || !fitsField(param_, "FACTOR", *factor) || factor->sign() < 0) {
            refuse(QStringLiteral("El Factor de Conversión debe ser un número positivo"));
            return;
        }
        // The day factor must be a whole number, not negative, that fits FACTOR_DIA. For example,
        // 7 passes, while 7.5 is refused because it differs from its truncation 7.
        if (!dias || !fitsField(param_, "FACTOR_DIA", *dias) || dias->sign() < 0 ||
            *dias != dias->truncate(0)) {
            refuse(QStringLiteral("El Factor Dia debe ser un número entero positivo"));
            return;
        }
        // Saving stops here when textsFit finds that the "hecho por" text does not fit HECHOPOR.
        if (!textsFit(param_, f, {{502, "HECHOPOR"}})) return;
        const auto pto = pto_->CurCargo(), dia = dia_->CurCargo();
        const bool saved = EDIT_SHARED([&] {
            if (!param_->Seek(PADR(negocio_, 15)) || !LOCK_FOR_MODIFY(param_)) return false;
            param_->FieldPut(QStringLiteral("FACTOR"), *factor);
            param_->FieldPut(QStringLiteral("FACTOR_DIA"), *dias);
            param_->FieldPut(QStringLiteral("HECHOPOR"), f.text(502).trimmed());
            // A concept is written only when its list returns a current cargo; otherwise the
            // stored value stays as it was.
            if (pto) param_->FieldPut(QStringLiteral("CONCEP_PTO"), pto->toText());
            if (dia) param_->FieldPut(QStringLiteral("CONCEP_DIA"), dia->toText());
            UNLOCK_FOR_MODIFY(param_);
            return true;
        });
        if (saved) Terminar();
    }

    WDBTABLE* param_ = nullptr;
    std::optional<CCOMBOBOX> pto_, dia_;
};

}  // namespace

void registerParametrosPuntosScreen() {
    REGISTER_SCREEN(QStringLiteral("F_PUNTOS"), F_PUNTOS::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<F_PUNTOS>(negocio);
                        s->Init(QStringLiteral("F_PUNTOS"));
                        return s;
                    });
}

}  // namespace kovario
