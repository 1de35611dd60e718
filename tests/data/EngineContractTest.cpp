// The table layer's contract, run unchanged on every engine.

#include "Csv.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"
#include "UniqueKeys.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// CODES1 orders by NEGOCIO (15 characters) followed by CODIGO right-aligned in 4. CUENTAS_ checks
// the eight-character name cut. UNIQ carries the one unique tag.
Catalogue contractCatalogue() {
    Catalogue cat;
    declareDataTables(cat);
    cat.table("CODES", "test")
        .c("NEGOCIO", 15).n("CODIGO", 4).c("NOMBRE", 20).n("MONTO", 8, 2).d("FECHA").l("ACTIVO")
        .tag("CODES1", "NEGOCIO+STR(CODIGO,4)")
        .tag("CODES2", "NEGOCIO+UPPER(NOMBRE)");
    cat.table("CUENTAS_", "test").c("CODIGO", 10).tag("CUENTAS_", "CODIGO");
    cat.table("ENC_RCI", "test").c("NEGOCIO", 15).c("CODIGO", 15).tag("ENC_RCI", "NEGOCIO+CODIGO");
    cat.table("UNIQ", "test").c("NEGOCIO", 15).c("CODIGO", 4).c("NOMBRE", 20).unique("UNIQ1", "NEGOCIO+CODIGO");
    return cat;
}

// Every test gets a fresh installation of its engine, created from contractCatalogue; TearDown
// drops it before the next run.
class EngineContract : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(contractCatalogue());
    }
    void TearDown() override { inst.reset(); }

    // Appends a CODES record and returns its record number.
    long long add(WDBTABLE* t, const QString& unit, int code, const QString& name = QString()) {
        EXPECT_TRUE(ADD_NEW_REC(t));
        t->FieldPut("NEGOCIO", unit);
        t->FieldPut("CODIGO", code);
        t->FieldPut("NOMBRE", name.isEmpty() ? QStringLiteral("N%1").arg(code) : name);
        const long long r = t->RecNo();
        UNLOCK_NEW_REC(t);
        return r;
    }

    // Walks the table from GoTop in its current order and scope, so deleted or out-of-scope
    // records never show up in the codes.
    std::vector<int> walk(WDBTABLE* t) {
        std::vector<int> codes;
        for (t->GoTop(); !t->Eof(); t->Skip()) codes.push_back(int(t->Num("CODIGO").toLongLong()));
        return codes;
    }

    // Builds the CODES1 key: for example key("A", 1) is "A" plus 14 blanks plus "   1". This is
    // why code 1 and code 10 have different keys.
    static QString key(const QString& unit, int code) { return PADR(unit, 15) + STR(Decimal(code), 4); }

    std::unique_ptr<TestInstallation> inst;
};

TEST_P(EngineContract, NamesAreCutToEightCharactersAndAliasesNumbered) {
    TableRef a(nullptr, "CUENTAS_LARGAS");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name, "CUENTAS_");
    TableRef b(nullptr, "codes", "codes1");
    // The alias is CODES00 followed by the work area number in three digits. Two open tables never
    // share an area.
    EXPECT_EQ(b->Alias, QStringLiteral("CODES00%1").arg(b->Area, 3, 10, QChar(u'0')));
    EXPECT_NE(a->Area, b->Area);
    EXPECT_EQ(b->OrdName(), "CODES1");
    // An unknown tag name is an error, not a silent natural order.
    EXPECT_THROW(b->SetOrder("NOPE"), DataError);
}

TEST_P(EngineContract, SeekExactSoftAndPrefixLoops) {
    TableRef t(nullptr, "CODES", "CODES1");
    for (int c : {100, 1, 10, 2, 3}) add(t.get(), "A", c);
    add(t.get(), "B", 1);

    EXPECT_TRUE(t->Seek(key("A", 2)));
    EXPECT_EQ(t->Num("CODIGO"), Decimal(2));
    EXPECT_TRUE(t->Found());

    // A loop over unit + STR(1,4) takes code 1 only, never 10 or 100.
    std::vector<int> taken;
    const QString prefix = key("A", 1);
    // The loop stops at the first key that no longer begins with the prefix. "   1" is not a
    // prefix of "  10", so only code 1 is taken.
    for (t->Seek(prefix); !t->Eof() && t->CurrentKey().startsWith(prefix); t->Skip())
        taken.push_back(int(t->Num("CODIGO").toLongLong()));
    EXPECT_EQ(taken, std::vector<int>{1});

    // A shorter value matches every key that begins with it.
    EXPECT_TRUE(t->Seek(PADR("A", 15)));
    EXPECT_EQ(t->Num("CODIGO"), Decimal(1));

    // A failed hard seek leaves the table at Eof. A soft seek also returns false but stops on the
    // next key, here A 10, or at Eof when no key follows.
    EXPECT_FALSE(t->Seek(key("A", 5)));
    EXPECT_TRUE(t->Eof());
    EXPECT_FALSE(t->Seek(key("A", 5), true));  // soft: the next key
    EXPECT_FALSE(t->Eof());
    EXPECT_EQ(t->Num("CODIGO"), Decimal(10));
    EXPECT_FALSE(t->Seek(key("C", 1), true));
    EXPECT_TRUE(t->Eof());
}

