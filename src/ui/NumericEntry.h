#pragma once
// ONLYNUMBER: the numeric entry field. Each key changes the number and the
// field shows it through its picture; the front ends feed the keys and show text().

#include "Decimal.h"

#include <QString>
#include <functional>

namespace kovario {

class ONLYNUMBER {
public:
    explicit ONLYNUMBER(QString picture = QStringLiteral("999,999,999.99"));

    // ONLY_SIGN: -1 always negative, 1 always positive, 0 free; a picture given
    // here replaces the field's own.
    void ONLY_SIGN(int sign, const QString& picture = QString());

    void setValue(const Decimal& v);
    // A number given as text (a script, a screen): blank is 0; thousands commas
    // only in groups of three. False, and nothing changed, when it is no number.
    bool setText(const QString& text);
    Decimal value() const;
    QString text() const;  // the number through the picture
    const QString& picture() const { return picture_; }

    // On focus the whole text is selected and decimal entry is off.
    void focusIn();
    void selectAll(bool on = true) { selected_ = on; }
    bool decimalEntry() const { return decimalEntry_; }
    int decimalsTyped() const { return decimalsTyped_; }

    // A typed character; Backspace and Delete as "\b" and "\x7f".
    // Returns true when the shown text changed (the notify message is then posted).
    bool key(QChar c);
    // Notified after a change of the shown text.
    std::function<void()> notify;

private:
    void applySign();

    QString picture_;
    int decimals_ = 0;
    int sign_ = 0;
    QString whole_;     // digits of the whole part, no leading zeros
    QString frac_;      // decimals typed or kept, exactly decimals_ long
    int decimalsTyped_ = 0;
    bool negative_ = false;
    bool decimalEntry_ = false;
    bool selected_ = false;
};

}  // namespace kovario
