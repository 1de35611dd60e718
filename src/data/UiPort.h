#pragma once
// How code below the screens reaches the user: the Qt front end, the headless
// runner and the tests each supply one.

#include <QString>

namespace kovario {

class UiPort {
public:
    virtual ~UiPort() = default;
    // Called at each failed attempt once a wait has lasted more than 5000 ms
    // (busy file, locked record). Returning false cancels the wait: the
    // operation then fails cleanly instead of hanging the workstation.
    virtual bool waitAlert(const QString& title, const QString& text) = 0;
    // The wait that raised alerts is over (success or cancel).
    virtual void waitEnded() {}
    // An information, warning or error box with one button.
    virtual void message(const QString& title, const QString& text) = 0;
};

// Writes alerts and messages to standard error and keeps waiting: batch jobs
// and the admin tool have nobody to ask.
class StderrUiPort : public UiPort {
public:
    bool waitAlert(const QString& title, const QString& text) override;
    void waitEnded() override;
    void message(const QString& title, const QString& text) override;

private:
    QString lastAlert_;
};

}  // namespace kovario
