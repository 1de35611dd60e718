// The movements of a contract's points or nights: "Registro de Movimiento de
// Contrato" (COMP_PTO) with its voucher, "Histórico de Movimientos" (HIST_RCI)
// and its "Recálculo de Puntos según Reservación" (5918).

#include "InventoryScreens.h"

#include "FieldAids.h"
#include "FrontEnd.h"
#include "InventoryReports.h"
#include "PuntosContrato.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WAIT.h"
#include "WDBTABLE.h"

#include <optional>

namespace kovario {

namespace {

// Control ids of the COMP_PTO form. kNombre and kValorLabel are written only when the form has
// those controls (see contratoCambio).
enum : int {
    kContrato = 500,
    kConcepto = 501,
    kFecha = 502,
    kValor = 503,
    kComentario = 504,
    kHechoPor = 505,
    kReserva = 506,
    kIngreso = 507,
    kSalida = 508,
    kHabitacion = 509,
    kValorLabel = 510,
    kNombre = 511,
};

// True when the contract counts points, false when its ENC_RCI header has TIP_CONTRA equal to 1, a
// contract whose value is days. A contract that is not found keeps the default true, so a blank or
// unknown code is labelled "Puntos:". The key is the unit and the trimmed contract, each padded to
// 15.
bool esPuntos(const QString& negocio, const QString& contrato) {
    bool puntos = true;
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(PADR(negocio, 15) + PADR(contrato.trimmed(), 15))
        .fields({"TIP_CONTRA"})
        .forEach([&](const SetRow& r) {
            // For example, TIP_CONTRA 1 gives false, and 0 or 2 gives true.
            puntos = r.Num(0) != Decimal(1);
            return false;
        });
    return puntos;
}

// The holder's NOMBRE from the ENC_RCI header. It stays a null string when the code is blank or no
// header matches, and contratoCambio relies on that to skip the concept check for a contract that
// does not exist.
QString nombreContrato(const QString& negocio, const QString& contrato) {
    QString n;
    if (contrato.trimmed().isEmpty()) return n;
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(PADR(negocio, 15) + PADR(contrato.trimmed(), 15))
        .fields({"NOMBRE"})
        .forEach([&](const SetRow& r) {
            n = r.Str(0);
            return false;
        });
    return n;
}

// The register: a new movement, or the one `movimiento` names.
class COMP_PTO : public WDIAG {
  public:
    static constexpr int kScreenId = 4793;
    // A blank `movimiento` opens an empty form for a new movement; otherwise BindControls loads
    // that AB_E_RCI record.
    COMP_PTO(const QString& negocio, const QString& movimiento)
        : WDIAG(negocio, kScreenId), mov_(movimiento) {}

    // Order matters here. Both lists are filled before cargar, so its SeekCargo calls can find the
    // stored codes. The F_PUNTOS default for "hecho por" is set before cargar, so a loaded
    // movement's own value replaces it.
    void BindControls() override {
        Form& f = *form();
        BIND(IDOK, [this] { grabar(); });
        BIND(IDCANCEL, [this] { Terminar(); });
        ONLYNUMBER(kValor, QStringLiteral("999,999,999.99"));
        conceptos_.emplace(f, kConcepto);
        fillCodes(this, *conceptos_, negocio_, QStringLiteral("CONC_RCI"));
        rooms_.emplace(f, kHabitacion);
        // The first room entry carries an empty code, so "no room" is a real choice and saves an
        // empty TIPO_ROM.
        rooms_->Add(QStringLiteral("***Ninguna***"), QString());
        fillCodes(this, *rooms_, negocio_, QStringLiteral("TIPO_ROM"));
        ON_CHANGE(kContrato, [this] { contratoCambio(); });
        // The date starts as today; a loaded movement overwrites it.
        f.setText(kFecha, DTOC(XDATE()));
        SetRead("F_PUNTOS", "F_PUNTOS")
            .scope(PADR(negocio_, 15))
            .fields({"HECHOPOR"})
            .forEach([&](const SetRow& r) {
                form()->setText(kHechoPor, r.Str(0));
                return false;
            });
        if (!mov_.trimmed().isEmpty()) cargar();
        // Runs without the concept check, so opening the screen only fills the holder and the
        // points/days label and never refuses.
        contratoCambio(false);
    }

