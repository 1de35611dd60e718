// Temporary working copies, optimisation, CSV and the small table tools.

#include "Csv.h"
#include "LockFile.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <QBuffer>
#include <QDateTime>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Each test runs once per engine on a fresh installation holding CODES, which has a memo field,
// and the template TMP_PAG.
class TableTools : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        Catalogue cat;
        declareDataTables(cat);
        cat.table("CODES", "test")
            .c("NEGOCIO", 15).n("CODIGO", 4).c("NOMBRE", 20).n("MONTO", 10, 2).d("FECHA").l("ACTIVO").m("NOTAS")
            .tag("CODES1", "NEGOCIO+STR(CODIGO,4)");
        cat.table("TMP_PAG", "test").n("CUOTA", 3).n("MONTO", 12, 2).tag("TMP_PAG1", "STR(CUOTA,3)").templ();
        inst->create(cat);
    }
    // Writes n CODES rows with code i, a name holding a comma and quotes, an amount of i×10.01 and
    // a two-line memo, so CSV quoting and multi-line values get exercised; only even codes are
    // active.
    void fill(int n) {
        TableRef t(nullptr, "CODES");
        for (int i = 1; i <= n; ++i) {
            ASSERT_TRUE(ADD_NEW_REC(t.get()));
            t->FieldPut("NEGOCIO", "01");
            t->FieldPut("CODIGO", i);
            t->FieldPut("NOMBRE", QStringLiteral("Nombre, \"%1\"").arg(i));
            t->FieldPut("MONTO", Decimal::fromScaled(i * 1001, 2));
            t->FieldPut("FECHA", QDate(2026, 1, i));
            t->FieldPut("ACTIVO", i % 2 == 0);
            t->FieldPut("NOTAS", QStringLiteral("línea 1\nlínea %1").arg(i));
            UNLOCK_NEW_REC(t.get());
        }
    }
    std::unique_ptr<TestInstallation> inst;
};

TEST_P(TableTools, TemporaryCopiesAreUniquePrivateAndRemoved) {
    // Two copies within the same hundredth of a second.
    const QDateTime frozen(QDate(2026, 12, 13), QTime(10, 0, 0, 120));
    // Both copies are made with the clock stopped, so their names must differ by something other
    // than the time.
    inst->session().clock = [&] { return frozen; };
    WDBTABLE* a = USE(nullptr, "TMP_PAG.DBF", "TMP_PAG1");
    // The template name matches regardless of case, and a second USE opens a separate copy.
    WDBTABLE* b = USE(nullptr, "tmp_pag.dbf");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Name, b->Name);
    EXPECT_EQ(a->Name, "T3600012.SHA");
    EXPECT_EQ(a->Cargo, "BORRAR");
    const QString pathA = a->location();
    EXPECT_TRUE(QFile::exists(pathA));
    // Copies are kept under the installation's TEMP directory.
    EXPECT_TRUE(pathA.startsWith(QDir(inst->home()).filePath("TEMP/")));

    // After CLEAR_FORM(a, 3) the copy holds three records, which the loop fills without taking any
    // lock.
    CLEAR_FORM(a, 3);
    int n = 0;
    for (a->GoTop(); !a->Eof(); a->Skip()) {
        a->FieldPut("CUOTA", ++n);  // private copies need no lock
        a->FieldPut("MONTO", Decimal(100 * n));
    }
    a->Commit();
    EXPECT_TRUE(b->Eof());  // each copy is its own
    EXPECT_EQ(a->RecCount(), 3);

    // A transaction does not reach the copies.
    {
        // This transaction ends uncommitted, yet the 7 written to the copy survives it.
        Transaction tx(2);
        a->GoTop();
        a->FieldPut("MONTO", Decimal(7));
        a->Commit();
    }
    a->GoTop();
    EXPECT_EQ(a->Num("MONTO"), Decimal(7));

    KILLTABLA(a);
    KILLTABLA(b);
    // KILLTABLA deletes each copy's file, so afterwards TEMP holds no files.
    EXPECT_FALSE(QFile::exists(pathA));
    EXPECT_TRUE(QDir(QDir(inst->home()).filePath("TEMP")).entryList(QDir::Files).isEmpty());
}

