// Renumbering a contract: every row that carries the code moves in one
// transaction; documents and later contracts keep the old code.

#include "Catalogue.h"
#include "ContractsFixture.h"
#include "DataError.h"
#include "Recodificar.h"

#include <QProcess>
#include "SetRead.h"
#include "WDBTABLE.h"

#include <QStringList>

using namespace kovario;
using namespace kovario::test;

namespace {

// Every (table, field) that may hold a contract code, with the rows that say `code`.
struct Holder {
    const char* table;
    const char* field;
};
// Every expectation in the first test is checked against this list: after renumbering C1 to C9, a
// listed table should hold C1 only in the rows the test means to keep.
constexpr Holder kHolders[] = {
    {"ENC_RCI", "CODIGO"},    {"ENC_RCI2", "CODIGO"},   {"DET_LEA4", "COD_CONTRA"},
    {"DET_RCI", "CONTRATO"},  {"DET_RCI2", "CONTRATO"}, {"DET_RCI3", "CLIENTE"},
    {"DET_RCI4", "CLIENTE"},  {"DET_RCI5", "CONTRATO"}, {"DET_RCI6", "CONTRATO"},
    {"DET_RCI7", "CONTRATO"}, {"DET_RCI8", "CONTRATO"}, {"DET_RCI9", "CONTRATO"},
    {"DET_RCIA", "CONTRATO"}, {"DET_RCIB", "CONTRATO"}, {"ACC_TS", "CONTRATO"},
    {"ENC_CITA", "CONTRATO"}, {"FAC_RGTS", "CONTRATO"}, {"ENC_DIFF", "N_DOC"},
};

// Counts the rows of the table whose field equals code. It walks the whole table from GoTop in its
// opened order and does not filter by NEGOCIO, so the other unit's rows are counted too.
int holding(const char* table, const char* field, const QString& code) {
    TableRef t(nullptr, table);
    int n = 0;
    for (t->GoTop(); !t->Eof(); t->Skip())
        if (t->Str(field) == code) ++n;
    return n;
}

}  // namespace

