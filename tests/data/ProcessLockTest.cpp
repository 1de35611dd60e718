// Record locks between two processes: waits, the alert after 5 seconds, and
// locks that die with their holder.

#include "TableLayer.h"
#include "TestInstallation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kovario;
using kovario::test::TestInstallation;

namespace {

// Runs record-lock checks between this process and a separate LOCK_HOLDER program, once for each
// engine from testEngines(). SetUp creates a fresh installation with a single CODES table and
// appends one record, and every test locks that record's number. startHolder starts the holder on
// that record and waits for its "LOCKED" line, so each test begins only once the lock is held
// elsewhere. The tests then time LOCK_FOR_MODIFY against the holder and inspect the alerts
// recorded by the installation's ui().
class ProcessLocks : public ::testing::TestWithParam<QString> {
protected:
    void SetUp() override {
        inst = std::make_unique<TestInstallation>(GetParam());
        Catalogue cat;
        cat.table("CODES", "test").c("NEGOCIO", 15).n("CODIGO", 4).tag("CODES1", "NEGOCIO+STR(CODIGO,4)");
        inst->create(cat);
        TableRef t(nullptr, "CODES");
        ASSERT_TRUE(ADD_NEW_REC(t.get()));
        t->FieldPut("CODIGO", 1);
        // The record number is read before unlocking so it can be passed to the holder.
        recno = t->RecNo();
        UNLOCK_NEW_REC(t.get());
    }

    // Starts a holder of record `recno` and waits until it has the lock.
    void startHolder(QProcess& p, int seconds) {
        p.start(QStringLiteral(LOCK_HOLDER),
                {inst->home(), "CODES", QString::number(recno), QString::number(seconds)});
        ASSERT_TRUE(p.waitForStarted());
        // Allows up to 20 s for the holder's first output line.
        ASSERT_TRUE(p.waitForReadyRead(20000));
        ASSERT_EQ(p.readLine().trimmed(), "LOCKED");
    }

    std::unique_ptr<TestInstallation> inst;
    long long recno = 0;
};

TEST_P(ProcessLocks, SecondWorkstationWaitsIsToldAndGetsTheLock) {
    QProcess holder;
    startHolder(holder, 7);
    TableRef t(nullptr, "CODES");
    t->GoTo(recno);
    QElapsedTimer waited;
    waited.start();
    // Restarting the ui clock here makes each alert's atMs count from the start of this wait.
    inst->ui().clock.restart();
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    const qint64 ms = waited.elapsed();
    ASSERT_FALSE(inst->ui().alerts.empty());
    EXPECT_EQ(inst->ui().alerts.front().title, "Alerta");
    EXPECT_EQ(inst->ui().alerts.front().text, "El dato se encuentra bloqueado: " + t->Alias);
    EXPECT_GE(inst->ui().alerts.front().atMs, 5000);
    EXPECT_GE(ms, 6000);  // got it only once the holder let go
    EXPECT_TRUE(t->HoldsLock());
    UNLOCK_FOR_MODIFY(t.get());
    holder.waitForFinished(10000);
}

TEST_P(ProcessLocks, AKilledHolderFreesItsLocksAtOnce) {
    QProcess holder;
    startHolder(holder, 0);
    TableRef t(nullptr, "CODES");
    t->GoTo(recno);
    // While the holder lives, RLock is refused at once.
    EXPECT_FALSE(t->RLock());
    holder.kill();  // SIGKILL
    ASSERT_TRUE(holder.waitForFinished(10000));
    QElapsedTimer waited;
    waited.start();
    // After the kill the lock is granted with no alert, so the 5-second wait never began.
    ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
    EXPECT_TRUE(inst->ui().alerts.empty());
    UNLOCK_FOR_MODIFY(t.get());
}

INSTANTIATE_TEST_SUITE_P(Engines, ProcessLocks, ::testing::ValuesIn(kovario::test::testEngines()),
                         [](const auto& info) { return info.param.toStdString(); });

}  // namespace