TEST_P(EngineContract, DeletedRecordsAreInvisibleEverywhere) {
    TableRef t(nullptr, "CODES", "CODES1");
    long long two = 0;
    for (int c : {1, 2, 3, 4}) {
        const long long r = add(t.get(), "A", c);
        if (c == 2) two = r;
    }
    t->GoTo(two);
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    t->Delete();
    UNLOCK_FOR_MODIFY(t.get());
    EXPECT_EQ(walk(t.get()), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(t->Seek(key("A", 2)));
    t->GoTo(two);
    EXPECT_TRUE(t->Eof());
    t->Seek(key("A", 3));
    // One step back from code 3 passes over the deleted code 2 and lands on code 1.
    t->Skip(-1);
    EXPECT_EQ(t->Num("CODIGO"), Decimal(1));
    t->SetOrder("");
    EXPECT_EQ(walk(t.get()), (std::vector<int>{1, 3, 4}));
    // RecCount still counts the deleted record, which walks and seeks skip.
    EXPECT_EQ(t->RecCount(), 4);  // still there until the file is optimised
}

TEST_P(EngineContract, ScopesBoundEveryMovement) {
    TableRef t(nullptr, "CODES", "CODES1");
    for (int c : {3, 1, 2}) add(t.get(), "A", c);
    for (int c : {1, 2}) add(t.get(), "B", c);
    // "AB" padded to 15 is a different unit from "A" padded to 15, so it falls inside neither A's
    // scope nor B's.
    add(t.get(), "AB", 9);  // begins with "A" but is another unit once padded

    t->SetScope(PADR("B", 15));
    EXPECT_EQ(walk(t.get()), (std::vector<int>{1, 2}));
    t->GoBottom();
    EXPECT_EQ(t->Num("CODIGO"), Decimal(2));
    t->Skip();
    EXPECT_TRUE(t->Eof());
    t->GoTop();
    // Stepping back from the first record in scope raises Bof but stays on that record.
    t->Skip(-1);
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->Num("CODIGO"), Decimal(1));
    EXPECT_FALSE(t->Seek(key("A", 1)));  // outside the scope

    // Both bounds are inclusive: the scope from A 2 to A 3 takes codes 2 and 3.
    t->SetScope(key("A", 2), key("A", 3));
    EXPECT_EQ(walk(t.get()), (std::vector<int>{2, 3}));
    t->ClearScope();
    EXPECT_EQ(walk(t.get()).size(), 6u);

    // A scope that matches nothing leaves the table at both Eof and Bof.
    t->SetScope(PADR("C", 15));
    t->GoTop();
    EXPECT_TRUE(t->Eof());
    EXPECT_TRUE(t->Bof());
}

TEST_P(EngineContract, WalksBothWaysAcrossBatches) {
    TableRef t(nullptr, "CODES", "CODES1");
    {
        Transaction tx;
        // The codes are added in descending order inside one transaction, so only the tag puts
        // them in order.
        for (int c = 1000; c >= 1; --c) add(t.get(), "A", c);
        tx.commit();
    }
    std::vector<int> forward = walk(t.get());
    ASSERT_EQ(forward.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(forward.begin(), forward.end()));
    int n = 0, last = 1001;
    for (t->GoBottom(); !t->Bof(); t->Skip(-1)) {
        EXPECT_LT(t->Num("CODIGO").toLongLong(), last);
        last = int(t->Num("CODIGO").toLongLong());
        ++n;
    }
    EXPECT_EQ(n, 1000);  // Bof is raised by the step that would leave the first record
    EXPECT_EQ(last, 1);
    t->GoTop();
    // From code 1, Skip(500) lands on 501 and Skip(-250) back on 251.
    t->Skip(500);
    EXPECT_EQ(t->Num("CODIGO"), Decimal(501));
    t->Skip(-250);
    EXPECT_EQ(t->Num("CODIGO"), Decimal(251));
}

