// The marketing demo on both engines: every catalogue filled, the codes it
// names resolve, keys are hashed, and a second run adds nothing.
#include "SalesFloorFixture.h"

#include "MarketingDemo.h"
#include "PasswordHash.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace kovario::test {
namespace {

class MarketingDemo : public SalesFloorTest {
protected:
    // The unit's rows of `table`, each as the values of `fields` joined by "|".
    QStringList rows(const QString& table, const QStringList& fields) {
        QStringList out;
        TableRef t(nullptr, table);
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            if (t->Str("NEGOCIO") != kUnit.trimmed()) continue;
            QStringList cells;
            for (const QString& f : fields) {
                const Value v = t->FieldGet(f);
                cells << (v.isNumber() ? v.toNumber().toString() : v.toText().trimmed());
            }
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList codes(const QString& table) { return rows(table, {"CODIGO"}); }
};

TEST_P(MarketingDemo, FillsEveryCatalogueWithCodesThatResolve) {
    fillMarketingDemo("01");
    for (const char* table :
         {"MRK_CPY", "PROD_TS",  "PROMO_TS", "SRC_TS",   "LINER_TS", "HOST_TS",  "CLOSR_TS", "SALAR_TS",
          "OCUP_TS", "TARJ_TS",  "OPC_TS",   "SUP_OPC",  "MRK_KEY",  "MRK_PRG",  "MRK_OP",   "TOUR_OFI",
          "TOUR_WAV", "AGE_TS",  "QLF_LEAD", "CLA_LEAD", "CLA_LEA2", "CLA_LEA3", "CLA_LEA4", "NOVEN_TS",
          "TS_BUYER", "PAISES",  "IDIOMAS",  "CONVERT",  "TS_COMI",  "OTRO_COM"})
        EXPECT_FALSE(codes(table).isEmpty()) << table;

    // Marketing keys name rows of their catalogues.
    for (const QString& k : rows("MRK_KEY", {"FUENTE", "MARK_CIA", "PRODUCTO", "PROMOCION", "MARK_PRGMA"})) {
        const QStringList p = k.split(u'|');
        EXPECT_TRUE(codes("SRC_TS").contains(p[0])) << k.toStdString();
        EXPECT_TRUE(codes("MRK_CPY").contains(p[1])) << k.toStdString();
        EXPECT_TRUE(codes("PROD_TS").contains(p[2])) << k.toStdString();
        EXPECT_TRUE(codes("PROMO_TS").contains(p[3])) << k.toStdString();
        EXPECT_TRUE(codes("MRK_PRG").contains(p[4])) << k.toStdString();
    }
    // Sales rooms: allowed commission tables, company and active positions' people.
    const QStringList active = rows("OTRO_COM", {"CODIGO", "ACTIVO"}).filter(QRegularExpression("\\|1$"));
    for (const QString& r : rows("TOUR_OFI", {"COMISIONES", "MRK_CPY", "OTRO_1", "OTRO_2"})) {
        const QStringList p = r.split(u'|');
        for (const QString& c : QString(p[0]).remove(u']').split(u'[', Qt::SkipEmptyParts))
            EXPECT_TRUE(codes("TS_COMI").contains(c)) << r.toStdString();
        EXPECT_TRUE(p[1].isEmpty() || codes("MRK_CPY").contains(p[1])) << r.toStdString();
        for (const QString& o : {p[2], p[3]})
            EXPECT_TRUE(o.isEmpty() || active.contains(o + "|1")) << r.toStdString();
    }

    // Staff keys are hashes of "1234"; telemarketers among the OPCs.
    for (const char* table : {"OPC_TS", "SUP_OPC", "HOST_TS"})
        for (const QString& key : rows(table, {"CLAVE"})) {
            EXPECT_NE(key, "1234");
            EXPECT_TRUE(verifyKey(key, "1234", 15)) << table;
        }
    EXPECT_GE(rows("OPC_TS", {"TIPO"}).count("1"), 1);
    EXPECT_GE(rows("OPC_TS", {"TIPO"}).count("0"), 1);

    // Countries: one with several states and one with exactly one.
    std::map<QString, int> states;
    for (const QString& s : rows("DET_PAIS", {"COD_PAIS"})) ++states[s];
    EXPECT_EQ(int(states.size()), codes("PAISES").size());
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& s) { return s.second == 1; }));
    EXPECT_TRUE(std::any_of(states.begin(), states.end(), [](const auto& s) { return s.second > 1; }));
    // Converters: some without serial, one checked by serial.
    const QStringList conv = rows("CONVERT", {"SERIAL", "CHK_SERIAL"});
    EXPECT_GE(conv.count("|0"), 1);
    EXPECT_EQ(conv.filter(QRegularExpression("\\|1$")).size(), 1);

    // A second run keeps what exists.
    const QStringList before = rows("OPC_TS", {"CODIGO", "CLAVE"});
    fillMarketingDemo("01");
    EXPECT_EQ(rows("OPC_TS", {"CODIGO", "CLAVE"}), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, MarketingDemo, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });

}  // namespace
}  // namespace kovario::test
