// "Definición de Semanas" (D_SEMANA): the numbered weeks of the business unit
// with their week type. Opening it for a unit without weeks creates weeks 1
// to 50; a save or delete keeps the week types' CANTIDAD in the same write.

#include "InventoryScreens.h"
#include "UnitTableScreen.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "Inventario.h"
#include "ScreenHelpers.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

// Grid over table SEMANAS, limited to the unit's rows and sortable by tag SEMANAS (column 1) and
// SEMANA2 (column 2). It adds and modifies weeks through dialog ED_SEMANA and GRABA_SEMANA, and
// deletes them through BORRA_SEMANA.
class D_SEMANA : public UnitTableScreen {
  public:
    static constexpr int kScreenId = 4701;
    explicit D_SEMANA(const QString& negocio)
        : UnitTableScreen(negocio, kScreenId, QStringLiteral("SEMANAS"),
                          {{1, QStringLiteral("SEMANAS")}, {2, QStringLiteral("SEMANA2")}}) {}

    // This runs before the table is opened, because UnitTableScreen::AbrirBases calls prepare
    // first.
    void prepare() override { CREA_SEMANAS(this, negocio_); }
    void bindOperations() override {
        ADD_OPERATION(4703, QStringLiteral("Agregar"), [this] { edit(true); });
        ADD_OPERATION(4706, QStringLiteral("Modificar"), [this] { edit(false); });
        ADD_OPERATION(4707, QStringLiteral("Borar"), [this] { borrar(); });
    }
    void MontarColumnas() override {
        oB_->AGREGARCOL(QStringLiteral("Semana"), QStringLiteral("SEMANA"), QStringLiteral("XXXX"));
        const QString unit = PADR(negocio_, 15);
        // The type is looked up in ENC_SEMA by the unit padded to 15 plus the type padded to 4.
        // For example, unit "A" with type "7" seeks "A", 14 blanks, "7" and 3 blanks. An unknown
        // type shows its raw code and a blank one shows "Sin asignar".
        oB_->AGREGARCOL(QStringLiteral("Tipo Semana"), [unit](WDBTABLE& t) -> Value {
            const QString tipo = t.Str(QStringLiteral("TIP_SEMANA"));
            if (tipo.isEmpty()) return QStringLiteral("Sin asignar");
            TableRef e(nullptr, QStringLiteral("ENC_SEMA"), QStringLiteral("ENC_SEMA"));
            return e->Seek(unit + PADR(tipo, 4)) ? e->Str(QStringLiteral("DESCRIP")) : tipo;
        });
    }

  private:
    void edit(bool adding) {
        // Modifying needs a current row. Adding does not, and it starts with an empty week and
        // type.
        if (!adding && !oB_->syncTable()) return;
        const QString anterior = adding ? QString() : table_->Str(QStringLiteral("SEMANA"));
        const QString tipo = adding ? QString() : table_->Str(QStringLiteral("TIP_SEMANA"));
        // The combo is declared outside the init lambda so the OK lambda can still read the chosen
        // cargo after init returns.
        std::optional<CCOMBOBOX> tipos;
        OK_CANCEL_DIALOG(
            QStringLiteral("ED_SEMANA"),
            [&](Form& f) {
                CCOMBOBOX& list = tipos.emplace(f, 501);
                // The entry with an empty cargo lets a week be saved with no type. SeekCargo(tipo)
                // then selects the row's type, or this entry when adding.
                list.Add(QStringLiteral("Sin asignar"), QString());
                fillCodes(this, list, negocio_, QStringLiteral("ENC_SEMA"));
                list.SeekCargo(tipo);
                if (!adding) f.setText(500, anterior.trimmed());
            },
            [&](Form& f) {
                const auto cargo = tipos->CurCargo();
                // The previous week number (empty when adding) is passed together with the typed
                // number and the chosen type code. On false, the grid is neither counted nor
                // refreshed.
                if (!GRABA_SEMANA(this, negocio_, anterior, f.text(500),
                                  cargo ? cargo->toText() : QString()))
                    return false;
                afterWrite(adding);
                return true;
            });
    }
    void borrar() {
        if (!oB_->syncTable()) return;
        if (MESSAGE_BOX(QStringLiteral("¿Desea borrar el Número de Semana?"),
                        QStringLiteral("Advertencia"), MB_WARNING_OKCANCEL) != IDOK)
            return;
        if (BORRA_SEMANA(this, negocio_, table_->Str(QStringLiteral("SEMANA")))) {
            // The row count is lowered by hand before the refresh, matching the increment
            // afterWrite makes when a row is added.
            oB_->addToRowCount(-1);
            oB_->refresh();
        }
    }
};

}  // namespace

void registerSemanasScreen() {
    registerUnitScreen<D_SEMANA>(QStringLiteral("D_SEMANA"), QStringLiteral("D_SEMANA"));
}

}  // namespace kovario
