#pragma once
// A temporary installation with two business units, the headless front end and
// a script runner whose output (and every message box) is collected.

#include "AllTables.h"
#include "CatalogScreen.h"
#include "Headless.h"
#include "Installation.h"
#include "Screens.h"
#include "Script.h"
#include "Setup.h"
#include "TableLayer.h"
#include "Text.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kovario::test {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        session = Installation::open(dir.path());
        initInstallation(*session, FirstUnit{}, QStringLiteral("clave123"));
        addBusinessUnit(QStringLiteral("02"), QStringLiteral("Segunda Empresa"));
        session->XU_COMP = QStringLiteral("01");
        session->XUSER_ABREVIA = QStringLiteral("SUP");
        session->setUi(&fe);
        fe.onMessage = [this](const QString& title, const QString& text) {
            out << QStringLiteral("MENSAJE [%1] %2").arg(title, text);
        };
        registerCatalogScreens();
    }
    void TearDown() override {
        closeAllScreens();
        session->setUi(nullptr);
    }

    // Runs script lines; returns the printed lines.
    QStringList run(const QString& script) {
        out.clear();
        ScriptRunner r(script.split(u'\n'), [this](const QString& l) { out << l; });
        fe.setScript(&r);
        r.runAll();
        fe.setScript(nullptr);
        errors = r.errors();
        return out;
    }

    void addRow(const QString& table, const std::vector<std::pair<QString, Value>>& fields) {
        TableRef t(this, table);
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        for (const auto& [f, v] : fields) t->FieldPut(f, v);
        UNLOCK_NEW_REC(t.get());
    }

    QString joined() const { return out.join(u'\n'); }

    // The rows of `table` as "f1|f2|..." for the given fields (numbers without
    // padding), each led by "unit:" with `withUnit`.
    QStringList rowsOf(const QString& table, const QStringList& fields, bool withUnit = false) {
        QStringList rows;
        TableRef t(this, table);
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            QStringList cells;
            for (const QString& f : fields) {
                const Value v = t->FieldGet(f);
                cells << (v.isNumber() ? v.toNumber().toString() : v.toText().trimmed());
            }
            rows << (withUnit ? t->Str(QStringLiteral("NEGOCIO")) + u':' : QString()) + cells.join(u'|');
        }
        return rows;
    }

    // The values of `field` in `table`, in record order, as "unit:value".
    QStringList column(const QString& table, const QString& field) {
        QStringList vals;
        TableRef t(this, table);
        for (t->GoTop(); !t->Eof(); t->Skip()) vals << t->Str(QStringLiteral("NEGOCIO")) + u':' + t->Str(field);
        return vals;
    }

    QTemporaryDir dir;
    std::unique_ptr<DataSession> session;
    HeadlessFrontEnd fe;
    QStringList out;
    int errors = 0;
};

}  // namespace kovario::test
