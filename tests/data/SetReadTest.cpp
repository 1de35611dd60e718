// The set read's contract, run unchanged on every engine.

#include "SetRead.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"

#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Builds the schema every test here creates: MOVS with three tags over different key shapes, and
// TMP_MOV marked as a template, which USE opens as a private working copy rather than a shared
// table.
Catalogue setCatalogue() {
    Catalogue cat;
    declareDataTables(cat);
    cat.table("MOVS", "test")
        .c("NEGOCIO", 15)
        .c("CLIENTE", 6)
        .c("DOC", 6)
        .n("MONTO", 18, 2)
        .d("FECHA")
        .l("ACTIVO")
        .m("NOTA")
        .tag("MOVS1", "NEGOCIO+CLIENTE+DOC")
        .tag("MOVS2", "NEGOCIO+DTOS(FECHA)")
        .tag("MOVS3", "NEGOCIO+STR(MONTO,6)");
    cat.table("TMP_MOV", "test")
        .n("CUOTA", 3)
        .n("MONTO", 12, 2)
        .tag("TMP_MOV1", "STR(CUOTA,3)")
        .templ();
    return cat;
}

struct Mov {
    const char* unit;
    const char* client;
    const char* doc;
    const char* amount;
    QDate date = {};
    bool active = false;
};

// Parameterised by engine name, so each TEST_P below runs once for every engine that testEngines
// returns.
class SetReadContract : public ::testing::TestWithParam<QString> {
  protected:
    // Each test gets a fresh installation with the catalogue created, and t open on MOVS in MOVS1
    // order for direct writes and positioning.
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        inst->create(setCatalogue());
        t = TableRef(nullptr, "MOVS", "MOVS1");
    }
    // The table reference is released before the installation it lives in is destroyed.
    void TearDown() override {
        t = TableRef();
        inst.reset();
    }

    // Appends one record to MOVS, or to the table given, and returns its record number; the
    // new-record lock is released before returning so later reads and writes are not held up.
    long long add(const Mov& m, WDBTABLE* into = nullptr) {
        WDBTABLE* w = into ? into : t.get();
        EXPECT_TRUE(ADD_NEW_REC(w));
        w->FieldPut("NEGOCIO", m.unit);
        w->FieldPut("CLIENTE", m.client);
        w->FieldPut("DOC", m.doc);
        w->FieldPut("MONTO", *Decimal::parse(QString::fromLatin1(m.amount)));
        w->FieldPut("FECHA", m.date);
        w->FieldPut("ACTIVO", m.active);
        const long long r = w->RecNo();
        UNLOCK_NEW_REC(w);
        return r;
    }
    void addAll(std::initializer_list<Mov> ms) {
        for (const Mov& m : ms) add(m);
    }

    // Joins the DOC of every row the read yields, in the order it yields them, so each expected
    // string below checks both which rows come back and their order.
    static QString docs(SetRead r) {
        QStringList out;
        r.fields({"DOC"}).forEach([&](const SetRow& row) {
            out << row.Str(0);
            return true;
        });
        return out.join(u',');
    }
    // Pads to the stored widths, 15 for NEGOCIO and 6 for CLIENTE, so a scope covers whole fields;
    // uc gives the 21-character prefix of a MOVS1 key.
    static QString u(const char* unit) { return PADR(QString::fromLatin1(unit), 15); }
    static QString uc(const char* unit, const char* client) {
        return u(unit) + PADR(QString::fromLatin1(client), 6);
    }

    std::unique_ptr<TestInstallation> inst;
    TableRef t;
};

