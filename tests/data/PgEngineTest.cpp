// The server engine: the behaviour both engines share (run on each), and what
// only the server engine has (ADS.DEF switches, server clock, round trips).

#include "Catalogue.h"
#include "Csv.h"
#include "Installation.h"
#include "PgEngine.h"
#include "Setup.h"
#include "SqliteEngine.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QBuffer>
#include <QElapsedTimer>
#include <csignal>

using namespace kovario;
using namespace kovario::test;

namespace {

// Checks the storage engines through the table layer. EngineBehaviour runs the same seek, scope,
// rounding, locking, transaction and structure checks once per engine named in kEngines, and
// PgEngineTest covers what only the server engine does. Each EngineBehaviour test gets a fresh
// installation in SetUp and creates the catalogue tables there, then fills them through addClient,
// which appends each record between ADD_NEW_REC and UNLOCK_NEW_REC. testCatalogue builds its
// Catalogue on the first call and returns that same instance to every test. Index keys are built
// by key to match the CLIENTE1 expression, and cursor positions are compared as the text that here
// produces.
const Catalogue& testCatalogue() {
    // The function-local static is initialised once, on first use, and later calls reuse it.
    static Catalogue cat = [] {
        Catalogue c;
        declareDataTables(c);
        // CLIENTE1 indexes NEGOCIO padded to 15 characters followed by CODIGO in 4 columns, which
        // is exactly what key() builds; CLIENTE2 orders by unit and then by name.
        c.table("CLIENTES", "test")
            .c("NEGOCIO", 15)
            .n("CODIGO", 4)
            .c("NOMBRE", 20)
            .n("MONTO", 12, 2)
            .d("FECHA")
            .l("ACTIVO")
            .m("NOTAS")
            .tag("CLIENTE1", "NEGOCIO+STR(CODIGO,4)")
            .tag("CLIENTE2", "NEGOCIO+NOMBRE");
        return c;
    }();
    return cat;
}

// ASSERT_TRUE inside a void helper only returns from the helper, so when the append fails the
// calling test goes on and fails on a later expectation.
void addClient(WDBTABLE* t, const QString& unit, int code, const QString& name = QString()) {
    ASSERT_TRUE(ADD_NEW_REC(t));
    t->FieldPut("NEGOCIO", unit);
    t->FieldPut("CODIGO", code);
    // An empty name is replaced with one built from the code, so code 7 gets "Cliente 7".
    t->FieldPut("NOMBRE", name.isEmpty() ? QStringLiteral("Cliente %1").arg(code) : name);
    UNLOCK_NEW_REC(t);
}

QString key(const QString& unit, int code) {
    // STR right-aligns the code in 4 columns, so key("01", 1) is the padded unit followed by three
    // spaces and "1", 19 characters in all.
    return PADR(unit, 15) + STR(Decimal(code), 4);
}

// "unit/code" of the current record, or "EOF".
QString here(WDBTABLE* t) {
    return t->Eof() ? QStringLiteral("EOF")
                    : t->Str("NEGOCIO") + u'/' + QString::number(t->Num("CODIGO").toLongLong());
}

class EngineBehaviour : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        KOVARIO_SKIP_WITHOUT_PG(GetParam());
        inst_ = openTestInstallation(GetParam());
        // The tables must exist before any TableRef opens CLIENTES by name.
        Installation::createTables(session(), testCatalogue());
    }
    DataSession& session() { return inst_->session(); }

    // Units "01" and "011" share a prefix; "0Ñ" sorts after "0Z" byte-wise;
    // code 50 of "01" is deleted.
    void fillPrefixFixture() {
        // Records are appended as codes 100, 1, 50, 10, so record order differs from index order,
        // and the seeks and scopes below can only pass if they follow CLIENTE1.
        TableRef t(nullptr, "CLIENTES");
        for (int code : {100, 1, 50, 10}) addClient(t.get(), "01", code);
        addClient(t.get(), "011", 1);
        addClient(t.get(), "0Ñ", 5);
        addClient(t.get(), "0Z", 7);
        // Seek needs the CLIENTE1 order to take a key value.
        t->SetOrder("CLIENTE1");
        ASSERT_TRUE(t->Seek(key("01", 50)));
        // The record must be locked before Delete and released afterwards.
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }

    // Owns the installation for one test; it is destroyed when the fixture ends.
    std::unique_ptr<TestInstallation> inst_;
};

