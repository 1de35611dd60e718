// The one clock: fixed and advanced by scripts, and the only reader of the
// system clock in the sources.

#include "Clock.h"
#include "TableLayer.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace kovario;

namespace {

// Restores the clock in its destructor, so a fixed clock set by one test does not leak into the
// next whichever way the test ends.
struct ClockReset {
    ~ClockReset() { Clock::reset(); }
};

}  // namespace

TEST(Clock, FixedClockStandsStillUntilAdvancedAndCrossesMidnight) {
    ClockReset reset;
    Clock::set(QDateTime(QDate(2024, 3, 31), QTime(23, 59, 50)));
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2024, 3, 31), QTime(23, 59, 50)));
    test::TestInstallation inst;
    EXPECT_EQ(XDATE(), QDate(2024, 3, 31));
    // 20000 ms after 23:59:50 is 00:00:10 of the next day, so both the date and the time roll
    // over.
    Clock::advance(20000);
    EXPECT_EQ(XDATE(), QDate(2024, 4, 1));
    EXPECT_EQ(XTIME(), "00:00:10");
}

TEST(Clock, ServerClockSetApartMovesWithTheWorkstationsAndFeedsXdate) {
    ClockReset reset;
    Clock::set(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    // The server clock is set 10 hours behind the workstation's. XDATE follows the server, while
    // the session's clock() follows the workstation. After 3 h the server reads 2024-03-01 01:00.
    Clock::setServer(QDateTime(QDate(2024, 2, 29), QTime(22, 0)));
    test::TestInstallation inst;
    EXPECT_EQ(XDATE(), QDate(2024, 2, 29));
    EXPECT_EQ(DataSession::current().clock().date(), QDate(2024, 3, 1));
    Clock::advance(3 * 3600 * 1000);
    EXPECT_EQ(XDATE(), QDate(2024, 3, 1));
    EXPECT_EQ(XTIME(), "01:00:00");
}

TEST(Clock, WorkstationNameIsTheStampsMachine) {
    ClockReset reset;
    Clock::setMachineName("CAJA-3");
    test::TestInstallation inst;
    EXPECT_TRUE(WORKSTATION_STAMP(false).endsWith(" / CAJA-3"));
}

// No source reads the system clock but the clock service.
TEST(Clock, NoSourceReadsTheSystemClockDirectly) {
    // The last alternative matches time(nullptr), time(NULL) or time(0) only when "time" is not
    // preceded by a letter, '_', '.', '>' or ':', so members and qualified names of that spelling
    // are not reported.
    const QRegularExpression direct(
        R"(QDate::currentDate|QDateTime::currentDateTime|QDateTime::currentMSecsSinceEpoch|)"
        R"(QDateTime::currentSecsSinceEpoch|QTime::currentTime|system_clock|gettimeofday|)"
        R"(clock_gettime|\blocaltime\s*\(|[^_a-zA-Z.>:]time\s*\(\s*(nullptr|NULL|0)\s*\))");
    QStringList offenders;
    QDirIterator it(QStringLiteral(KOVARIO_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Clock.cpp is the one file allowed to read the system clock.
        if (path.endsWith("/data/Clock.cpp")) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        int n = 0;
        // Splits the file on '\n' and counts from 1, so every offender is reported as path:line.
        for (const QByteArray& line : f.readAll().split('\n')) {
            ++n;
            if (direct.match(QString::fromUtf8(line)).hasMatch())
                offenders << path + ":" + QString::number(n);
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join('\n').toStdString();
}
