#pragma once
// The open-table object: one work area on one table. It keeps xBase semantics:
// a current record, navigation along the current tag with prefix-compared keys,
// scopes, deleted records invisible, and a record buffer written back when the
// record is released, committed or left.

#include "StorageEngine.h"

#include <QString>
#include <memory>
#include <vector>

namespace kovario {

class DataSession;

class WDBTABLE {
public:
    WDBTABLE(DataSession& session, std::shared_ptr<EngineTable> table, int area, const QString& location,
             const void* owner);
    ~WDBTABLE();
    WDBTABLE(const WDBTABLE&) = delete;
    WDBTABLE& operator=(const WDBTABLE&) = delete;

    // Members of the open-table object.
    QString Cargo;     // "BORRAR" for a temporary working copy
    QString Alias;     // first 7 characters of the name, "0"-padded, + 3-digit area
    int Area = 0;
    QString Name;      // table name, upper case
    QString RDD;       // engine of this table
    bool SEARCH_TXT = false;  // feeds the word search dictionary
    const void* oParent = nullptr;

    // Navigation. Moving writes back a changed record first.
    void GoTop();
    void GoBottom();
    void GoTo(long long recno);  // a deleted or missing record leaves the table at end of file
    void Skip(long long count = 1);
    // Exact seek positions on the first key that begins with `key` (Found) or at
    // end of file; a soft seek stays on the first key not smaller than `key`.
    bool Seek(const QString& key, bool soft = false);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool Found() const { return found_; }

    // Order and scope.
    void SetOrder(const QString& tag);  // empty: natural order
    QString OrdName() const;
    int OrdNumber() const { return tag_; }
    QString CurrentKey() const { return key_; }
    void SetScope(const QString& top, const QString& bottom);
    void SetScope(const QString& prefix) { SetScope(prefix, prefix); }
    void ClearScope();
    const Scope& CurrentScope() const { return scope_; }

    // Fields, by 1-based position or by name (case-insensitive).
    int FCount() const;
    QString FieldName(int pos) const;
    int FieldPos(const QString& name) const;  // 0 when absent
    bool HasField(const QString& name) const { return FieldPos(name) > 0; }
    Value FieldGet(int pos) const;
    Value FieldGet(const QString& name) const;
    // Refuses (DataError) a value that does not fit, of the wrong kind, or on a
    // shared table without the record's lock. Numbers are rounded half away from
    // zero to the field's decimals.
    void FieldPut(int pos, const Value& value);
    void FieldPut(const QString& name, const Value& value);
    // Typed reads: text without trailing blanks, number, date, logical.
    QString Str(const QString& name) const;
    Decimal Num(const QString& name) const;
    QDate Date(const QString& name) const;
    bool Log(const QString& name) const;
    const std::vector<FieldDef>& DBStruct() const;
    const TableDef& Def() const;

    // Records.
    long long RecNo() const;
    long long LastRec() const;
    long long RecCount() const;
    bool Deleted() const { return current_.deleted; }
    // The new blank record is current and locked; it is stored with its fields
    // at the first write (release, commit, move), never blank before.
    bool Append();
    void Delete();
    void Recall();
    void Commit();
    bool RLock();  // one attempt; on success the record is read again
    bool FLock();
    void Unlock();
    bool HoldsLock() const;
    bool Used() const { return table_ != nullptr; }
    void Axit();

    // Empties the table for good (exclusive or temporary tables).
    void Zap();

    // Internals used by the table layer.
    EngineTable& engine() const { return *table_; }
    std::shared_ptr<EngineTable> engineShared() const { return table_; }
    const QString& location() const { return location_; }
    void flush();
    void discardChanges();
    void resetPosition();  // clears relations of a reused work area: no scope, first record
    void detach();         // the engine table is gone (closed)

private:
    void load(const FetchRequest& req, bool forward);
    void becomePhantom();
    void setCurrent(FetchedRow&& row);
    bool takeAhead(int dir);
    void step(int dir);
    void checkWrite() const;
    const FieldDef& field(int pos) const;
    int posOf(const QString& name) const;
    // The current record's field at 0-based `i`, decoded on first read.
    const Value& at(int i) const;
    // Decodes every field still raw: before writes, keys and copies.
    void materialize() const;
    void setRow(Row&& row);

    DataSession& session_;
    std::shared_ptr<EngineTable> table_;
    QString location_;

    int tag_ = -1;
    Scope scope_;
    // The record buffer; while raw_ is set, only the fields marked in
    // decoded_ hold their values, the others are read from raw_ when asked.
    mutable Row current_;
    mutable std::shared_ptr<const RawRows> raw_;
    size_t rawRow_ = 0;
    mutable std::vector<unsigned char> decoded_;
    QString key_;
    bool eof_ = true;
    bool bof_ = false;
    bool found_ = false;
    bool dirty_ = false;
    bool appending_ = false;  // an appended record not yet stored

    // Read-ahead along the current tag.
    std::vector<FetchedRow> ahead_;
    size_t aheadPos_ = 0;
    int aheadDir_ = 0;
    bool aheadEnd_ = false;
    unsigned long long aheadGen_ = 0;
    int batch_ = 1;

    // Field positions of the names asked so far (walks ask the same few names
    // for every record).
    mutable std::vector<std::pair<QString, int>> positions_;
};

}  // namespace kovario