TEST_P(EngineBehaviour, SeekExactSoftAndFound) {
    fillPrefixFixture();
    TableRef t(nullptr, "CLIENTES", "CLIENTE1");
    struct Case {
        QString key;
        bool soft;
        bool found;
        QString at;
    } cases[] = {
        {key("01", 1), false, true, "01/1"},
        {PADR("01", 15) + "  1", false, true, "01/10"},  // a shorter value matches a longer key
        {key("01", 50), false, false, "EOF"},            // deleted: invisible
        {key("01", 50), true, false, "01/100"},          // soft: the next key
        {"01", false, true, "01/1"},
        {PADR("011", 15), false, true, "011/1"},
        {PADR("01", 15) + "9", true, false, "011/1"},
        {"0Z", false, true, "0Z/7"},
        {"0a", true, false, "0Ñ/5"},  // "Ñ" is above every ASCII letter
        {"1", true, false, "EOF"},
    };
    // A failed exact seek must leave the cursor at EOF. A soft seek lands on the next higher key
    // instead: key("01", 50) ends in "  50", which sorts below " 100" at its second character, so
    // it stops on 01/100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + (c.soft ? " (soft)" : ""));
        // Both the return value and the Found flag are checked, because they have to agree.
        EXPECT_EQ(t->Seek(c.key, c.soft), c.found);
        EXPECT_EQ(t->Found(), c.found);
        EXPECT_EQ(here(t.get()), c.at);
    }
}

// A scope bound shorter than the key matches every key it prefixes, and the deleted code 50 must
// be skipped going both ways.
TEST_P(EngineBehaviour, ScopesWalkBothWaysOverDeletedRecordsAndPrefixKeys) {
    fillPrefixFixture();
    TableRef t(nullptr, "CLIENTES", "CLIENTE1");
    struct Case {
        QString top, bottom;
        QStringList walk;
    } cases[] = {
        {key("01", 1), key("01", 1), {"01/1"}},  // never codes 10 or 100
        {PADR("01", 15), PADR("01", 15), {"01/1", "01/10", "01/100"}},
        {key("01", 10), key("011", 1), {"01/10", "01/100", "011/1"}},
        {"0Ñ", "0Ñ", {"0Ñ/5"}},
        {"0Z", "0Ñ", {"0Z/7", "0Ñ/5"}},
        {"02", "02", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.top + u'|' + c.bottom).toStdString());
        // Bounds are inclusive, so key("01", 10) to key("011", 1) also takes in 01/100, which
        // sorts between them.
        t->SetScope(c.top, c.bottom);
        QStringList forward, backward;
        for (t->GoTop(); !t->Eof(); t->Skip()) forward << here(t.get());
        // The backward walk stops at either end marker, and prepend puts its results back into
        // ascending order so that both walks compare against the same list; for the empty "02"
        // scope neither loop adds anything.
        for (t->GoBottom(); !t->Eof() && !t->Bof(); t->Skip(-1)) backward.prepend(here(t.get()));
        EXPECT_EQ(forward, c.walk);
        EXPECT_EQ(backward, c.walk);
    }
}

// Two decimals are kept on write and an exact half rounds outward; -0.004 comes back as "0.00", so
// no negative zero survives storage.
TEST_P(EngineBehaviour, NumbersAreRoundedHalfAwayFromZeroWhenStored) {
    struct Case {
        const char* typed;
        const char* stored;
    } cases[] = {{"2.675", "2.68"},
                 {"1.005", "1.01"},
                 {"-2.675", "-2.68"},
                 {"0.125", "0.13"},
                 {"-0.004", "0.00"},
                 {"999999999.994", "999999999.99"},
                 {"-9999999.995", "-10000000.00"}};
    {
        TableRef t(nullptr, "CLIENTES");
        // NEGOCIO is left empty and codes rise from 1, so reading back in CLIENTE1 order visits
        // the cases in the order they were written.
        int code = 1;
        for (const Case& c : cases) {
            ASSERT_TRUE(ADD_NEW_REC(t.get()));
            t->FieldPut("CODIGO", code++);
            // Every typed string is a valid number, so dereferencing the parse result is fine
            // here.
            t->FieldPut("MONTO", *Decimal::parse(QString::fromLatin1(c.typed)));
            UNLOCK_NEW_REC(t.get());
        }
    }
    // Read back through a second session: the values come from storage.
    auto other = inst_->openAgain();
    TableRef t(nullptr, "CLIENTES", "CLIENTE1");
    t->GoTop();
    for (const Case& c : cases) {
        ASSERT_FALSE(t->Eof());
        // toString(2) formats with two decimals, so the stored value is compared as text.
        EXPECT_EQ(t->Num("MONTO").toString(2), QString::fromLatin1(c.stored)) << c.typed;
        t->Skip();
    }
}

