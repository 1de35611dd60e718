#pragma once
// The front end without a display: windows are plain values, modal dialogs and
// message boxes take their actions and answers from a script, timers fire on
// request. The runner of `kovario-admin run-script` and the tests use it.

#include "DialogTemplate.h"
#include "FrontEnd.h"

#include <map>
#include <vector>

namespace kovario {

class ScriptRunner;

class HeadlessFrontEnd : public FrontEnd {
public:
    HeadlessFrontEnd();
    ~HeadlessFrontEnd() override;
    // Modal dialogs and message boxes read their actions and answers from it.
    void setScript(ScriptRunner* script) { script_ = script; }

    std::unique_ptr<Form> openWindow(const DialogTemplate& t, FormHandler& handler) override;
    int runModal(const DialogTemplate& t, FormHandler& handler, const std::function<void(Form&)>& opened) override;
    int showMessage(const QString& text, const QString& title, int kind) override;
    int startTimer(int intervalMs, std::function<void()> fn) override;
    void stopTimer(int id) override;
    bool setClipboard(const QString& text) override;
    std::optional<CalendarChoice> pickDate(const QDate& initial) override;
    Form* topForm() override;
    void fireTimers() override;
    std::vector<Form*> openForms() override;
    void showSplash(const QString& bitmap, int closeAfterMs) override {
        splash = bitmap;
        splashMs = closeAfterMs;
    }
    void closeSplash() override { splash.clear(); }

    QString clipboard;
    // The splash window's bitmap while it is open, and its closing time.
    QString splash;
    int splashMs = 0;
    // Answers for message boxes when no script gives one (tests); first button otherwise.
    std::vector<int> answers;

    class HeadlessForm;
    void forget(HeadlessForm* f);

  protected:
    void fireTimer(int id) override;

  private:
    ScriptRunner* script_ = nullptr;
    std::vector<HeadlessForm*> forms_;
    std::map<int, std::function<void()>> timers_;
    int nextTimer_ = 1;
};

}  // namespace kovario