  private:
    // Loads the movement named by mov_ from AB_E_RCI, keyed by the unit and the trimmed number,
    // each padded to 15, and puts the number in the caption.
    void cargar() {
        Form& f = *form();
        SetRead("AB_E_RCI", "AB_E_RCI")
            .scope(PADR(negocio_, 15) + PADR(mov_.trimmed(), 15))
            .fields({"CONTRATO", "CONCEPTO", "FECHA", "VALOR", "COMENTARIO", "HECHO_POR", "COD_RES",
                     "F_INGRESO", "F_SALIDA", "TIPO_ROM"})
            .forEach([&](const SetRow& r) {
                f.setText(kContrato, r.Str(0));
                conceptos_->SeekCargo(r.Str(1));
                f.setText(kFecha, DTOC(r.Date(2)));
                f.setText(kValor, shownNumber(r.Num(3), QStringLiteral("999,999,999.99")));
                f.setText(kComentario, r.Str(4));
                f.setText(kHechoPor, r.Str(5));
                f.setText(kReserva, r.Str(6));
                // Arrival and departure are shown only when stored, so a movement without a stay
                // leaves both boxes empty.
                if (r.Date(7).isValid()) f.setText(kIngreso, DTOC(r.Date(7)));
                if (r.Date(8).isValid()) f.setText(kSalida, DTOC(r.Date(8)));
                rooms_->SeekCargo(r.Str(9));
                return false;
            });
        f.setCaption(QStringLiteral("Registro de Movimiento de Contrato: ") + mov_.trimmed());
    }
    // Shows the holder and whether points or days are typed; checks the
    // chosen concept against the contract once the contract exists.
    void contratoCambio(bool check = true) {
        Form& f = *form();
        const QString code = f.text(kContrato).trimmed();
        const QString nombre = nombreContrato(negocio_, code);
        if (f.hasControl(kNombre)) f.setText(kNombre, nombre);
        if (f.hasControl(kValorLabel))
            f.setText(kValorLabel, esPuntos(negocio_, code) ? QStringLiteral("Puntos:")
                                                            : QStringLiteral("Dias:"));
        // The concept is checked only on a user's change and only when the typed code names an
        // existing contract. A non-empty message from CONCEPTO_APLICA is shown as a refusal.
        if (!check || nombre.isNull() || code.isEmpty()) return;
        const auto c = conceptos_->CurCargo();
        const QString falla = CONCEPTO_APLICA(negocio_, c ? c->toText() : QString(), code);
        if (!falla.isEmpty()) refuse(falla);
    }
    // Builds a MovimientoManual from the form, validates it, saves it and optionally prints its
    // voucher. After any refusal, or when nothing is saved, the screen stays open.
    void grabar() {
        Form& f = *form();
        MovimientoManual m;
        m.movimiento = mov_;
        m.contrato = f.text(kContrato).trimmed();
        const auto c = conceptos_->CurCargo();
        m.concepto = c ? c->toText() : QString();
        m.fecha = CTOD(f.text(kFecha).trimmed());
        const auto valor = typedNumber(f, kValor);
        m.comentario = f.text(kComentario).trimmed();
        m.hechoPor = f.text(kHechoPor).trimmed();
        const auto room = rooms_->CurCargo();
        m.tipoRom = room ? room->toText() : QString();
        m.codRes = f.text(kReserva).trimmed();
        m.ingreso = CTOD(f.text(kIngreso).trimmed());
        m.salida = CTOD(f.text(kSalida).trimmed());
        const QString falla = CHECK_MOVIMIENTO(negocio_, m);
        if (!falla.isEmpty()) {
            refuse(falla);
            return;
        }
        // The value must be readable, not negative, and fit a field of 14 digits with 2 decimals;
        // zero passes. The message names points or days by the same rule as the label.
        if (!valor || valor->sign() < 0 || !valor->fitsField(14, 2)) {
            refuse(esPuntos(negocio_, m.contrato)
                       ? QStringLiteral("Los puntos deben ser un número positivo")
                       : QStringLiteral("Los días deben ser un número positivo"));
            return;
        }
        m.valor = *valor;
        // An empty number means nothing was saved, so the screen stays open.
        const QString numero = GRABA_MOVIMIENTO_PTO(this, negocio_, m);
        if (numero.isEmpty()) return;
        if (MESSAGE_BOX(QStringLiteral("¿Desea imprimir el comprobante?"),
                        QStringLiteral("Confirmación"), MB_QUESTION_YESNO) == IDYES)
            PRINT_COMPROBANTE_PTO(negocio_, numero);
        Terminar();
    }