TEST_P(EngineBehaviour, WorkAreasOfOneProcessConflictLikeWorkstations) {
    {
        TableRef t(nullptr, "CLIENTES");
        addClient(t.get(), "01", 1);
        addClient(t.get(), "01", 2);
    }
    StorageEngine& e = session().engine();
    // Two work areas are opened on one engine inside this process; the test expects their locks to
    // collide just as two workstations' would.
    auto a = e.open("BASES", "CLIENTES", OpenMode{});
    auto b = e.open("BASES", "CLIENTES", OpenMode{});
    EXPECT_TRUE(a->tryLockRecord(1));
    EXPECT_FALSE(b->tryLockRecord(1));
    EXPECT_TRUE(b->tryLockRecord(2));
    // A file lock is refused while any other work area holds even one record.
    EXPECT_FALSE(a->tryLockFile()) << "b holds a record";
    b->unlockAll();
    EXPECT_TRUE(a->tryLockFile());
    // Once a holds the file, b cannot lock any record at all.
    EXPECT_FALSE(b->tryLockRecord(2)) << "a holds the file";
    a->unlockAll();
    EXPECT_TRUE(b->tryLockRecord(1));
    // OpenMode{false, false} asks for an exclusive open, which fails while a and b have the table
    // open shared.
    EXPECT_THROW(e.open("BASES", "CLIENTES", OpenMode{false, false}), EngineBusy)
        << "open shared elsewhere";
    // Closing both shared work areas is what lets the exclusive open below succeed.
    a.reset();
    b.reset();
    auto only = e.open("BASES", "CLIENTES", OpenMode{false, false});
    EXPECT_THROW(e.open("BASES", "CLIENTES", OpenMode{}), EngineBusy)
        << "open exclusively elsewhere";
}