// A walk reads rows in batches and decodes only the fields it asks for; a
// change to such a row stores every field, the unread ones as they were.
TEST_P(EngineContract, AChangeToARowReadInABatchKeepsTheFieldsNotRead) {
    {
        TableRef t(nullptr, "CODES", "CODES1");
        Transaction tx;
        for (int c = 1; c <= 40; ++c) {
            ASSERT_TRUE(ADD_NEW_REC(t.get()));
            t->FieldPut("NEGOCIO", "A");
            t->FieldPut("CODIGO", c);
            t->FieldPut("NOMBRE", QStringLiteral("Nº%1 ñandú").arg(c));
            t->FieldPut("MONTO", Decimal::fromScaled(c * 101, 2));
            t->FieldPut("FECHA", QDate(2026, 1, 1).addDays(c));
            t->FieldPut("ACTIVO", c % 2 == 0);
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    // Opened exclusively, so the walk below writes with FieldPut without taking record locks.
    UseOptions exclusive;
    exclusive.shared = false;
    TableRef t(nullptr, "CODES", "CODES1", exclusive);
    for (t->GoTop(); !t->Eof(); t->Skip())
        if (t->Num("CODIGO").toLongLong() % 3 == 0)
            t->FieldPut("MONTO", t->Num("MONTO") * Decimal(2));
    // The loop ends at Eof. One step back goes to code 40 across the last batch, and its name must
    // be intact.
    t->Skip(-1);  // back across a batch from the end
    EXPECT_EQ(t->Str("NOMBRE"), "Nº40 ñandú");
    int n = 0;
    for (t->GoTop(); !t->Eof(); t->Skip(), ++n) {
        const int c = int(t->Num("CODIGO").toLongLong());
        EXPECT_EQ(t->Str("NOMBRE"), QStringLiteral("Nº%1 ñandú").arg(c));
        EXPECT_EQ(t->Num("MONTO"), Decimal::fromScaled(c * 101 * (c % 3 == 0 ? 2 : 1), 2)) << c;
        EXPECT_EQ(t->Date("FECHA"), QDate(2026, 1, 1).addDays(c));
        EXPECT_EQ(t->Log("ACTIVO"), c % 2 == 0);
        EXPECT_EQ(t->CurrentKey(), key("A", c));
    }
    EXPECT_EQ(n, 40);
}

TEST_P(EngineContract, WritesRereadAfterChangesOfOtherAreas) {
    TableRef a(nullptr, "CODES", "CODES1");
    TableRef b(nullptr, "CODES", "CODES1");
    for (int c : {1, 2, 3}) add(a.get(), "A", c);
    b->GoTop();
    a->Seek(key("A", 1));
    ASSERT_TRUE(LOCK_FOR_MODIFY(a.get()));
    // a changes code 1 to 9, and b's walk shows the record at its new place at the end of the tag.
    a->FieldPut("CODIGO", 9);  // moves to the end of the tag
    UNLOCK_FOR_MODIFY(a.get());
    EXPECT_EQ(walk(b.get()), (std::vector<int>{2, 3, 9}));
    // Skipping from a record whose key changed continues from its new place.
    a->Seek(key("A", 2));
    ASSERT_TRUE(LOCK_FOR_MODIFY(a.get()));
    a->FieldPut("CODIGO", 10);
    UNLOCK_FOR_MODIFY(a.get());
    // The record just changed to code 10 is the last key, so skipping from it reaches Eof.
    a->Skip();
    EXPECT_TRUE(a->Eof());
    // A lock reads the record again: b sees a's change.
    b->Seek(key("A", 3));
    a->Seek(key("A", 3));
    ASSERT_TRUE(LOCK_FOR_MODIFY(a.get()));
    a->FieldPut("NOMBRE", "CAMBIADO");
    UNLOCK_FOR_MODIFY(a.get());
    // b still holds the row as it read it; only its own lock reads the record again.
    EXPECT_EQ(b->Str("NOMBRE"), "N3");  // its buffer is older
    ASSERT_TRUE(LOCK_FOR_MODIFY(b.get()));
    EXPECT_EQ(b->Str("NOMBRE"), "CAMBIADO");
    UNLOCK_FOR_MODIFY(b.get());
}

TEST_P(EngineContract, FieldValuesAreCheckedAndRounded) {
    TableRef t(nullptr, "CODES", "CODES1");
    ASSERT_TRUE(ADD_NEW_REC(t.get()));
    struct Case { const char* in; const char* stored; };
    // MONTO is 8 wide with 2 decimals. Values round half away from zero, so -0.005 is stored as
    // -0.01. 99999.995 rounds to 100000.00, which needs 9 characters, and is refused.
    for (const Case& c : {Case{"2.675", "2.68"}, Case{"1.005", "1.01"}, Case{"-0.005", "-0.01"}, Case{"99999.99", "99999.99"}}) {
        t->FieldPut("MONTO", *Decimal::parse(QString::fromLatin1(c.in)));
        EXPECT_EQ(t->Num("MONTO").toString(2), QString::fromLatin1(c.stored)) << c.in;
    }
    EXPECT_THROW(t->FieldPut("MONTO", *Decimal::parse(u"100000.00")), DataError);
    EXPECT_THROW(t->FieldPut("MONTO", *Decimal::parse(u"99999.995")), DataError);  // rounds past the width
    EXPECT_THROW(t->FieldPut("NEGOCIO", QString(16, u'X')), DataError);
    EXPECT_THROW(t->FieldPut("NOMBRE", Value(5)), DataError);
    EXPECT_THROW(t->FieldPut("NOPE", Value(5)), DataError);
    // The width is counted in characters, not in encoded bytes, so these 15 characters fill the
    // 15-character field.
    t->FieldPut("NEGOCIO", QStringLiteral("ÑÁÉÍÓÚñáéíóúüÜ€"));  // 15 characters fit 15
    t->FieldPut("NOMBRE", QStringLiteral("Muñoz    "));  // trailing blanks do not count
    t->FieldPut("FECHA", QDate(2026, 2, 28));
    t->FieldPut("ACTIVO", true);
    const long long r = t->RecNo();
    UNLOCK_NEW_REC(t.get());
    t->GoTop();
    t->GoTo(r);
    EXPECT_EQ(t->Str("NEGOCIO"), QStringLiteral("ÑÁÉÍÓÚñáéíóúüÜ€"));
    // Char fields come back padded with blanks to their full width.
    EXPECT_EQ(t->FieldGet("NOMBRE").toText(), QStringLiteral("Muñoz").leftJustified(20, u' '));
    EXPECT_EQ(t->Num("MONTO").toString(2), "99999.99");
    EXPECT_EQ(t->Date("FECHA"), QDate(2026, 2, 28));
    EXPECT_TRUE(t->Log("ACTIVO"));
    // Writing needs the record's lock.
    EXPECT_THROW(t->FieldPut("NOMBRE", "X"), DataError);
}

TEST_P(EngineContract, SubDatabaseIsResolvedTableByTable) {
    TableDef rci("ENC_RCI");
    rci.addField({"NEGOCIO", FieldType::Char, 15, 0});
    rci.addField({"CODIGO", FieldType::Char, 15, 0});
    rci.addTag("ENC_RCI", "NEGOCIO+CODIGO");
    // Only ENC_RCI exists in BASES/SB1. With XDBACCESS_DIR set to SB1, ENC_RCI opens there and
    // CODES stays in BASES.
    inst->createIn("BASES/SB1", rci);
    inst->session().XDBACCESS_DIR = "SB1";
    TableRef own(nullptr, "ENC_RCI");
    TableRef common(nullptr, "CODES");
    EXPECT_EQ(own->location(), "BASES/SB1");
    EXPECT_EQ(common->location(), "BASES");
    add(common.get(), "A", 1);
    ASSERT_TRUE(ADD_NEW_REC(own.get()));
    own->FieldPut("CODIGO", "SUB");
    UNLOCK_NEW_REC(own.get());
    // With the sub-database cleared, ENC_RCI opens in BASES. There it is empty, because the SUB
    // record went to SB1.
    inst->session().XDBACCESS_DIR.clear();
    TableRef main(nullptr, "ENC_RCI");
    EXPECT_EQ(main->location(), "BASES");
    EXPECT_TRUE(main->Eof());
}

TEST_P(EngineContract, RollbackLeavesNothingButItsLog) {
    TableRef t(nullptr, "CODES", "CODES1");
    add(t.get(), "A", 1);
    inst->session().XUSER_ABREVIA = "QA";
    {
        // The transaction ends without commit. Its append and change are undone, and one LOG_ROLL
        // row records the reason from XADS_T_ERR, the transaction id 21 and the user QA.
        Transaction tx(21);
        ASSERT_TRUE(tx.opened());
        add(t.get(), "A", 2);
        t->Seek(key("A", 1));
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->FieldPut("NOMBRE", "CAMBIO");
        UNLOCK_FOR_MODIFY(t.get());
        inst->session().XADS_T_ERR = "Prueba de reversión";
    }  // no commit: rolled back
    EXPECT_EQ(walk(t.get()), std::vector<int>{1});
    t->GoTop();
    EXPECT_EQ(t->Str("NOMBRE"), "N1");
    TableRef log(nullptr, "LOG_ROLL");
    ASSERT_FALSE(log->Eof());
    EXPECT_EQ(log->Str("MOTIVO"), "Prueba de reversión");
    EXPECT_EQ(log->Num("TRANS_ID"), Decimal(21));
    EXPECT_EQ(log->Str("USUARIO"), "QA");
    log->Skip();
    EXPECT_TRUE(log->Eof());

    {
        Transaction tx(2);
        add(t.get(), "A", 3);
        tx.commit();
    }
    EXPECT_EQ(walk(t.get()), (std::vector<int>{1, 3}));
}

TEST_P(EngineContract, AReadSnapshotSeesOneStateAndLeavesWritesAsTheyWere) {
    TableRef t(nullptr, "CODES", "CODES1");
    add(t.get(), "A", 1);
    // Reads the codes of unit A through a set read of the CODIGO field only; returning true keeps
    // the read going.
    auto seen = [] {
        std::vector<int> codes;
        SetRead("CODES", "CODES1")
            .scope(PADR("A", 15))
            .fields({"CODIGO"})
            .forEach([&](const SetRow& r) {
                codes.push_back(int(r.Num(0).toLongLong()));
                return true;
            });
        return codes;
    };
    // Another workstation adds a code and commits.
    auto another = [this](int code) {
        auto other = inst->openAgain();
        TableRef o(nullptr, "CODES");
        add(o.get(), "A", code);
    };
    {
        ReadSnapshot snapshot;
        EXPECT_EQ(seen(), std::vector<int>{1});
        another(2);
        // Neither a set read nor a walk of a table opened now sees it.
        EXPECT_EQ(seen(), std::vector<int>{1});
        TableRef w(nullptr, "CODES", "CODES1");
        EXPECT_EQ(walk(w.get()), std::vector<int>{1});
        // A write transaction inside runs as before, and the reads after it
        // see a new state: its own write and the other workstation's.
        {
            Transaction tx(0, 2, true);
            add(t.get(), "A", 3);
            tx.commit();
        }
        // The committed transaction inside the snapshot starts a new state, so the read sees code
        // 2 from the other session as well as code 3.
        EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3}));
        {
            Transaction tx(0, 2, true);
            add(t.get(), "A", 4);
        }  // rolled back
        // A write outside a transaction is stored at once, as always; the
        // next read begins the next state.
        add(t.get(), "A", 5);
        // The rolled-back 4 is absent. The read after the direct write of 5 began a new state, so
        // code 6 added later stays unseen until a session opened again reads it.
        EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3, 5}));
        another(6);
        EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3, 5}));
        {
            auto other = inst->openAgain();
            EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3, 5, 6}));
        }
    }
    EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3, 5, 6}));
    // Inside a write transaction it joins it: its own writes are seen, and
    // its end neither commits nor undoes them.
    for (const bool commit : {true, false}) {
        Transaction tx(0, 2, true);
        add(t.get(), "A", commit ? 7 : 8);
        {
            ReadSnapshot snapshot;
            EXPECT_EQ(seen().back(), commit ? 7 : 8);
        }
        if (commit) tx.commit();
    }
    EXPECT_EQ(seen(), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_FALSE(inst->session().engine().inTransaction());
}

