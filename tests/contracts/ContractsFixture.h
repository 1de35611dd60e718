/*
 * Parameterised by engine name, SetUp creates every table on that engine and adds the unit, the
 * three contract series, F_SHARE and the two projects, so contract tests begin from the same data.
 * The lookup helpers open a table along a tag, seek one key and return a value that can never be
 * real data when the key is missing. Keys passed to them must include the padded kUnit prefix.
 */
#pragma once
// An installation of every table on one engine with business unit "01",
// a points project and a weeks project, their series and the parameters.

#include "AllTables.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace kovario::test {

inline const QString kUnit = PADR(QStringLiteral("01"), 15);

class ContractsTest : public ::testing::TestWithParam<QString> {
  protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(declareAllTables());
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
        addRow("NEGOCIOS", {{"CODIGO", "01"}, {"DESCRIP", "Empresa"}});
        // Three series: CPTS and CSEM with 5-digit numbers, and PW with 4 digits under the
        // two-letter prefix.
        addRow("SERIALES",
               {{"NEGOCIO", kUnit}, {"CODIGO", "CPTS"}, {"PREFIJO", "P"}, {"INDENT", 5}});
        addRow("SERIALES",
               {{"NEGOCIO", kUnit}, {"CODIGO", "CSEM"}, {"PREFIJO", "S"}, {"INDENT", 5}});
        addRow("SERIALES",
               {{"NEGOCIO", kUnit}, {"CODIGO", "PW"}, {"PREFIJO", "PW"}, {"INDENT", 4}});
        // The unit defaults: the points and weeks series, the stage for new contracts and the
        // contract currency.
        addRow("F_SHARE", {{"NEGOCIO", kUnit},
                           {"SER_CONTRA", "CPTS"},
                           {"SER_CONT2", "CSEM"},
                           {"ET_NOPREPA", "NOPR"},
                           {"MON_CONTRA", "US"}});
        addRow("PROJ_TS", {{"NEGOCIO", kUnit},
                           {"CODIGO", "PTOS"},
                           {"DESCRIP", "Club de Puntos"},
                           {"TIP_CONTRA", 0}});
        // Only the weeks project names its own series, so PTOS falls back to F_SHARE's series.
        addRow("PROJ_TS", {{"NEGOCIO", kUnit},
                           {"CODIGO", "SEMA"},
                           {"DESCRIP", "Semanas Fijas"},
                           {"TIP_CONTRA", 1},
                           {"SER_CONT2", "PW"}});
    }

    // The value of `field` in the record of `table` found by `key` along `tag`.
    static QString fieldOf(const QString& table, const QString& tag, const QString& key,
                           const QString& field) {
        TableRef t(nullptr, table, tag);
        return t->Seek(key) ? t->Str(field) : QStringLiteral("<none>");
    }

    static long long numOf(const QString& table, const QString& tag, const QString& key,
                           const QString& field) {
        TableRef t(nullptr, table, tag);
        // -1 marks a missing record, unlike a stored zero.
        return t->Seek(key) ? t->Num(field).toLongLong() : -1;
    }

    std::unique_ptr<TestInstallation> inst;
};

}  // namespace kovario::test
