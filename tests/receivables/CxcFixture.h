/*
 * Builds a fresh installation for each test, using the engine named by the test parameter, and
 * seeds it with the rows that receivables code reads: the unit's accounting currency, its
 * receivables parameter row, serials, concepts and receipt blocks. The helpers document and
 * movement fill header name/value pairs and pass them to GRABA_DOCUMENTO or GRABA_MOVIMIENTO for
 * unit "01". saldo reads a document's balance back by seeking on the padded unit plus the padded
 * number. SetUp must run first, because every helper uses inst and the seeded rows. The recording
 * UI's messages are exposed so tests can assert what was shown.
 */
#pragma once
// An installation of every table on one engine with business unit "01"
// (accounting currency "CR"), its receivables parameters, two billing
// concepts, payment concepts and receipt blocks.

#include "AllTables.h"
#include "Cxc.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace kovario::test {

// Key fields hold the unit padded to 15 characters by PADR, so each seek key starts with this
// value. For example, kUnit + PADR("A1", 15) is a 30-character key.
inline const QString kUnit = PADR(QStringLiteral("01"), 15);


class CxcTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        // SetUp replaces the installation each time it runs, so each test starts from the tables
        // created here and the rows added below.
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(declareAllTables());
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
        addRow("NEGOCIOS", {{"CODIGO", "01"}, {"DESCRIP", "Empresa"}, {"MONEDA_CON", "CR"}});
        addRow("F_FAC_TS", {{"NEGOCIO", kUnit}});
        // Serial FAC is expected to produce "F000001" (prefix F, 6 digits) and REC to produce
        // "R01" (prefix R, 2 digits).
        addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "FAC"}, {"PREFIJO", "F"}, {"INDENT", 6}});
        addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "REC"}, {"PREFIJO", "R"}, {"INDENT", 2}});
        // With PLAZO 30, a document dated 2024-01-01 falls due on 2024-01-31. ABONO_BLO "02" is
        // what BLOCK_AUTOMATICO is expected to return for FA, and NC takes a typed number because
        // LEE_SERIAL is 1.
        addRow("CONC1_TS", {{"NEGOCIO", kUnit}, {"CONCEPTO", "FA"}, {"DESCRIP", "Factura"}, {"TIPO", 1},
                            {"TIPO2", 0}, {"PLAZO", 30}, {"SERIAL", "FAC"}, {"ABONO_BLO", "02"}});
        addRow("CONC1_TS", {{"NEGOCIO", kUnit}, {"CONCEPTO", "NC"}, {"DESCRIP", "Nota de crédito"}, {"TIPO", 0},
                            {"TIPO2", 1}, {"LEE_SERIAL", 1}});
        // The tests use AB to lower a balance (TIPO 0) and CA to raise it (TIPO 1).
        addRow("CONC2_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "AB"}, {"DESCRIP", "Abono"}, {"TIPO", 0},
                            {"PERMITIDO", 0}, {"SHOW", 1}});
        addRow("CONC2_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "CA"}, {"DESCRIP", "Cargo"}, {"TIPO", 1},
                            {"PERMITIDO", 0}, {"SHOW", 1}});
        // Block 01 takes typed numbers with a minimum length of 5, block 02 draws from serial REC,
        // and block 03 names serial NOPE, which has no row, so its refusal can be checked.
        addRow("T_REC_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "01"}, {"DESCRIP", "Manual"}, {"LEE_SERIAL", 1},
                            {"LONG_MIN", 5}});
        addRow("T_REC_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "02"}, {"DESCRIP", "Serial"}, {"SERIAL", "REC"}});
        addRow("T_REC_TS", {{"NEGOCIO", kUnit}, {"CODIGO", "03"}, {"DESCRIP", "Sin serial"}, {"SERIAL", "NOPE"}});
    }

    // A document of `monto` with no schedule (or the given one).
    bool document(const QString& numero, const QString& cliente, const Decimal& monto, const QString& moneda = "CR",
                  std::vector<Cuota> plan = {}, const QString& concepto = "FA") {
        // Every document is dated 2024-01-01. Passing an empty plan leaves GRABA_DOCUMENTO to
        // build the schedule.
        NuevoDocumento d;
        d.encabezado = {{"DOCUMENTO", numero}, {"CLIENTE", cliente}, {"CONCEPTO", concepto}, {"MONEDA", moneda},
                        {"FECHA", QDate(2024, 1, 1)}, {"MONTO", monto}, {"NOM_CLIENT", "Cliente " + cliente}};
        d.plan = std::move(plan);
        return GRABA_DOCUMENTO(nullptr, "01", d);
    }

    NuevoMovimiento movement(const QString& numero, const QString& moneda, std::vector<Aplicacion> lines,
                             std::vector<std::pair<QString, Decimal>> tasas = {}) {
        // Every movement is for client C1, dated 2024-02-01, in block 02.
        NuevoMovimiento m;
        m.encabezado = {{"MOVIMIENTO", numero}, {"CLIENTE", "C1"}, {"MONEDA", moneda},
                        {"FECHA", QDate(2024, 2, 1)}, {"BLOCK", "02"}};
        // A default Decimal starts at zero. The sum of the lines becomes both MONTO and the amount
        // of the single form of payment "01", so the header, lines and payments agree.
        Decimal total;
        for (const Aplicacion& a : lines) total += a.monto;
        m.encabezado.push_back({"MONTO", total});
        m.aplicaciones = std::move(lines);
        m.formas = {{"01", "Efectivo", total, {}}};
        m.tasas = std::move(tasas);
        return m;
    }

    Decimal saldo(const QString& documento) {
        // The seek failing marks the test as failed, but Num is still read from whatever record
        // the table is on.
        TableRef t(nullptr, "ENC_DTS", "DOCUMENT");
        EXPECT_TRUE(t->Seek(kUnit + PADR(documento, 15)));
        return t->Num("SALDO");
    }

    std::vector<RecordingUi::Shown>& messages() { return inst->ui().messages; }
    // Returns an empty string when nothing was shown, so a test can compare against "" to mean "no
    // message".
    QString lastMessage() { return messages().empty() ? QString() : messages().back().text; }

    std::unique_ptr<TestInstallation> inst;
};

// The result of parse is dereferenced without a check, so only literals that parse belong here.
// This gives exact values such as "0.002".
inline Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }
// Becomes the instance name of each parameterised test, so results are labelled by engine.
inline std::string engineName(const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); }

}  // namespace kovario::test
