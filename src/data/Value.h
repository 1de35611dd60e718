#pragma once
// The value of one field: text (C and M), exact number (N), date (D) or logical (L).

#include "Decimal.h"

#include <QDate>
#include <QString>
#include <variant>

namespace kovario {

class Value {
public:
    Value() = default;
    Value(const QString& s) : v_(s) {}  // NOLINT: implicit for FieldPut(name, "text")
    Value(const char* s) : v_(QString::fromUtf8(s)) {}  // NOLINT
    Value(const Decimal& d) : v_(d) {}  // NOLINT
    Value(int i) : v_(Decimal(i)) {}    // NOLINT
    Value(long long i) : v_(Decimal(i)) {}  // NOLINT
    Value(const QDate& d) : v_(d) {}    // NOLINT
    Value(bool b) : v_(b) {}            // NOLINT

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    bool isNumber() const { return std::holds_alternative<Decimal>(v_); }
    bool isDate() const { return std::holds_alternative<QDate>(v_); }
    bool isLogical() const { return std::holds_alternative<bool>(v_); }

    // Conversions never throw: a value of another kind reads as blank, 0, an
    // empty date or false.
    QString toText() const;
    Decimal toNumber() const;
    QDate toDate() const;
    bool toLogical() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, QString, Decimal, QDate, bool> v_;
};

}  // namespace kovario
