// Numbering series: the number format, draws and previews, refusals, draws
// undone by a rollback, and distinct numbers under contention between processes.

#include "Seriales.h"
#include "ServicesFixture.h"

#include <QProcess>
#include <set>

using namespace kovario;
using namespace kovario::test;

namespace {

// FORMAT_SERIAL pads the number with zeros to INDENT digits unless JUSTIFICA is 1 (42 with 6 gives
// 000042, or plain 42). It never cuts a longer number and trims blanks from prefix and postfix
// before joining them.
TEST(SerialFormat, PrefixDigitsPostfixAndJustification) {
    struct Case {
        long long n;
        const char *pre, *post;
        int indent, justifica;
        const char* expected;
    } cases[] = {
        {42, "A-", "", 6, 0, "A-000042"},
        {42, "A-", "", 6, 1, "A-42"},
        {100, "", "", 1, 0, "100"},              // longer than INDENT: never cut
        {7, " F ", " /24 ", 3, 0, "F007/24"},    // prefix and postfix trimmed
        {7, "", "-B", 0, 0, "7-B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FORMAT_SERIAL(c.n, c.pre, c.post, c.indent, c.justifica), QString::fromUtf8(c.expected))
            << c.expected;
}

class Seriales : public ServicesTest {
protected:
    // NUMERO is the last number given out, so a series created at 41 gives 42 on its next draw.
    long long addSeries(const QString& code, long long numero, const QString& prefijo = QString(), int indent = 6,
                        int justifica = 0, const QString& posfijo = QString()) {
        return addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", code}, {"NUMERO", numero}, {"PREFIJO", prefijo},
                                   {"POSFIJO", posfijo}, {"INDENT", indent}, {"JUSTIFICA", justifica}});
    }
    // Returns the field as text, falling back to the numeric form when the text form is empty.
    // EXPECT is used instead of ASSERT because gtest's ASSERT needs a void function.
    QString field(const QString& code, const QString& name) {
        TableRef t(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
        EXPECT_TRUE(t->Seek(SERIAL_KEY(kUnit, code)));
        return t->FieldGet(name).toText().isEmpty() ? t->Num(name).toString() : t->Str(name);
    }
};

// A preview shows the next number padded to 15 without advancing. The draw then gives the same
// number, stores 42 in NUMERO and stores the formatted number in CURRENT_N.
TEST_P(Seriales, PreviewThenDrawGiveTheSameNumberAndAdvanceTheCounter) {
    addSeries("LEAD", 41, "A-");
    EXPECT_EQ(GET_CURRENTSERIAL(nullptr, kUnit, "LEAD"), PADR("A-000042", 15));
    EXPECT_EQ(GET_CURRENTSERIAL(nullptr, kUnit, "LEAD"), PADR("A-000042", 15));  // a preview takes nothing
    EXPECT_EQ(GET_NXSERIAL(nullptr, kUnit, "LEAD"), PADR("A-000042", 15));
    EXPECT_EQ(field("LEAD", "NUMERO"), "42");
    EXPECT_EQ(field("LEAD", "CURRENT_N"), "A-000042");
    EXPECT_EQ(GET_CURRENTSERIAL(nullptr, kUnit, "LEAD"), PADR("A-000043", 15));
}

// A missing series gives NO_SERIAL() on preview but an empty string on a draw. The over-long
// number (8 + 6 + 4 = 18 characters) leaves NUMERO at 99, and each refusal shows one message.
TEST_P(Seriales, AMissingSeriesOrANumberBeyond15CharactersIsRefusedAndNothingChanges) {
    addSeries("LARGA", 99, "PREFIJO-", 6, 0, "-FIN");  // "PREFIJO-000100-FIN": 18 characters
    EXPECT_EQ(GET_CURRENTSERIAL(nullptr, kUnit, "NADA"), NO_SERIAL());
    EXPECT_EQ(GET_NXSERIAL(nullptr, kUnit, "NADA"), QString());
    EXPECT_EQ(GET_NXSERIAL(nullptr, kUnit, "LARGA"), QString());
    EXPECT_EQ(field("LARGA", "NUMERO"), "99");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].title, "Error");
    EXPECT_EQ(messages()[0].text, "El serial NADA no está definido para la empresa 01");
    EXPECT_EQ(messages()[1].text, "El número PREFIJO-000100-FIN del serial LARGA no cabe en 15 caracteres");
    // The record is free again: the next draw of another caller is not kept waiting.
    TableRef t(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    // RLock succeeding shows that the refused draw released its record lock.
    ASSERT_TRUE(t->Seek(SERIAL_KEY(kUnit, "LARGA")));
    EXPECT_TRUE(t->RLock());
}

// Leaving the block without commit rolls back, which restores NUMERO to 9, so 000010 is drawn
// again.
TEST_P(Seriales, ADrawInsideARolledBackTransactionIsGivenAgain) {
    addSeries("DOC", 9);
    {
        Transaction tr;
        ASSERT_TRUE(tr.opened());
        EXPECT_EQ(GET_NXSERIAL(nullptr, kUnit, "DOC").trimmed(), "000010");
    }  // rolled back
    EXPECT_EQ(field("DOC", "NUMERO"), "9");
    EXPECT_EQ(GET_NXSERIAL(nullptr, kUnit, "DOC").trimmed(), "000010");
}

// Each helper process draws 250 numbers, one per transaction, alongside the others. 1000 lines,
// all distinct, plus a final NUMERO of 1000, show no number was given twice or skipped.
TEST_P(Seriales, FourProcessesDrawingTogetherGetDistinctNumbers) {
    addSeries("CONC", 0, "C", 6);
    constexpr int kProcesses = 4, kDraws = 250;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kProcesses; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(SERIAL_DRAWER), {inst->home(), "01", "CONC", QString::number(kDraws)});
        ASSERT_TRUE(p->waitForStarted());
        procs.push_back(std::move(p));
    }
    std::set<QString> numbers;
    int total = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.isEmpty()) continue;
            numbers.insert(QString::fromUtf8(line));
            ++total;
        }
    }
    EXPECT_EQ(total, kProcesses * kDraws);
    EXPECT_EQ(int(numbers.size()), kProcesses * kDraws);
    // The set orders strings, which matches numeric order here because every number is padded to
    // six digits.
    EXPECT_EQ(*numbers.begin(), "C000001");
    EXPECT_EQ(*numbers.rbegin(), "C001000");
    EXPECT_EQ(field("CONC", "NUMERO"), "1000");
}

INSTANTIATE_TEST_SUITE_P(Engines, Seriales, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
