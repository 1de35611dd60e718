/*
 * Wraps each table the SQLite engine opens in a decorator that adds to one shared counter the size
 * of every fetch result and one for each single-record read; every other call passes straight
 * through. CountingEngine::open builds the wrapper around SqliteEngine::open's table and binds it
 * by reference to the engine's public `rows`, so one count spans every table opened through that
 * engine. A caller zeroes `rows` before the work it measures and reads it afterwards. Each wrapper
 * holds a reference into its engine, so it must not outlive that engine.
 */
#pragma once
// The embedded engine counting the rows it hands to the table layer, so that
// a benchmark can print the rows read per screenful against the rows shown.

#include "SqliteEngine.h"

#include <memory>

namespace kovario {

class CountingTable : public EngineTable {
  public:
    CountingTable(std::shared_ptr<EngineTable> t, long long& n) : t_(std::move(t)), n_(n) {}
    const TableDef& def() const override { return t_->def(); }
    void fetch(const FetchRequest& r, std::vector<FetchedRow>& out) override {
        t_->fetch(r, out);
        // Adds the size of `out` after the call, so the count equals the rows fetched only when
        // the caller passes an empty vector.
        n_ += static_cast<long long>(out.size());
    }
    bool read(long long recno, Row& out) override {
        // Counted before the read, so a read that returns false still adds one.
        ++n_;
        return t_->read(recno, out);
    }
    long long appendRow(const Row& row) override { return t_->appendRow(row); }
    void write(const Row& row) override { t_->write(row); }
    void setDeleted(long long recno, bool d) override { t_->setDeleted(recno, d); }
    long long lastRec() override { return t_->lastRec(); }
    long long recCount() override { return t_->recCount(); }
    bool tryLockRecord(long long r) override { return t_->tryLockRecord(r); }
    void unlockRecord(long long r) override { t_->unlockRecord(r); }
    void unlockAll() override { t_->unlockAll(); }
    bool tryLockFile() override { return t_->tryLockFile(); }
    bool holdsRecord(long long r) const override { return t_->holdsRecord(r); }
    bool holdsFile() const override { return t_->holdsFile(); }
    bool exclusive() const override { return t_->exclusive(); }
    void pack(const std::function<void(double)>& p) override { t_->pack(p); }
    void zap() override { t_->zap(); }
    unsigned long long generation() const override { return t_->generation(); }

  private:
    std::shared_ptr<EngineTable> t_;
    // Refers to CountingEngine::rows of the engine that opened this table.
    long long& n_;
};

class CountingEngine : public SqliteEngine {
  public:
    using SqliteEngine::SqliteEngine;
    std::shared_ptr<EngineTable> open(const QString& loc, const QString& name,
                                      OpenMode m) override {
        return std::make_shared<CountingTable>(SqliteEngine::open(loc, name, m), rows);
    }
    long long rows = 0;  // rows handed out since last set to 0
};

}  // namespace kovario