TEST_P(EngineContract, LocksLastUntilTheTransactionEnds) {
    TableRef a(nullptr, "CODES", "CODES1");
    TableRef b(nullptr, "CODES", "CODES1");
    add(a.get(), "A", 1);
    b->GoTop();
    // Locks taken inside the transaction stay held after UNLOCK_FOR_MODIFY, and even after a's
    // table is closed, until the commit.
    Transaction tx(2, 1);
    a->GoTop();
    ASSERT_TRUE(LOCK_FOR_MODIFY(a.get()));
    a->FieldPut("NOMBRE", "EN TX");
    UNLOCK_FOR_MODIFY(a.get());
    EXPECT_FALSE(b->RLock());  // still held by the transaction
    KILLTABLA(a.get());        // closing the table does not free it either
    a.release();
    EXPECT_FALSE(b->RLock());
    tx.commit();
    EXPECT_TRUE(b->RLock());
    EXPECT_EQ(b->Str("NOMBRE"), "EN TX");
    b->Unlock();
}

TEST_P(EngineContract, AWaitInsideATransactionAbortsIt) {
    DataSession& s = inst->session();
    // The lock wait gives up after alertAfterMs. Inside a transaction that wait throws
    // TransactionAborted naming the alias instead of showing an alert.
    s.alertAfterMs = 300;  // the production wait is 5000 ms; the rule is the same
    TableRef holder(nullptr, "CODES", "CODES1");
    TableRef t(nullptr, "CODES", "CODES1");
    add(holder.get(), "A", 1);
    holder->GoTop();
    ASSERT_TRUE(holder->RLock());
    t->GoTop();
    bool aborted = false;
    try {
        Transaction tx(33);
        add(t.get(), "A", 2);
        t->Seek(key("A", 1));
        LOCK_FOR_MODIFY(t.get());
        tx.commit();
    } catch (const TransactionAborted& e) {
        aborted = true;
        EXPECT_TRUE(e.message().startsWith("El dato se encuentra bloqueado: " + t->Alias)) << e.message().toStdString();
    }
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(inst->ui().alerts.empty());  // no message inside a transaction
    // The abort rolled back the append of code 2. It logged the lock message under id 33 and left
    // no transaction open.
    EXPECT_EQ(walk(t.get()), std::vector<int>{1});
    TableRef log(nullptr, "LOG_ROLL");
    EXPECT_TRUE(log->Str("MOTIVO").startsWith("El dato se encuentra bloqueado: "));
    EXPECT_EQ(log->Num("TRANS_ID"), Decimal(33));
    EXPECT_EQ(s.XADSTRANS, 0);
}

