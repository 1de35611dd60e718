// The foundation under several workstations at once, each a process of its
// own: the same codes added together, clerks drawing lead numbers while a
// supervisor edits the series, and workstations killed in the middle of adds.

#include "Seriales.h"
#include "ServicesFixture.h"
#include "Setup.h"

#include <QProcess>
#include <map>
#include <set>
#include <signal.h>

using namespace kovario;
using namespace kovario::test;

namespace {

constexpr int kFinishMs = 240000;  // far above a normal run; a stall fails the test

class Load : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        initInstallation(inst->session(), FirstUnit{}, QStringLiteral("clave123"));
        inst->session().XUSER_ABREVIA = QStringLiteral("SUP");
    }
    std::unique_ptr<TestInstallation> inst;

    std::unique_ptr<QProcess> start(const QStringList& args) {
        auto p = std::make_unique<QProcess>();
        QStringList all = args;
        all.insert(1, inst->home());
        p->start(QStringLiteral(STATION), all);
        EXPECT_TRUE(p->waitForStarted());
        return p;
    }

    // Waits for every process and returns their output lines.
    QStringList finish(std::vector<std::unique_ptr<QProcess>>& procs) {
        QStringList lines;
        for (auto& p : procs) {
            EXPECT_TRUE(p->waitForFinished(kFinishMs)) << "una estación no terminó a tiempo";
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
            for (const QByteArray& l : p->readAllStandardOutput().split('\n'))
                if (!l.isEmpty()) lines << QString::fromUtf8(l);
        }
        return lines;
    }

    // The values of `field` of every visible record of `table`.
    QStringList values(const QString& table, const QString& field) {
        QStringList out;
        TableRef t(nullptr, table);
        for (t->GoTop(); !t->Eof(); t->Skip()) out << t->Str(field);
        return out;
    }

    static QStringList codes(const QString& prefix, int n) {
        QStringList out;
        for (int i = 1; i <= n; ++i) out << QStringLiteral("%1%2").arg(prefix).arg(i, 2, 10, QChar(u'0'));
        return out;
    }
};

TEST_P(Load, SixStationsAddingTheSameCodesStoreEachOnce) {
    constexpr int kStations = 6, kCodes = 60;
    const QStringList products = codes(QStringLiteral("P"), kCodes), clients = codes(QStringLiteral("K"), kCodes);
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kStations; ++i) {
        procs.push_back(start(QStringList{"catalog", "PROD_TS", "5419"} + products));
        // Half the client stations through the clients screen, half through its save.
        procs.push_back(start(QStringList{i % 2 ? "clients" : "clients-screen"} + clients));
    }
    const QStringList lines = finish(procs);
    // Each code was stored once, by one station; the others were told so.
    int added = 0;
    for (const QString& l : lines) {
        if (l.startsWith(u"ok ")) ++added;
        else
            EXPECT_TRUE(l.contains(u"ya definido") || l.contains(u"ya se encuentra asignado")) << l.toStdString();
    }
    EXPECT_EQ(added, 2 * kCodes);
    QStringList stored = values("PROD_TS", "CODIGO");
    stored.sort();
    EXPECT_EQ(stored, products);
    stored = values("CLIE_TS", "CODIGO");
    stored.sort();
    EXPECT_EQ(stored, clients);
}

