#pragma once
// Throwaway installations for tests, on either engine. "sqlite" is a temporary
// directory on the embedded engine; "postgresql" is a temporary directory whose
// ADS.DEF names a fresh database on the server of KOVARIO_TEST_PG (created for
// the test and dropped after it).

#include "Catalogue.h"
#include "DataSession.h"
#include "UiPort.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kovario::test {

// Remembers every alert and message; cancels a wait after `cancelAfter` alerts
// when it is set.
class RecordingUi : public UiPort {
public:
    struct Shown {
        QString title, text;
        qint64 atMs;
    };
    std::vector<Shown> alerts, messages;
    int cancelAfter = -1;
    QElapsedTimer clock;

    RecordingUi() { clock.start(); }
    bool waitAlert(const QString& title, const QString& text) override {
        alerts.push_back({title, text, clock.elapsed()});
        return cancelAfter < 0 || int(alerts.size()) < cancelAfter;
    }
    void message(const QString& title, const QString& text) override {
        messages.push_back({title, text, clock.elapsed()});
    }
};

// The libpq connection string of the test server, or empty.
QString pgTestServer();

// A database of its own on the test server, dropped (with its connections) at the end.
class PgTestDatabase {
public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;
    const QString& conninfo() const { return conninfo_; }

private:
    QString name_;
    QString conninfo_;
};

// The engines the contract suites run on: the embedded one always, the server
// engine when the test command provides its server.
std::vector<QString> testEngines();
// Every engine, for suites that skip the server themselves (KOVARIO_SKIP_WITHOUT_PG).
inline const std::string kEngines[] = {"sqlite", "postgresql"};

class TestInstallation {
public:
    // adsLines: lines 2.. of ADS.DEF for a server installation (transactions on by default).
    explicit TestInstallation(const QString& engine = QStringLiteral("sqlite"),
                              const QStringList& adsLines = {QStringLiteral("1")});
    ~TestInstallation();

    // Creates the tables of `cat` (templates in PROFILE) in this installation.
    void create(const Catalogue& cat);
    // Creates one table in another directory (for example "BASES/SB1").
    void createIn(const QString& location, const TableDef& def);
    // Another session on the same installation (a second workstation in this
    // process); the previous current session is restored when it closes.
    std::unique_ptr<DataSession> openAgain() const;

    QString home() const { return dir_.path(); }
    DataSession& session() { return *session_; }
    RecordingUi& ui() { return ui_; }
    const QString& engineName() const { return engine_; }
    const PgTestDatabase* database() const { return database_.get(); }

private:
    QTemporaryDir dir_;
    QString engine_;
    RecordingUi ui_;
    std::unique_ptr<PgTestDatabase> database_;
    std::unique_ptr<DataSession> session_;  // destroyed first
};

std::unique_ptr<TestInstallation> openTestInstallation(const std::string& engine,
                                                       const QStringList& adsLines = {QStringLiteral("1")});

}  // namespace kovario::test

// Readable parameter names in test output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

// In a test body or SetUp: skips a server test without a test server.
#define KOVARIO_SKIP_WITHOUT_PG(engine)                                                       \
    do {                                                                                      \
        if (std::string(engine) == "postgresql" && ::kovario::test::pgTestServer().isEmpty()) \
            GTEST_SKIP() << "KOVARIO_TEST_PG no está definida";                               \
    } while (0)
