#pragma once
// The storage-engine interface under the table layer. An engine stores tables in
// locations ("BASES", "BASES/SB1", "PROFILE"), keeps one key column per tag,
// answers range reads along a tag, writes whole records and holds record locks
// that die with their holder. Navigation, scopes, buffering, waits and
// transactions' lock rules live above it, in the table layer.

#include "DataError.h"
#include "SetPlan.h"
#include "TableDef.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <optional>

namespace kovario {

// A busy database or file; the table layer waits and retries.
class EngineBusy : public DataError {
public:
    using DataError::DataError;
};

// A write met a unique tag: another record that is not deleted has the key.
// Nothing of the write is stored.
class DuplicateKey : public DataError {
public:
    using DataError::DataError;
};

// A number as the engines store it: scaled to the field's decimals in 64 bits;
// one that does not fit is refused, never stored as another number.
inline long long storedNumber(const Value& v, const FieldDef& f) {
    if (auto n = v.toNumber().toScaled(f.decimals)) return *n;
    throw DataError(QStringLiteral("El valor %1 no cabe en el campo %2").arg(v.toNumber().toString(), f.name));
}

// What became of a unique tag added to a table created without it.
struct UniqueTagOutcome {
    bool added = false;           // the unique index is in place now
    long long duplicateKeys = 0;  // keys held by more than one record not deleted
    long long records = 0;        // records holding those keys
    QStringList examples;         // the first few of those keys
};

// The same structure with tag `tag` marked unique.
inline TableDef withUniqueTag(const TableDef& def, int tag) {
    TableDef out(def.name());
    out.setTemplate(def.isTemplate());
    out.setOwner(def.owner());
    for (const FieldDef& f : def.fields()) out.addField(f);
    for (size_t t = 0; t < def.tags().size(); ++t)
        out.addTag(def.tags()[t].name, def.tags()[t].expression, def.tags()[t].unique || int(t) == tag);
    return out;
}

struct Row {
    long long recno = 0;
    bool deleted = false;
    std::vector<Value> values;
};

struct Scope {
    QString top;     // lowest key prefix visible
    QString bottom;  // highest key prefix visible
    bool active = false;
};

struct FetchRequest {
    enum class Start {
        Top,           // first record of the tag (within the scope)
        Bottom,        // last record
        After,         // first record after (key, recno)
        Before,        // last record before (key, recno)
        AtOrAfterKey,  // first record whose key is not smaller than `key`
    };
    int tag = -1;  // -1: natural (record number) order
    Start start = Start::Top;
    QString key;
    long long recno = 0;
    Scope scope;
    int limit = 1;
};

// Rows fetched together whose fields stay as the engine gave them until one
// is read: a walk decodes only the fields it asks for.
class RawRows {
  public:
    virtual ~RawRows() = default;
    virtual Value value(size_t row, int field) const = 0;
};

struct FetchedRow {
    Row row;
    QString key;  // the record's key in the requested tag (empty in natural order)
    // When set, row.values is empty: field f is raw->value(rawRow, f).
    std::shared_ptr<const RawRows> raw;
    size_t rawRow = 0;
};

struct OpenMode {
    bool shared = true;
    bool readOnly = false;
};

// One open table in one work area. Locks belong to this object: two work areas
// on the same table conflict like two workstations.
class EngineTable {
public:
    virtual ~EngineTable() = default;
    virtual const TableDef& def() const = 0;

    // Rows in the walk's direction, deleted records excluded.
    virtual void fetch(const FetchRequest& req, std::vector<FetchedRow>& out) = 0;
    // The record with that number, deleted or not; false when it does not exist.
    virtual bool read(long long recno, Row& out) = 0;

    // Writes throw EngineBusy while another process holds the database, and
    // DuplicateKey when they meet a unique tag.
    // Inserts a record with its values and locks it as one write: no other
    // session ever sees it blank or unlocked. Returns its record number.
    virtual long long appendRow(const Row& row) = 0;
    virtual void write(const Row& row) = 0;
    virtual void setDeleted(long long recno, bool deleted) = 0;

    virtual long long lastRec() = 0;
    virtual long long recCount() = 0;

    // Locks never wait: the table layer owns the waiting policy.
    virtual bool tryLockRecord(long long recno) = 0;
    virtual void unlockRecord(long long recno) = 0;
    virtual void unlockAll() = 0;
    virtual bool tryLockFile() = 0;
    virtual bool holdsRecord(long long recno) const = 0;
    virtual bool holdsFile() const = 0;
    virtual bool exclusive() const = 0;

    // Removes deleted records for good and rebuilds the indexes; progress in 0..100.
    virtual void pack(const std::function<void(double)>& progress) = 0;
    virtual void zap() = 0;

    // Changes whenever this process writes the table; cached reads older than
    // the current generation are read again.
    virtual unsigned long long generation() const = 0;

    // Set reads: one statement over the tag's key column with only the fields
    // asked for (large sets from a server in batches), deleted records
    // excluded, rows in key order; sums and counts made by the engine.
    virtual void readSet(const SetPlan& plan, const SetRowSink& sink);
    virtual std::vector<SetGroup> sumSet(const SetPlan& plan);
};

class StorageEngine {
public:
    virtual ~StorageEngine() = default;
    // Engine name, the work area's RDD.
    virtual QString rdd() const = 0;

    virtual bool tableExists(const QString& location, const QString& name) = 0;
    virtual QStringList tables(const QString& location) = 0;
    // The structure stored with the table (its own, even when older than the catalogue).
    virtual TableDefPtr structure(const QString& location, const QString& name) = 0;
    virtual void createTable(const QString& location, const TableDef& def) = 0;
    virtual void dropTable(const QString& location, const QString& name) = 0;
    // Gives a stored table's tag its unique index (and marks it unique in the
    // stored structure). When records not deleted already share a key nothing
    // changes and the outcome counts them. Outside transactions only.
    virtual UniqueTagOutcome addUniqueTag(const QString& location, const QString& name, const QString& tag) = 0;
    // Throws EngineBusy when the open conflicts with an exclusive holder (or,
    // for an exclusive open, with any other holder).
    virtual std::shared_ptr<EngineTable> open(const QString& location, const QString& name,
                                              OpenMode mode) = 0;

    virtual void begin() = 0;  // throws EngineBusy while another writer holds the database
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // A write transaction is open (a read snapshot is none).
    virtual bool inTransaction() const = 0;
    // A read snapshot (nested calls count): the reads until the matching
    // endRead see one state of the database in one read transaction. A write
    // or a write transaction ends it, and the next read begins a new one;
    // inside a write transaction reads simply belong to it.
    virtual void beginRead() {}
    virtual void endRead() {}

    // The server's clock, when the engine has one.
    virtual std::optional<QDateTime> serverNow() { return std::nullopt; }

    // A table for set reads only, kept by the engine between reads: it takes
    // no open marker or lock (each set read is one statement, answered from a
    // consistent state of the table). Throws DataError when the table does not exist.
    virtual std::shared_ptr<EngineTable> reader(const QString& location, const QString& name);
};

}  // namespace kovario
