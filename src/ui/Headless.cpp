/*
 * HeadlessForm keeps each control of a dialog template as a plain record keyed by its id, so
 * screens set and read text, checks, lists and grids without a display. HeadlessFrontEnd keeps the
 * open forms in forms_ in opening order, and each form removes itself through forget() when it
 * closes or is destroyed, which also drops it as the last focus. runModal drives a dialog by
 * stepping the script until the handler closes it, and showMessage and pickDate take their answers
 * from the script or from the answers queue. Timers are stored by id in timers_ and are also
 * entered in the base class schedule.
 */
#include "Headless.h"

#include "Browse.h"
#include "NumericEntries.h"
#include "NumericEntry.h"
#include "Script.h"

#include <algorithm>

namespace kovario {

class HeadlessFrontEnd::HeadlessForm : public Form {
  public:
    // Only the template's controls get a record, each starting with the template's text. For any
    // other id, hasControl is false, the setters ignore it and the getters return the default
    // record.
    HeadlessForm(HeadlessFrontEnd& fe, const DialogTemplate& t, FormHandler& h)
        : fe_(fe), t_(t), h_(h) {
        caption_ = t.caption;
        for (const ControlDef& c : t.controls) {
            Control& k = controls_[c.id];
            k.text = c.text;
        }
    }
    // close(0) runs first so that a window destroyed while still open still tells its handler
    // destroyed(). Its numeric fields are dropped from the registry so numericEntryOf never
    // returns a field of a gone window.
    ~HeadlessForm() override {
        close(0);
        fe_.forget(this);
        forgetNumericEntries(this);
    }

    const DialogTemplate& templ() const override { return t_; }
    bool hasControl(int id) const override { return controls_.count(id) > 0; }
    QString text(int id) const override { return get(id).text; }
    // Binding a field copies the field's formatted text into the control and registers it for the
    // script's "type". A null field unregisters the box and leaves its text as it is.
    void setNumericEntry(int id, ONLYNUMBER* field) override {
        if (!hasControl(id)) return;
        controls_[id].number = field;
        noteNumericEntry(this, id, field);
        if (field) controls_[id].text = field->text();
    }
    void setText(int id, const QString& text) override {
        if (!hasControl(id)) return;
        Control& c = controls_[id];
        // Example with the picture 999,999,999.99: "1234.5" is accepted and shown as "
        // 1,234.50", while "abc" is kept as typed because the field refuses it.
        if (c.number) {
            // The field's own text (shown after a key) leaves the typing as it is; text that
            // is no number stays as given, so the screen's check refuses it.
            if (text == c.number->text())
                c.text = c.number->text();
            else
                c.text = c.number->setText(text) ? c.number->text() : text;
        } else {
            c.text = text;
        }
    }
    bool isEnabled(int id) const override { return get(id).enabled; }
    void setEnabled(int id, bool on) override {
        if (hasControl(id)) controls_[id].enabled = on;
    }
    // Controls with no template definition count as visible unless hidden. Page 0 controls show on
    // every page, and a currentPage() of 0 or less counts as page 1.
    bool isVisible(int id) const override {
        if (!hasControl(id) || get(id).hidden) return false;
        const ControlDef* c = t_.control(id);
        // The first page is the current one until another is shown, as in a tab widget.
        return !c || c->page == 0 || c->page == std::max(currentPage(), 1);
    }
    void setVisible(int id, bool on) override {
        if (hasControl(id)) controls_[id].hidden = !on;
    }
    bool isChecked(int id) const override { return get(id).checked; }
    void setChecked(int id, bool on) override {
        if (hasControl(id)) controls_[id].checked = on;
    }
    void setFocus(int id) override {
        focus_ = id;
        fe_.noteFocus(this, id);
    }
    void setMasked(int id, bool on) override {
        if (hasControl(id)) controls_[id].masked = on;
    }
    // A control that the template marks as a password stays masked even after setMasked(false).
    bool masked(int id) const override {
        const ControlDef* c = t_.control(id);
        return get(id).masked || (c && c->password);
    }
    int focus() const override { return focus_; }
    void clearList(int id) override {
        if (!hasControl(id)) return;
        controls_[id].entries.clear();
        controls_[id].index = -1;
    }
    void addListEntry(int id, const QString& text, int position) override {
        if (!hasControl(id)) return;
        auto& e = controls_[id].entries;
        // A position out of range, such as -1, or 5 in a list of 3 entries, appends at the end.
        if (position < 0 || position > int(e.size())) position = int(e.size());
        e.insert(e.begin() + position, text);
    }
    int listCount(int id) const override { return int(get(id).entries.size()); }
    QString listEntry(int id, int index) const override {
        const auto& e = get(id).entries;
        return index >= 0 && index < int(e.size()) ? e[size_t(index)] : QString();
    }
    int listIndex(int id) const override { return get(id).index; }
    void setListIndex(int id, int index) override {
        // An index outside the list clears the selection to -1 instead of being clamped.
        if (hasControl(id)) controls_[id].index = index >= 0 && index < listCount(id) ? index : -1;
    }
    void bindGrid(int id, Browse* browse) override {
        if (hasControl(id)) controls_[id].grid = browse;
    }
    Browse* grid(int id) const override { return get(id).grid; }
    // Typing is ignored while the window is disabled, and each character reaches the grid as one
    // key.
    void typeIntoGrid(int id, const QString& chars) override {
        if (Browse* b = grid(id); b && enabled_)
            for (QChar c : chars) b->typeKey(c);
    }
    void refreshGrid(int) override {}
    void gridKey(int id, GridKey key) override {
        Browse* b = grid(id);
        if (!b || !enabled_ || closed_) return;
        // An Enter that the grid does not consume acts as a press of the grid control, so the
        // handler receives its command.
        if (!b->pressKey(key) && key == GridKey::Enter) press(id);
    }
    QString caption() const override { return caption_; }
    void setCaption(const QString& c) override { caption_ = c; }
    bool windowEnabled() const override { return enabled_; }
    void setWindowEnabled(bool on) override { enabled_ = on; }
    // Only the first close counts. It keeps the result for runModal, tells the handler, and leaves
    // forms_ so that topForm and openForms skip it.
    void close(int result) override {
        if (closed_) return;
        closed_ = true;
        result_ = result;
        h_.destroyed(*this);
        fe_.forget(this);
    }
    bool closed() const override { return closed_; }
    void press(int id) override {
        if (closed_) return;
        // A press on a disabled or hidden control is ignored, but an id with no control still
        // reaches the handler.
        if (hasControl(id) && (!controls_[id].enabled || controls_[id].hidden)) return;
        h_.command(*this, id);
    }
    FormHandler* handler() const override { return &h_; }
    int result() const { return result_; }

