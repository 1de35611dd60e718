/*
 * Each test gets a fresh installation for the engine named by its parameter, with every declared
 * table created. The session runs as user SUP in unit 01, and its message boxes go to fe, whose
 * onMessage appends "title:text" to shown. SetUp then seeds the unit's F_SHARE and F_PUNTOS
 * records, which tests later change with setRecord. The helpers each add one row whose NEGOCIO is
 * kUnit, and field reads a value back by table, tag and key, so tests can check what the code
 * under test wrote.
 */
#pragma once
// An installation of every table on one engine with business unit "01", the
// headless front end (message boxes recorded, answers queued) and helpers that
// write the inventory's catalogues and contracts.

#include "AllTables.h"
#include "Headless.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace kovario::test {

// Right-padded to 15 characters; it is every row's NEGOCIO and the start of every key the tests
// seek.
inline const QString kUnit = PADR(QStringLiteral("01"), 15);

class InventoryTest : public ::testing::TestWithParam<QString> {
  protected:
    void SetUp() override {
        KOVARIO_SKIP_WITHOUT_PG(GetParam().toStdString());
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(declareAllTables());
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
        inst->session().XU_COMP = QStringLiteral("01");
        // The front end is attached before any code under test runs, so every message box of a
        // test is caught in shown.
        inst->session().setUi(&fe);
        fe.onMessage = [this](const QString& title, const QString& text) {
            shown << title + u':' + text;
        };
        // F_SHARE starts with only its key; tests set CTRL_DISPO, DO_CALC and the like on it with
        // setRecord.
        addRow("F_SHARE", {{"NEGOCIO", kUnit}});
        // Points defaults: FACTOR_DIA gives a weeks contract's nights a year, T_INICIO starts
        // periods on the first of the month, HECHOPOR is copied onto registered uses, and
        // CONCEP_PTO and CONCEP_DIA name the use concepts.
        addRow("F_PUNTOS", {{"NEGOCIO", kUnit},
                            {"FACTOR_DIA", 7},
                            {"T_INICIO", 1},
                            {"HECHOPOR", "Recepción"},
                            {"CONCEP_PTO", "UP"},
                            {"CONCEP_DIA", "UD"}});
    }
    void TearDown() override {
        // inst is null when SetUp stopped before creating it; otherwise fe is detached before the
        // fixture that owns it is destroyed.
        if (inst) inst->session().setUi(nullptr);
    }

    void weekType(const QString& code, int cantidad, bool flotante,
                  const QString& descrip = QString()) {
        addRow("ENC_SEMA", {{"NEGOCIO", kUnit},
                            {"CODIGO", code},
                            {"DESCRIP", descrip.isEmpty() ? "Temporada " + code : descrip},
                            {"CANTIDAD", cantidad},
                            {"ALLOW_FLOT", flotante ? 1 : 0}});
    }
    // valPuntos goes to VAL_PUNTOS while PUNTOS is always 1; roomPunto names the villa the hotel
    // room counts as when stays are charged.
    void hotelRoom(const QString& code, int valPuntos, const QString& roomPunto = QString()) {
        addRow("TIPO_ROM", {{"NEGOCIO", kUnit},
                            {"CODIGO", code},
                            {"DESCRIP", "Hotel " + code},
                            {"PUNTOS", 1},
                            {"VAL_PUNTOS", valPuntos},
                            {"ROOM_PUNTO", roomPunto}});
    }
    // hoteles lists hotel room codes in brackets, such as "[H1][H9]"; an empty string ties the
    // villa to no hotel units.
    void room(const QString& code, const QString& hoteles, const QString& prp = QString()) {
        addRow("ROOM_PTO", {{"NEGOCIO", kUnit},
                            {"CODIGO", code},
                            {"DESCRIP", "Villa " + code},
                            {"ROOM_HOTEL", hoteles},
                            {"COD_PRP", prp}});
    }
    // One villa × week type row with its sold count and its per-week block.
    void detail(const QString& r, const QString& w, int vendido,
                const Decimal& bloqueo = Decimal()) {
        addRow("DET_SEMA", {{"NEGOCIO", kUnit},
                            {"TIPO_ROM", r},
                            {"TIP_SEMANA", w},
                            {"VENDIDO", vendido},
                            {"BLOQUEO", bloqueo}});
    }
    // A contract: weeks (room and week type or number) or points.
    void contract(const QString& code, const Fields& fields) {
        // Each contract gets the unit, its code and a purchase date of 10/01/2024; the caller's
        // fields are appended after these.
        Fields all{{"NEGOCIO", kUnit}, {"CODIGO", code}, {"FECHA", QDate(2024, 1, 10)}};
        all.insert(all.end(), fields.begin(), fields.end());
        addRow("ENC_RCI", all);
    }
    // serial defaults to "MOV", the SERIALES code the points tests create.
    void concepto(const QString& code, int tipo, int aplica, const QString& serial = "MOV") {
        addRow("CONC_RCI", {{"NEGOCIO", kUnit},
                            {"CODIGO", code},
                            {"DESCRIP", "Concepto " + code},
                            {"TIPO", tipo},
                            {"APLICA", aplica},
                            {"SERIAL", serial}});
    }
    // anulado 1 marks the movement as cancelled, which the balance skips.
    void movement(const QString& numero, const QString& contrato, const QString& concepto,
                  const QDate& fecha, const Decimal& valor, int anulado = 0) {
        addRow("AB_E_RCI", {{"NEGOCIO", kUnit},
                            {"MOVIMIENTO", numero},
                            {"CONTRATO", contrato},
                            {"CONCEPTO", concepto},
                            {"FECHA", fecha},
                            {"VALOR", valor},
                            {"ANULADO", anulado}});
    }
    Value field(const QString& table, const QString& tag, const QString& key, const QString& name) {
        TableRef t(nullptr, table, tag);
        // A key that is not found gives a null Value rather than a failure, so tests can check
        // that a row is gone.
        if (!t->Seek(key)) return Value();
        return t->FieldGet(name);
    }

    std::unique_ptr<TestInstallation> inst;
    HeadlessFrontEnd fe;
    QStringList shown;
};

inline std::string engineName(const ::testing::TestParamInfo<QString>& info) {
    return info.param.toStdString();
}

}  // namespace kovario::test