TEST_P(EngineBehaviour, LockWaitInsideTransactionRollsBackAndLogsOnce) {
    {
        TableRef t(nullptr, "CLIENTES", "CLIENTE1");
        addClient(t.get(), "01", 1, "Uno");
        addClient(t.get(), "01", 2, "Dos");
    }
    // The holder is a second work area in this same process, and its lock is what the transaction
    // below runs into.
    TableRef holder(nullptr, "CLIENTES", "CLIENTE1");  // another work area holds record 1
    ASSERT_TRUE(holder->Seek(key("01", 1)));
    ASSERT_TRUE(holder->RLock());

    TableRef t(nullptr, "CLIENTES", "CLIENTE1");
    // The alias is captured here because the LOG_ROLL reason text ends with it.
    const QString alias = t->Alias;
    QElapsedTimer clock;
    try {
        // The id 21 passed here is what the TRANS_ID column is checked against later.
        Transaction tx(21);
        ASSERT_TRUE(tx.opened());
        ASSERT_TRUE(t->Seek(key("01", 2)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->FieldPut("NOMBRE", QStringLiteral("Cambiado"));
        UNLOCK_FOR_MODIFY(t.get());
        ASSERT_TRUE(t->Seek(key("01", 1)));
        // The timer starts just before the blocking lock, so elapsed() measures only the wait,
        // which must last at least 5000 ms before the abort.
        clock.start();
        // This call is expected to throw TransactionAborted; the FAIL below is reached only if it
        // returns.
        LOCK_FOR_MODIFY(t.get());
        FAIL() << "the wait should have aborted the transaction";
    } catch (const TransactionAborted&) {
    }
    EXPECT_GE(clock.elapsed(), 5000);
    // After the abort, the transaction counter is back to 0 and the engine is no longer in a
    // transaction.
    EXPECT_EQ(session().XADSTRANS, 0);
    EXPECT_FALSE(session().engine().inTransaction());
    // The change to record 2 made inside the transaction was rolled back.
    ASSERT_TRUE(t->Seek(key("01", 2)));
    EXPECT_EQ(t->Str("NOMBRE"), "Dos");
    // The rollback leaves the other work area's lock alone.
    EXPECT_TRUE(holder->HoldsLock());

    // The abort wrote exactly one LOG_ROLL row, naming the table alias and record 1.
    TableRef log(nullptr, "LOG_ROLL");
    ASSERT_FALSE(log->Eof());
    EXPECT_EQ(log->Str("MOTIVO"),
              QStringLiteral("El dato se encuentra bloqueado: %1/1").arg(alias));
    EXPECT_EQ(log->Num("TRANS_ID"), Decimal(21));
    log->Skip();
    EXPECT_TRUE(log->Eof()) << "one LOG_ROLL row";
}

// A second process holds a record; killed with SIGKILL, its lock goes with it.
TEST_P(EngineBehaviour, KilledHolderFreesItsLocks) {
    {
        TableRef t(nullptr, "CLIENTES");
        addClient(t.get(), "01", 1);
    }
    // The pipe lets the child report whether it took the lock, and the parent blocks on it until
    // the child answers.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const QString home = inst_->home();
    // An empty conninfo is what makes the child build a SqliteEngine instead of a PgEngine.
    const QString conninfo = inst_->database() ? inst_->database()->conninfo() : QString();
    // The child builds its own engine from home or conninfo, so it holds the lock through its own
    // connection.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child never touches the parent's connections and never returns.
        char ok = '0';
        try {
            std::unique_ptr<StorageEngine> e;
            if (conninfo.isEmpty())
                e = std::make_unique<SqliteEngine>(home);
            else
                e = std::make_unique<PgEngine>(conninfo);
            auto t = e->open("BASES", "CLIENTES", OpenMode{});
            // ok becomes '1' only if the lock was taken; the child then sleeps in pause() until
            // SIGKILL ends it.
            if (t->tryLockRecord(1)) ok = '1';
            (void)!write(ready[1], &ok, 1);
            for (;;) pause();
        } catch (...) {
        }
        (void)!write(ready[1], &ok, 1);
        // _exit leaves the child without running exit handlers or the test framework's teardown.
        _exit(1);
    }
    // With its own write end closed, the parent's read returns 0 rather than blocking if the child
    // dies without writing.
    close(ready[1]);
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    ASSERT_EQ(ok, '1');
    auto t = session().engine().open("BASES", "CLIENTES", OpenMode{});
    // The parent is refused while the child is alive, which proves the lock really sat in the
    // other process.
    EXPECT_FALSE(t->tryLockRecord(1));
    kill(child, SIGKILL);
    // The child is reaped before polling, so it is gone by the time the lock is tried again.
    waitpid(child, nullptr, 0);
    bool freed = false;
    // The lock is polled up to 100 times at 50 ms intervals, about 5 seconds in all, while the
    // release takes effect.
    for (int i = 0; i < 100 && !freed; ++i) {
        freed = t->tryLockRecord(1);
        if (!freed) usleep(50'000);
    }
    EXPECT_TRUE(freed);
}

TEST_P(EngineBehaviour, LocationsKeepTheirOwnStructures) {
    TableDef sub("CLIENTES");
    sub.addField({"NEGOCIO", FieldType::Char, 15, 0});
    sub.addField({"EXTRA", FieldType::Numeric, 6, 2});
    sub.addTag("SUB1", "NEGOCIO");
    session().engine().createTable("BASES/SB1", sub);
    // Asking for "clientes" in lower case still finds the table created as CLIENTES.
    EXPECT_EQ(session().engine().structure("BASES/SB1", "clientes")->serialize(), sub.serialize());
    EXPECT_EQ(session().engine().structure("BASES", "CLIENTES")->serialize(),
              testCatalogue().find("CLIENTES")->serialize());
    EXPECT_EQ(session().engine().tables("BASES/SB1"), QStringList{"CLIENTES"});
    // BASES keeps its own table list, separate from that of its BASES/SB1 location.
    EXPECT_EQ(session().engine().tables("BASES"), (QStringList{"CLIENTES", "LOG_ROLL"}));

    // With the access directory set to "sb1", an unqualified CLIENTES opens the BASES/SB1 version,
    // which is the only one with EXTRA.
    session().XDBACCESS_DIR = "sb1";
    TableRef t(nullptr, "CLIENTES");
    EXPECT_TRUE(t->HasField("EXTRA"));

    // Working copies of a template stay private files on either engine.
    TableDef templ("TMP_PAG");
    templ.setTemplate(true);
    templ.addField({"MONTO", FieldType::Numeric, 10, 2});
    session().engine().createTable("PROFILE", templ);
    // Opening the template by its file name gives a working copy on the SQLite RDD even when the
    // session runs on the server engine; the copy exists on disk and is not a table in BASES under
    // its base name.
    TableRef copy(nullptr, "TMP_PAG.DBF");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->RDD, "SQLITE");
    EXPECT_TRUE(QFile::exists(copy->location()));
    EXPECT_FALSE(session().engine().tableExists("BASES", copy->Name.section(u'.', 0, 0)));
    session().engine().dropTable("BASES/SB1", "CLIENTES");
    EXPECT_FALSE(session().engine().tableExists("BASES/SB1", "CLIENTES"));
}

// The engine name becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Engines, EngineBehaviour, testing::ValuesIn(kEngines),
                         [](const auto& info) { return info.param; });

