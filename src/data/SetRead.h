#pragma once
// The set read: the rows of one table along a tag, within a key range, that
// pass a filter, with only the fields asked for; or their counts and sums per
// group of a key prefix. The engine answers it in one statement (a server in
// batches for large sets), deleted records left out, numbers exact.
//
//   SetRead r("ENC_DTS", "DOCUMEN8");
//   r.scope(unit + u'0' + client).fields({"DOCUMENTO", "SALDO"});
//   r.forEach([&](const SetRow& row) { ...row.Str(0), row.Num(1)...; return true; });
//   Decimal balance = SetRead("ENC_DTS", "DOCUMEN3").scope(unit + client).total({"SALDO"}).sums[0];
//
// Reads of many rows that write nothing (balances, listings, aging, runs)
// use it; record navigation (WDBTABLE) serves screens and writes. It keeps
// the layer's rules: blank-padded keys compared by prefix as scopes do, the
// user's sub-database, this process's own uncommitted writes (pending record
// buffers of the table are written first). Every name is checked before any
// statement runs; a range whose bounds are reversed reads nothing.

#include "SetPlan.h"
#include "TableLayer.h"

#include <QStringList>
#include <memory>

namespace kovario {

class EngineTable;

class SetRead {
  public:
    // The table as USE finds it; it need not be open. Temporary working copies
    // are read through their work area.
    explicit SetRead(const QString& table, const QString& tag = QString(),
                     const UseOptions& options = {});
    // An open work area (a temporary working copy too), along `tag`.
    SetRead(WDBTABLE& table, const QString& tag);
    // An open work area along its current order, within its current scope.
    static SetRead along(WDBTABLE& table);

    // Keys from `top` to `bottom`, a key that begins with `bottom` included.
    SetRead& scope(const QString& top, const QString& bottom);
    SetRead& scope(const QString& prefix) { return scope(prefix, prefix); }
    // Rows from the record (key, recno) of the tag on, that record included.
    SetRead& from(const QString& key, long long recno);
    // The fields each row brings, in this order (none: only record numbers).
    SetRead& fields(const QStringList& names);
    // A condition every row must meet (conditions add up). Text compares
    // without trailing blanks, a blank date is below every date.
    SetRead& where(const QString& field, SetOp op, const Value& value);

    // Streams the rows in the tag's order; `sink` returns false to stop.
    // Returns the rows given.
    long long forEach(const SetRowSink& sink);
    std::vector<SetRow> rows();
    // Counts and sums of numeric fields per group of the first `prefix`
    // characters of the key, in key order; prefix 0: one group of every row
    // (present even when no row matched).
    std::vector<SetGroup> groups(int prefix, const QStringList& sums = {});
    SetGroup total(const QStringList& sums = {}) { return groups(0, sums).front(); }

    // Position of an asked field in each row's values; -1 when not asked.
    int pos(const QString& field) const;
    const TableDef& def() const;

  private:
    SetRead() = default;
    void setTag(const QString& tag);
    int fieldOf(const QString& name) const;
    [[noreturn]] void refuse(const QString& what) const;
    void flushPending() const;
    // The leading parts of the tag's key when they are whole character
    // fields covering exactly `width` characters; empty otherwise.
    std::vector<int> wholeFields(int width) const;

    std::shared_ptr<EngineTable> table_;
    QString name_;
    QString location_;
    WDBTABLE* area_ = nullptr;
    SetPlan plan_;
    QStringList asked_;
    bool nothing_ = false;  // a reversed range or a condition no value meets
};

// Where USE finds a table: the user's sub-database when it has the table,
// else the directory asked for.
QString USE_LOCATION(const QString& name, const UseOptions& options = {});

}  // namespace kovario