TEST_P(EngineContract, ACancelledWaitFailsCleanly) {
    DataSession& s = inst->session();
    s.alertAfterMs = 200;
    // The test UI cancels at its second alert, so LOCK_FOR_MODIFY returns false after two alerts
    // and leaves no lock behind.
    inst->ui().cancelAfter = 2;
    TableRef holder(nullptr, "CODES", "CODES1");
    TableRef t(nullptr, "CODES", "CODES1");
    add(holder.get(), "A", 1);
    holder->GoTop();
    ASSERT_TRUE(holder->RLock());
    t->GoTop();
    EXPECT_FALSE(LOCK_FOR_MODIFY(t.get()));
    ASSERT_EQ(inst->ui().alerts.size(), 2u);
    EXPECT_EQ(inst->ui().alerts[0].title, "Alerta");
    EXPECT_EQ(inst->ui().alerts[0].text, "El dato se encuentra bloqueado: " + t->Alias);
    EXPECT_FALSE(t->HoldsLock());
    EXPECT_THROW(t->FieldPut("NOMBRE", "X"), DataError);
    EXPECT_GT(s.XRETRIES[1], 0);
}

TEST_P(EngineContract, WordSearchHookFollowsLocks) {
    std::vector<std::pair<QString, LockEvent>> seen;
    // With SEARCH_TXT on, the hook gets the record's NOMBRE after each unlock and before each
    // lock.
    inst->session().lockHook = [&](WDBTABLE& t, LockEvent e) { seen.emplace_back(t.Str("NOMBRE"), e); };
    TableRef t(nullptr, "CODES", "CODES1");
    t->SEARCH_TXT = true;
    add(t.get(), "A", 1, "ANA");
    t->GoTop();
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    t->FieldPut("NOMBRE", "BEA");
    UNLOCK_FOR_MODIFY(t.get());
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    t->Delete();
    UNLOCK_FOR_MODIFY(t.get());
    using E = LockEvent;
    // The append unlocks ANA, and the lock for the change sees ANA. The unlock after the change
    // sees BEA, and the lock for the delete sees BEA. The unlock after the delete fires nothing.
    const std::vector<std::pair<QString, LockEvent>> want{
        {"ANA", E::AfterUnlock}, {"ANA", E::BeforeLock}, {"BEA", E::AfterUnlock}, {"BEA", E::BeforeLock}};
    EXPECT_EQ(seen, want);  // a deleted record's words are not added back
}