// ---------------------------------------------------------------- server only

class PgEngineTest : public testing::Test {
  protected:
    void SetUp() override { KOVARIO_SKIP_WITHOUT_PG("postgresql"); }
};

TEST_F(PgEngineTest, StartTransactionFollowsAdsDefSwitches) {
    // id21On has '1' only as its 21st character; id21Off is all '0'.
    const QString id21On = QString(20, u'0') + u'1';
    const QString id21Off = QString(21, u'0');
    struct Case {
        QString line2, line4, line26;
        int style, id;
        bool opens;
        int tipo;
    } cases[] = {
        {"", "", id21Off, 2, 21, false, 0}, {"", "", id21On, 2, 21, true, 2},
        {"", "", id21On, 2, 22, false, 0},  {"", "", id21On, 2, 0, false, 0},
        {"1", "", "", 1, 0, true, 1},       {"1", "1", "", 1, 0, true, 2},
        {"0", "", "", 2, 5, false, 0},
    };
    auto inst = openTestInstallation("postgresql", {"", "", ""});
    DataSession& s = inst->session();
    Installation::createTables(s, testCatalogue());
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("line2=%1 line4=%2 style=%3 id=%4")
                         .arg(c.line2, c.line4)
                         .arg(c.style)
                         .arg(c.id)
                         .toStdString());
        // Parameters and flags are reset for each case so that one case's switches cannot carry
        // over into the next.
        s.XADSPARAMS = {};
        s.XADS_TS = QString(100, u'0');
        // The array index is the ADS.DEF entry number; every entry other than 2, 4 and 26 stays
        // empty.
        std::array<QString, 28> lines;
        lines[2] = c.line2;
        lines[4] = c.line4;
        lines[26] = c.line26;
        s.applyAdsDef(lines);
        EXPECT_EQ(START_TRANSACTION(c.style, c.id), c.opens);
        EXPECT_EQ(s.engine().inTransaction(), c.opens);
        // The counter is 1 exactly when a transaction was opened.
        EXPECT_EQ(s.XADSTRANS, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(s.XTRANS_TIPO, c.tipo);
        }
        // Without a transaction each write is final at once and END does nothing.
        {
            TableRef t(nullptr, "CLIENTES");
            addClient(t.get(), "01", 1);
        }
        // This either commits the open transaction or does nothing, and either way no transaction
        // remains afterwards.
        END_TRANSACTION();
        EXPECT_FALSE(s.engine().inTransaction());
    }
}

TEST_F(PgEngineTest, DateAndTimeComeFromTheServerUnlessLocalIsChosen) {
    auto inst = openTestInstallation("postgresql");
    DataSession& s = inst->session();
    // The session clock is pinned to an instant far from now, so any reading that matches it must
    // have come from the local clock.
    s.clock = [] { return QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)); };
    EXPECT_EQ(XDATE(), QDate::currentDate());  // the test server runs on this machine
    EXPECT_NE(XTIME(), "23:59:58");
    EXPECT_TRUE(QTime::fromString(XTIME(), "HH:mm:ss").isValid());
    // Once local time is chosen, both XDATE and XTIME follow the session clock.
    s.XFEC_HORA_LOCAL = 1;
    EXPECT_EQ(XDATE(), QDate(1999, 12, 31));
    EXPECT_EQ(XTIME(), "23:59:58");
}

