// The uplists: the rewrite of a unit's list and the shared pool of free rows,
// busy marks derived from the appointments, what the pickers offer, the
// query's four groups, and two managers saving one unit's list at once.

#include "MarketingDemo.h"
#include "SalesFloorFixture.h"
#include "SetRead.h"
#include "Uplist.h"
#include "UplistDemo.h"

#include <QProcess>

namespace kovario::test {
namespace {

// The fixture adds a second unit "02" and five active liners, L1 to L5, in unit 01. Its helpers
// write catalogue rows and appointments, and read back list tables.
class Uplist : public SalesFloorTest {
  protected:
    void SetUp() override {
        SalesFloorTest::SetUp();
        addRow("NEGOCIOS", {{"CODIGO", "02"}, {"DESCRIP", "Otra"}});
        for (const char* c : {"L1", "L2", "L3", "L4", "L5"}) liner(c, QStringLiteral("Liner ") + c);
    }
    // ACTIVO defaults to 1. A row with 0 stays in the catalogue, but the pickers no longer offer
    // it.
    static void liner(const QString& code, const QString& name, int activo = 1,
                      const QString& unit = "01") {
        addRow("LINER_TS",
               {{"NEGOCIO", unit}, {"CODIGO", code}, {"DESCRIP", name}, {"ACTIVO", activo}});
    }
    static void closer(const QString& code, const QString& name) {
        addRow("CLOSR_TS", {{"NEGOCIO", "01"}, {"CODIGO", code}, {"NOMBRE", name}, {"ACTIVO", 1}});
    }
    // An appointment of the given unit and tour date. STATUS and ANULA decide whether it counts,
    // and staff adds the slot fields that name who attends it: COD_LINER, COD_LINER2, COD_CLOSE or
    // COD_CLOSE2. The default date equals "today" in the busy test.
    static void cita(const QString& numero, int status, int anula, const Fields& staff,
                     const QString& unit = "01", const QDate& fecha = QDate(2026, 12, 14)) {
        Fields f{{"NEGOCIO", unit},
                 {"NUMERO", numero},
                 {"COD_LEAD", "LEAD-" + numero},
                 {"STATUS", status},
                 {"ANULA", anula},
                 {"FEC_TOUR", fecha},
                 {"HORA_TOUR", "10:00"},
                 {"NOMBRE_C", "Cliente " + numero},
                 {"A_NOMB_C", "Pareja " + numero}};
        f.insert(f.end(), staff.begin(), staff.end());
        addRow("ENC_CITA", f);
    }
    // Every row of a list table as "NEGOCIO|CODIGO|ORDEN", in record order.
    static QStringList rows(const QString& table) {
        QStringList out;
        SetRead(table).fields({"NEGOCIO", "CODIGO", "ORDEN"}).forEach([&](const SetRow& r) {
            out << r.Str(0).trimmed() + u'|' + r.Str(1).trimmed() + u'|' + r.Str(2).trimmed();
            return true;
        });
        return out;
    }
    static QStringList codes(const std::vector<UplistMember>& members) {
        QStringList out;
        // A trailing "*" marks a busy member, so expected lists read like "L2*".
        for (const UplistMember& m : members) out << m.code + (m.busy ? "*" : "");
        return out;
    }
};

// The first save writes ORDEN 0001 to 0005 in list order. Saving L5, L1, L3 then gives L5 0001, L1
// 0002 and L3 0003 over the unit's rows. The two surplus rows go back to the shared pool instead
// of being removed.
TEST_P(Uplist, ASaveRewritesTheListAndFreedRowsServeEveryUnit) {
    ASSERT_TRUE(saveUplist(nullptr, UplistKind::Liners, "01", {"L1", "L2", "L3", "L4", "L5"}));
    EXPECT_EQ(rows("LIN_LIST"),
              QStringList({"01|L1|0001", "01|L2|0002", "01|L3|0003", "01|L4|0004", "01|L5|0005"}));

    // Five rows, three saved: positions 1..3, two rows back in the pool.
    ASSERT_TRUE(saveUplist(nullptr, UplistKind::Liners, "01", {"L5", "L1", "L3"}));
    EXPECT_EQ(codes(readUplist(nullptr, UplistKind::Liners, "01")),
              QStringList({"L5", "L1", "L3"}));
    QStringList all = rows("LIN_LIST");
    EXPECT_EQ(all.count("***************||"), 2);
    all.sort();
    EXPECT_EQ(all, QStringList({"***************||", "***************||", "01|L1|0002",
                                "01|L3|0003", "01|L5|0001"}));

    // Another unit takes both free rows before appending any.
    ASSERT_TRUE(saveUplist(nullptr, UplistKind::Liners, "02", {"L2", "L4"}));
    EXPECT_EQ(rows("LIN_LIST").size(), 5);
    EXPECT_EQ(rows("LIN_LIST").count("***************||"), 0);
    EXPECT_EQ(codes(readUplist(nullptr, UplistKind::Liners, "02")), QStringList({"L2", "L4"}));
    EXPECT_EQ(codes(readUplist(nullptr, UplistKind::Liners, "01")),
              QStringList({"L5", "L1", "L3"}));

    // An empty list saves as no rows; the closers' list is another table.
    ASSERT_TRUE(saveUplist(nullptr, UplistKind::Liners, "01", {}));
    EXPECT_TRUE(readUplist(nullptr, UplistKind::Liners, "01").empty());
    EXPECT_EQ(rows("LIN_LIST").count("***************||"), 3);
    EXPECT_TRUE(rows("CLO_LIST").isEmpty());
}

// A liner is busy when a not-cancelled appointment of the same unit has STATUS 1 (in tour) or 2
// (in the room) and names them in COD_LINER or COD_LINER2. The appointment's date does not matter.
// Case G shows that COD_CLOSE counts only for closers.
TEST_P(Uplist, BusyMeansNamedByAValidAppointmentInTourOrInTheRoom) {
    struct Case {
        const char* code;
        const char* field;
        int status, anula;
        QDate fecha;
        const char* unit;
        bool busy;
    };
    const QDate today(2026, 12, 14);
    const Case cases[] = {
        {"A", "COD_LINER2", 2, 0, today, "01", true},             // in the room as liner 2
        {"B", "COD_LINER2", 2, 1, today, "01", false},            // cancelled
        {"C", "COD_LINER", 1, 0, today.addDays(-7), "01", true},  // in tour since last week
        {"D", "COD_LINER", 3, 0, today, "01", false},             // concluded
        {"E", "COD_LINER", 0, 0, today, "01", false},             // pending
        {"F", "COD_LINER", 1, 0, today, "02", false},             // another unit
        {"G", "COD_CLOSE", 1, 0, today, "01", false},             // a closer slot names a closer
    };
    // n gives each case its own appointment number, starting at 1.
    int n = 0;
    std::set<QString> expected;
    for (const Case& c : cases) {
        cita(QString::number(++n), c.status, c.anula, {{c.field, c.code}}, c.unit, c.fecha);
        if (c.busy) expected.insert(c.code);
    }
    // busyStaff's result is compared as a set, so order does not matter and a code named twice
    // counts once.
    EXPECT_EQ(busyStaff(UplistKind::Liners, "01"), expected);

    cita("90", 2, 0, {{"COD_CLOSE", "K1"}, {"COD_CLOSE2", "K2"}});
    cita("91", 1, 0, {{"COD_CLOSE2", "K3"}});
    cita("92", 5, 0, {{"COD_CLOSE", "K4"}});
    // G comes from the first loop's COD_CLOSE appointment. K1 and K2 are in the room and K3 is in
    // tour. K4's status 5 is neither state, so K4 is not busy.
    EXPECT_EQ(busyStaff(UplistKind::Closers, "01"), std::set<QString>({"G", "K1", "K2", "K3"}));
}

// The saved list is L3, LX, L1, L9, L2. LX has no catalogue row and L9 is inactive, so the pickers
// skip both. L2 is busy through appointment 1.
TEST_P(Uplist, PickersOfferTheActiveMembersInListOrder) {
    liner("L9", "Retirado", 0);
    liner("L0", "Fuera de la lista");
    ASSERT_TRUE(saveUplist(nullptr, UplistKind::Liners, "01", {"L3", "LX", "L1", "L9", "L2"}));
    cita("1", 1, 0, {{"COD_LINER2", "L2"}});

    // The other slot's code is not offered; a blank one excludes nobody.
    EXPECT_EQ(codes(pickerMembers(nullptr, UplistKind::Liners, "01", {"L1"}, false)),
              QStringList({"L3", "L2*"}));
    // The code of the other slot is excluded: L1 in the first call, and a blank code matches no
    // member in the second.
    EXPECT_EQ(codes(pickerMembers(nullptr, UplistKind::Liners, "01", {""}, false)),
              QStringList({"L3", "L1", "L2*"}));
    // Historic: every other catalogue row of the unit in code order, unmarked.
    EXPECT_EQ(codes(pickerMembers(nullptr, UplistKind::Liners, "01", {"L1"}, true)),
              QStringList({"L0", "L2", "L3", "L4", "L5", "L9"}));

    // The editor shows every row, missing and inactive members too.
    const auto edited = readUplist(nullptr, UplistKind::Liners, "01");
    ASSERT_EQ(edited.size(), 5u);
    EXPECT_FALSE(edited[1].found);
    EXPECT_EQ(edited[3].name, "Retirado");
    EXPECT_FALSE(edited[3].active);

    // Marking a member inactive removes them at once.
    setRecord("LINER_TS", "LINER_TS", PADR("01", 15) + "L3", {{"ACTIVO", 0}});
    EXPECT_EQ(codes(pickerMembers(nullptr, UplistKind::Liners, "01", {}, false)),
              QStringList({"L1", "L2*"}));
}

// Only appointments with ANULA 0 and STATUS 1 or 2 are attended. That leaves out E (cancelled), F
// (status 3) and G (another liner). The four groups are in tour then in the room, each with the
// COD_LINER slot before COD_LINER2: C, B, A, D.
TEST_P(Uplist, TheQueryShowsAttendedAppointmentsInFourGroups) {
    cita("A", 2, 0, {{"COD_LINER", "L1"}});
    cita("B", 1, 0, {{"COD_LINER2", "L1"}});
    cita("C", 1, 0, {{"COD_LINER", "L1"}});
    cita("D", 2, 0, {{"COD_LINER2", "L1"}});
    cita("E", 1, 1, {{"COD_LINER", "L1"}});
    cita("F", 3, 0, {{"COD_LINER", "L1"}});
    cita("G", 1, 0, {{"COD_LINER", "L2"}});
    QStringList seen;
    for (const AttendedAppointment& a : attendedAppointments(UplistKind::Liners, "01", "L1"))
        seen << a.numero + u' ' + attendedState(a.status) + u' ' + a.lead + u' ' + a.aNombC;
    EXPECT_EQ(seen, QStringList({"C En tour LEAD-C Pareja C", "B En tour LEAD-B Pareja B",
                                 "A En Sala LEAD-A Pareja A", "D En Sala LEAD-D Pareja D"}));
    cita("H", 2, 0, {{"COD_CLOSE2", "K1"}});
    // For closers, COD_CLOSE2 counts as well, and status 2 reads "En Sala".
    ASSERT_EQ(attendedAppointments(UplistKind::Closers, "01", "K1").size(), 1u);
    EXPECT_EQ(attendedState(attendedAppointments(UplistKind::Closers, "01", "K1")[0].status),
              "En Sala");
}

// Two UplistSaver processes each save their list 15 times on the same installation home. The saver
// retries a save after TransactionAborted, so each process must print "ok" fifteen times and exit
// 0.
TEST_P(Uplist, TwoManagersSavingOneUnitAtOnceLeaveOneWholeList) {
    const QStringList first{"L1", "L2", "L3", "L4", "L5"}, second{"L5", "L4", "L3"};
    constexpr int kSaves = 15;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const QStringList& list : {first, second}) {
        auto p = std::make_unique<QProcess>();
        // UPLIST_SAVER is a string literal macro naming the saver program. The arguments are home,
        // unit, kind and times, followed by the codes.
        p->start(QStringLiteral(UPLIST_SAVER),
                 QStringList({inst->home(), "01", "liners", QString::number(kSaves)}) + list);
        ASSERT_TRUE(p->waitForStarted());
        procs.push_back(std::move(p));
    }
    for (auto& p : procs) {
        // The test waits up to 240000 ms, four minutes, per process. A nonzero exit prints the
        // process's stderr.
        ASSERT_TRUE(p->waitForFinished(240000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readAllStandardOutput().count("ok\n"), kSaves);
    }
    // One list whole, positions 1..n, and never more rows than the longer list.
    QStringList got = codes(readUplist(nullptr, UplistKind::Liners, "01"));
    // If two saves interleaved, the list would mix the two inputs or leave gaps in ORDEN; the
    // checks below catch both.
    EXPECT_TRUE(got == first || got == second) << got.join(u' ').toStdString();
    QStringList orders;
    // The read is scoped to unit 01's key, so pool rows and other units are skipped.
    SetRead("LIN_LIST", "LIN_LIST")
        .scope(PADR("01", 15))
        .fields({"ORDEN"})
        .forEach([&](const SetRow& r) {
            orders << r.Str(0);
            return true;
        });
    QStringList expectedOrders;
    // For example, three codes expect 0001, 0002, 0003.
    for (qsizetype i = 1; i <= got.size(); ++i)
        expectedOrders << QString::number(i).rightJustified(4, u'0');
    EXPECT_EQ(orders, expectedOrders);
    // The table ends at five rows either way: the longer list needs five, and the shorter one
    // returns its surplus to the pool.
    EXPECT_EQ(rows("LIN_LIST").size(), 5);
}

// The uplist demo relies on the catalogues from fillMarketingDemo. It stores seven liners, all
// found in LINER_TS, and five closers. The picker offers six of the seven liners.
TEST_P(Uplist, TheDemoFillsBothListsOnce) {
    fillMarketingDemo("01");
    fillUplistDemo("01");
    const auto liners = readUplist(nullptr, UplistKind::Liners, "01");
    const auto closers = readUplist(nullptr, UplistKind::Closers, "01");
    ASSERT_EQ(liners.size(), 7u);
    ASSERT_EQ(closers.size(), 5u);
    for (const auto& m : liners) EXPECT_TRUE(m.found) << m.code.toStdString();
    EXPECT_EQ(codes(pickerMembers(nullptr, UplistKind::Liners, "01", {}, false)).size(), 6);
    // A second run (or a list edited since) keeps the stored lists.
    ASSERT_TRUE(saveUplist(nullptr, UplistKind::Closers, "01", {"CLO-MORA"}));
    fillUplistDemo("01");
    EXPECT_EQ(readUplist(nullptr, UplistKind::Liners, "01").size(), 7u);
    EXPECT_EQ(codes(readUplist(nullptr, UplistKind::Closers, "01")), QStringList({"CLO-MORA"}));
}

// A code with a trailing blank ("L2 ") counts as already listed. L10 is not taken as L1. The
// message names a liner or a closer by kind.
TEST(UplistAdd, AMemberIsAddedOnce) {
    EXPECT_EQ(uplistAddCheck(UplistKind::Liners, {"L1", "L2"}, "L2 "),
              QString("No se puede agregar un liner dos veces a la lista"));
    EXPECT_EQ(uplistAddCheck(UplistKind::Closers, {"K1"}, "K1"),
              QString("No se puede agregar un closer dos veces a la lista"));
    EXPECT_EQ(uplistAddCheck(UplistKind::Liners, {"L1"}, "L10"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Engines, Uplist, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });

}  // namespace
}  // namespace kovario::test