  private:
    struct Control {
        QString text;
        bool enabled = true;
        bool checked = false;
        std::vector<QString> entries;
        int index = -1;
        Browse* grid = nullptr;
        ONLYNUMBER* number = nullptr;
        bool masked = false;
        bool hidden = false;
    };
    // Unknown ids read a shared default record (empty text, enabled, index -1) instead of
    // inserting one into controls_.
    const Control& get(int id) const {
        static const Control none;
        auto it = controls_.find(id);
        return it == controls_.end() ? none : it->second;
    }

    HeadlessFrontEnd& fe_;
    DialogTemplate t_;
    FormHandler& h_;
    std::map<int, Control> controls_;
    QString caption_;
    int focus_ = 0;
    bool enabled_ = true;
    bool closed_ = false;
    int result_ = 0;
};

// Construction installs this front end as the current one for its lifetime.
HeadlessFrontEnd::HeadlessFrontEnd() {
    install();
}

HeadlessFrontEnd::~HeadlessFrontEnd() = default;

void HeadlessFrontEnd::forget(HeadlessForm* f) {
    std::erase(forms_, f);
    forgetFocus(f);
}

std::unique_ptr<Form> HeadlessFrontEnd::openWindow(const DialogTemplate& t, FormHandler& handler) {
    auto f = std::make_unique<HeadlessForm>(*this, t, handler);
    forms_.push_back(f.get());
    return f;
}

int HeadlessFrontEnd::runModal(const DialogTemplate& t, FormHandler& handler,
                               const std::function<void(Form&)>& opened) {
    // The dialog lives only for this call, and its address stays in forms_ until close or the
    // destructor removes it.
    HeadlessForm f(*this, t, handler);
    forms_.push_back(&f);
    if (opened) opened(f);
    // The script acts on the dialog until it is closed; a script that ends
    // with the dialog open cancels it.
    while (!f.closed()) {
        if (!script_ || !script_->step()) f.close(IDCANCEL);
    }
    return f.result();
}

// An answer is used only when the kind offers that button. Otherwise the kind's first button is
// returned, for example a queued IDOK on MB_YESNO. A queued answer is consumed even when it is
// refused.
int HeadlessFrontEnd::showMessage(const QString& text, const QString& title, int kind) {
    announce(title, text);
    const std::vector<int> buttons = messageBoxButtons(kind);
    std::optional<int> a = script_ ? script_->takeAnswer(buttons) : std::nullopt;
    if (!a && !answers.empty()) {
        a = answers.front();
        answers.erase(answers.begin());
    }
    if (a && std::find(buttons.begin(), buttons.end(), *a) != buttons.end()) return *a;
    return buttons.front();
}

// Ids start at 1 and are never reused, so 0 never names a timer.
int HeadlessFrontEnd::startTimer(int intervalMs, std::function<void()> fn) {
    timers_[nextTimer_] = std::move(fn);
    scheduleTimer(nextTimer_, intervalMs);
    return nextTimer_++;
}

void HeadlessFrontEnd::stopTimer(int id) {
    timers_.erase(id);
    unscheduleTimer(id);
}

void HeadlessFrontEnd::fireTimer(int id) {
    auto it = timers_.find(id);
    // An id already stopped does nothing.
    if (it == timers_.end()) return;
    auto fn = it->second;  // the timer may stop itself
    fn();
}

// The WAIT dialog and any closed forms are left out.
std::vector<Form*> HeadlessFrontEnd::openForms() {
    std::vector<Form*> out;
    for (HeadlessForm* f : forms_)
        if (!f->closed() && f->templ().name != u"WAIT") out.push_back(f);
    return out;
}

// The loop runs over a copy so that callbacks that start or stop timers cannot invalidate it. A
// timer stopped earlier in the same pass is skipped, and one started during the pass waits for the
// next call. Timers fire in id order, which is their start order.
void HeadlessFrontEnd::fireTimers() {
    auto copy = timers_;
    for (auto& [id, fn] : copy)
        if (timers_.count(id)) fn();
}

bool HeadlessFrontEnd::setClipboard(const QString& text) {
    clipboard = text;
    return true;
}

// Without a script, or when the script has no date, the calendar counts as closed without a
// choice.
std::optional<FrontEnd::CalendarChoice> HeadlessFrontEnd::pickDate(const QDate&) {
    if (!script_) return std::nullopt;
    const auto d = script_->takeDate();
    if (!d) return std::nullopt;
    return CalendarChoice{d->first, d->second};
}

// Searches newest first, skipping closed forms and the WAIT dialog.
Form* HeadlessFrontEnd::topForm() {
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        if (!(*it)->closed() && (*it)->templ().name != u"WAIT") return *it;
    return nullptr;
}

}  // namespace kovario
