// The script's clock and timers: "wait" fires every timer due on the way, in
// order and at its own time; "dump" picks columns and rows.

#include "Clock.h"
#include "UiFixture.h"

using namespace kovario;

namespace {

class ScriptClock : public test::UiFixture {
protected:
    void TearDown() override {
        Clock::reset();
        UiFixture::TearDown();
    }
};

TEST_F(ScriptClock, WaitFiresEachTimerAsOftenAsItFallsDueInOrder) {
    run("clock 31/03/2024 23:59:00");
    QStringList fired;
    fe.startTimer(60000, [&] { fired << "60s " + Clock::now().toString("HH:mm:ss"); });
    const int fast = fe.startTimer(150000, [&] { fired << "150s " + Clock::now().toString("HH:mm:ss"); });
    run("wait 5 m");
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(fired, (QStringList{"60s 00:00:00", "60s 00:01:00", "150s 00:01:30", "60s 00:02:00", "60s 00:03:00",
                                  "60s 00:04:00", "150s 00:04:00"}));
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2024, 4, 1), QTime(0, 4, 0)));
    // A stopped timer fires no more; "advance" fires none; "tick" fires each once.
    fe.stopTimer(fast);
    fired.clear();
    run("advance 10 m\ntick");
    EXPECT_EQ(fired, QStringList{"60s 00:14:00"});
    // Setting the clock counts the intervals from then.
    fired.clear();
    run("clock 01/04/2024 10:00:00\nwait 59 s");
    EXPECT_TRUE(fired.isEmpty());
    run("wait 1 s");
    EXPECT_EQ(fired, QStringList{"60s 10:01:00"});
}

TEST_F(ScriptClock, DumpPicksColumnsAndRows) {
    addRow("PROD_TS", {{"NEGOCIO", "01"}, {"CODIGO", "P1"}, {"DESCRIP", "UNO"}});
    addRow("PROD_TS", {{"NEGOCIO", "02"}, {"CODIGO", "P2"}, {"DESCRIP", "DOS"}});
    EXPECT_EQ(run("dump PROD_TS FIELDS=DESCRIP,CODIGO WHERE NEGOCIO=02"), (QStringList{"DESCRIP,CODIGO", "DOS,P2"}));
    EXPECT_EQ(run("dump PROD_TS PROD_TS FIELDS=CODIGO"), (QStringList{"CODIGO", "P1", "P2"}));
    run("dump PROD_TS WHERE\ndump PROD_TS FIELDS=CODIGO WHERE NADA=1");
    EXPECT_EQ(errors, 2) << joined().toStdString();
}

}  // namespace
