/*
 * ONLYNUMBER holds its number as whole digits, a fixed-length string of decimals and a sign flag,
 * and shows it through formatNumber with its picture. key() edits these parts one character at a
 * time, while setValue and setText rebuild them from a whole number. A process-wide registry maps
 * a window and control id to its field so that scripts can reach it.
 */
#include "NumericEntry.h"

#include "NumericEntries.h"
#include "Picture.h"

#include <map>

namespace kovario {

// The picture 999,999,999.99 gives 2 decimals and a frac_ of "00".
ONLYNUMBER::ONLYNUMBER(QString picture) : picture_(std::move(picture)) {
    decimals_ = pictureDecimals(picture_);
    frac_ = QString(decimals_, u'0');
}

// A new picture keeps the value, rounded again to the new number of decimals, and the forced sign
// is applied last.
void ONLYNUMBER::ONLY_SIGN(int sign, const QString& picture) {
    sign_ = sign;
    if (!picture.isEmpty()) {
        const Decimal v = value();
        picture_ = picture;
        decimals_ = pictureDecimals(picture_);
        setValue(v);
    }
    applySign();
}

bool ONLYNUMBER::setText(const QString& text) {
    const auto n =
        text.trimmed().isEmpty() ? std::optional<Decimal>(Decimal(0)) : Decimal::parse(text);
    if (n) setValue(*n);
    return n.has_value();
}

// Example with 2 decimals: -0.456 becomes "0.46", whole_ is cleared because it is "0", frac_ is
// "46" and the number is negative, unless the field forces a sign.
void ONLYNUMBER::setValue(const Decimal& v) {
    const QString plain = v.round(decimals_).abs().toString(decimals_);
    const int dot = plain.indexOf(u'.');
    whole_ = dot < 0 ? plain : plain.left(dot);
    if (whole_ == u"0") whole_.clear();
    frac_ = dot < 0 ? QString(decimals_, u'0') : plain.mid(dot + 1);
    negative_ = v.sign() < 0;
    decimalEntry_ = false;
    decimalsTyped_ = 0;
    applySign();
}

// An empty whole part reads as 0.
Decimal ONLYNUMBER::value() const {
    const QString text = (whole_.isEmpty() ? QStringLiteral("0") : whole_) +
                         (decimals_ > 0 ? u'.' + frac_ : QString());
    const Decimal v = Decimal::parseOrZero(text);
    return negative_ ? -v : v;
}

QString ONLYNUMBER::text() const { return formatNumber(value(), picture_); }

void ONLYNUMBER::focusIn() {
    selected_ = true;
    decimalEntry_ = false;
    decimalsTyped_ = 0;
}

void ONLYNUMBER::applySign() {
    if (sign_ < 0) negative_ = true;
    if (sign_ > 0) negative_ = false;
}

// Example on a selected field: the keys 1, 2, ., 5 give whole_ "12" and frac_ "50", shown as
// "12.50". A 0 typed into an empty whole part is dropped, so no leading zeros build up.
bool ONLYNUMBER::key(QChar c) {
    const QString before = text();
    const bool wasSelected = selected_;
    // Any key first removes the selected text.
    if (selected_) {
        whole_.clear();
        frac_ = QString(decimals_, u'0');
        decimalEntry_ = false;
        decimalsTyped_ = 0;
        negative_ = false;
        selected_ = false;
    }
    if (c.isDigit()) {
        if (decimalEntry_) {
            if (decimalsTyped_ < decimals_) frac_[decimalsTyped_++] = c;
        } else if (!(whole_.isEmpty() && c == u'0')) {
            // A digit more only while the picture has room for it.
            const QString grown = whole_ + c;
            // A digit is refused when the picture can no longer hold the number, which
            // formatNumber shows as a row of asterisks.
            if (!formatNumber(Decimal::parseOrZero(grown), picture_).startsWith(u'*')) whole_ = grown;
        }
    } else if (c == u'.') {
        if (decimals_ > 0) decimalEntry_ = true;
    } else if (c == u'+' || c == QChar(0x00A1)) {
        if (sign_ == 0) negative_ = false;
    } else if (c == u'-' || c == u'\'') {
        if (sign_ == 0) negative_ = true;
    } else if (c == u'\b' || c == QChar(0x7f)) {
        // Backspace right after a selection only clears it.
        if (!wasSelected) {
            if (decimalEntry_) {
                // Example: after ".5", frac_ is "50" with one decimal typed. Backspace gives "00"
                // and ends decimal entry, so the next Backspace removes a whole digit.
                if (decimalsTyped_ > 0) frac_[--decimalsTyped_] = u'0';
                if (decimalsTyped_ == 0) decimalEntry_ = false;
            } else {
                whole_.chop(1);
            }
        }
    }
    // A forced sign is asserted again after every key, so "-" on a field with a forced positive
    // sign changes nothing.
    applySign();
    // The result compares the shown text, so a key that changes nothing visible returns false and
    // does not notify.
    const bool changed = text() != before;
    if (changed && notify) notify();
    return changed;
}

namespace {
// One map for the whole program, kept across all windows.
std::map<std::pair<const Form*, int>, ONLYNUMBER*>& entries() {
    static std::map<std::pair<const Form*, int>, ONLYNUMBER*> all;
    return all;
}
}  // namespace

// A null field removes the box's entry.
void noteNumericEntry(const Form* form, int id, ONLYNUMBER* field) {
    if (field)
        entries()[{form, id}] = field;
    else
        entries().erase({form, id});
}

ONLYNUMBER* numericEntryOf(const Form* form, int id) {
    const auto it = entries().find({form, id});
    return it == entries().end() ? nullptr : it->second;
}

// Removes every entry of the window, whatever its control id.
void forgetNumericEntries(const Form* form) {
    std::erase_if(entries(), [form](const auto& e) { return e.first.first == form; });
}

}  // namespace kovario