TEST_P(TableTools, OptimisationRemovesDeletedRecords) {
    fill(5);
    {
        TableRef t(nullptr, "CODES", "CODES1");
        // Key of code 2: NEGOCIO padded to 15 characters, followed by STR(2,4).
        t->Seek(PADR("01", 15) + STR(Decimal(2), 4));
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    QStringList shown;
    // SAVE_PACK reports its progress through the callback, and the last report is the finished
    // percentage.
    ASSERT_TRUE(SAVE_PACK(nullptr, "CODES", [&](const QString&, const QString& p) { shown << p; }));
    EXPECT_EQ(shown.last(), "CODES: 100.00%");
    {
        TableRef t(nullptr, "CODES");
        // Five rows were written and one was deleted, then packed away.
        EXPECT_EQ(t->RecCount(), 4);
    }
    // The empty name gets an error message and the valid one gets "Listo!"; the test UI records
    // both in that order.
    OPTIMIZA_ARCHIVO("");
    OPTIMIZA_ARCHIVO("CODES");
    ASSERT_EQ(inst->ui().messages.size(), 2u);
    EXPECT_EQ(inst->ui().messages[0].text, "Debe seleccionar un archivo válido");
    EXPECT_EQ(inst->ui().messages[0].title, "Error");
    EXPECT_EQ(inst->ui().messages[1].text, "Listo!");
    EXPECT_TRUE(TABLAS_BASES().contains("CODES"));
}

TEST_P(TableTools, ExclusiveUseWaitsForSharedUsers) {
    // An alert is raised after 200 ms of waiting and the simulated user cancels at the first one,
    // so SAVE_PACK gives up while shared holds CODES open.
    inst->session().alertAfterMs = 200;
    inst->ui().cancelAfter = 1;
    TableRef shared(nullptr, "CODES");
    EXPECT_FALSE(SAVE_PACK(nullptr, "CODES"));
    ASSERT_EQ(inst->ui().alerts.size(), 1u);
    EXPECT_TRUE(inst->ui().alerts[0].text.startsWith("No se puede abrir archivo: "));
}

TEST_P(TableTools, CsvRoundTripAndAllOrNothingLoad) {
    fill(3);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Dumped in CODES1 order: a header of field names, quotes doubled inside quoted values, dates
    // in DTOS form, logicals as T or F, and the memo's line break kept inside quotes.
    dumpCsv("CODES", "CODES1", out);
    const QByteArray csv = out.data();
    EXPECT_TRUE(csv.startsWith("NEGOCIO,CODIGO,NOMBRE,MONTO,FECHA,ACTIVO,NOTAS\n01,1,\"Nombre, \"\"1\"\"\",10.01,20260101,F,\"línea 1\nlínea 1\"\n"))
        << csv.toStdString();

    // Loading the dump again doubles the rows, values intact.
    QBuffer in;
    in.setData(csv);
    in.open(QIODevice::ReadOnly);
    // Loading returns the number of rows added.
    EXPECT_EQ(loadCsv("CODES", in), 3);
    QBuffer again;
    again.open(QIODevice::WriteOnly);
    dumpCsv("CODES", "CODES1", again);
    // One header line plus six rows, each spanning two lines.
    EXPECT_EQ(again.data().count('\n'), 1 + 6 * 2);  // every row has one line break in its memo

    // One bad value refuses the whole file.
    for (const QByteArray& bad : {QByteArray("CODIGO,MONTO\n7,1.00\n8,abc\n"), QByteArray("CODIGO,NOPE\n1,2\n"),
                                  QByteArray("CODIGO,NOMBRE\n9,\"ESTE NOMBRE ES DEMASIADO LARGO\"\n")}) {
        // Each file fails on one value: a non-numeric amount after a good row, an unknown column,
        // or a 30-character name for a 20-character field.
        QBuffer b;
        b.setData(bad);
        b.open(QIODevice::ReadOnly);
        EXPECT_THROW(loadCsv("CODES", b), DataError) << bad.toStdString();
    }
    TableRef t(nullptr, "CODES");
    // Still six rows: even the good row 7 of the first file was not kept.
    EXPECT_EQ(t->RecCount(), 6);
}

TEST_P(TableTools, RecordCopiesAndTemplates) {
    fill(1);
    TableRef t(nullptr, "CODES");
    // One value per field, and CODES has seven fields.
    const std::vector<Value> rec = COPY_REC1(t.get());
    ASSERT_EQ(rec.size(), 7u);
    ASSERT_TRUE(ADD_NEW_REC(t.get()));
    COPY_REC2(t.get(), rec);
    UNLOCK_NEW_REC(t.get());
    EXPECT_EQ(COPY_REC1(t.get()), rec);

    EXPECT_FALSE(IS_FILE("PAGOS"));
    // DUP_FILE makes PAGOS in BASES with TMP_PAG's structure and tag, which TMP_PAG is found with
    // under PROFILE, so PAGOS opens with TMP_PAG1 and has two fields.
    DUP_FILE("BASES", "PAGOS", "TMP_PAG");
    EXPECT_TRUE(IS_FILE("PAGOS"));
    EXPECT_TRUE(IS_FILE("TMP_PAG", "PROFILE\\"));
    TableRef p(nullptr, "PAGOS", "TMP_PAG1");
    EXPECT_EQ(p->FCount(), 2);
}

TEST_P(TableTools, StampsUseTheRecordClock) {
    inst->session().XFEC_HORA_LOCAL = 1;  // the workstation's clock, also on a server
    inst->session().clock = [] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); };
    EXPECT_EQ(XDATE(), QDate(2026, 3, 4));
    EXPECT_EQ(XTIME(), "05:06:07");
    // The stamp ends with the date in DTOC form and the time and includes " / "; with false, the
    // date is left out.
    EXPECT_TRUE(WORKSTATION_STAMP().endsWith(" 04/03/26 05:06:07"));
    EXPECT_TRUE(WORKSTATION_STAMP().contains(" / "));
    EXPECT_FALSE(WORKSTATION_STAMP(false).contains("04/03/26"));
}

