// "Bloqueo de Detalle de Semanas" (BLOQ_SEM): units of a timeshare room type
// withheld from sale in one numbered week, for the business unit.

#include "InventoryScreens.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

class BLOQ_SEM : public WDIAG {
  public:
    static constexpr int kScreenId = 6399;
    explicit BLOQ_SEM(const QString& negocio) : WDIAG(negocio, kScreenId) {}

    void AbrirBases() override {
        bloqueos_ = USE(this, QStringLiteral("BLOQ_SEM"), QStringLiteral("BLOQ_SEM"));
    }
    void CerrarBases() override {
        KILLTABLA(bloqueos_);
        bloqueos_ = nullptr;
    }
    void BindControls() override {
        oB_ = ADD_BROWSE(700, bloqueos_);
        BIND(1, [this] { Terminar(); });
        ADD_OPERATION(6400, QStringLiteral("Agregar"), [this] { edit(true); });
        ADD_OPERATION(6401, QStringLiteral("Modificar"), [this] { edit(false); });
        ADD_OPERATION(6402, QStringLiteral("Borar"), [this] { borrar(); });
        OPERATIONS_IN_MENU(oB_, {6400, 6401, 6402});
    }
    void MontarColumnas() override {
        const QString unit = negocio_;
        oB_->AGREGARCOL(QStringLiteral("Tipo de Habitación"), [unit](WDBTABLE& t) -> Value {
            return describe(unit, QStringLiteral("ROOM_PTO"), t.Str(QStringLiteral("TIPO_ROM")));
        });
        oB_->AGREGARCOL(QStringLiteral("Semana"), QStringLiteral("SEMANA"), QStringLiteral("XXXX"));
        oB_->AGREGARCOL(QStringLiteral("Bloqueo"), QStringLiteral("BLOQUEO"),
                        QStringLiteral("999,999"), 1);
    }
    void ConfigBrow() override {
        BrowseOptions o;
        o.sortable = {{1, QStringLiteral("BLOQ_SEM")}};
        o.scopeLow = PADR(negocio_, 15) + QString(4, u' ');
        oB_->BROWMARKS(o);
    }

  private:
    void edit(bool adding) {
        if (!adding && !oB_->syncTable()) return;
        const QString unit = PADR(negocio_, 15);
        const long long recno = adding ? 0 : bloqueos_->RecNo();
        std::optional<CCOMBOBOX> rooms, semanas;
        DIALOG_BOX(QStringLiteral("ED_BLOQ"), [&](Form& f, int msg, int id, int) -> int {
            if (msg == WM_INITDIALOG) {
                fillCodes(this, rooms.emplace(f, 500), negocio_, QStringLiteral("ROOM_PTO"));
                CCOMBOBOX& weeks = semanas.emplace(f, 501);
                SetRead("SEMANAS", "SEMANAS")
                    .scope(unit)
                    .fields({"SEMANA"})
                    .forEach([&](const SetRow& r) {
                        weeks.Add(r.Str(0).trimmed(), r.Str(0));
                        return true;
                    });
                if (adding) return 1;
                rooms->SeekCargo(bloqueos_->Str(QStringLiteral("TIPO_ROM")));
                semanas->SeekCargo(bloqueos_->Str(QStringLiteral("SEMANA")));
                f.setText(502, shownNumber(bloqueos_->Num(QStringLiteral("BLOQUEO")),
                                           QStringLiteral("999,999")));
                return 1;
            }
            if (msg != WM_COMMAND) return 0;
            if (id == IDCANCEL) {
                EndDialog(f, IDCANCEL);
                return 1;
            }
            if (id != IDOK) return 0;
            const auto room = rooms->CurCargo(), semana = semanas->CurCargo();
            if (!room) return refuse(QStringLiteral("Debe seleccionar el Tipo de Unidad")), 1;
            if (!semana) return refuse(QStringLiteral("Debe seleccionar la Semana")), 1;
            const auto bloqueo = typedNumber(f, 502);
            if (!bloqueo || bloqueo->sign() < 0 || !fitsField(bloqueos_, "BLOQUEO", *bloqueo) ||
                *bloqueo != bloqueo->truncate(0))
                return refuse(QStringLiteral("El bloqueo debe ser un número entero positivo")), 1;
            const QString key =
                unit + QString(4, u' ') + PADR(room->toText(), 4) + PADR(semana->toText(), 4);
            Transaction tx;
            TableRef look(this, QStringLiteral("BLOQ_SEM"), QStringLiteral("BLOQ_SEM"));
            if (look->Seek(key) && look->RecNo() != recno) {
                tx.commit();
                return refuse(QStringLiteral("El Bloqueo ya existe")), 1;
            }
            if (adding) {
                if (!ADD_NEW_REC(bloqueos_)) return 1;
                bloqueos_->FieldPut(QStringLiteral("NEGOCIO"), unit);
            } else {
                bloqueos_->GoTo(recno);
                if (bloqueos_->Eof() || !LOCK_FOR_MODIFY(bloqueos_)) return 1;
            }
            bloqueos_->FieldPut(QStringLiteral("TIPO_ROM"), room->toText());
            bloqueos_->FieldPut(QStringLiteral("SEMANA"), semana->toText());
            bloqueos_->FieldPut(QStringLiteral("BLOQUEO"), *bloqueo);
            try {
                UNLOCK_FOR_MODIFY(bloqueos_);
            } catch (const DuplicateKey&) {
                ROLLBACK_TRANSACTION();
                return refuse(QStringLiteral("El Bloqueo ya existe")), 1;
            }
            tx.commit();
            if (adding) oB_->addToRowCount(1);
            oB_->refresh();
            EndDialog(f, IDOK);
            return 1;
        });
    }
    void borrar() {
        if (oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el Bloqueo?"))) oB_->refresh();
    }

    WDBTABLE* bloqueos_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace

void registerBloqueoScreen() {
    REGISTER_SCREEN(QStringLiteral("BLOQ_SEM"), BLOQ_SEM::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<BLOQ_SEM>(negocio);
                        s->Init(QStringLiteral("BLOQ_SEM"));
                        return s;
                    });
}

}  // namespace kovario
