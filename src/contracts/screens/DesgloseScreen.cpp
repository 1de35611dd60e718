/*
 * Lets one contract's DET_RCI rows be edited on a temporary copy, TMP_PLAZ. The copy is loaded in
 * order of maturity date, with a blank line at the end. Insert, edit and delete work only on the
 * copy. Each copy row keeps its DET_RCI record number in NUM_REC (0 for a new line), and
 * `quitadas_` collects the record numbers of removed stored lines. "Aceptar" writes the removals,
 * updates and new rows back in one transaction, and closing the screen drops the temporary table.
 * OPEN_DESGLOSE refuses a blank contract and passes ownership of the screen to ADOPT_SCREEN.
 */
#include "DesgloseScreen.h"

#include "FrontEnd.h"
#include "InventoryScreens.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <algorithm>

namespace kovario {

namespace {

const QString kMonto = QStringLiteral("999,999,999.99");

class DESG_PLA : public WDIAG {
  public:
    static constexpr int kScreenId = 4869;
    DESG_PLA(const QString& negocio, const QString& contrato)
        : WDIAG(negocio, kScreenId), contrato_(contrato.trimmed()) {}

    // If the temporary table cannot be opened, nothing is loaded. Rows are read under the padded
    // unit and contract key. The stable sort keeps read order among rows with the same maturity
    // date.
    void AbrirBases() override {
        tmp_ = USE(this, QStringLiteral("TMP_PLAZ.DBF"), QStringLiteral("TMP_PLAZ"));
        if (!tmp_) return;
        struct Fila {
            long long recno;
            QDate madura, vence;
            Decimal valor;
        };
        std::vector<Fila> filas;
        SetRead("DET_RCI", "DET_RCI")
            .scope(PADR(negocio_, 15) + PADR(contrato_, 15))
            .fields({"F_MADURA", "F_VENCE", "VALOR"})
            .forEach([&](const SetRow& r) {
                filas.push_back({r.recno, r.Date(0), r.Date(1), r.Num(2)});
                return true;
            });
        std::stable_sort(filas.begin(), filas.end(),
                         [](const Fila& a, const Fila& b) { return a.madura < b.madura; });
        for (const Fila& f : filas) add(f.madura, f.vence, f.valor, f.recno);
        add(QDate(), QDate(), Decimal(), 0);  // the blank line kept at the end
    }
    void CerrarBases() override {
        KILLTABLA(tmp_);
        tmp_ = nullptr;
    }
    void BindControls() override {
        form()->setCaption(QStringLiteral("Desglose de Periódos del Contratos: ") + contrato_);
        oB_ = ADD_BROWSE(700, tmp_);
        BIND(IDOK, [this] {
            if (grabar()) Terminar();
        });
        BIND(IDCANCEL, [this] { Terminar(); });
        BIND(600, [this] { insertar(); });
        BIND(601, [this] { editar(); });
        BIND(602, [this] { quitar(); });
    }
    void MontarColumnas() override {
        oB_->AGREGARCOL(QStringLiteral("Fecha"), QStringLiteral("F_MADURA"));
        oB_->AGREGARCOL(QStringLiteral("Vencimiento"), QStringLiteral("F_VENCE"));
        oB_->AGREGARCOL(QStringLiteral("Monto"), QStringLiteral("VALOR"), kMonto, 1);
    }
    void ConfigBrow() override {
        BrowseOptions o;
        o.sortable = {{1, QStringLiteral("TMP_PLAZ")}};
        o.noQuickSearch = true;
        oB_->BROWMARKS(o);
    }

