/*
 * Parameterised by engine name, SetUp builds a fresh installation of every table on that engine
 * and fills the commission parameters, project, stages and sales room that the other helpers
 * expect. Tests then call sale() for each contract, table() for each commission table, run the
 * engine, and read the results back with rows(). The static helpers write and read through addRow
 * and SetRead without naming an installation, so they work only after SetUp has created inst.
 * Every row they write is keyed under kUnit.
 */
#pragma once
// A unit in commission mode 2 with the brackets 0–19, 20–34 and 35–100 of
// the down-payment percentage, a project whose base is the whole price, an
// earning stage, and helpers that add sales and commission tables.

#include "AllTables.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace kovario::test {

// The unit code padded to 15 characters; it prefixes every key written or scoped by these helpers.
inline const QString kUnit = PADR(QStringLiteral("01"), 15);

// One sale with usable defaults, so a test only sets the contract and whatever it varies; the
// default prima is 34.96 % of the default price.
struct Sale {
    const char* contract;
    const char* liner1 = "L01";
    const char* closer1 = "C01";
    const char* closer2 = "";
    const char* room = "S1";
    QDate sold = QDate(2014, 3, 15);
    long long price = 10000;
    long long prima = 3496;
    const char* currency = "US";
    const char* stage = "VEND";
};

class CommissionsTest : public ::testing::TestWithParam<QString> {
  protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(declareAllTables());
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
        addRow("NEGOCIOS", {{"CODIGO", "01"}, {"DESCRIP", "Empresa"}});
        addRow("F_SHARE", {{"NEGOCIO", kUnit},
                           {"CALC_COMIS", 2},
                           {"MAX_RANGOS", 0},
                           {"MON_COMI", "US"},
                           {"R_I_COM1", 0},
                           {"R_F_COM1", 19},
                           {"R_I_COM2", 20},
                           {"R_F_COM2", 34},
                           {"R_I_COM3", 35},
                           {"R_F_COM3", 100}});
        addRow("PROJ_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "PTOS"}, {"BASE_COMIS", 100}});
        // Sales default to VEND, which earns commission; PEND is the stage that earns none.
        addRow("ETAP_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "VEND"}, {"COMISION", 1}});
        addRow("ETAP_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", "PEND"}, {"COMISION", 0}});
        addRow("TOUR_OFI", {{"NEGOCIO", kUnit}, {"CODIGO", "S1"}});
    }

    static void sale(const Sale& s) {
        const QString code = QString::fromLatin1(s.contract);
        // The contract points to its appointment through COD_CITA "A"+code, which must equal the
        // NUMERO written just below, or the sale loses its liner and closers.
        addRow("ENC_RCI", {{"NEGOCIO", kUnit},
                           {"CODIGO", code},
                           {"COD_CITA", "A" + code},
                           {"COD_PROJ", "PTOS"},
                           {"ETAPA", s.stage},
                           {"MONEDA", s.currency},
                           {"FECHA", s.sold},
                           {"PRECIO", s.price},
                           {"PRIMA", s.prima}});
        addRow("ENC_CITA", {{"NEGOCIO", kUnit},
                            {"NUMERO", "A" + code},
                            {"CONTRATO", code},
                            {"F_VENTA", s.sold},
                            {"OFIC_TOUR", s.room},
                            {"COD_LINER", s.liner1},
                            {"COD_CLOSE", s.closer1},
                            {"COD_CLOSE2", s.closer2}});
    }

    // A table for the sales with the given liner/closer combination.
    static void table(const char* code, Fields f) {
        // Key fields go first so the unit and code precede the caller's fields.
        f.insert(f.begin(), {{"NEGOCIO", kUnit}, {"CODIGO", code}});
        addRow("TS_COMI", f);
    }

    // Column 3 (35–100 %) holds `v`; the row applies to monthly totals 1..999999.
    static QString column3(const char* v) {
        // For example column3("5") gives "1,2,5,0,0,0,0,0,0,0,1,999999,"; the trailing comma is
        // needed because readRangeRow drops a last number with no comma after it.
        return QStringLiteral("1,2,%1,0,0,0,0,0,0,0,1,999999,").arg(QLatin1String(v));
    }

    // "CONTRATO|TABLA|LINER1|CLOSER1|CLOSER2|..." of every commission row, in key order.
    static QStringList rows(const QStringList& fields = {"CONTRATO", "TIPO_CALC", "LINER1",
                                                         "CLOSER1", "CLOSER2", "APLICADO"}) {
        QStringList out;
        SetRead("DET_RCI7", "DET_RCI7").scope(kUnit).fields(fields).forEach([&](const SetRow& r) {
            QStringList v;
            for (size_t i = 0; i < r.values.size(); ++i) {
                // Trailing blanks of fixed-width text are chopped; numbers and dates are then
                // rewritten so results compare the same on every engine.
                QString t = r[i].toText();
                while (t.endsWith(u' ')) t.chop(1);
                if (r[i].isNumber()) t = plain(r.Num(i));
                if (r[i].isDate()) t = DTOS(r.Date(i));
                v << t;
            }
            out << v.join(u'|');
            // Returning true keeps forEach going over every row.
            return true;
        });
        return out;
    }

    // Strips trailing zeros only after a decimal point: "12.50" becomes "12.5", "3.00" becomes
    // "3", while "100" stays as it is.
    static QString plain(const Decimal& d) {
        QString s = d.toString();
        if (s.contains(u'.')) {
            while (s.endsWith(u'0')) s.chop(1);
            if (s.endsWith(u'.')) s.chop(1);
        }
        return s;
    }

    std::unique_ptr<TestInstallation> inst;
};

}  // namespace kovario::test