TEST_P(SetReadContract, RangesFollowTheKeysPrefixRules) {
    addAll({{"A", "C2", "D5", "1"},
            {"A", "C1", "D2", "1"},
            {"A", "C10", "D9", "1"},
            {"A", "C1", "D1", "1"},
            {"B", "C1", "D7", "1"},
            {"A", "C3", "D3", "1"}});
    // In tag order; a client prefix never takes the client whose code merely begins with it.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1").scope(uc("A", "C1"))), "D1,D2");
    // This prefix is 17 characters with the client unpadded, so C10 (D9) falls inside along with
    // C1; the padded "C1    " above sorts before "C10   " because a blank is below a digit.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1").scope(u("A") + "C1")), "D1,D2,D9");
    // A range: the bottom takes every key that begins with it.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1").scope(uc("A", "C10"), uc("A", "C2"))), "D9,D5");
    // Both bounds are 15-character prefixes, so all A rows come first in MOVS1 order and B's D7
    // comes last.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1").scope(u("A"), u("B"))), "D1,D2,D9,D5,D3,D7");
    // Reversed bounds read nothing, sums included.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1").scope(uc("A", "C3"), uc("A", "C1"))), "");
    EXPECT_EQ(SetRead("MOVS", "MOVS1").scope(uc("A", "C3"), uc("A", "C1")).total({"MONTO"}).count,
              0);
    EXPECT_TRUE(SetRead("MOVS", "MOVS1").scope(u("B"), u("A")).groups(21).empty());
    // Without a tag: record order; from a record on.
    EXPECT_EQ(docs(SetRead("MOVS")), "D5,D2,D9,D1,D7,D3");
    // With no key, record 4 is the fourth record written, D1, and the read goes on in record
    // order.
    EXPECT_EQ(docs(SetRead("MOVS").from(QString(), 4)), "D1,D7,D3");
    // From a position of the tag, that record included, within the range.
    const std::vector<SetRow> all = SetRead("MOVS", "MOVS1").scope(u("A")).fields({"DOC"}).rows();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[2].Str(0), "D9");
    t->GoTo(all[2].recno);
    // Starting from D9's key and record number skips D1 and D2 but keeps D9 itself.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1").scope(u("A")).from(t->CurrentKey(), all[2].recno)),
              "D9,D5,D3");
}

TEST_P(SetReadContract, RowsBringOnlyTheFieldsAskedAndNeverDeletedRecords) {
    // D1 is written and then deleted, so rows and totals must leave it out.
    const long long gone = add({"A", "C1", "D1", "10.50", QDate(2026, 3, 1), true});
    add({"A", "C1", "D2", "-0.01", QDate(), false});
    t->GoTo(gone);
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    t->Delete();
    UNLOCK_FOR_MODIFY(t.get());
    add({"A", "C1", "D3", "7", QDate(2026, 3, 2), true});

    SetRead r("MOVS", "MOVS1");
    // Field names match regardless of case ("fecha"), and each row's values follow the order asked
    // for, not the table's order.
    r.scope(u("A")).fields({"fecha", "MONTO", "DOC", "ACTIVO"});
    const std::vector<SetRow> rows = r.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].values.size(), 4u);
    EXPECT_EQ(r.pos("DOC"), 2);
    // NOTA exists in MOVS but was not asked for, so pos reports -1.
    EXPECT_EQ(r.pos("NOTA"), -1);
    // D2 was written with a blank date, so its Date reads as invalid.
    EXPECT_FALSE(rows[0].Date(0).isValid());
    EXPECT_EQ(rows[0].Num(1).toString(2), "-0.01");
    EXPECT_EQ(rows[0].Str(2), "D2");
    EXPECT_FALSE(rows[0].Log(3));
    EXPECT_EQ(rows[1].Date(0), QDate(2026, 3, 2));
    EXPECT_EQ(rows[1].Num(1), Decimal(7));
    EXPECT_TRUE(rows[1].Log(3));
    EXPECT_GT(rows[1].recno, gone);
    // A read without a tag still leaves the deleted record out.
    EXPECT_EQ(SetRead("MOVS").total().count, 2);

    // The callback stops the read.
    long long seen = 0;
    // The callback returns false on the first row (seen becomes 1), and forEach still counts that
    // row, so it returns 1.
    EXPECT_EQ(SetRead("MOVS", "MOVS1").forEach([&](const SetRow&) { return ++seen < 1; }), 1);
}

