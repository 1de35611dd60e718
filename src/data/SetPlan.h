#pragma once
// A set read as the engines see it: the table layer has checked every name,
// turned fields into positions and filter values into the form the engines
// store, so an engine only writes one statement and binds its values.

#include "Value.h"

#include <QString>
#include <functional>
#include <vector>

namespace kovario {

enum class SetOp { Eq, Ne, Lt, Le, Gt, Ge };

// One comparison of the filter, already in stored form: character fields
// without trailing blanks, dates as "YYYYMMDD" (empty for a blank date),
// numbers as integers scaled to the field's decimals, logicals as 0 or 1.
struct SetCondition {
    int field = -1;
    SetOp op = SetOp::Eq;
    bool isText = false;
    QString text;
    long long integer = 0;
};

struct SetPlan {
    int tag = -1;  // -1: record-number order
    // Keys not smaller than `top` and not greater than `bottom`, where a key
    // that begins with `bottom` is inside (the scope's prefix comparison).
    bool ranged = false;
    QString top, bottom;
    // Rows from the record (fromKey, fromRecno) on, that record included.
    bool from = false;
    QString fromKey;
    long long fromRecno = 0;
    std::vector<int> fields;  // positions of the fields returned
    std::vector<SetCondition> where;
    // Grouped reads: a group per first `groupWidth` characters of the key
    // (0: one group of every row), with a count and the sums of `sums`.
    int groupWidth = 0;
    // When the group's key prefix is made of whole character fields, those
    // fields: the engine groups by their columns and the key of each group is
    // their values blank-padded to their widths, joined.
    std::vector<int> groupFields;
    std::vector<int> sums;

    // The statement's form without its values, for statement caches.
    QString shape(bool grouped) const;
};

// One row of a set read: its record number and the fields asked for, in the
// order asked. Text comes without trailing blanks.
struct SetRow {
    long long recno = 0;
    std::vector<Value> values;

    const Value& operator[](size_t i) const { return values[i]; }
    QString Str(size_t i) const { return values[i].toText(); }
    Decimal Num(size_t i) const { return values[i].toNumber(); }
    QDate Date(size_t i) const { return values[i].toDate(); }
    bool Log(size_t i) const { return values[i].toLogical(); }
};

// Returns false to stop the read.
using SetRowSink = std::function<bool(const SetRow&)>;

struct SetGroup {
    QString key;  // the key prefix shared by the group (empty for one group of all)
    long long count = 0;
    std::vector<Decimal> sums;  // exact, in the order asked
};

}  // namespace kovario