    QString mov_;
    std::optional<CCOMBOBOX> conceptos_, rooms_;
};

// "Recálculo de Puntos según Reservación".
void recalcular(const QString& negocio) {
    // Asks for a date range, recalculates the points of the movements from the reservations in it,
    // then reports how many movements were recalculated.
    OK_CANCEL_DIALOG(
        QStringLiteral("RECAL_PT"),
        [](Form& f) {
            // Defaults run from the first of the current month to today; on the 17th, for example,
            // the range is the 1st to the 17th.
            const QDate hoy = XDATE();
            f.setText(500, DTOC(QDate(hoy.year(), hoy.month(), 1)));
            f.setText(501, DTOC(hoy));
        },
        [&](Form& f) {
            const QDate desde = CTOD(f.text(500).trimmed()), hasta = CTOD(f.text(501).trimmed());
            // A blank or unreadable date, or an end before the start, is refused before anything
            // is recalculated.
            if (!desde.isValid() || !hasta.isValid() || hasta < desde)
                return refuse(QStringLiteral("Debe digitar una fecha correcta"));
            int n = 0;
            {
                // The wait notice exists only inside this block, so it is gone before the result
                // box appears.
                WAIT wait(&f);
                wait.PUT_TEXT(QStringLiteral("Un momento por favor..."));
                n = RECALCULA_PUNTOS_RESERVAS(&f, negocio, desde, hasta);
            }
            MESSAGE_BOX(QStringLiteral("Movimientos recalculados: %1").arg(n),
                        QStringLiteral("Confirmación"), MB_INFO);
            return true;
        });
}

// Browses the AB_E_RCI movements of the whole unit or of one contract, and opens, prints, deletes
// or recalculates them.
class HIST_RCI : public WDIAG {
  public:
    static constexpr int kScreenId = 4801;
    HIST_RCI(const QString& negocio, const QString& contrato = QString())
        : WDIAG(negocio, kScreenId), contrato_(contrato.trimmed()) {}

    // Tag AB_E_RCI2 is used when a contract is given and AB_E_RCI3 otherwise, matching the scopes
    // that ConfigBrow builds.
    void AbrirBases() override {
        movs_ =
            USE(this, QStringLiteral("AB_E_RCI"),
                contrato_.isEmpty() ? QStringLiteral("AB_E_RCI3") : QStringLiteral("AB_E_RCI2"));
    }
    void CerrarBases() override {
        KILLTABLA(movs_);
        movs_ = nullptr;
    }
    void BindControls() override {
        oB_ = ADD_BROWSE(700, movs_);
        BIND(1, [this] { Terminar(); });
        BIND(600, [this] { ver(); });
        BIND(601, [this] { imprimir(); });
        ADD_OPERATION(5831, QStringLiteral("Modificar Registro"), [this] { ver(); });
        ADD_OPERATION(5832, QStringLiteral("Borrar Registro"), [this] { borrar(); });
        // The browse is refreshed after the recalculation so the changed values show.
        ADD_OPERATION(5918, QStringLiteral("Recalcular Puntos"), [this] {
            recalcular(negocio_);
            oB_->refresh();
        });
        OPERATIONS_IN_MENU(oB_, {5831, 5832, 0, 5918});
    }
    void MontarColumnas() override {
        // The unit is copied so the column callbacks hold it by value.
        const QString unit = negocio_;
        oB_->AGREGARCOL(QStringLiteral("Movimiento"), QStringLiteral("MOVIMIENTO"),
                        QString(15, u'X'));
        oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("FECHA"));
        oB_->AGREGARCOL(QStringLiteral("Contrato"), QStringLiteral("CONTRATO"), QString(15, u'X'));
        // Builds a column that reads one field of each shown row's ENC_RCI contract header. A
        // contract without a header shows blank.
        auto holder = [unit](const char* field) {
            return [unit, field](WDBTABLE& t) -> Value {
                QString v;
                SetRead("ENC_RCI", "ENC_RCI")
                    .scope(PADR(unit, 15) + PADR(t.Str(QStringLiteral("CONTRATO")), 15))
                    .fields({QString::fromLatin1(field)})
                    .forEach([&](const SetRow& r) {
                        v = r.Str(0);
                        return false;
                    });
                return v;
            };
        };
        oB_->AGREGARCOL(QStringLiteral("Cedula"), holder("CEDULA1"));
        oB_->AGREGARCOL(QStringLiteral("Nombre"), holder("NOMBRE"));
        oB_->AGREGARCOL(QStringLiteral("Valor"), QStringLiteral("VALOR"),
                        QStringLiteral("999,999,999.99"), 1);
        oB_->AGREGARCOL(QStringLiteral("Anulado"), [](WDBTABLE& t) -> Value {
            // Shows "Sí" only when ANULADO is 1; any other value shows blank.
            return t.Num(QStringLiteral("ANULADO")) == Decimal(1) ? "Sí" : "";
        });
    }
    void ConfigBrow() override {
        BrowseOptions o;
        // For all movements, column 1 sorts by tag AB_E_RCI and column 2 by AB_E_RCI3, which is
        // the starting order. Rows are limited to the unit's 15-character prefix.
        if (contrato_.isEmpty()) {
            o.sortable = {{1, QStringLiteral("AB_E_RCI")}, {2, QStringLiteral("AB_E_RCI3")}};
            o.initialSort = 2;
            o.scopeLow = PADR(negocio_, 15);
        } else {
            // One contract's movements, by date.
            o.sortable = {{2, QStringLiteral("AB_E_RCI2")}};
            // The scope is the unit plus the contract, each padded to 15, so only that contract's
            // rows show.
            o.scopeLow = PADR(negocio_, 15) + PADR(contrato_, 15);
            form()->setCaption(QStringLiteral("Histórico de Movimientos: ") + contrato_);
        }
        oB_->BROWMARKS(o);
    }