TEST_P(SetReadContract, FiltersCompareAsTheFieldsAreStored) {
    addAll({{"A", "C1", "D1", "0.01", QDate(2026, 1, 5), true},
            {"A", "C1", "D2", "0.00", QDate(), false},
            {"A", "C2", "D3", "-2.50", QDate(2026, 1, 7), true},
            {"A", "C2", "D4", "3.00", QDate(2026, 2, 1), false}});
    auto with = [&](const char* field, SetOp op, const Value& v) {
        return docs(SetRead("MOVS", "MOVS1").where(field, op, v));
    };
    EXPECT_EQ(with("CLIENTE", SetOp::Eq, "C2   "), "D3,D4");  // trailing blanks do not count
    EXPECT_EQ(with("CLIENTE", SetOp::Ne, "C2"), "D1,D2");
    // The zero amount is D2's 0.00; every other row differs from it.
    EXPECT_EQ(with("MONTO", SetOp::Ne, Decimal()), "D1,D3,D4");
    EXPECT_EQ(with("MONTO", SetOp::Lt, Decimal()), "D3");
    // fromScaled(1, 2) is 0.01: D1 equals it, D4 is above it and D3 is negative.
    EXPECT_EQ(with("MONTO", SetOp::Ge, Decimal::fromScaled(1, 2)), "D1,D4");
    // A value between two cents compares as such, never rounded to one of them.
    EXPECT_EQ(with("MONTO", SetOp::Gt, Decimal::fromScaled(5, 3)), "D1,D4");
    EXPECT_EQ(with("MONTO", SetOp::Lt, Decimal::fromScaled(5, 3)), "D2,D3");
    // -2.5001 lies just below D3's -2.50, so Le takes nothing.
    EXPECT_EQ(with("MONTO", SetOp::Le, Decimal::fromScaled(-25001, 4)), "");
    EXPECT_EQ(with("MONTO", SetOp::Eq, Decimal::fromScaled(5, 3)), "");
    // This bound has more digits than the field's 18 can hold, yet it still compares, and every
    // stored amount is below it.
    EXPECT_EQ(with("MONTO", SetOp::Lt, *Decimal::parse(u"100000000000000000000")), "D1,D2,D3,D4");
    // A blank date lies below every date.
    EXPECT_EQ(with("FECHA", SetOp::Lt, QDate(2026, 1, 7)), "D1,D2");
    // Eq with an invalid QDate picks exactly the row whose date is blank.
    EXPECT_EQ(with("FECHA", SetOp::Eq, QDate()), "D2");
    EXPECT_EQ(with("ACTIVO", SetOp::Eq, true), "D1,D3");
    // Conditions add up.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1")
                       .scope(u("A"))
                       .where("ACTIVO", SetOp::Eq, true)
                       .where("FECHA", SetOp::Ge, QDate(2026, 1, 6))),
              "D3");
}

TEST_P(SetReadContract, GroupsCountAndSumExactlyPerKeyPrefix) {
    addAll({{"A", "C1", "D1", "0.10"},
            {"A", "C1", "D2", "0.20"},
            {"A", "C2", "D3", "-0.30"},
            {"A", "C2", "D4", "0.30"},
            {"A", "C3", "D5", "2.67"},
            {"B", "C1", "D6", "1.00"}});
    // Width 21 cuts each MOVS1 key after CLIENTE, so the groups are per client within A: C1
    // 0.10+0.20, C2 -0.30+0.30, C3 2.67.
    const auto groups = SetRead("MOVS", "MOVS1").scope(u("A")).groups(21, {"MONTO"});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].key, uc("A", "C1"));
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_EQ(groups[0].sums[0].toString(2), "0.30");
    EXPECT_EQ(groups[0].sums[0], Decimal::fromScaled(30, 2));
    // C2's sum cancels to zero, yet the group still counts its two rows.
    EXPECT_EQ(groups[1].sums[0], Decimal());
    EXPECT_EQ(groups[1].count, 2);
    EXPECT_EQ(groups[2].key, uc("A", "C3"));
    EXPECT_EQ(groups[2].sums[0].toString(2), "2.67");

    // Groups of whole fields and of parts of fields, within prefixes and ranges.
    struct Case {
        QString top, bottom;
        int width;
        QString expected;  // key=count:sum;...
    };
    // Width 15 groups by NEGOCIO alone, so A is 0.30+0.00+2.67 = 2.97 over five rows; width 16
    // adds the first character of CLIENTE, so every A row falls into one group ending in "C".
    const Case cases[] = {
        {QString(), QString(), 15, u("A") + "=5:2.97;" + u("B") + "=1:1.00"},
        {u("A") + "C", u("A") + "C", 21,
         uc("A", "C1") + "=2:0.30;" + uc("A", "C2") + "=2:0.00;" + uc("A", "C3") + "=1:2.67"},
        {uc("A", "C2"), u("B"), 21,
         uc("A", "C2") + "=2:0.00;" + uc("A", "C3") + "=1:2.67;" + uc("B", "C1") + "=1:1.00"},
        {u("A"), u("A"), 16, u("A") + "C=5:2.97"},
    };
    for (const Case& c : cases) {
        SetRead r("MOVS", "MOVS1");
        // An empty top leaves the read unscoped.
        if (!c.top.isEmpty()) r.scope(c.top, c.bottom);
        QStringList got;
        for (const SetGroup& g : r.groups(c.width, {"MONTO"}))
            got << QStringLiteral("%1=%2:%3").arg(g.key).arg(g.count).arg(g.sums[0].toString(2));
        EXPECT_EQ(got.join(u';'), c.expected) << c.top.toStdString() << " " << c.width;
    }

    // Naming MONTO twice gives two sums; the first is 2.97+1.00 = 3.97 over all six rows.
    const SetGroup all = SetRead("MOVS").total({"MONTO", "MONTO"});
    EXPECT_EQ(all.count, 6);
    EXPECT_EQ(all.sums[0].toString(2), "3.97");
    EXPECT_EQ(all.sums.size(), 2u);
    // Nothing matched: one group of zeros.
    const SetGroup none = SetRead("MOVS", "MOVS1").scope(u("C")).total({"MONTO"});
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.sums[0], Decimal());
}

