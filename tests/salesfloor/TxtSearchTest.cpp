// The word search dictionary: how texts become words, how the table layer's
// hook keeps the dictionary in step with every write, and the search.

#include "SalesFloorFixture.h"

namespace kovario::test {
namespace {

TEST(SearchWords, SplitsAtBlanksAndDropsShortPieces) {
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"  ana de la  cruz ", {"ANA", "CRUZ"}},
        {"muñoz", {"MUÑOZ"}},
        {"DE LA", {}},
        {"García-López Müller", {"GARCIA-LOPEZ", "MULLER"}},
    };
    for (const auto& c : cases) EXPECT_EQ(searchWords(QString::fromUtf8(c.text)), c.words) << c.text;
}

QStringList documents(const TXT_SRCH::Result& r) {
    QStringList d;
    for (const auto& h : r.hits) d << h.document;
    return d;
}

QStringList find(const QStringList& patterns, const QString& unit = "01", int max = 20000) {
    TXT_SRCH s(unit, max);
    return documents(s.SEARCH(patterns, {"ENC_LEAD"}));
}

TEST_P(SalesFloorTest, EveryPatternMustBeginAWordOfTheSameRecord) {
    lead("L1", "Ana", "Perez");
    lead("L2", "Luis", "Perez");
    lead("L3", "Ana", "Garcia");
    lead("L4", "Maria", "Garrido");
    lead("L5", "Ana", "Muñoz");
    EXPECT_EQ(find({"pere", "ana"}), QStringList{"L1"});
    EXPECT_EQ(find({"GAR"}), (QStringList{"L3", "L4"}));
    EXPECT_EQ(find({"muñ"}), QStringList{"L5"});
    EXPECT_TRUE(find({"mun"}).isEmpty());
    lead("L6", "José", "Pérez");
    EXPECT_EQ(find({"perez", "jose"}), QStringList{"L6"});
    EXPECT_EQ(find({"PÉR", "JOSÉ"}), QStringList{"L6"});
    // One field holding two words is two patterns.
    EXPECT_EQ(find({"garrido maria"}), QStringList{"L4"});
    // Short patterns are left out like short words: nothing remains to search.
    EXPECT_TRUE(find({"AN"}).isEmpty());
    EXPECT_EQ(find({"an", "garcia"}), QStringList{"L3"});
    // Characters with a meaning in SQL patterns are plain characters here.
    EXPECT_TRUE(find({"P%R"}).isEmpty());
    EXPECT_TRUE(find({"___"}).isEmpty());
    EXPECT_TRUE(find({"'; DROP"}).isEmpty());
    // Another business unit's records are never found.
    lead("M1", "Ana", "Perez", "02");
    EXPECT_EQ(find({"perez", "ana"}, "02"), QStringList{"M1"});
    EXPECT_EQ(find({"perez", "ana"}), QStringList{"L1"});
}

TEST_P(SalesFloorTest, DictionaryFollowsChangesAndDeletions) {
    lead("L1", "Rosa", "Garcia", "01", {{"COD_SAL", "ABCD"}});
    setRecord("ENC_LEAD", "ENC_LEAD", kUnit + "L1", {{"APELLIDO", "Garces"}, {"NOMBRE_C", "Garces Rosa"}});
    EXPECT_EQ(find({"GARC"}), QStringList{"L1"});
    EXPECT_TRUE(find({"GARCI"}).isEmpty());
    // A field narrower than ten characters is not indexed.
    EXPECT_TRUE(find({"ABCD"}).isEmpty());

    const int entries = count("TXT_SRCH");
    {
        TableRef t(nullptr, "ENC_LEAD", "ENC_LEAD");
        ASSERT_TRUE(t->Seek(kUnit + "L1"));
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    EXPECT_TRUE(find({"ROSA"}).isEmpty());
    // Freed entries are reused before the dictionary grows.
    lead("L2", "Rosa", "Garces");
    EXPECT_EQ(find({"ROSA"}), QStringList{"L2"});
    EXPECT_EQ(count("TXT_SRCH"), entries);
}

TEST_P(SalesFloorTest, MaximumCountsRecordsThatPassEveryPattern) {
    lead("L1", "Ana", "Perez");
    lead("L2", "Luis", "Perez");
    lead("L3", "Eva", "Perez");
    // Two of three records are dropped by the second pattern before the cap applies.
    EXPECT_EQ(find({"perez", "eva"}, "01", 1), QStringList{"L3"});
    TXT_SRCH s("01", 2);
    const auto r = s.SEARCH({"perez"}, {"ENC_LEAD"});
    EXPECT_EQ(documents(r), (QStringList{"L1", "L2"}));
    EXPECT_TRUE(r.truncated);
    // A record reached through several words of the first pattern comes once.
    lead("L4", "Perla", "Perez");
    EXPECT_EQ(find({"per", "perla"}), QStringList{"L4"});
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesFloorTest, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });

}  // namespace
}  // namespace kovario::test