// Walking 10^4 records costs a bounded number of round trips, in both directions.
TEST_F(PgEngineTest, SkipReadsAheadInBatches) {
    constexpr int kRecords = 10'000;
    auto inst = openTestInstallation("postgresql");
    DataSession& s = inst->session();
    Installation::createTables(s, testCatalogue());
    TableRef t(nullptr, "CLIENTES", "CLIENTE2");
    {
        Transaction tx;
        // Codes repeat for the last 1000 records, but the names count down with zero padding, from
        // "N010000" at i = 0 to "N000001" at i = 9999, so CLIENTE2 order is the reverse of
        // insertion order.
        for (int i = 0; i < kRecords; ++i)
            addClient(t.get(), "01", i % 9000,
                      QStringLiteral("N%1").arg(kRecords - i, 6, 10, QChar(u'0')));
        tx.commit();
    }
    // dynamic_cast to a reference throws std::bad_cast if this session is not on a PgEngine.
    auto& pg = dynamic_cast<PgEngine&>(s.engine());
    const long long before = pg.roundTrips();
    int n = 0;
    for (t->GoTop(); !t->Eof(); t->Skip()) ++n;
    const long long forward = pg.roundTrips() - before;
    int back = 0;
    // The backward loop stops only at Bof, so Skip(-1) from the first record must set Bof.
    for (t->GoBottom(); !t->Bof(); t->Skip(-1)) ++back;
    const long long backward = pg.roundTrips() - before - forward;
    EXPECT_EQ(n, kRecords);
    EXPECT_EQ(back, kRecords);
    // RecordProperty stores the counts in the test report.
    RecordProperty("round_trips_forward", int(forward));
    RecordProperty("round_trips_backward", int(backward));
    // At most 40 round trips for 10000 records means at least 250 records per round trip on
    // average.
    EXPECT_LE(forward, 40);
    EXPECT_LE(backward, 40);
}

// kovario-admin init --server, dump and load, through the library functions.
TEST_F(PgEngineTest, ServerInstallationIsCreatedDumpedAndLoaded) {
    // PgTestDatabase provides the server database, and the QTemporaryDir holds the installation
    // home.
    PgTestDatabase db;
    QTemporaryDir dir;
    const QString home = dir.filePath("inst");
    installServerEngine();
    // Writes ADS.DEF into home; entry 1 then holds the conninfo and entry 2 holds "1", as read
    // back below.
    writeServerAdsDef(home, db.conninfo());
    const auto lines = Installation::readAdsDef(home);
    EXPECT_EQ(lines[1], db.conninfo());
    EXPECT_EQ(lines[2], "1");
    // Writing a different conninfo into the same home throws DataError.
    EXPECT_THROW(writeServerAdsDef(home, "host=elsewhere"), DataError);
    {
        // Scoped so this session is closed before the second one opens.
        auto s = Installation::open(home);
        EXPECT_EQ(s->engine().rdd(), PgEngine::kRdd);
        // After initialisation, the session uses transactions at all times and the USUARIOS table
        // exists.
        initInstallation(*s, FirstUnit{}, "clave1");
        EXPECT_TRUE(s->alwaysTransactions());
        EXPECT_TRUE(IS_FILE("USUARIOS"));
        QBuffer csv;
        // The header plus two rows; the quoted field keeps its comma as a single value, so loadCsv
        // reports 2.
        csv.setData("CODIGO,DESCRIP\n02,Segunda\n03,\"Tercera, S.A.\"\n");
        csv.open(QIODevice::ReadOnly);
        EXPECT_EQ(loadCsv("NEGOCIOS", csv), 2);
    }
    auto s = Installation::open(home);  // another workstation reads what was written
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    dumpCsv("NEGOCIOS", "NEGOCIOS", out);
    const QString text = QString::fromUtf8(out.data());
    // The dump contains unit 01, created by initInstallation, and row 03, quoted again because of
    // its comma.
    EXPECT_TRUE(text.contains("\n01,Empresa Principal")) << text.toStdString();
    EXPECT_TRUE(text.contains("\n03,\"Tercera, S.A.\"")) << text.toStdString();
}

}  // namespace
