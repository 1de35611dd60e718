/*
 * Each parameterised services test gets a fresh TestInstallation on the engine named by its
 * parameter, with all declared tables, user abbreviation SUP and a NEGOCIOS row for unit 01. kUnit
 * holds that code blank-padded to 15 characters, the width used to seek the unit.
 */
#pragma once
// An installation of every table on one engine, with business unit "01" and
// helpers to write rows.

#include "AllTables.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>

namespace kovario::test {

inline const QString kUnit = PADR(QStringLiteral("01"), 15);


class ServicesTest : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(declareAllTables());
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
        addRow("NEGOCIOS", {{"CODIGO", QStringLiteral("01")}, {"DESCRIP", QStringLiteral("Empresa")}});
    }

    // Seeks unit 01, locks it for modify, writes each field and unlocks. A failed ASSERT returns
    // only from this helper, not from the calling test.
    void setUnit(const std::vector<std::pair<QString, Value>>& fields) {
        TableRef t(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
        ASSERT_TRUE(t->Seek(kUnit));
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        for (const auto& [f, v] : fields) t->FieldPut(f, v);
        UNLOCK_FOR_MODIFY(t.get());
    }

    std::vector<RecordingUi::Shown>& messages() { return inst->ui().messages; }

    std::unique_ptr<TestInstallation> inst;
};

inline std::string engineName(const ::testing::TestParamInfo<QString>& info) { return info.param.toStdString(); }

}  // namespace kovario::test