TEST_P(EngineContract, StartTransactionOnTheEmbeddedEngineAlwaysOpens) {
    if (!inst->session().embedded()) GTEST_SKIP() << "server switches are tested with the server engine";
    // The first call opens with id 21 and returns true. The nested call returns false and keeps id
    // 21. The first END_TRANSACTION closes it; the extra END and ROLLBACK find nothing open.
    EXPECT_TRUE(START_TRANSACTION(2, 21));
    EXPECT_FALSE(START_TRANSACTION(2, 2));  // a nested call joins the open one
    EXPECT_EQ(inst->session().XTRANS_ID, 21);
    END_TRANSACTION();
    EXPECT_EQ(inst->session().XADSTRANS, 0);
    END_TRANSACTION();  // nothing open: nothing happens
    ROLLBACK_TRANSACTION();
}

TEST_P(EngineContract, AUniqueTagRefusesASecondRecordWithItsKey) {
    TableRef t(nullptr, "UNIQ", "UNIQ1");
    auto put = [&](const char* code, const char* name) {
        EXPECT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("NEGOCIO", "01");
        t->FieldPut("CODIGO", code);
        t->FieldPut("NOMBRE", name);
        UNLOCK_NEW_REC(t.get());
    };
    put("A", "UNO");
    // The refused append throws DuplicateKey, releases its lock and stores nothing, so RecCount
    // stays 3.
    EXPECT_THROW(put("A", "OTRO"), DuplicateKey);
    EXPECT_FALSE(t->HoldsLock());
    {
        // Inside a transaction the refused write leaves the transaction usable.
        Transaction tx;
        put("B", "DOS");
        EXPECT_THROW(put("B", "OTRO"), DuplicateKey);
        put("C", "TRES");
        tx.commit();
    }
    QStringList names;
    for (t->GoTop(); !t->Eof(); t->Skip()) names << t->Str("NOMBRE");
    EXPECT_EQ(names, (QStringList{"UNO", "DOS", "TRES"}));
    EXPECT_EQ(t->RecCount(), 3);
    // A deleted record gives its key back.
    ASSERT_TRUE(t->Seek(PADR("01", 15) + "A"));
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    t->Delete();
    UNLOCK_FOR_MODIFY(t.get());
    put("A", "NUEVO");
    ASSERT_TRUE(t->Seek(PADR("01", 15) + "A"));
    EXPECT_EQ(t->Str("NOMBRE"), "NUEVO");
}

