// The wait alert on the desktop: a busy database and a locked record are told
// apart in the box's text, and "Cancelar" ends the wait with nothing held.

#include "Headless.h"
#include "Installation.h"
#include "QtFrontEnd.h"
#include "Setup.h"
#include "TableLayer.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

using namespace kovario;

namespace {

struct Seen {
    QString title, text;
};

// Answers the first message box that opens with "Cancelar", once, and
// remembers it; polls until it shows (at most 20 s).
void cancelTheNextBox(Seen& seen) {
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && ++*tries < 400) return;
        poll->stop();
        poll->deleteLater();
        if (!box) return;
        seen = {box->windowTitle(), box->text()};
        for (QAbstractButton* b : box->buttons())
            if (b->text() == u"Cancelar") b->click();
    });
    poll->start(50);
}

class WaitAlert : public ::testing::Test {
  protected:
    void SetUp() override {
        // Another workstation first: it will hold the database.
        other = Installation::open(dir.path());
        initInstallation(*other, FirstUnit{}, "clave123");
        session = Installation::open(dir.path());
        session->alertAfterMs = 300;
        session->setUi(&fe);
    }
    void TearDown() override { session->setUi(nullptr); }
    QTemporaryDir dir;
    std::unique_ptr<DataSession> other, session;
    QtFrontEnd fe;
};

}  // namespace

TEST_F(WaitAlert, ALockedRecordIsNamedAndCancelReleasesEverything) {
    TableRef holder(nullptr, "NEGOCIOS");  // another work area: another workstation
    holder->GoTop();
    ASSERT_TRUE(LOCK_FOR_MODIFY(holder.get()));
    TableRef mine(nullptr, "NEGOCIOS");
    mine->GoTop();
    Seen seen;
    cancelTheNextBox(seen);
    EXPECT_FALSE(LOCK_FOR_MODIFY(mine.get()));
    EXPECT_EQ(seen.title, "Alerta");
    EXPECT_EQ(seen.text, "El dato se encuentra bloqueado: " + mine->Alias);
    EXPECT_FALSE(mine->HoldsLock());
    UNLOCK_FOR_MODIFY(holder.get());
    // Nothing was left held by the cancelled wait: the record locks at once.
    ASSERT_TRUE(LOCK_FOR_MODIFY(mine.get()));
    UNLOCK_FOR_MODIFY(mine.get());
}

TEST_F(WaitAlert, ABusyDatabaseIsNamedAndCancelEndsTheWait) {
    other->engine().begin();
    Seen seen;
    cancelTheNextBox(seen);
    EXPECT_THROW(START_TRANSACTION(), DataError);
    EXPECT_EQ(seen.title, "Alerta");
    EXPECT_EQ(seen.text, "Base de datos ocupada por otra estación");
    EXPECT_EQ(session->XADSTRANS, 0);
    other->engine().rollback();
    EXPECT_TRUE(START_TRANSACTION());
    END_TRANSACTION();
}

TEST_F(WaitAlert, TheHeadlessFrontEndShowsTheSameTexts) {
    HeadlessFrontEnd headless;
    session->setUi(&headless);
    QStringList shown;
    TableRef holder(nullptr, "NEGOCIOS");
    holder->GoTop();
    ASSERT_TRUE(LOCK_FOR_MODIFY(holder.get()));
    // The other workstation lets go while the alert shows; the wait then succeeds.
    headless.onMessage = [&](const QString& title, const QString& text) {
        shown << title + u' ' + text;
        if (holder->HoldsLock())
            UNLOCK_FOR_MODIFY(holder.get());
        else
            other->engine().rollback();
    };
    TableRef mine(nullptr, "NEGOCIOS");
    mine->GoTop();
    EXPECT_TRUE(LOCK_FOR_MODIFY(mine.get()));
    UNLOCK_FOR_MODIFY(mine.get());
    other->engine().begin();
    EXPECT_TRUE(START_TRANSACTION());
    END_TRANSACTION();
    EXPECT_EQ(shown, (QStringList{"Alerta El dato se encuentra bloqueado: " + mine->Alias,
                                  "Alerta Base de datos ocupada por otra estación"}));
    session->setUi(&fe);
}