  private:
    // An `orden` of 0 means "next in sequence": `last_` counts up and is multiplied by 1000, so
    // loaded rows get 1000, 2000, 3000 and so on. The gaps leave room for `insertar` to place
    // lines between them.
    void add(const QDate& madura, const QDate& vence, const Decimal& valor, long long recno,
             long long orden = 0) {
        if (!ADD_NEW_REC(tmp_)) return;
        tmp_->FieldPut(QStringLiteral("ORDEN"), orden ? orden : (++last_) * 1000);
        tmp_->FieldPut(QStringLiteral("F_MADURA"), madura);
        tmp_->FieldPut(QStringLiteral("F_VENCE"), vence);
        tmp_->FieldPut(QStringLiteral("VALOR"), valor);
        tmp_->FieldPut(QStringLiteral("NUM_REC"), recno);
        UNLOCK_NEW_REC(tmp_);
    }
    // Insert: a blank line above the current one.
    void insertar() {
        long long orden = 1000;
        if (oB_->syncTable() && !tmp_->Eof()) {
            const long long here = tmp_->Num(QStringLiteral("ORDEN")).toLongLong();
            long long before = 0;
            SetRead(*tmp_, QStringLiteral("TMP_PLAZ"))
                .fields({"ORDEN"})
                .forEach([&](const SetRow& r) {
                    const long long o = r.Num(0).toLongLong();
                    if (o < here) before = o;
                    return o < here;
                });
            orden = before + (here - before) / 2;
            // Example: with `before` 2000 and `here` 2001, the midpoint rounds down to 2000, so
            // the new line takes 2001 instead.
            if (orden == before) orden = here;  // no room left: it goes with the current one
        }
        add(QDate(), QDate(), Decimal(), 0, orden);
        oB_->addToRowCount(1);
        oB_->refresh();
    }
    // Both dates may be left empty and are then stored as empty dates; only text that does not
    // read as a date is refused. The row is found again by its record number before it is locked
    // and written.
    void editar() {
        if (!oB_->syncTable() || tmp_->Eof()) return;
        const long long recno = tmp_->RecNo();
        OK_CANCEL_DIALOG(
            QStringLiteral("ED_PLAZO"),
            [&](Form& f) {
                const QDate m = tmp_->Date(QStringLiteral("F_MADURA")),
                            v = tmp_->Date(QStringLiteral("F_VENCE"));
                if (m.isValid()) f.setText(500, DTOC(m));
                if (v.isValid()) f.setText(501, DTOC(v));
                f.setText(502, shownNumber(tmp_->Num(QStringLiteral("VALOR")), kMonto));
            },
            [&](Form& f) {
                const QString tm = f.text(500).trimmed(), tv = f.text(501).trimmed();
                const QDate m = CTOD(tm), v = CTOD(tv);
                if ((!tm.isEmpty() && !m.isValid()) || (!tv.isEmpty() && !v.isValid()))
                    return refuse(QStringLiteral("Debe digitar una fecha correcta"));
                const auto valor = typedNumber(f, 502);
                if (!valor || !fitsField(tmp_, "VALOR", *valor))
                    return refuse(QStringLiteral("El monto debe ser un número"));
                tmp_->GoTo(recno);
                if (tmp_->Eof() || !LOCK_FOR_MODIFY(tmp_)) return false;
                tmp_->FieldPut(QStringLiteral("F_MADURA"), m);
                tmp_->FieldPut(QStringLiteral("F_VENCE"), v);
                tmp_->FieldPut(QStringLiteral("VALOR"), *valor);
                UNLOCK_FOR_MODIFY(tmp_);
                oB_->refresh();
                return true;
            });
    }
    // Delete: the current line goes; its stored row is deleted on "Aceptar".
    void quitar() {
        if (!oB_->syncTable() || tmp_->Eof()) return;
        const long long stored = tmp_->Num(QStringLiteral("NUM_REC")).toLongLong();
        if (stored) quitadas_.push_back(stored);
        if (!LOCK_FOR_MODIFY(tmp_)) return;
        tmp_->Delete();
        UNLOCK_FOR_MODIFY(tmp_);
        oB_->addToRowCount(-1);
        oB_->refresh();
    }
    // First, the queued stored rows are deleted, skipping any record number that no longer exists.
    // Then every copy line is written in tag order: stored lines are updated in place, and new
    // lines are appended. A failed lock or append returns false before the commit. A
    // TransactionAborted also gives false, so the screen stays open, since only `true` closes it.
    bool grabar() {
        const QString key = PADR(negocio_, 15) + PADR(contrato_, 15);
        try {
            Transaction tx(0, 2, true);
            TableRef det(this, QStringLiteral("DET_RCI"), QStringLiteral("DET_RCI"));
            for (long long recno : quitadas_) {
                det->GoTo(recno);
                if (det->Eof()) continue;
                if (!LOCK_FOR_MODIFY(det.get())) return false;
                det->Delete();
                UNLOCK_FOR_MODIFY(det.get());
            }
            struct Linea {
                QDate madura, vence;
                Decimal valor;
                long long recno;
            };
            std::vector<Linea> lineas;
            SetRead(*tmp_, QStringLiteral("TMP_PLAZ"))
                .fields({"F_MADURA", "F_VENCE", "VALOR", "NUM_REC"})
                .forEach([&](const SetRow& r) {
                    lineas.push_back({r.Date(0), r.Date(1), r.Num(2), r.Num(3).toLongLong()});
                    return true;
                });
            for (const Linea& l : lineas) {
                // Example: the trailing blank line, with no date, a zero amount and no stored row,
                // is never written. A stored line that was emptied is still updated.
                if (!l.madura.isValid() && l.valor.isZero() && !l.recno) continue;  // a blank line
                if (l.recno) {
                    det->GoTo(l.recno);
                    if (det->Eof()) continue;
                    if (!LOCK_FOR_MODIFY(det.get())) return false;
                } else {
                    if (!ADD_NEW_REC(det.get())) return false;
                    // The first 15 characters of the key are the padded business unit. New rows
                    // also take the maturity date as FECHA.
                    det->FieldPut(QStringLiteral("NEGOCIO"), key.left(15));
                    det->FieldPut(QStringLiteral("CONTRATO"), contrato_);
                    det->FieldPut(QStringLiteral("FECHA"), l.madura);
                }
                det->FieldPut(QStringLiteral("F_MADURA"), l.madura);
                det->FieldPut(QStringLiteral("F_VENCE"), l.vence);
                det->FieldPut(QStringLiteral("VALOR"), l.valor);
                UNLOCK_FOR_MODIFY(det.get());
            }
            tx.commit();
            return true;
        } catch (const TransactionAborted&) {
            return false;
        }
    }

    // Trimmed when the screen is built. It is used in the caption, the read key and new rows.
    QString contrato_;
    WDBTABLE* tmp_ = nullptr;
    Browse* oB_ = nullptr;
    // Running count behind the 1000-step orders given by `add`.
    long long last_ = 0;
    // DET_RCI record numbers of removed stored lines, deleted only when "Aceptar" is pressed.
    std::vector<long long> quitadas_;
};

}  // namespace

// A blank or all-space contract shows the error and opens nothing, returning null.
WDIAG* OPEN_DESGLOSE(const QString& negocio, const QString& contrato) {
    if (contrato.trimmed().isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Falta posicionarse sobre un contrato valido"),
                    QStringLiteral("Error"), MB_ERROR);
        return nullptr;
    }
    auto s = std::make_unique<DESG_PLA>(negocio, contrato);
    s->Init(QStringLiteral("DESG_PLA"));
    return ADOPT_SCREEN(std::move(s));
}

}  // namespace kovario
