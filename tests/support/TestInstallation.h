#pragma once
// Test installations on either engine. "sqlite" is a temporary directory on the
// embedded engine; "postgresql" is a temporary directory whose ADS.DEF names a
// fresh database on the server of KOVARIO_TEST_PG (created for the test and
// dropped after it). Tests of the server engine skip when KOVARIO_TEST_PG is unset.

#include "DataSession.h"

#include <gtest/gtest.h>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace kovario::test {

// The libpq connection string of the test server, or empty.
QString pgTestServer();

// A database of its own on the test server, dropped (with its connections) at the end.
class PgTestDatabase {
  public:
    PgTestDatabase();
    ~PgTestDatabase();
    PgTestDatabase(const PgTestDatabase&) = delete;
    PgTestDatabase& operator=(const PgTestDatabase&) = delete;
    // The test server's connection string with this database.
    const QString& conninfo() const { return conninfo_; }

  private:
    QString name_;
    QString conninfo_;
};

struct TestInstallation {
    QTemporaryDir dir;
    std::unique_ptr<PgTestDatabase> database;  // "postgresql" only
    std::unique_ptr<DataSession> session;      // destroyed first

    QString home() const { return dir.path(); }
    // Opens another session on the same installation (a second workstation in
    // this process); the previous current session is restored when it closes.
    std::unique_ptr<DataSession> openAgain() const;
};

// Lines 2.. of ADS.DEF for a server installation; by default transactions on.
std::unique_ptr<TestInstallation> openTestInstallation(const std::string& engine,
                                                       const QStringList& adsLines = {"1"});

// The engines a parameterised suite runs on.
inline const std::string kEngines[] = {"sqlite", "postgresql"};

}  // namespace kovario::test

// In a test body or SetUp: skips a server test without a test server.
#define KOVARIO_SKIP_WITHOUT_PG(engine)                                                       \
    do {                                                                                      \
        if (std::string(engine) == "postgresql" && ::kovario::test::pgTestServer().isEmpty()) \
            GTEST_SKIP() << "KOVARIO_TEST_PG no está definida";                               \
    } while (0)
