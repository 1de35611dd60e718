#pragma once
// The Qt front end: windows and modal dialogs built from the dialog templates
// with automatic layout, message boxes, timers, the clipboard and the calendar.

#include "FrontEnd.h"

#include <QPointer>
#include <QSplashScreen>

#include <map>
#include <vector>

class QTimer;
class QMessageBox;
class QDialog;
class QMdiArea;
class QWidget;

namespace kovario {

class QtForm;

// Shows `w` from transparent to opaque in 25 steps of 10/255.
void fadeIn(QWidget* w);

class QtFrontEnd : public FrontEnd {
public:
    QtFrontEnd();
    ~QtFrontEnd() override;

    std::unique_ptr<Form> openWindow(const DialogTemplate& t, FormHandler& handler) override;
    int runModal(const DialogTemplate& t, FormHandler& handler, const std::function<void(Form&)>& opened) override;
    int showMessage(const QString& text, const QString& title, int kind) override;
    void pump() override;
    int startTimer(int intervalMs, std::function<void()> fn) override;
    void stopTimer(int id) override;
    bool setClipboard(const QString& text) override;
    std::optional<CalendarChoice> pickDate(const QDate& initial) override;
    Form* topForm() override;
    // A button the box does not offer presses its first one, unless answers
    // are strict (scripts): then the box stays open and false is returned.
    bool answerMessage(int button) override;
    bool strictAnswers = false;
    // Presses the open box's first button.
    bool answerFirst();
    bool answerCalendar(const QDate& date, int kind) override;
    void fireTimers() override;
    std::vector<Form*> openForms() override;
    void showSplash(const QString& bitmap, int closeAfterMs) override;
    void closeSplash() override;
    void fadeInNextWindow() override { fadeNext_ = true; }
    QWidget* splash() const;

    bool messageOpen() const { return box_ != nullptr; }
    // True while a long loop lets the interface process pending messages.
    bool pumping() const { return pumping_ > 0; }
    bool calendarOpen() const { return calendar_ != nullptr; }
    void forget(QtForm* f);
    // Screen windows become sub-windows of this area (the main window's); each
    // activation tells the screen, which installs its operations in the bar.
    void setMdiArea(QMdiArea* area);
    QMdiArea* mdiArea() const { return mdi_; }
    // The area a new screen window (or a modal dialog) may fill.
    QSize workArea(bool modal) const;
    std::vector<QtForm*>& forms() { return forms_; }

  protected:
    void fireTimer(int id) override;

  private:
    bool fadeNext_ = false;
    std::vector<QtForm*> forms_;
    QMdiArea* mdi_ = nullptr;
    std::map<int, QTimer*> timers_;
    int nextTimer_ = 1;
    QMessageBox* box_ = nullptr;
    int pumping_ = 0;
    QDialog* calendar_ = nullptr;
    QPointer<QSplashScreen> splash_;
    QMetaObject::Connection focusWatch_;
    std::optional<CalendarChoice> calendarChoice_;
};

}  // namespace kovario