// Each test starts from the same contract C1 of unit kUnit. Its rows are spread over every holder
// table, next to rows that must not move.
class Recodificar : public ContractsTest {
  protected:
    void SetUp() override {
        ContractsTest::SetUp();
        const Fields unit{{"NEGOCIO", kUnit}};
        // Puts NEGOCIO = kUnit first in each row's fields, so every row made through this lambda
        // belongs to the unit being renumbered.
        auto row = [&](const char* table, Fields f) {
            f.insert(f.begin(), unit.begin(), unit.end());
            addRow(table, f);
        };
        // The header names DF1 and DF2 in its DIF_DOC fields, and those ENC_DIFF rows move with
        // the contract. FACTURA also holds C1 but is checked later to keep it.
        row("ENC_RCI",
            {{"CODIGO", "C1"}, {"DIF_DOC1", "DF1"}, {"DIF_DOC10", "DF2"}, {"FACTURA", "C1"}});
        // C20 already exists as a header of the same unit, so it is refused as a target in
        // RefusalsChangeNothing.
        row("ENC_RCI", {{"CODIGO", "C20"}});
        row("ENC_RCI2", {{"CODIGO", "C1"}});
        row("DET_LEA4", {{"NUMERO", "L1"}, {"COD_CONTRA", "C1"}, {"COD_CONVER", "CENA"}});
        // Several rows in every detail table: none may be skipped by the walk.
        for (int i = 0; i < 3; ++i) {
            for (const char* t :
                 {"DET_RCI", "DET_RCI2", "DET_RCI5", "DET_RCI6", "DET_RCI7", "DET_RCIA"})
                row(t, {{"CONTRATO", "C1"}});
            // Keeps the record number of the DET_RCI9 row for the lock test; each pass overwrites
            // it, so the row from the last pass (i = 2) is the one held.
            noteRecno = addRow("DET_RCI9", {{"NEGOCIO", kUnit}, {"CONTRATO", "C1"}});
            for (const char* t : {"DET_RCI3", "DET_RCI4"})
                row(t, {{"CLIENTE", "C1"}, {"CODIGO", QStringLiteral("000%1").arg(i + 1)}});
        }
        row("DET_RCI8", {{"CONTRATO", "C1"}, {"OLD_CONTRA", "C0"}});
        // C20's OLD_CONTRA points at C1; that reference must still read C1 after the renumbering.
        row("DET_RCI8",
            {{"CONTRATO", "C20"}, {"OLD_CONTRA", "C1"}});  // a later contract replacing C1
        row("DET_RCIB", {{"CONTRATO", "C1"}, {"SOCIEDAD", "SA1"}, {"CONSECUTIV", "1"}});
        row("DET_RCIB", {{"CONTRATO", "C1"}, {"SOCIEDAD", "SA1"}, {"CONSECUTIV", "2"}});
        row("ACC_TS",
            {{"SOCIEDAD", "SA1"}, {"CONSECUTIV", "1"}, {"CONTRATO", "C1"}, {"ESTADO", 1}});
        row("ACC_TS",
            {{"SOCIEDAD", "SA1"}, {"CONSECUTIV", "2"}, {"CONTRATO", "C1"}, {"ESTADO", 1}});
        row("ENC_CITA", {{"NUMERO", "A1"}, {"CONTRATO", "C1"}});
        row("FAC_RGTS", {{"CODIGO", "0000000001"}, {"CONTRATO", "C1"}});
        row("ENC_DIFF", {{"SERIAL", "DF1"}, {"N_DOC", "C1"}});
        row("ENC_DIFF", {{"SERIAL", "DF2"}, {"N_DOC", "C1"}});
        row("ENC_DIFF", {{"SERIAL", "DF3"}, {"N_DOC", "C1"}});  // not the contract's: stays
        row("ENC_DTS", {{"DOCUMENTO", "C1"}, {"CLIENTE", "C1"}});
        // The points movements, once the inventory declares them.
        if (Catalogue::global().find("AB_E_RCI"))
            for (const char* m : {"M1", "M2"})
                row("AB_E_RCI", {{"MOVIMIENTO", m}, {"CONTRATO", "C1"}});
        // D5 exists only as a document, which makes it a refused target ("ya existe en una Cuenta
        // por Cobrar").
        row("ENC_DTS", {{"DOCUMENTO", "D5"}});
        // Another unit's contract of the same code stays as it is.
        addRow("ENC_RCI", {{"NEGOCIO", "02"}, {"CODIGO", "C1"}});
        addRow("DET_RCI", {{"NEGOCIO", "02"}, {"CONTRATO", "C1"}});
    }
    long long noteRecno = 0;
};

TEST_P(Recodificar, MovesEveryRowAndKeepsDocumentsAndLaterContracts) {
    // std::nullopt means no refusal message: the renumbering went through.
    EXPECT_EQ(RECODIFICA_CONTRATO(nullptr, "01", "C1", "C9"), std::nullopt);
    for (const Holder& h : kHolders) {
        const int left = holding(h.table, h.field, "C1");
        // ENC_DIFF keeps DF3, which the header does not name. ENC_RCI and DET_RCI keep unit 02's
        // row. Every other holder must have no C1 left, for example DET_RCI3 has 0 of its 3 rows.
        const int expected = QByteArray(h.table) == "ENC_DIFF" ? 1
                             : QByteArray(h.table) == "ENC_RCI" || QByteArray(h.table) == "DET_RCI"
                                 ? 1
                                 : 0;
        EXPECT_EQ(left, expected) << h.table;  // the other unit's rows, DF3
    }
    EXPECT_EQ(holding("DET_RCI", "CONTRATO", "C9"), 3);
    EXPECT_EQ(holding("DET_RCI3", "CLIENTE", "C9"), 3);
    EXPECT_EQ(holding("DET_RCIB", "CONTRATO", "C9"), 2);
    EXPECT_EQ(holding("ACC_TS", "CONTRATO", "C9"), 2);
    EXPECT_EQ(holding("ENC_DIFF", "N_DOC", "C9"), 2);
    if (Catalogue::global().find("AB_E_RCI")) {
        EXPECT_EQ(holding("AB_E_RCI", "CONTRATO", "C1"), 0);
        EXPECT_EQ(holding("AB_E_RCI", "CONTRATO", "C9"), 2);
    }
    // The header is found again under its new key, the unit followed by C9 padded to 15; its
    // FACTURA field still says C1.
    EXPECT_EQ(fieldOf("ENC_RCI", "ENC_RCI", kUnit + PADR("C9", 15), "FACTURA"), "C1");
    // The document, its client and C20's replaced contract keep the old code.
    EXPECT_EQ(holding("ENC_DTS", "DOCUMENTO", "C1"), 1);
    EXPECT_EQ(holding("ENC_DTS", "CLIENTE", "C1"), 1);
    EXPECT_EQ(fieldOf("DET_RCI8", "DET_RCI8", kUnit + PADR("C20", 15), "OLD_CONTRA"), "C1");
}

