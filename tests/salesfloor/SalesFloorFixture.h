#pragma once
// An installation of every table on one engine with business unit "01", the
// word search on, and helpers to write leads through the table layer.

#include "AllTables.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "TestRecords.h"
#include "Text.h"
#include "TxtSearch.h"

#include <gtest/gtest.h>

namespace kovario::test {

inline const QString kUnit = PADR(QStringLiteral("01"), 15);

class SalesFloorTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(declareAllTables());
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
        addRow("NEGOCIOS", {{"CODIGO", "01"}, {"DESCRIP", "Empresa"}});
        configureDefaultWordSearch();
        ASSERT_TRUE(START_TXT_SEARCH(inst->session()));
    }

    // A lead written through the layer (so the dictionary hook sees it).
    void lead(const QString& numero, const QString& nombre, const QString& apellido, const QString& unit = "01",
              const Fields& more = {}) {
        Fields f{{"NEGOCIO", unit}, {"NUMERO", numero}, {"NOMBRE", nombre}, {"APELLIDO", apellido},
                 {"NOMBRE_C", apellido + "  " + nombre}};
        f.insert(f.end(), more.begin(), more.end());
        addRow("ENC_LEAD", f);
    }

    std::unique_ptr<TestInstallation> inst;
};

}  // namespace kovario::test