  private:
    // Returns the selected movement's number. When the browse cannot sync or the table is at its
    // end, it tells the user to select one and returns an empty string; every caller stops on
    // empty.
    QString actual() {
        if (!oB_->syncTable() || movs_->Eof()) {
            refuse(QStringLiteral("Debe Seleccionar un Movimiento"));
            return QString();
        }
        return movs_->Str(QStringLiteral("MOVIMIENTO"));
    }
    // Opens the register on the selected movement; its BindControls loads the record through
    // cargar.
    void ver() {
        const QString mov = actual();
        if (mov.isEmpty()) return;
        auto s = std::make_unique<COMP_PTO>(negocio_, mov);
        s->Init(QStringLiteral("COMP_PTO"));
        ADOPT_SCREEN(std::move(s));
    }
    void imprimir() {
        const QString mov = actual();
        if (!mov.isEmpty()) PRINT_COMPROBANTE_PTO(negocio_, mov);
    }
    void borrar() {
        if (actual().isEmpty()) return;
        // The browse is refreshed only when DELETE_CURRENT reports the deletion was done.
        if (oB_->DELETE_CURRENT(QStringLiteral("Desea borrar el Registro?"))) oB_->refresh();
    }

    QString contrato_;
    WDBTABLE* movs_ = nullptr;
    Browse* oB_ = nullptr;
};

}  // namespace

// Opens HIST_RCI as an adopted screen; a blank contract lists every movement of the unit.
void OPEN_HISTORIAL(const QString& negocio, const QString& contrato) {
    auto s = std::make_unique<HIST_RCI>(negocio, contrato);
    s->Init(QStringLiteral("HIST_RCI"));
    ADOPT_SCREEN(std::move(s));
}

// Both screens registered here open on the whole unit: COMP_PTO with an empty form and HIST_RCI
// with no contract.
void registerMovimientoScreens() {
    REGISTER_SCREEN(QStringLiteral("COMP_PTO"), COMP_PTO::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<COMP_PTO>(negocio, QString());
                        s->Init(QStringLiteral("COMP_PTO"));
                        return s;
                    });
    REGISTER_SCREEN(QStringLiteral("HIST_RCI"), HIST_RCI::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<HIST_RCI>(negocio);
                        s->Init(QStringLiteral("HIST_RCI"));
                        return s;
                    });
}

}  // namespace kovario
