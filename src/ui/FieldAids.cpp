/*
 * Supports date edit fields, the calendar picker and drop-down lists that carry a value per entry.
 * The date helpers recognise a field's text as a date and step it by days for keys or wheel
 * notches, unless UiGlobals turns the date aids off. SHOW_CAL keeps the month being shown and the
 * last choice. CCOMBOBOX mirrors the form's list entries with a parallel vector of cargos. It
 * registers itself per form and control id so that of() finds the current instance.
 */
#include "FieldAids.h"

#include "Clock.h"
#include "Form.h"
#include "FrontEnd.h"
#include "Text.h"

#include <map>

namespace kovario {

// Rejects empty text and any character other than digits, / and blanks. The text must then split
// into exactly three /-separated parts, and CTOD must turn it into a valid date.
std::optional<QDate> dateFieldValue(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    for (QChar c : text)
        if (!(c.isDigit() || c == u'/' || c == u' ')) return std::nullopt;
    const QStringList parts = text.trimmed().split(u'/');
    if (parts.size() != 3) return std::nullopt;
    const QDate d = CTOD(text.trimmed());
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Any key other than the four date keys gives nothing, so the caller handles it as usual.
std::optional<QString> dateFieldKey(const QString& text, QChar key) {
    int step = 0;
    if (key == u'+' || key == QChar(0x00A1)) step = 1;
    if (key == u'-' || key == u'\'') step = -1;
    if (step == 0) return std::nullopt;
    return dateFieldWheel(text, step);
}

std::optional<QString> dateFieldWheel(const QString& text, int notches) {
    if (UiGlobals::get().dateAidsOff) return std::nullopt;
    const auto d = dateFieldValue(text);
    if (!d) return std::nullopt;
    // Negative notches move the date back; the result is written out again with DTOC.
    return DTOC(d->addDays(notches));
}

// Example: rest 0 and eighths 200 make rest 200, one notch, rest 80, and the result -1 (one day
// back). With -200 the division truncates toward zero, giving one notch the other way, rest -80
// and the result 1.
int dateFieldWheelDays(int eighths, int& rest) {
    rest += eighths;
    const int notches = rest / 120;
    rest -= notches * 120;
    return -notches;
}

std::optional<QDate> dateFieldCalendar(const QString& text) {
    if (UiGlobals::get().dateAidsOff) return std::nullopt;
    return dateFieldValue(text);
}

SHOW_CAL::SHOW_CAL(QDate initial) {
    // An invalid initial date opens at today; the initial date stays the choice until another is
    // made.
    if (!initial.isValid()) initial = Clock::today();
    shown_ = QDate(initial.year(), initial.month(), 1);
    chosen_ = {initial, 0};
}

// Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 puts Sunday in column 0. Example:
// a month starting on a Wednesday leaves cells 0-2 invalid and puts day 1 in cell 3. At most 6 +
// 31 cells are used, so 42 always suffice.
std::vector<QDate> SHOW_CAL::grid() const {
    std::vector<QDate> out(42);
    const int lead = shown_.dayOfWeek() % 7;  // Sunday first
    for (int i = 0; i < shown_.daysInMonth(); ++i) out[size_t(lead + i)] = shown_.addDays(i);
    return out;
}

XSEL_DATE SHOW_CAL::clickDay(const QDate& d) { return chosen_ = {d, 0}; }
XSEL_DATE SHOW_CAL::firstDayOf(int month) { return chosen_ = {QDate(shown_.year(), month, 1), 1}; }
// Kind 2 stores the first day of the following month; XSEL_DATE::asDay turns it into the month's
// last day.
XSEL_DATE SHOW_CAL::lastDayOf(int month) { return chosen_ = {QDate(shown_.year(), month, 1).addMonths(1), 2}; }

QStringList SHOW_CAL::dayHeadings() {
    return {QStringLiteral("D"), QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("K"),
            QStringLiteral("J"), QStringLiteral("V"), QStringLiteral("S")};
}

namespace {

// Two texts compare case-insensitively, as a prefix when asked; any other pair falls back to Value
// equality.
bool cargoMatches(const Value& cargo, const Value& wanted, bool prefix) {
    if (cargo.isText() && wanted.isText()) {
        const QString a = cargo.toText(), b = wanted.toText();
        return prefix ? a.startsWith(b, Qt::CaseInsensitive) : a.compare(b, Qt::CaseInsensitive) == 0;
    }
    return cargo == wanted;
}

}  // namespace

namespace {
// Registry keyed by form and control id, holding the instance that most recently took over the
// control.
std::map<std::pair<const Form*, int>, CCOMBOBOX*>& combos() {
    static std::map<std::pair<const Form*, int>, CCOMBOBOX*> all;
    return all;
}
}  // namespace

CCOMBOBOX::CCOMBOBOX(Form& form, int id) : form_(form), id_(id) {
    combos()[{&form, id}] = this;
}

CCOMBOBOX::CCOMBOBOX(const CCOMBOBOX& other)
    : form_(other.form_), id_(other.id_), cargos_(other.cargos_) {
    // The copy takes over the registry entry for the control.
    combos()[{&form_, id_}] = this;
}

CCOMBOBOX::~CCOMBOBOX() {
    auto it = combos().find({&form_, id_});
    // Erases the entry only when this instance is still the registered one, so destroying the
    // original after a copy leaves the copy findable.
    if (it != combos().end() && it->second == this) combos().erase(it);
}

const CCOMBOBOX* CCOMBOBOX::of(const Form& form, int id) {
    auto it = combos().find({&form, id});
    return it == combos().end() ? nullptr : it->second;
}

void CCOMBOBOX::Add(const QString& text, const Value& cargo, int position) {
    // Out-of-range positions, including the default -1, append. The entry and its cargo are
    // inserted at the same position, so list index i remains the index of its cargo.
    if (position < 0 || position > int(cargos_.size())) position = int(cargos_.size());
    form_.addListEntry(id_, text, position);
    cargos_.insert(cargos_.begin() + position, cargo);
}

std::optional<Value> CCOMBOBOX::CurCargo() const {
    const int i = form_.listIndex(id_);
    // Nothing when no entry is selected (-1) or when no cargo is kept for that index.
    if (i < 0 || i >= int(cargos_.size())) return std::nullopt;
    return cargos_[size_t(i)];
}

bool CCOMBOBOX::SeekCargo(const Value& value, bool prefix) {
    for (size_t i = 0; i < cargos_.size(); ++i)
        if (cargoMatches(cargos_[i], value, prefix)) {
            form_.setListIndex(id_, int(i));
            return true;
        }
    // When nothing matches, the list is deselected, just as Seek does.
    form_.setListIndex(id_, -1);
    return false;
}

bool CCOMBOBOX::Seek(const QString& text, bool prefix) {
    for (int i = 0; i < form_.listCount(id_); ++i) {
        const QString e = form_.listEntry(id_, i);
        if (prefix ? e.startsWith(text, Qt::CaseInsensitive) : e.compare(text, Qt::CaseInsensitive) == 0) {
            form_.setListIndex(id_, i);
            return true;
        }
    }
    form_.setListIndex(id_, -1);
    return false;
}

void CCOMBOBOX::CLEAR_COMBO() {
    form_.clearList(id_);
    cargos_.clear();
}

void CCOMBOBOX::DESELECT() { form_.setListIndex(id_, -1); }

}  // namespace kovario
