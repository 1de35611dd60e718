/*
 * Holds the installed front end and the shared UI settings, and runs dialog templates as modal
 * dialogs driven by a callback procedure. Installed front ends form a chain: each remembers the
 * one it replaced and restores it when destroyed while current. Timers are scheduled against the
 * simulated Clock, and advanceClock fires them in order of due time. LOAD_DIALOG loads and
 * translates a template and reports failures to the user. DIALOG_BOX then adapts a DialogProc to a
 * FormHandler and has the current front end run the dialog.
 */
#include "FrontEnd.h"

#include "Clock.h"
#include "DataError.h"
#include "DataSession.h"
#include "DialogTemplate.h"
#include "LogDiag.h"
#include "TableLayer.h"
#include "Traduct.h"

#include <algorithm>

namespace kovario {

namespace {
FrontEnd* g_current = nullptr;
}

// Only the low four bits of kind choose the buttons, and other bits are ignored here; any unlisted
// value gives a single OK.
std::vector<int> messageBoxButtons(int kind) {
    switch (kind & 0xF) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case 3: return {IDYES, IDNO, IDCANCEL};
    default: return {IDOK};
    }
}

// Restores the previous front end only when this one is still the current one.
FrontEnd::~FrontEnd() {
    if (installed_ && g_current == this) g_current = previous_;
}

FrontEnd& FrontEnd::current() {
    // Throws instead of returning null, so UI calls fail loudly when no front end is installed.
    if (!g_current) throw DataError(QStringLiteral("No hay interfaz de usuario"));
    return *g_current;
}

bool FrontEnd::hasCurrent() { return g_current != nullptr; }

void FrontEnd::install() {
    // Guarding a second install keeps the front end from recording itself as its own previous one.
    if (installed_) return;
    previous_ = g_current;
    g_current = this;
    installed_ = true;
    loadScreenSettings();
}

void loadScreenSettings() {
    // Every setting is reset to its default first, so a session without F_SYS, or with an empty
    // F_SYS, gets the defaults. A flag counts as set only when its field exists and holds 1.
    UiGlobals& g = UiGlobals::get();
    g.XREFRESH_BROWSE = 1;
    g.dateAidsOff = false;
    g.dialogFont.clear();
    g.gridFont.clear();
    g.gridFontSize = 0;
    if (!DataSession::hasCurrent() || !IS_FILE(QStringLiteral("F_SYS"))) return;
    TableRef sys(nullptr, QStringLiteral("F_SYS"));
    if (!sys || sys->Eof()) return;
    const auto on = [&](const char* field) { return sys->HasField(field) && sys->Num(field) == Decimal(1); };
    if (on("REFRESH_B")) g.XREFRESH_BROWSE = 0;
    g.dateAidsOff = on("NO_DATE");
    if (sys->HasField(QStringLiteral("D_FONT"))) {
        g.dialogFont = sys->Str(QStringLiteral("D_FONT")).trimmed();
        if (g.dialogFont.compare(u"TIMES ROMAN", Qt::CaseInsensitive) == 0) g.dialogFont = QStringLiteral("Times New Roman");
    }
    if (sys->HasField(QStringLiteral("T_FONT"))) g.gridFont = sys->Str(QStringLiteral("T_FONT")).trimmed();
    if (sys->HasField(QStringLiteral("T_SIZE"))) g.gridFontSize = int(sys->Num(QStringLiteral("T_SIZE")).toLongLong());
}

void FrontEnd::scheduleTimer(int id, int intervalMs) {
    // The interval is clamped to at least 1 ms, which keeps advanceClock from firing endlessly at
    // one instant; scheduling an id again replaces its old entry.
    schedule_[id] =
        Due{std::max<qint64>(intervalMs, 1), Clock::now().addMSecs(std::max(intervalMs, 1))};
}

void FrontEnd::restartTimers() {
    // Each timer becomes due one full interval from now.
    for (auto& [id, due] : schedule_) due.next = Clock::now().addMSecs(due.intervalMs);
}