TEST_P(EngineContract, TablesMadeBeforeTheirUniqueKeysGetThemUnlessDuplicatesAreStored) {
    auto declare = [](bool unique) {
        Catalogue cat;
        for (const char* name : {"OLDCLEAN", "OLDDUPS"}) {
            auto t = cat.table(name, "test").c("NEGOCIO", 15).c("CODIGO", 4).c("NOMBRE", 20);
            unique ? t.unique("CODIGO", "NEGOCIO+CODIGO") : t.tag("CODIGO", "NEGOCIO+CODIGO");
        }
        return cat;
    };
    // The tables are first made with plain tags. OLDCLEAN's deleted B holds no key. OLDDUPS keeps
    // A twice and B three times among its live records.
    inst->create(declare(false));
    auto put = [&](const char* table, const char* code, bool deleted = false) {
        TableRef t(nullptr, table);
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("NEGOCIO", "01");
        t->FieldPut("CODIGO", code);
        UNLOCK_NEW_REC(t.get());
        if (!deleted) return;
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    };
    put("OLDCLEAN", "A");
    put("OLDCLEAN", "B");
    put("OLDCLEAN", "B", true);  // a deleted record holds no key
    for (const char* code : {"A", "A", "B", "B", "B", "C"}) put("OLDDUPS", code);
    put("OLDDUPS", "C", true);

    const Catalogue now = declare(true);
    auto left = addMissingUniqueKeys(inst->session(), now);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].table, "OLDDUPS");
    EXPECT_EQ(left[0].expression, "NEGOCIO+CODIGO");
    // Two keys repeat, A and B, over 5 records (2 + 3). The text lists each repeated key padded to
    // the index width.
    EXPECT_EQ(left[0].outcome.duplicateKeys, 2);
    EXPECT_EQ(left[0].outcome.records, 5);
    EXPECT_EQ(left[0].text(),
              "OLDDUPS (NEGOCIO+CODIGO): 2 claves repetidas en 5 registros: 01             A, "
              "01             B");
    // OLDCLEAN gets its unique tag, OLDDUPS keeps a plain one, and no record is dropped: 7
    // including the deleted one.
    EXPECT_TRUE(inst->session().engine().structure("BASES", "OLDCLEAN")->tags()[0].unique);
    EXPECT_FALSE(inst->session().engine().structure("BASES", "OLDDUPS")->tags()[0].unique);
    EXPECT_THROW(put("OLDCLEAN", "B"), DuplicateKey);
    put("OLDCLEAN", "C");
    {
        TableRef dups(nullptr, "OLDDUPS");
        EXPECT_EQ(dups->RecCount(),
                  7);  // nothing lost while the index waits (one was deleted before)
    }

    // Once the duplicates are resolved the next start makes the index.
    {
        TableRef dups(nullptr, "OLDDUPS", "CODIGO");
        // Deleting one A and two B leaves A, B and C once each. The next call makes the unique
        // index and afterwards finds nothing left to do.
        for (const QString key : {"A", "B", "B"}) {
            ASSERT_TRUE(dups->Seek(PADR("01", 15) + key));
            ASSERT_TRUE(LOCK_FOR_MODIFY(dups.get()));
            dups->Delete();
            UNLOCK_FOR_MODIFY(dups.get());
        }
    }
    EXPECT_TRUE(addMissingUniqueKeys(inst->session(), now).empty());
    EXPECT_THROW(put("OLDDUPS", "A"), DuplicateKey);
    EXPECT_TRUE(addMissingUniqueKeys(inst->session(), now).empty());  // once made, left alone
}

TEST_P(EngineContract, AnAppendIsStoredWithItsFieldsNeverBlank) {
    TableRef t(nullptr, "CODES", "CODES1");
    TableRef seen(nullptr, "CODES", "CODES1");  // another work area: another workstation
    ASSERT_TRUE(ADD_NEW_REC(t.get()));
    t->FieldPut("NEGOCIO", "A");
    // After the first FieldPut nothing is stored, not even a blank record. RecNo stores the record
    // and keeps it locked until UNLOCK_NEW_REC.
    EXPECT_EQ(seen->LastRec(), 0);  // nothing stored yet, not even a blank record
    t->FieldPut("CODIGO", 7);
    const long long recno = t->RecNo();  // asking the number stores the record, locked
    EXPECT_GT(recno, 0);
    seen->GoTo(recno);
    ASSERT_FALSE(seen->Eof());
    EXPECT_EQ(seen->Num("CODIGO"), Decimal(7));
    EXPECT_FALSE(seen->RLock());
    UNLOCK_NEW_REC(t.get());
    EXPECT_TRUE(seen->RLock());
    seen->Unlock();
    // An append that a rollback undoes leaves nothing at all.
    {
        // The transaction ends without commit, so the append of B leaves no record and RecCount
        // stays 1.
        Transaction tx;
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("NEGOCIO", "B");
    }
    EXPECT_EQ(walk(t.get()), std::vector<int>{7});
    EXPECT_EQ(t->RecCount(), 1);
}

