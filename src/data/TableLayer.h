#pragma once
// The table layer's operations, the only door to data for the rest of the
// program. They act on the current DataSession.

#include "DataSession.h"
#include "WDBTABLE.h"

#include <functional>

namespace kovario {

struct UseOptions {
    bool shared = true;
    bool readOnly = false;
    QString directory = QStringLiteral("BASES");
    bool absolutePath = false;
    QString basePath;
};

// Opens a table in a new work area (or reuses a parked one). A name with a point
// ("TMP_PAG.DBF") opens a fresh private working copy of that template of PROFILE.
// Names are cut to 8 characters. Returns nothing when the user cancelled a wait.
WDBTABLE* USE(const void* owner, const QString& name, const QString& tag = QString(),
              const UseOptions& options = {});
// Closes (or parks, inside a transaction with the file bag on) and deletes a
// temporary working copy with its companions. Ignores nullptr.
void KILLTABLA(WDBTABLE* table, bool force = false);
void CLEAR_FILEBAG();
// Removes the temporary working copies in `directory` (with their companions)
// whose session is gone: killed or ended without closing them. Copies in use,
// and those made within the last minute, stay. Returns how many were removed.
int removeDeadTemporaryCopies(const QString& directory);

// The write pattern: lock or append, assign fields, release. Each waits as long
// as needed (cancellable by the user) and returns false when the wait was cancelled.
bool LOCK_FOR_MODIFY(WDBTABLE* table, bool skip = false);
void UNLOCK_FOR_MODIFY(WDBTABLE* table, bool skip = false);
bool ADD_NEW_REC(WDBTABLE* table);
void UNLOCK_NEW_REC(WDBTABLE* table);
inline void UNLOCK_NEW(WDBTABLE* table) { UNLOCK_NEW_REC(table); }

// Transactions. START_TRANSACTION returns whether it opened one (a call inside
// an open transaction, or one the settings leave off, opens nothing).
// `always` opens one on every engine whatever ADS.DEF says (all-or-nothing loads).
bool START_TRANSACTION(int style = 2, int id = 0, bool always = false);
void END_TRANSACTION();
void ROLLBACK_TRANSACTION();

// Multi-record write scope: commits explicitly, rolls back in its destructor,
// so no early return or exception leaves half a save.
class Transaction {
public:
    explicit Transaction(int id = 0, int style = 2, bool always = false);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    bool opened() const { return opened_; }

private:
    bool opened_ = false;
    bool done_ = false;
};

// Reads that belong together: within the scope every read (set reads, seeks,
// walks) sees one state of the database, in one read transaction instead of
// one per read. Inside a write transaction it simply joins it. A write or a
// write transaction begun within it runs as it would without it; the reads
// after it see a new state. Scopes nest. Keep them short and never around a
// user's answer: an open read holds back the other workstations' cleanup
// (and, on the server, a snapshot).
class ReadSnapshot {
public:
    ReadSnapshot();
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    StorageEngine* engine_;
};

// Keeps a table open for a scope: KILLTABLA on destruction.
class TableRef {
public:
    TableRef() = default;
    explicit TableRef(WDBTABLE* t) : t_(t) {}
    TableRef(const void* owner, const QString& name, const QString& tag = QString(), const UseOptions& o = {})
        : t_(USE(owner, name, tag, o)) {}
    ~TableRef() { KILLTABLA(t_); }
    TableRef(TableRef&& o) noexcept : t_(o.t_) { o.t_ = nullptr; }
    TableRef& operator=(TableRef&& o) noexcept {
        if (this != &o) {
            KILLTABLA(t_);
            t_ = o.t_;
            o.t_ = nullptr;
        }
        return *this;
    }
    WDBTABLE* operator->() const { return t_; }
    WDBTABLE* get() const { return t_; }
    WDBTABLE* release() {
        WDBTABLE* t = t_;
        t_ = nullptr;
        return t;
    }
    explicit operator bool() const { return t_ != nullptr; }

private:
    WDBTABLE* t_ = nullptr;
};

// Date and time of every record stamp: the server's under the server engine
// (unless the workstation's is chosen), the workstation's otherwise.
QDate XDATE();
QString XTIME();
QDate GET_SERVERDATE();
QString GET_SERVERTIME();
// Operating-system user + " / " + computer + " " + dd/mm/yy + " " + HH:MM:SS.
QString WORKSTATION_STAMP(bool withDateTime = true);

// Physically removes the deleted records of a table and rebuilds its indexes.
// `progress` receives the name and "name: 12.34%". False when the user cancelled
// the wait for exclusive use.
bool SAVE_PACK(const void* owner, const QString& name,
               const std::function<void(const QString&, const QString&)>& progress = {},
               bool fromTemplate = false);
// The "Optimización de Archivo" action for the chosen table (empty: none chosen).
void OPTIMIZA_ARCHIVO(const QString& chosen,
                      const std::function<void(const QString&, const QString&)>& progress = {});
// Every table of BASES/, for the optimisation screen's list.
QStringList TABLAS_BASES();

// Empties a (temporary) table unless `keep`, then appends `count` blank records.
void CLEAR_FORM(WDBTABLE* table, int count, bool keep = false);
std::vector<Value> COPY_REC1(WDBTABLE* table);
void COPY_REC2(WDBTABLE* table, const std::vector<Value>& values);
bool IS_FILE(const QString& name, const QString& directory = QStringLiteral("BASES"));
// Creates `newName` in `directory` with the structure of template `templateName`.
void DUP_FILE(const QString& directory, const QString& newName, const QString& templateName);

}  // namespace kovario