TEST_P(SetReadContract, SumsBeyondSixtyFourBitsStayExact) {
    // A hundred of the largest amounts the field holds: their total in cents
    // does not fit 64 bits.
    {
        Transaction tx(2);
        // 100 × 999999999999999.99 = 99999999999999999.00, and minus 0.99 this is ...98.01; in
        // cents it is above the largest signed 64-bit value, about 9.22e18.
        for (int i = 0; i < 100; ++i) add({"A", "C1", "D1", "999999999999999.99"});
        add({"A", "C1", "D2", "-0.99"});
        tx.commit();
    }
    const SetGroup g = SetRead("MOVS").total({"MONTO"});
    EXPECT_EQ(g.sums[0].toString(2), "99999999999999998.01");
}

TEST_P(SetReadContract, SeesTheProcesssOwnUncommittedWrites) {
    addAll({{"A", "C1", "D1", "1.00"}, {"A", "C1", "D2", "2.00"}});
    {
        // This transaction is never committed, so leaving the block rolls back everything written
        // in it.
        Transaction tx(2);
        add({"A", "C1", "D3", "4.00"});
        t->GoTop();
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        // D1 is first in MOVS1; its MONTO becomes 10 only in the buffer, so the total is 10+2+4 =
        // 16, which also counts D3, added in the same transaction.
        t->FieldPut("MONTO", Decimal(10));  // still in the record buffer
        EXPECT_EQ(SetRead("MOVS", "MOVS1").scope(uc("A", "C1")).total({"MONTO"}).sums[0],
                  Decimal(16));
        UNLOCK_FOR_MODIFY(t.get());
        EXPECT_EQ(docs(SetRead("MOVS", "MOVS1")), "D1,D2,D3");
    }  // rolled back
    // After the rollback, D3 and the change to D1 are gone: 1+2 = 3.
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1")), "D1,D2");
    EXPECT_EQ(SetRead("MOVS").total({"MONTO"}).sums[0], Decimal(3));
}

TEST_P(SetReadContract, ReadsTheUsersSubDatabaseAndWorkingCopies) {
    add({"A", "C1", "COMMON", "1"});
    // Creates a second MOVS under BASES/SB1; while XDBACCESS_DIR is set, both table references and
    // SetRead by name resolve to it.
    inst->createIn("BASES/SB1", *setCatalogue().find("MOVS"));
    inst->session().XDBACCESS_DIR = "SB1";
    {
        TableRef own(nullptr, "MOVS", "MOVS1");
        ASSERT_EQ(own->location(), "BASES/SB1");
        add({"A", "C1", "SUB", "1"}, own.get());
        EXPECT_EQ(docs(SetRead("MOVS", "MOVS1")), "SUB");
    }
    // Once it is cleared, reads by name return to the common MOVS.
    inst->session().XDBACCESS_DIR.clear();
    EXPECT_EQ(docs(SetRead("MOVS", "MOVS1")), "COMMON");

    // TMP_MOV is a template, so USE with the .DBF name gives a working copy, which SetRead reaches
    // only through its WDBTABLE.
    WDBTABLE* w = USE(nullptr, "TMP_MOV.DBF", "TMP_MOV1");
    ASSERT_NE(w, nullptr);
    // Written out of order (3,1,2) to show that the read follows TMP_MOV1; the amounts 3.15, 1.05
    // and 2.10 total 6.30.
    for (int c : {3, 1, 2}) {
        ASSERT_TRUE(ADD_NEW_REC(w));
        w->FieldPut("CUOTA", c);
        w->FieldPut("MONTO", Decimal::fromScaled(c * 105, 2));
        UNLOCK_NEW_REC(w);
    }
    QStringList cuotas;
    SetRead(*w, "TMP_MOV1").fields({"CUOTA"}).forEach([&](const SetRow& r) {
        cuotas << r.Num(0).toString();
        return true;
    });
    EXPECT_EQ(cuotas.join(u','), "1,2,3");
    EXPECT_EQ(SetRead(*w, QString()).total({"MONTO"}).sums[0].toString(2), "6.30");
    // By name, the working copy is refused with a DataError.
    EXPECT_THROW(SetRead("TMP_MOV.DBF"), DataError);
    KILLTABLA(w);
}