INSTANTIATE_TEST_SUITE_P(Engines, TableTools, ::testing::ValuesIn(kovario::test::testEngines()),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace

// Builds a TEMP folder left over from earlier sessions; removeDeadTemporaryCopies must delete only
// copies that are old and whose owner marker no one holds.
TEST(TemporaryCopies, ThoseOfGoneSessionsAreRemovedAtTheNextStart) {
    QTemporaryDir home;
    const QString temp = home.path() + "/TEMP";
    QDir().mkpath(temp);
    auto make = [&](const QString& name, bool old = true) {
        QFile f(temp + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        // Setting the modification time back an hour makes the file count as old.
        if (old) f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    };
    make("T0000001.SHA");  // its session was killed
    make("T0000001.SHA-journal");
    make("T0000002.SHA");  // in use
    make("T0000003.SHA", false);  // just made: its marker may not be taken yet
    make("NOTAS.SHA");
    // Holding the owner marker on T0000002 makes it count as in use.
    kovario::LockFile inUse(temp + "/T0000002.SHA");
    ASSERT_TRUE(inUse.tryExclusive(kovario::LockFile::kOwnerMarker, 1));
    // Only T0000001 counts as removed, and its journal goes with it; NOTAS.SHA stays even though
    // it is old and unlocked.
    EXPECT_EQ(kovario::removeDeadTemporaryCopies(temp), 1);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files, QDir::Name),
              (QStringList{"NOTAS.SHA", "T0000002.SHA", "T0000003.SHA"}));
}
