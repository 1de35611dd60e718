#pragma once
// A throwaway installation for tests: a temporary home, a data session on the
// chosen engine, and the tables of a test catalogue.

#include "Catalogue.h"
#include "DataSession.h"
#include "UiPort.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>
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

// The engines the contract tests run on: the embedded one always, a server
// engine when the test command provides its server.
std::vector<QString> testEngines();

class TestInstallation {
public:
    // engine: "sqlite" (the embedded engine) or a server engine known to the setup.
    explicit TestInstallation(const QString& engine = QStringLiteral("sqlite"));
    ~TestInstallation();

    // Creates the tables of `cat` (templates in PROFILE) in this installation.
    void create(const Catalogue& cat);
    // Creates one table in another directory (for example "BASES/SB1").
    void createIn(const QString& location, const TableDef& def);

    const QString& home() const { return home_; }
    DataSession& session() { return *session_; }
    RecordingUi& ui() { return ui_; }
    const QString& engineName() const { return engine_; }

private:
    QTemporaryDir dir_;
    QString home_;
    QString engine_;
    RecordingUi ui_;
    std::unique_ptr<DataSession> session_;
};

}  // namespace kovario::test