TEST_P(SetReadContract, AlongAWorkAreasOrderAndScope) {
    addAll({{"A", "C1", "D1", "5"},
            {"A", "C2", "D2", "3"},
            {"A", "C2", "D3", "4"},
            {"B", "C2", "D4", "1"}});
    // MOVS3 orders by NEGOCIO and then amount, so A's rows come out as 3,4,5 (D2,D3,D1); along
    // takes the work area's current order and scope.
    t->SetOrder("MOVS3");
    t->SetScope(u("A"));
    EXPECT_EQ(docs(SetRead::along(*t.get())), "D2,D3,D1");
    t->ClearScope();
    EXPECT_EQ(docs(SetRead::along(*t.get())), "D2,D3,D1,D4");
}

TEST_P(SetReadContract, LargeSetsArriveWholeAndInOrder) {
    // More rows than one batch of the server engine, with equal keys across
    // the batch boundaries: the record number keeps the order.
    constexpr int kRows = 12'345;
    {
        Transaction tx(2);
        // One row in three (i divisible by 3) has C1, so C1 has (12345+2)/3 = 4115 rows; 12345
        // rows of 0.01 total 123.45.
        for (int i = 0; i < kRows; ++i) add({"A", i % 3 == 0 ? "C1" : "C2", "D", "0.01"});
        tx.commit();
    }
    long long n = 0, last = 0;
    QString lastClient;
    bool ordered = true;
    SetRead("MOVS", "MOVS1").fields({"CLIENTE"}).forEach([&](const SetRow& r) {
        // Order is checked by client and then record number, so rows with equal keys must come out
        // in rising record number.
        if (r.Str(0) < lastClient || (r.Str(0) == lastClient && r.recno <= last)) ordered = false;
        lastClient = r.Str(0);
        last = r.recno;
        ++n;
        return true;
    });
    EXPECT_EQ(n, kRows);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(SetRead("MOVS", "MOVS1").total({"MONTO"}).sums[0].toString(2), "123.45");

    // A read of the same form from inside another's rows.
    long long inner = 0;
    // The outer read stops after its first row; the inner read of the same scope, run while the
    // outer one is still open, must still see all C1 rows.
    SetRead("MOVS", "MOVS1").scope(uc("A", "C1")).fields({"CLIENTE"}).forEach([&](const SetRow&) {
        inner = SetRead("MOVS", "MOVS1")
                    .scope(uc("A", "C1"))
                    .fields({"CLIENTE"})
                    .forEach([](const SetRow&) { return true; });
        return false;
    });
    EXPECT_EQ(inner, (kRows + 2) / 3);
}

TEST_P(SetReadContract, BadNamesAreRefusedNamingTableAndField) {
    // Runs f and returns the DataError message, or "(aceptado)" when nothing was thrown.
    auto refusal = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const DataError& e) {
            return e.message();
        }
        return QStringLiteral("(aceptado)");
    };
    EXPECT_EQ(refusal([] { SetRead("MOVS", "MOVS9"); }), "Índice inexistente: MOVS9 en MOVS");
    EXPECT_EQ(refusal([] {
                  SetRead("MOVS", "MOVS1").fields({"DOC", "SALDO"});
              }),
              "MOVS: campo inexistente SALDO");
    EXPECT_EQ(refusal([] { SetRead("MOVS").where("SALDO", SetOp::Eq, Decimal()); }),
              "MOVS: campo inexistente SALDO");
    EXPECT_EQ(refusal([] { SetRead("MOVS").where("NOTA", SetOp::Eq, "x"); }),
              "MOVS: no se puede filtrar por el campo memo NOTA");
    EXPECT_EQ(refusal([] { SetRead("MOVS").where("MONTO", SetOp::Eq, "x"); }),
              "MOVS: el valor del filtro no es del tipo del campo MONTO");
    EXPECT_EQ(refusal([] { SetRead("MOVS").total({"DOC"}); }),
              "MOVS: no se puede sumar el campo DOC: no es numérico");
    // MOVS opened without a tag has no key to scope by; the same goes for groups below.
    EXPECT_EQ(refusal([] { SetRead("MOVS").scope("A"); }),
              "MOVS: rango de llaves sin índice activo");
    EXPECT_EQ(refusal([] { SetRead("MOVS").groups(3); }),
              "MOVS: grupos por llave sin índice activo");
    EXPECT_TRUE(refusal([] { SetRead("NOEXISTE"); }).startsWith("No existe la tabla NOEXISTE"));
}

// Each test name ends with the engine name.
INSTANTIATE_TEST_SUITE_P(Engines, SetReadContract,
                         ::testing::ValuesIn(kovario::test::testEngines()),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