TEST_P(Load, ClerksSavingLeadsWhileTheSupervisorEditsTheSeries) {
    addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "LEAD"}, {"MODULO", "11"}, {"DESCRIP", "Leads"},
                        {"PREFIJO", "L"}, {"INDENT", 6}});
    constexpr int kClerks = 3, kLeads = 60, kEdits = 20;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kClerks; ++i) procs.push_back(start({"leads", "LEAD", QString::number(kLeads)}));
    procs.push_back(start({"supervisor", QString::number(kEdits)}));
    const QStringList lines = finish(procs);
    std::set<QString> drawn;
    int edits = 0;
    for (const QString& l : lines) {
        if (l.startsWith(u"edit "))
            ++edits;
        else if (l.startsWith(u"msg "))  // only a wait may be told, never a refusal
            EXPECT_TRUE(l.contains(u"ocupada por otra estación") || l.contains(u"bloqueado")) << l.toStdString();
        else
            drawn.insert(l);
    }
    EXPECT_EQ(edits, kEdits);
    EXPECT_EQ(int(drawn.size()), kClerks * kLeads);
    EXPECT_EQ(*drawn.rbegin(), QStringLiteral("L%1").arg(kClerks * kLeads, 6, 10, QChar(u'0')));
    const QStringList leads = values("ENC_LEAD", "NUMERO");
    EXPECT_EQ(int(leads.size()), kClerks * kLeads);
    EXPECT_EQ(int(std::set<QString>(leads.begin(), leads.end()).size()), kClerks * kLeads);
    // The counter is the highest number drawn; the supervisor's text is kept.
    TableRef s(nullptr, "SERIALES", "SERIALES");
    ASSERT_TRUE(s->Seek(SERIAL_KEY(kUnit, "LEAD")));
    EXPECT_EQ(s->Num("NUMERO"), Decimal(kClerks * kLeads));
    EXPECT_EQ(s->Str("DESCRIP"), QStringLiteral("Serie de leads %1").arg(kEdits - 1));
}

TEST_P(Load, AnEditorOfASharedRecordWaitsForTheDatabaseWithoutHoldingTheRecord) {
    // Only the embedded engine has one writer at a time: there a transaction
    // holder may wait for a record the editor holds while the editor waits for it.
    if (!inst->session().embedded()) GTEST_SKIP() << "the server has no database-wide writer";
    auto holder = start({"database", "1500"});
    ASSERT_TRUE(holder->waitForReadyRead(kFinishMs));
    std::vector<std::unique_ptr<QProcess>> procs;
    procs.push_back(start({"unit-range", "30"}));
    procs.insert(procs.begin(), std::move(holder));
    const QStringList lines = finish(procs);
    // The holder got the record at once and finished; the editor saved after it.
    EXPECT_TRUE(lines.contains("locked")) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains("saved")) << lines.join(u'\n').toStdString();
    TableRef unit(nullptr, "NEGOCIOS", "NEGOCIOS");
    ASSERT_TRUE(unit->Seek(PADR(kUnit, 15)));
    EXPECT_EQ(unit->Num("CANT_MON"), Decimal(30));
}

TEST_P(Load, KilledStationsLeaveNoBlankRecord) {
    // Killed with its append filled but not yet written.
    auto held = start({"hold", "PROD_TS", "H1"});
    ASSERT_TRUE(held->waitForReadyRead(kFinishMs));
    EXPECT_EQ(held->readLine().trimmed(), "ready");
    ::kill(pid_t(held->processId()), SIGKILL);
    held->waitForFinished();
    // Killed six times in the middle of a run of catalogue adds.
    for (int k = 0; k < 6; ++k) {
        auto p = start(QStringList{"catalog", "PROD_TS", "5419"} + codes(QStringLiteral("%1-").arg(k), 40));
        for (int seen = 0; seen < 3 + 2 * k && p->waitForReadyRead(kFinishMs);)
            seen += int(p->readAll().count('\n'));
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished();
    }
    const QStringList stored = values("PROD_TS", "CODIGO");
    EXPECT_FALSE(stored.contains(QString())) << stored.join(u',').toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("H1")));
    EXPECT_EQ(int(std::set<QString>(stored.begin(), stored.end()).size()), int(stored.size()));
    TableRef t(nullptr, "PROD_TS");
    EXPECT_EQ(t->RecCount(), stored.size());  // every stored record is a whole one
    EXPECT_GE(stored.size(), 3 + 5 + 7 + 9 + 11 + 13);
}

INSTANTIATE_TEST_SUITE_P(Engines, Load, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
