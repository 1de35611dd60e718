/*
 * Each conversion returns the held alternative when the kind matches, and otherwise a default, so
 * a null Value reads as empty text, Decimal(), an invalid date or false.
 */
#include "Value.h"

namespace kovario {

QString Value::toText() const {
    if (auto* s = std::get_if<QString>(&v_)) return *s;
    return QString();
}

Decimal Value::toNumber() const {
    if (auto* d = std::get_if<Decimal>(&v_)) return *d;
    return Decimal();
}

QDate Value::toDate() const {
    if (auto* d = std::get_if<QDate>(&v_)) return *d;
    return QDate();
}

bool Value::toLogical() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return false;
}

}  // namespace kovario