// Each case must return exactly its message: the target already exists as a contract or as a
// document, the target is blank or 16 characters long, or the source is empty or absent.
TEST_P(Recodificar, RefusalsChangeNothing) {
    const struct {
        const char *from, *to, *message;
    } cases[] = {
        {"C1", "C20", "El numero de contrato ya existe. No se puede procesar la recodificación"},
        {"C1", "  ", "Código de contrato no válido"},
        {"C1", "1234567890123456", "Código de contrato no válido"},
        {"C1", "D5",
         "El numero de contrato ya existe en una Cuenta por Cobrar. No se puede procesar la "
         "recodificación"},
        {"", "C9", "Falta posicionarse sobre un contrato valido"},
        {"C404", "C9", "Falta posicionarse sobre un contrato valido"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RECODIFICA_CONTRATO(nullptr, "01", c.from, c.to).value_or(""),
                  QString::fromUtf8(c.message))
            << c.from << "->" << c.to;
    // After all six refusals, DET_RCI still has 4 C1 rows (3 of kUnit plus unit 02's), and no C9
    // header was made.
    EXPECT_EQ(holding("DET_RCI", "CONTRATO", "C1"), 4);
    EXPECT_EQ(holding("ENC_CITA", "CONTRATO", "C1"), 1);
    EXPECT_EQ(holding("ENC_RCI", "CODIGO", "C9"), 0);
}

// A comment held by another workstation: the renumbering waits, gives up and
// rolls back every row it had already moved.
TEST_P(Recodificar, ARowThatCannotBeLockedAbortsTheWhole) {
    // A separate process takes the lock on the noted DET_RCI9 row in this installation and reports
    // it on its output.
    QProcess holder;
    holder.start(QStringLiteral(LOCK_HOLDER),
                 {inst->home(), "DET_RCI9", QString::number(noteRecno), "0"});
    ASSERT_TRUE(holder.waitForStarted());
    // Waits up to 20 s for the helper's first line; only the line "LOCKED" shows that the row is
    // held before the renumbering starts.
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "LOCKED");
    EXPECT_THROW(RECODIFICA_CONTRATO(nullptr, "01", "C1", "C9"), TransactionAborted);
    // The helper is killed before the checks so that its lock is gone when the rows are read.
    holder.kill();
    holder.waitForFinished(10000);
    // Nothing moved, including the rows walked before the locked one: no C9 header, DET_RCI still
    // 4, DET_RCI9 still 3 and ENC_RCI2 still 1.
    EXPECT_EQ(holding("ENC_RCI", "CODIGO", "C9"), 0);
    EXPECT_EQ(holding("DET_RCI", "CONTRATO", "C1"), 4);
    EXPECT_EQ(holding("DET_RCI9", "CONTRATO", "C1"), 3);
    EXPECT_EQ(holding("ENC_RCI2", "CODIGO", "C1"), 1);
}

// Runs every test once per engine from testEngines(), and names each run by that engine.
INSTANTIATE_TEST_SUITE_P(Engines, Recodificar, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });
