// The scheduled price lists when another workstation holds what a change
// would write: the change is left whole and pending, the others go on, and
// the next run applies it once the record is free.

#include "Clock.h"
#include "PreciosProgramados.h"
#include "ServicesFixture.h"

#include <QProcess>

using namespace kovario;
using namespace kovario::test;

namespace {

class PreciosProgramados : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        Clock::set(QDateTime(QDate(2024, 6, 10), QTime(10, 0)));
        inst->session().alertAfterMs = 300;
        addRow("F_INV", {{"NEGOCIO", kUnit}, {"PREC_AUTO", 1}});
        held["ENC_PPRE"] = addRow("ENC_PPRE", {{"NEGOCIO", kUnit},
                                               {"CODIGO", "P1"},
                                               {"F_APLICA", QDate(2024, 6, 9)},
                                               {"H_APLICA", "18:00"},
                                               {"PENDIENTE", 1}});
        addRow("ENC_PPRE", {{"NEGOCIO", kUnit},
                            {"CODIGO", "P2"},
                            {"F_APLICA", QDate(2024, 6, 10)},
                            {"H_APLICA", "09:00"},
                            {"PENDIENTE", 1}});
        for (const auto& [codigo, articulo, precio] :
             {std::tuple{"P1", "ART1", 110}, {"P1", "ART2", 55}, {"P2", "ART3", 70}})
            addRow("DET_PPRE", {{"NEGOCIO", kUnit},
                                {"CODIGO", codigo},
                                {"LISTA", "L1"},
                                {"ARTICULO", articulo},
                                {"PRECIO", precio}});
        held["DET_PREC"] =
            addRow("DET_PREC",
                   {{"NEGOCIO", kUnit}, {"LISTA", "L1"}, {"ARTICULO", "ART1"}, {"PRECIO", 100}});
    }
    void TearDown() override { Clock::reset(); }

    // LISTA/ARTICULO=PRECIO of every price row; PENDIENTE of every change.
    QStringList precios() {
        QStringList out;
        TableRef t(nullptr, "DET_PREC", "DET_PRC1");
        for (t->GoTop(); !t->Eof(); t->Skip())
            out << t->Str("ARTICULO") + u'=' + t->Num("PRECIO").toString(2);
        return out;
    }
    QStringList pendientes() {
        QStringList out;
        TableRef t(nullptr, "ENC_PPRE", "ENC_PPR1");
        for (t->GoTop(); !t->Eof(); t->Skip())
            out << t->Str("CODIGO") + u'=' + t->Num("PENDIENTE").toString(0);
        return out;
    }

    std::map<QString, long long> held;
};

TEST_P(PreciosProgramados, AHeldRecordLeavesItsChangeWholeForTheNextRun) {
    ASSERT_TRUE(PRECIOS_AUTOMATICOS(QStringLiteral("01")));
    // The change's header held, or a price row it rewrites: either way P1
    // writes nothing (not even its new row ART2) and P2 goes on.
    for (const QString table : {"ENC_PPRE", "DET_PREC"}) {
        SCOPED_TRACE(table.toStdString());
        QProcess holder;
        holder.start(QStringLiteral(LOCK_HOLDER),
                     {inst->home(), table, QString::number(held[table]), "0"});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(holder.waitForReadyRead(20000));
        ASSERT_EQ(holder.readLine().trimmed(), "LOCKED");
        const PreciosAplicados r = APLICA_PRECIOS(QStringLiteral("01"));
        holder.kill();
        holder.waitForFinished(10000);
        EXPECT_EQ(r.aplicados, 1);
        EXPECT_EQ(r.retenidos, 1);
        EXPECT_TRUE(r.fallidos.isEmpty());
        EXPECT_EQ(pendientes(), (QStringList{"P1=1", "P2=0"}));
        EXPECT_EQ(precios(), (QStringList{"ART1=100.00", "ART3=70.00"}));
        // P2 is applied once: put it back for the next case.
        setRecord("ENC_PPRE", "ENC_PPR1", kUnit + PADR("P2", 15), {{"PENDIENTE", 1}});
    }
    // Free again: the next run applies the held change.
    const PreciosAplicados r = APLICA_PRECIOS(QStringLiteral("01"));
    EXPECT_EQ(r.aplicados, 2);
    EXPECT_EQ(pendientes(), (QStringList{"P1=0", "P2=0"}));
    EXPECT_EQ(precios(), (QStringList{"ART1=110.00", "ART2=55.00", "ART3=70.00"}));
    EXPECT_EQ(count("LOG_ROLL"), 0);  // a held change is no failure
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, PreciosProgramados, ::testing::ValuesIn(testEngines()),
                         engineName);