TEST_P(EngineContract, ARollbackReleasesTheLocksTakenInItOnEveryPath) {
    TableRef holder(nullptr, "CODES", "CODES1");
    TableRef t(nullptr, "CODES", "CODES1");
    add(holder.get(), "A", 1);
    t->GoTop();
    try {
        Transaction tx;
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        t->FieldPut("NOMBRE", "X");
        // The exception leaves the transaction with the record still locked. The rollback must
        // both undo NOMBRE and free the lock for another area.
        throw DataError("interrumpida");  // leaves before UNLOCK_FOR_MODIFY
    } catch (const DataError&) {
    }
    holder->GoTop();
    EXPECT_TRUE(holder->RLock());
    EXPECT_EQ(holder->Str("NOMBRE"), "N1");
    holder->Unlock();
}

TEST_P(EngineContract, AMalformedCsvIsRefusedWholeNamingItsLine) {
    TableRef t(nullptr, "CODES", "CODES1");
    add(t.get(), "A", 1);
    struct Case {
        const char* csv;
        const char* message;
    } cases[] = {
        {"NEGOCIO,CODIGO\nB,2\nB,\"3\n", "Línea 3: comilla sin cerrar"},
        {"NEGOCIO,CODIGO\nB,2\nB\"x,3\n", "Línea 3: comilla fuera de lugar"},
        {"NEGOCIO,CODIGO\nB,2\n\"B\"x,3\n", "Línea 3: comilla fuera de lugar"},
        {"NEGOCIO,NOMBRE\nB,\"dos\nlineas\"\nB,x\"\n", "Línea 4: comilla fuera de lugar"},
        {"NEGOCIO,CODIGO\nB,2\nB,1,5\n", "Línea 3: se esperaban 2 columnas y hay 3"},
        {"NEGOCIO,MONTO\nB,2\nB,\"1,5\"\n", "Línea 3, campo MONTO: valor inválido \"1,5\""},
        {"NEGOCIO,MONTO\nB,12345678901234567890123456789012345\n",
         "Línea 2, campo MONTO: valor inválido \"12345678901234567890123456789012345\""},
        {"NEGOCIO,FECHA\nB,20240230\n", "Línea 2, campo FECHA: valor inválido \"20240230\""},
        {"NEGOCIO,NADA\nB,1\n", "CODES no tiene el campo NADA"},
    };
    for (const Case& c : cases) {
        QBuffer in;
        in.setData(QByteArray(c.csv));
        in.open(QIODevice::ReadOnly);
        try {
            loadCsv("CODES", in);
            ADD_FAILURE() << "cargado: " << c.csv;
        } catch (const DataError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // Temporary working copies and their templates are no tables to load.
    QBuffer in;
    in.setData("CODIGO\n1\n");
    in.open(QIODevice::ReadOnly);
    EXPECT_THROW(loadCsv("CODES.DBF", in), DataError);
    // After the refused loads, and the refused load of a CODES.DBF copy, the table still has only
    // code 1 and no transaction is open.
    EXPECT_EQ(walk(t.get()), std::vector<int>{1});
    EXPECT_EQ(t->RecCount(), 1);
    EXPECT_FALSE(inst->session().XADSTRANS);
}

TEST_P(EngineContract, ACsvIsLoadedFromAFifo) {
    const QString fifo = inst->home() + "/entrada.csv";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess writer;
    // The shell passes the FIFO path as $0. After 0.3 s it writes two rows, so opening the FIFO
    // for reading waits for the writer and loadCsv reports 2 rows.
    writer.start("sh", {"-c", "sleep 0.3; printf 'NEGOCIO,CODIGO\\nB,2\\nB,3\\n' > \"$0\"", fifo});
    QFile in(fifo);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(loadCsv("CODES", in), 2);
    writer.waitForFinished();
    TableRef t(nullptr, "CODES", "CODES1");
    EXPECT_EQ(walk(t.get()), (std::vector<int>{2, 3}));
}

// Runs each contract test once per engine, named after it.
INSTANTIATE_TEST_SUITE_P(Engines, EngineContract, ::testing::ValuesIn(kovario::test::testEngines()),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