void FrontEnd::advanceClock(qint64 ms) {
    const QDateTime target = Clock::now().addMSecs(ms);
    for (;;) {
        // The earliest timer due by the target (the first started on a tie).
        auto next = schedule_.end();
        for (auto it = schedule_.begin(); it != schedule_.end(); ++it)
            if (it->second.next <= target &&
                (next == schedule_.end() || it->second.next < next->second.next))
                next = it;
        if (next == schedule_.end()) break;
        const int id = next->first;
        // max with 0 keeps the clock from going back when a timer is already overdue.
        Clock::advance(std::max<qint64>(0, Clock::now().msecsTo(next->second.next)));
        // The next due time counts from this due time, not from now, so a timer that fell behind
        // fires repeatedly until it catches up. Example: with interval 100 and the timer due at
        // +100, advanceClock(250) fires it at +100 and +200, then moves the clock to +250 with the
        // timer due at +300.
        next->second.next = next->second.next.addMSecs(next->second.intervalMs);
        fireTimer(id);
    }
    Clock::advance(Clock::now().msecsTo(target));
}

void FrontEnd::noteFocus(Form* form, int id) {
    // The keyboard types into the control that had the focus before it.
    if (form && form->templ().name == u"TECLADO") return;
    lastFocus_ = {form, id};
}

bool FrontEnd::waitAlert(const QString& title, const QString& text) {
    // True only when the user answers OK.
    return showMessage(text, title, MB_WARNING_OKCANCEL) == IDOK;
}

void FrontEnd::message(const QString& title, const QString& text) { showMessage(text, title, MB_INFO); }

UiGlobals& UiGlobals::get() {
    // Function-local static: a single instance, created on first use.
    static UiGlobals g;
    return g;
}

int MESSAGE_BOX(const QString& text, const QString& title, int kind) {
    return FrontEnd::current().showMessage(text, title, kind);
}

std::optional<DialogTemplate> LOAD_DIALOG(const QString& name) {
    std::optional<DialogTemplate> t;
    QString fault;
    try {
        // A missing template gives nothing without throwing; a template that fails to parse throws
        // DataError.
        t = loadDialogTemplate(name);
    } catch (const DataError& e) {
        fault = e.message();  // the template and the line at fault
    }
    // In both cases the user sees the same not-found box; only a parse fault is also logged and
    // passed to templateFault when one is set.
    if (!t) {
        if (!fault.isEmpty()) {
            qWarning("%s", qPrintable(fault));
            if (const auto& record = UiGlobals::get().templateFault) record(fault);
        }
        MESSAGE_BOX(QStringLiteral("No se encontró el diálogo %1").arg(name.toUpper()), QStringLiteral("Atención"),
                    MB_WARNING);
        return std::nullopt;
    }
    // Only the caption and the control texts go through CHECK_TRADUCT; page and group titles are
    // left as loaded.
    t->caption = CHECK_TRADUCT(t->caption);
    for (ControlDef& c : t->controls) c.text = CHECK_TRADUCT(c.text);
    return t;
}

namespace {

class ProcHandler : public FormHandler {
public:
    explicit ProcHandler(const DialogProc& proc) : proc_(proc) {}
    bool command(Form& form, int id) override { return proc_(form, WM_COMMAND, id, 0) != 0; }
    void edited(Form& form, int id) override { proc_(form, WM_EDITCHANGE, id, 0); }

private:
    // Held by reference, so the DialogProc must outlive the handler, as in DIALOG_BOX, where both
    // live across runModal.
    const DialogProc& proc_;
};

}  // namespace

int DIALOG_BOX(const QString& dialogName, const DialogProc& handler, const QString& ownerDialog) {
    (void)ownerDialog;
    auto t = LOAD_DIALOG(dialogName);
    // Returns 0 when the template cannot be loaded.
    if (!t) return 0;
    NEW_LOG_DIAG(t->name);
    ProcHandler h(handler);
    // The procedure receives WM_INITDIALOG through runModal's init callback, then WM_COMMAND and
    // WM_EDITCHANGE through ProcHandler; DIALOG_BOX returns runModal's result.
    return FrontEnd::current().runModal(*t, h, [&](Form& f) { handler(f, WM_INITDIALOG, 0, 0); });
}

void EndDialog(Form& form, int result) { form.close(result); }

}  // namespace kovario
