// A catalogue code carried into the unit's contracts changes in one
// transaction: a contract held by another workstation aborts the rename, and
// neither the catalogue row nor any contract is written.

#include "CatalogScreen.h"
#include "ContractsFixture.h"
#include "Headless.h"
#include "Screens.h"
#include "Script.h"

#include <QProcess>

using namespace kovario;
using namespace kovario::test;

namespace {

class CatalogRename : public ContractsTest {
  protected:
    void SetUp() override {
        ContractsTest::SetUp();
        inst->session().XU_COMP = QStringLiteral("01");
        inst->session().alertAfterMs = 300;  // the production wait is longer; the rule is the same
        inst->session().setUi(&fe);
        fe.onMessage = [this](const QString& title, const QString& text) {
            out << QStringLiteral("MENSAJE [%1] %2").arg(title, text);
        };
        registerCatalogScreens();
        addRow("TIP_FINA", {{"NEGOCIO", kUnit}, {"CODIGO", "A"}, {"DESCRIP", "Contado"}});
        for (const char* code : {"C1", "C2", "C3"}) {
            const long long recno =
                addRow("ENC_RCI", {{"NEGOCIO", kUnit}, {"CODIGO", code}, {"TIPO_FINAN", "A"}});
            if (QByteArray(code) == "C2") heldRecno = recno;
        }
    }
    void TearDown() override {
        closeAllScreens();
        inst->session().setUi(&inst->ui());
    }

    QStringList run(const QString& script) {
        out.clear();
        ScriptRunner r(script.split(u'\n'), [this](const QString& l) { out << l; });
        fe.setScript(&r);
        r.runAll();
        fe.setScript(nullptr);
        return out;
    }

    QStringList financing() {
        QStringList v;
        TableRef t(nullptr, "ENC_RCI");
        for (t->GoTop(); !t->Eof(); t->Skip())
            v << t->Str(QStringLiteral("CODIGO")) + u'=' + t->Str(QStringLiteral("TIPO_FINAN"));
        return v;
    }

    HeadlessFrontEnd fe;
    QStringList out;
    long long heldRecno = 0;
};

const char* kRename = R"(
open TIP_FINA
press 5551
set 500 B
press 1
press 2
)";

TEST_P(CatalogRename, ALockedContractAbortsTheWholeRename) {
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER),
                 {inst->home(), "ENC_RCI", QString::number(heldRecno), "0"});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "LOCKED");
    const QStringList printed = run(QString::fromLatin1(kRename));
    holder.kill();
    holder.waitForFinished(10000);
    // The contract before the held one was already changed inside the
    // transaction: it goes back with the rest.
    // The message names the work area (its alias) and the held record.
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith(
        QStringLiteral("MENSAJE [Error] El dato se encuentra bloqueado: ENC_RCI")))
        << printed[0].toStdString();
    EXPECT_TRUE(printed[0].endsWith(QStringLiteral("/%1").arg(heldRecno)));
    EXPECT_EQ(financing(), (QStringList{"C1=A", "C2=A", "C3=A"}));
    EXPECT_EQ(fieldOf("TIP_FINA", "TIP_FINA", kUnit + "A   ", "CODIGO"), "A");

    // Once the lock is gone the same rename reaches every contract.
    EXPECT_EQ(run(QString::fromLatin1(kRename)), QStringList{});
    EXPECT_EQ(financing(), (QStringList{"C1=B", "C2=B", "C3=B"}));
    EXPECT_EQ(fieldOf("TIP_FINA", "TIP_FINA", kUnit + "B   ", "DESCRIP"), "Contado");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, CatalogRename, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });
