/*
 * Implements the process-wide session of the table layer. Each constructed session becomes current
 * and remembers the one it replaced, which is restored when it is destroyed. Work areas are owned
 * in `areas_` by number, and XFILES_AREA and XADSFILEBAG are kept in step whenever an area opens,
 * is parked or closes. Locks taken inside a transaction are recorded by registerLock and released
 * together by releaseRegistered. waitFor runs the retry loop that other operations wrap around
 * engine calls.
 */
#include "DataSession.h"

#include "Clock.h"
#include "WDBTABLE.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

namespace kovario {

namespace {
// The innermost live session; each session keeps the one it replaced in previous_.
DataSession* g_current = nullptr;
}

DataSession::DataSession(QString home, std::unique_ptr<StorageEngine> engine)
    : clock([] { return Clock::now(); }),
      home_(QDir(home).absolutePath()),
      engine_(std::move(engine)) {
    previous_ = g_current;
    g_current = this;
}

DataSession::~DataSession() {
    // A destructor must not throw, so a failing rollback of an open transaction is swallowed.
    try {
        if (XADSTRANS) engine_->rollback();
    } catch (...) {
    }
    lockHook = nullptr;
    // Services are released before the work areas are destroyed.
    services.clear();
    areas_.clear();
    XA_RECORDS.clear();
    // Only a session that is still current restores its predecessor, so destroying an outer
    // session first leaves the current one in place.
    if (g_current == this) g_current = previous_;
}

DataSession& DataSession::current() {
    if (!g_current) throw DataError(QStringLiteral("No hay una sesión de datos abierta"));
    return *g_current;
}

bool DataSession::hasCurrent() { return g_current != nullptr; }

bool DataSession::embedded() const { return engine_->rdd() == u"SQLITE"; }

void DataSession::applyAdsDef(const std::array<QString, 28>& lines) {
    auto given = [&](int n) { return !lines[n].trimmed().isEmpty(); };
    // Index 0 is unused; a blank line keeps both the stored line and its setting.
    for (int n = 1; n < int(lines.size()); ++n)
        if (given(n)) XADSPARAMS[n] = lines[n];
    if (given(1)) XADSDIRECTORY = lines[1].trimmed();
    if (given(22)) {
        bool ok = false;
        const int records = lines[22].trimmed().toInt(&ok);
        // A count that is not a number, or is negative, keeps the previous value.
        if (ok && records >= 0) XADSCACHERECORDS = records;
    }
    // Only ".F." (in any case) turns compatible locking on; any other non-blank text turns it off.
    if (given(23)) XADSLOCKCOMPAT = lines[23].trimmed().compare(u".F.", Qt::CaseInsensitive) == 0;
    // Short text is padded on the right with '0' up to 100 characters, so ids past the given text
    // stay off; longer text is kept whole.
    if (given(26)) XADS_TS = lines[26].trimmed().leftJustified(100, u'0');
    if (given(27)) XADS_DIR = lines[27].trimmed();
}

UiPort& DataSession::ui() { return ui_ ? *ui_ : fallbackUi_; }

WDBTABLE* DataSession::openArea(std::shared_ptr<EngineTable> table, const QString& location, const QString& name,
                                const void* owner) {
    // With areas 1, 2 and 4 open, the new table gets area 3.
    int number = 1;
    while (areas_.count(number)) ++number;  // the lowest free work area
    auto t = std::make_unique<WDBTABLE>(*this, std::move(table), number, location, owner);
    t->RDD = engine_->rdd();
    WDBTABLE* raw = t.get();
    areas_[number] = std::move(t);
    XFILES_AREA.emplace_back(number, name);
    return raw;
}

void DataSession::closeArea(WDBTABLE* table) {
    const int number = table->Area;
    // Both bookkeeping lists are cleaned before the WDBTABLE is destroyed; the pointer passed in
    // must not be used afterwards.
    std::erase_if(XFILES_AREA, [&](const auto& e) { return e.first == number; });
    std::erase_if(XADSFILEBAG, [&](const auto& e) { return e.second == number; });
    areas_.erase(number);
}

WDBTABLE* DataSession::area(int number) const {
    auto it = areas_.find(number);
    return it == areas_.end() ? nullptr : it->second.get();
}

WDBTABLE* DataSession::parked(const QString& name) {
    // Names match on their first 15 characters, ignoring case. The first match is taken out of the
    // bag even if its area no longer exists.
    const QString want = name.left(15).toUpper();
    for (auto it = XADSFILEBAG.begin(); it != XADSFILEBAG.end(); ++it) {
        if (it->first.left(15).toUpper() == want) {
            WDBTABLE* t = area(it->second);
            XADSFILEBAG.erase(it);
            return t;
        }
    }
    return nullptr;
}

void DataSession::park(WDBTABLE* table) {
    // The scope is cleared so that a later reuse starts with none.
    table->ClearScope();
    XADSFILEBAG.emplace_back(table->Name, table->Area);
}

void DataSession::closeParked() {
    // The bag is moved out first because closeArea erases from XADSFILEBAG while this loop runs.
    auto bag = std::move(XADSFILEBAG);
    XADSFILEBAG.clear();
    for (const auto& [name, number] : bag)
        if (WDBTABLE* t = area(number)) closeArea(t);
}

std::vector<WDBTABLE*> DataSession::openTables() const {
    std::vector<WDBTABLE*> out;
    // std::map keeps the tables in ascending area order.
    for (const auto& [n, t] : areas_) out.push_back(t.get());
    return out;
}

void DataSession::registerLock(WDBTABLE& table) {
    auto shared = table.engineShared();
    // With XTRANS_TIPO 1 each locked record is registered, repeats included; otherwise a table
    // gets one entry with recno 0, added only once.
    if (XTRANS_TIPO == 1) {
        XA_RECORDS.push_back({shared, table.RecNo()});
        return;
    }
    for (const Registered& r : XA_RECORDS)
        if (r.table == shared) return;
    XA_RECORDS.push_back({shared, 0});
}

void DataSession::releaseRegistered() {
    // The list is emptied before unlocking, so nothing stays registered for the next transaction.
    auto records = std::move(XA_RECORDS);
    XA_RECORDS.clear();
    for (const Registered& r : records) {
        if (r.recno > 0)
            r.table->unlockRecord(r.recno);
        else
            r.table->unlockAll();
    }
}

bool DataSession::waitFor(const std::function<bool()>& attempt, const std::function<QString()>& text,
                          int retryCounter, const std::function<QString()>& abortText) {
    // Elapsed time comes from a monotonic timer, not from Clock, so a fixed or advanced clock does
    // not change how long a wait lasts.
    QElapsedTimer clockMs;
    clockMs.start();
    bool alerted = false;
    for (;;) {
        bool ok = false;
        // The flag is cleared before each attempt so that only a soft failure from this attempt
        // counts.
        XNETERR = false;
        try {
            ok = attempt();
        } catch (const EngineBusy&) {
            ok = false;
        }
        // A soft failure reported through the error handler is retried too.
        if (XNETERR) ok = false;
        XNETERR = false;
        if (ok) {
            if (alerted) ui().waitEnded();
            return true;
        }
        // Only counters 0 to 2 exist; other values count nothing.
        if (retryCounter >= 0 && retryCounter < 3) ++XRETRIES[retryCounter];
        // The timer is never restarted. With the defaults, about 50 tries of 100 ms run before the
        // first alert, and every failure after that aborts or alerts again.
        if (clockMs.elapsed() > alertAfterMs) {
            // Inside a transaction the user is not asked: the wait ends with TransactionAborted,
            // and the caller rolls back.
            if (XADSTRANS) {
                XADS_T_ERR = abortText ? abortText() : text();
                if (alerted) ui().waitEnded();
                throw TransactionAborted(XADS_T_ERR);
            }
            alerted = true;
            if (!ui().waitAlert(QStringLiteral("Alerta"), text())) {
                ui().waitEnded();
                return false;
            }
        }
        // The calling thread is blocked between tries.
        QThread::msleep(retryStepMs);
    }
}

QString DataSession::tempDirectory(const QString& basePath) const {
    // The local temporary path is used only when it is both enabled and set; otherwise TEMP is
    // placed under the given base or the session's home.
    if (XTEMPPATH_ON && !XTEMPPATH.isEmpty()) return QDir(XTEMPPATH).filePath(QStringLiteral("TEMP"));
    return QDir(basePath.isEmpty() ? home_ : basePath).filePath(QStringLiteral("TEMP"));
}

}  // namespace kovario
