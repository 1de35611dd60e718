// "Definición de Semanas" (D_SEMANA): the numbered weeks of the business unit
// with their week type. Opening it for a unit without weeks creates weeks 1
// to 50; a save or delete keeps the week types' CANTIDAD in the same write.

#include "InventoryScreens.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "Inventario.h"
#include "Screens.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

class D_SEMANA : public WDIAG {
  public:
    static constexpr int kScreenId = 4701;
    explicit D_SEMANA(const QString& negocio) : WDIAG(negocio, kScreenId) {}

    void AbrirBases() override {
        CREA_SEMANAS(this, negocio_);
        semanas_ = USE(this, QStringLiteral("SEMANAS"), QStringLiteral("SEMANAS"));
    }
    void CerrarBases() override {
        KILLTABLA(semanas_);
        semanas_ = nullptr;
    }
    void BindControls() override {
        oB_ = ADD_BROWSE(700, semanas_);
        BIND(1, [this] { Terminar(); });
        ADD_OPERATION(4703, QStringLiteral("Agregar"), [this] { edit(true); });
        ADD_OPERATION(4706, QStringLiteral("Modificar"), [this] { edit(false); });
        ADD_OPERATION(4707, QStringLiteral("Borar"), [this] { borrar(); });
    }
    void MontarColumnas() override {
        oB_->AGREGARCOL(QStringLiteral("Semana"), QStringLiteral("SEMANA"), QStringLiteral("XXXX"));
        const QString unit = PADR(negocio_, 15);
        oB_->AGREGARCOL(QStringLiteral("Tipo Semana"), [unit](WDBTABLE& t) -> Value {
            const QString tipo = t.Str(QStringLiteral("TIP_SEMANA"));
            if (tipo.isEmpty()) return QStringLiteral("Sin asignar");
            TableRef e(nullptr, QStringLiteral("ENC_SEMA"), QStringLiteral("ENC_SEMA"));
            return e->Seek(unit + PADR(tipo, 4)) ? e->Str(QStringLiteral("DESCRIP")) : tipo;
        });
    }
    void ConfigBrow() override {
        BrowseOptions o;
        o.sortable = {{1, QStringLiteral("SEMANAS")}, {2, QStringLiteral("SEMANA2")}};
        o.scopeLow = PADR(negocio_, 15);
        oB_->BROWMARKS(o);
    }

  private:
    void edit(bool adding) {
        if (!adding && !oB_->syncTable()) return;
        const QString anterior = adding ? QString() : semanas_->Str(QStringLiteral("SEMANA"));
        const QString tipo = adding ? QString() : semanas_->Str(QStringLiteral("TIP_SEMANA"));
        std::optional<CCOMBOBOX> tipos;
        DIALOG_BOX(QStringLiteral("ED_SEMANA"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                CCOMBOBOX& list = tipos.emplace(f, 501);
                list.Add(QStringLiteral("Sin asignar"), QString());
                fillCodes(this, list, negocio_, QStringLiteral("ENC_SEMA"));
                list.SeekCargo(tipo);
                if (!adding) f.setText(500, anterior.trimmed());
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            if (id == IDCANCEL) {
                EndDialog(f, IDCANCEL);
                return 1;
            }
            if (id != IDOK) return 0;
            const auto cargo = tipos->CurCargo();
            if (!GRABA_SEMANA(this, negocio_, anterior, f.text(500),
                              cargo ? cargo->toText() : QString()))
                return 1;
            if (adding) oB_->addToRowCount(1);
            oB_->refresh();
            EndDialog(f, IDOK);
            return 1;
        });
    }
    void borrar() {
        if (!oB_->syncTable()) return;
        if (MESSAGE_BOX(QStringLiteral("¿Desea borrar el Número de Semana?"),
                        QStringLiteral("Advertencia"), MB_WARNING_OKCANCEL) != IDOK)
            return;
        if (BORRA_SEMANA(this, negocio_, semanas_->Str(QStringLiteral("SEMANA")))) {
            oB_->addToRowCount(-1);
            oB_->refresh();
        }
    }

    WDBTABLE* semanas_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace

void registerSemanasScreen() {
    REGISTER_SCREEN(QStringLiteral("D_SEMANA"), D_SEMANA::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<D_SEMANA>(negocio);
                        s->Init(QStringLiteral("D_SEMANA"));
                        return s;
                    });
}

}  // namespace kovario
