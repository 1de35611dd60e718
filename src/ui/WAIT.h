#pragma once
// The wait window (dialog WAIT, "Preparando información..."): shows progress
// lines and the elapsed time, and lets the user cancel a long loop.
// Controls: 100 header, 101-103 lines, 104 elapsed time, 2 "Cancelar ".

#include "Form.h"

#include <QElapsedTimer>
#include <memory>

namespace kovario {

class WAIT : public FormHandler {
public:
    explicit WAIT(Form* owner = nullptr);
    ~WAIT() override;
    // Fills the header and up to three lines (null leaves a line as it is) and
    // lets the interface process pending messages: every call with `yield`,
    // otherwise every 50th call.
    void PUT_TEXT(const QString& header, const QString& l1 = QString(), const QString& l2 = QString(),
                  const QString& l3 = QString(), bool yield = false);
    void UPDATE();
    bool CANPRINT() const { return !cancelled_; }
    void TERMINAR();
    // The elapsed time as minutes ("999") + ":" + two-digit seconds.
    static QString elapsedText(qint64 ms);
    void tick();
    void cancel();
    bool command(Form& form, int id) override;
    // The window's title (the template's caption until set).
    void setCaption(const QString& caption);
    Form* window() const { return form_.get(); }

  private:
    Form* owner_;
    bool ownerWasEnabled_ = true;
    std::unique_ptr<Form> form_;
    QElapsedTimer clock_;
    int timer_ = 0;
    int calls_ = 0;
    bool cancelled_ = false;
};

}  // namespace kovario
