/*
 * Opens tables into work areas of the current DataSession and closes or parks them again. This
 * includes private working copies built from PROFILE templates, which are deleted with their
 * companion files when closed. The write helpers wrap record locking and appending in the
 * session's cancellable waits and work with transactions. Inside a transaction, locks are
 * registered with the session and held until END_TRANSACTION or ROLLBACK_TRANSACTION, which also
 * close the parked tables. Transaction and ReadSnapshot tie commit, rollback and read scopes to
 * object lifetime, and both flush pending record buffers first. Record stamps take their date and
 * time from serverClock, or the workstation clock when it gives nothing.
 */
#include "TableLayer.h"

#include "Clock.h"
#include "LockFile.h"
#include "SqliteEngine.h"
#include "Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kovario {

namespace {

QString cleanDirectory(QString dir) {
    dir = dir.trimmed();
    dir.replace(u'\\', u'/');
    while (dir.endsWith(u'/')) dir.chop(1);
    return dir.isEmpty() ? QStringLiteral("BASES") : dir;
}

QString locationFor(DataSession& s, const QString& name, const UseOptions& o) {
    QString dir = cleanDirectory(o.directory);
    // An absolute location is joined to basePath, or to "/" when basePath is empty, and is not
    // upper-cased.
    if (o.absolutePath) return QDir::cleanPath(QDir(o.basePath.isEmpty() ? QStringLiteral("/") : o.basePath).filePath(dir));
    // A user bound to a sub-database uses its copy of a table when it has one.
    if (!s.XDBACCESS_DIR.trimmed().isEmpty() && dir.compare(u"BASES", Qt::CaseInsensitive) == 0) {
        // Example: with XDBACCESS_DIR "ventas", a table found under "BASES/VENTAS" is opened
        // there. Otherwise it falls back to "BASES".
        const QString sub = QStringLiteral("BASES/") + s.XDBACCESS_DIR.trimmed().toUpper();
        if (s.engine().tableExists(sub, name)) return sub;
    }
    return dir.toUpper();
}

// "T" + the last 7 digits of the hundredths of a second since midnight.
QString tempName(long long hundredths, const QString& ext) {
    // Example: 13:00:00.45 is 4,680,045 hundredths, which gives "T4680045." plus the extension.
    return QStringLiteral("T%1.%2").arg(hundredths % 10000000, 7, 10, QChar(u'0')).arg(ext);
}

WDBTABLE* useTemporary(DataSession& s, const void* owner, const QString& name, const QString& tag,
                       const UseOptions& o) {
    const QString base = name.section(u'.', 0, 0).trimmed().left(8).toUpper();
    TableDefPtr def = s.engine().structure(QStringLiteral("PROFILE"), base);
    if (!def) throw DataError(QStringLiteral("No se puede abrir archivo: %1").arg(QDir(s.home()).filePath(QStringLiteral("PROFILE/") + base)));
    const QString dir = s.tempDirectory(o.absolutePath ? o.basePath : QString());
    QDir().mkpath(dir);
    // The name is taken by creating the file exclusively: two copies made within
    // the same hundredth of a second, by this or another process, never share it.
    const QTime now = s.clock().time();
    // The milliseconds since midnight are divided by 10 to give hundredths. Each retry steps to
    // the next hundredth.
    long long n = (now.msecsSinceStartOfDay() / 10);
    QString path;
    for (int tries = 0;; ++tries, ++n) {
        const QString file = tempName(n, s.EXT_MODULO);
        path = QDir(dir).filePath(file);
        // A name whose .CDX companion already exists is skipped, so a new copy never shares a stem
        // with an old copy's index.
        if (QFile::exists(QDir(dir).filePath(file.section(u'.', 0, 0) + QStringLiteral(".CDX")))) continue;
        int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        // Only "already exists" leads to another try, up to 100,000 of them. Any other open
        // failure throws at once.
        if (errno != EEXIST || tries > 100000)
            throw DataError(QStringLiteral("No se puede copiar estructura a: %1").arg(path));
    }
    std::shared_ptr<EngineTable> table;
    const bool ok = s.waitFor(
        [&] {
            table = SqliteEngine::createPrivate(path, *def);
            return true;
        },
        [&] { return QStringLiteral("No se puede copiar estructura a: %1").arg(path); }, 0);
    // If the wait is cancelled, the placeholder file is removed and the caller gets nullptr, as
    // USE does.
    if (!ok) {
        QFile::remove(path);
        return nullptr;
    }
    WDBTABLE* t = s.openArea(table, path, QFileInfo(path).fileName().toUpper(), owner);
    t->Name = QFileInfo(path).fileName().toUpper();
    // The alias is the first 7 characters of the stem, padded with '0', followed by the area
    // number in 3 digits. "T4680045" in area 5 gives "T468004005".
    t->Alias = t->Name.section(u'.', 0, 0).left(7).leftJustified(7, u'0') +
               QStringLiteral("%1").arg(t->Area, 3, 10, QChar(u'0'));
    t->RDD = QStringLiteral("SQLITE");
    // KILLTABLA recognises temporary copies by this prefix and then deletes their files instead of
    // parking them.
    t->Cargo = QStringLiteral("BORRAR");
    if (!tag.trimmed().isEmpty()) t->SetOrder(tag);
    t->GoTop();
    return t;
}

void removeTempFiles(const QString& path) {
    const QFileInfo fi(path);
    const QString stem = fi.dir().filePath(fi.completeBaseName());
    // Removes the file, the SQLite -journal, -wal and -shm files, and the .CDX and .FPT files that
    // share its stem.
    for (const QString& f : {path, path + QStringLiteral("-journal"), path + QStringLiteral("-wal"),
                             path + QStringLiteral("-shm"), stem + QStringLiteral(".CDX"), stem + QStringLiteral(".FPT")})
        QFile::remove(f);
}

}  // namespace

int removeDeadTemporaryCopies(const QString& directory) {
    QDir dir(directory);
    int removed = 0;
    // File times are the system's: compared with the system's time.
    const QDateTime recent = Clock::systemNow().addSecs(-60);
    static const QRegularExpression copyName(QStringLiteral("^T\\d{7}\\.[A-Za-z0-9]{1,3}$"));
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files)) {
        // Only names shaped like tempName's output are considered, such as "T4680045.DBF".
        // Symbolic links are skipped.
        if (!copyName.match(fi.fileName()).hasMatch() || fi.isSymLink()) continue;
        // A copy just made may not carry its marker yet.
        if (fi.lastModified() > recent) continue;
        bool dead = false;
        try {
            LockFile probe(fi.filePath());
            // A copy counts as dead only when the exclusive probe on its owner marker succeeds. A
            // probe that throws DataError leaves the file where it is.
            dead = probe.tryExclusive(LockFile::kOwnerMarker, 1);
        } catch (const DataError&) {
            continue;
        }
        if (!dead) continue;
        removeTempFiles(fi.filePath());
        ++removed;
    }
    return removed;
}

namespace {

void flushAll(DataSession& s) {
    for (WDBTABLE* t : s.openTables()) t->flush();
}

void writeRollbackLog(DataSession& s) {
    try {
        // The log is written only when BASES has LOG_ROLL. It runs after the rollback, so its own
        // record is not undone with it.
        if (!s.engine().tableExists(QStringLiteral("BASES"), QStringLiteral("LOG_ROLL"))) return;
        TableRef log(nullptr, QStringLiteral("LOG_ROLL"));
        if (!log || !ADD_NEW_REC(log.get())) return;
        log->FieldPut("NEGOCIO", QString());
        log->FieldPut("FECHA", XDATE());
        log->FieldPut("HORA", XTIME());
        log->FieldPut("USUARIO", s.XUSER_ABREVIA.left(10));
        log->FieldPut("INFO_USER", WORKSTATION_STAMP().left(80));
        log->FieldPut("MOTIVO", s.XADS_T_ERR);
        log->FieldPut("TRANS_ID", s.XTRANS_ID);
        UNLOCK_NEW_REC(log.get());
    } catch (const DataError&) {
        // The rollback itself has happened; a log that cannot be written must not hide it.
    }
}

std::optional<QDateTime> serverClock(DataSession& s) {
    // When XFEC_HORA_LOCAL is 1, the workstation's clock is used. Otherwise a fixed server clock
    // comes first, then the server engine's clock, and the embedded engine gives none.
    if (s.XFEC_HORA_LOCAL == 1) return std::nullopt;
    // A fixed server clock (scripts) stands for the server's on either engine.
    if (auto fixed = Clock::serverNow()) return fixed;
    if (s.embedded()) return std::nullopt;
    return s.engine().serverNow();
}

}  // namespace

WDBTABLE* USE(const void* owner, const QString& name, const QString& tag, const UseOptions& options) {
    DataSession& s = DataSession::current();
    const QString trimmed = name.trimmed();
    // A name containing a point always gets a fresh private copy, never a parked or shared table.
    if (trimmed.contains(u'.')) return useTemporary(s, owner, trimmed, tag, options);
    const QString n = trimmed.left(8).toUpper();
    if (s.fileBagEnabled() && !s.XADSFILEBAG.empty()) {
        // A parked table is reused as it is. Its position is reset and the requested order set,
        // even an empty one, before going to the top.
        if (WDBTABLE* t = s.parked(n)) {
            t->resetPosition();
            t->SetOrder(tag);
            t->GoTop();
            return t;
        }
    }
    const QString location = locationFor(s, n, options);
    std::shared_ptr<EngineTable> table;
    const bool ok = s.waitFor(
        [&] {
            table = s.engine().open(location, n, OpenMode{options.shared, options.readOnly});
            return true;
        },
        [&] { return QStringLiteral("No se puede abrir archivo: %1").arg(QDir(s.home()).filePath(location + u'/' + n)); },
        0);
    if (!ok) return nullptr;
    WDBTABLE* t = s.openArea(table, location, n, owner);
    // Marks the area for the word dictionary when its table is listed in wordSearchTables. The
    // lock helpers call lockHook only for such areas.
    t->SEARCH_TXT = s.wordSearchTables.contains(n);
    if (!tag.trimmed().isEmpty()) t->SetOrder(tag);
    t->GoTop();
    return t;
}

void KILLTABLA(WDBTABLE* table, bool force) {
    if (!table || !DataSession::hasCurrent()) return;
    DataSession& s = DataSession::current();
    const bool temporary = table->Cargo.startsWith(u"BORRAR");
    if (!temporary) table->flush();
    // A table is parked only inside a transaction with the file bag on, and only when it is not
    // temporary, has no point in its name and force is false. Otherwise it is closed.
    if (s.fileBagEnabled() && s.XADSTRANS && !temporary && !table->Name.contains(u'.') && !force) {
        s.park(table);
        return;
    }
    // The temporary path is read before closeArea, and the files are removed only after the area
    // is closed.
    const QString tempPath = temporary ? table->location() : QString();
    s.closeArea(table);
    if (temporary) removeTempFiles(tempPath);
}

void CLEAR_FILEBAG() { DataSession::current().closeParked(); }

bool LOCK_FOR_MODIFY(WDBTABLE* t, bool skip) {
    // Passing skip or a null table counts as success, with nothing locked.
    if (skip || !t) return true;
    DataSession& s = DataSession::current();
    const bool ok = s.waitFor([&] { return t->RLock(); },
                              [&] { return QStringLiteral("El dato se encuentra bloqueado: %1").arg(t->Alias); }, 1,
                              [&] { return QStringLiteral("El dato se encuentra bloqueado: %1/%2").arg(t->Alias).arg(t->RecNo()); });
    // Inside a transaction the lock belongs to it from now on: commit or
    // rollback releases it, whatever path the caller leaves by.
    if (ok && s.XADSTRANS) s.registerLock(*t);
    // The words of the record leave the dictionary once it is ours to change.
    if (ok && t->SEARCH_TXT && s.lockHook) s.lockHook(*t, LockEvent::BeforeLock);
    return ok;
}

void UNLOCK_FOR_MODIFY(WDBTABLE* t, bool skip) {
    if (skip || !t) return;
    DataSession& s = DataSession::current();
    // Outside a transaction, a failed flush discards the buffer and releases every lock on the
    // table's engine before rethrowing. Inside one, the error propagates and the registered locks
    // stay until rollback.
    if (!s.XADSTRANS) {
        // A write that fails or is cancelled still releases the record.
        try {
            t->flush();
        } catch (...) {
            t->discardChanges();
            t->engine().unlockAll();
            throw;
        }
    } else {
        t->flush();
    }
    // The dictionary hook runs again only for a record that still exists and is not at end of
    // file.
    if (t->SEARCH_TXT && s.lockHook && !t->Deleted() && !t->Eof()) s.lockHook(*t, LockEvent::AfterUnlock);
    if (s.XADSTRANS) {
        // Inside a transaction the lock is kept until commit or rollback.
        if (!t->Eof()) s.registerLock(*t);
        return;
    }
    t->Unlock();
}

bool ADD_NEW_REC(WDBTABLE* t) {
    if (!t) return false;
    DataSession& s = DataSession::current();
    return s.waitFor([&] { return t->Append(); },
                     [&] { return QStringLiteral("El dato se encuentra bloqueado: %1").arg(t->Alias); }, 1,
                     [&] { return QStringLiteral("El dato se encuentra bloqueado: %1/%2").arg(t->Alias).arg(t->LastRec() + 1); });
}

void UNLOCK_NEW_REC(WDBTABLE* t) { UNLOCK_FOR_MODIFY(t); }

bool START_TRANSACTION(int style, int id, bool always) {
    DataSession& s = DataSession::current();
    // Transactions do not nest, so a call inside an open one returns false.
    if (s.XADSTRANS) return false;
    if (!s.embedded() && !always) {
        // Example: with XADS_TS "0100", id 2 opens a transaction. An id of 0 or past the string's
        // end opens one only if alwaysTransactions() is set or always is true.
        const bool byId = id > 0 && id <= s.XADS_TS.size() && s.XADS_TS.at(id - 1) == u'1';
        if (!s.alwaysTransactions() && !byId) return false;
    }
    // Style 1 is kept only when the session's area unlock style is off. Every other request
    // becomes style 2.
    if (s.areaUnlockStyle() || style != 1) style = 2;
    // Buffers already pending are written before begin, so they stay outside the transaction.
    flushAll(s);
    const bool ok = s.waitFor(
        [&] {
            s.engine().begin();
            return true;
        },
        [] { return QStringLiteral("Base de datos ocupada por otra estación"); }, 1);
    // A cancelled wait throws here rather than returning false. False means only that the settings
    // opened nothing.
    if (!ok) throw DataError(QStringLiteral("Transacción cancelada: la base de datos está ocupada"));
    s.XA_RECORDS.clear();
    s.XADSTRANS = 1;
    s.XTRANS_TIPO = style;
    s.XTRANS_ID = id;
    s.XADS_T_ERR.clear();
    return true;
}

void END_TRANSACTION() {
    DataSession& s = DataSession::current();
    if (!s.XADSTRANS) return;
    flushAll(s);  // pending record buffers belong to the transaction
    // The commit comes before the registered locks are released, so other stations cannot change
    // those records before the writes are stored.
    s.engine().commit();
    s.XADSTRANS = 0;
    s.releaseRegistered();
    s.closeParked();
}

void ROLLBACK_TRANSACTION() {
    DataSession& s = DataSession::current();
    if (!s.XADSTRANS) return;
    // The flag is cleared first and every buffer discarded, so nothing pending is written into or
    // after the rolled-back state.
    s.XADSTRANS = 0;
    for (WDBTABLE* t : s.openTables()) t->discardChanges();
    s.engine().rollback();
    s.releaseRegistered();
    s.closeParked();
    writeRollbackLog(s);
}

Transaction::Transaction(int id, int style, bool always) { opened_ = START_TRANSACTION(style, id, always); }

Transaction::~Transaction() {
    if (!opened_ || done_) return;
    try {
        DataSession& s = DataSession::current();
        // Supplies a reason for the rollback log when none was set. Exceptions are swallowed
        // because this runs in a destructor.
        if (s.XADS_T_ERR.isEmpty()) s.XADS_T_ERR = QStringLiteral("Transacción interrumpida");
        ROLLBACK_TRANSACTION();
    } catch (...) {
    }
}

void Transaction::commit() {
    if (opened_ && !done_) END_TRANSACTION();
    // Marked done even when nothing was opened, so the destructor never rolls back after commit().
    done_ = true;
}

ReadSnapshot::ReadSnapshot() : engine_(&DataSession::current().engine()) {
    // Record buffers waiting to be written go first: they are writes.
    flushAll(DataSession::current());
    engine_->beginRead();
}

ReadSnapshot::~ReadSnapshot() {
    try {
        engine_->endRead();
    } catch (...) {
        // Ending a read changes nothing stored; the next read begins afresh.
    }
}

QDate XDATE() {
    DataSession& s = DataSession::current();
    if (auto server = serverClock(s)) {
        // A server date is used only when it is valid and its year is 1700 or later. Otherwise the
        // workstation's date is used.
        if (server->date().isValid() && server->date().year() >= 1700) return server->date();
    }
    return s.clock().date();
}

QString XTIME() {
    DataSession& s = DataSession::current();
    QTime t = s.clock().time();
    if (auto server = serverClock(s)) t = server->time();
    return t.toString(QStringLiteral("HH:mm:ss"));
}

QDate GET_SERVERDATE() { return XDATE(); }
QString GET_SERVERTIME() { return XTIME(); }

QString WORKSTATION_STAMP(bool withDateTime) {
    QString stamp = Clock::systemUser() + QStringLiteral(" / ") + Clock::machineName();
    if (withDateTime) stamp += u' ' + DTOC(XDATE()) + u' ' + XTIME();
    return stamp;
}

bool SAVE_PACK(const void* owner, const QString& name, const std::function<void(const QString&, const QString&)>& progress,
               bool fromTemplate) {
    DataSession& s = DataSession::current();
    UseOptions o;
    o.shared = false;
    // PROFILE is used only for a template under the embedded engine. Every other call packs the
    // table in BASES, opened exclusively.
    o.directory = fromTemplate && s.embedded() ? QStringLiteral("PROFILE") : QStringLiteral("BASES");
    TableRef t(owner, name, QString(), o);
    if (!t) return false;
    const QString shown = t->Name;
    if (progress) progress(shown, QString());
    t->FLock();
    t->engine().pack([&](double pct) {
        // Example: 37.5 is reported as "NAME: 37.50%".
        if (progress) progress(shown, QStringLiteral("%1: %2%").arg(shown).arg(pct, 0, 'f', 2));
    });
    KILLTABLA(t.release(), true);  // closed for good, never parked
    return true;
}

void OPTIMIZA_ARCHIVO(const QString& chosen, const std::function<void(const QString&, const QString&)>& progress) {
    DataSession& s = DataSession::current();
    // IS_FILE looks only in BASES, so a name that exists only elsewhere is rejected here.
    if (chosen.trimmed().isEmpty() || !IS_FILE(chosen)) {
        s.ui().message(QStringLiteral("Error"), QStringLiteral("Debe seleccionar un archivo válido"));
        return;
    }
    if (SAVE_PACK(nullptr, chosen.trimmed(), progress)) s.ui().message(QStringLiteral("Optimizado!"), QStringLiteral("Listo!"));
}

QStringList TABLAS_BASES() { return DataSession::current().engine().tables(QStringLiteral("BASES")); }

void CLEAR_FORM(WDBTABLE* t, int count, bool keep) {
    if (!t) return;
    if (!keep) t->Zap();
    // Each blank record is released as soon as it is added. A cancelled wait stops the loop early
    // and skips the GoTop.
    for (int i = 0; i < count; ++i) {
        if (!ADD_NEW_REC(t)) return;
        UNLOCK_NEW_REC(t);
    }
    t->GoTop();
}

std::vector<Value> COPY_REC1(WDBTABLE* t) {
    std::vector<Value> out;
    // Field numbers start at 1, so out[0] holds field 1.
    for (int i = 1; i <= t->FCount(); ++i) out.push_back(t->FieldGet(i));
    return out;
}

void COPY_REC2(WDBTABLE* t, const std::vector<Value>& values) {
    // Only as many fields as both sides have are written. Five values into a three-field table
    // write fields 1 to 3.
    const int n = std::min<int>(int(values.size()), t->FCount());
    for (int i = 1; i <= n; ++i) t->FieldPut(i, values[i - 1]);
}

bool IS_FILE(const QString& name, const QString& directory) {
    return DataSession::current().engine().tableExists(cleanDirectory(directory), name.trimmed().left(8));
}

void DUP_FILE(const QString& directory, const QString& newName, const QString& templateName) {
    DataSession& s = DataSession::current();
    TableDefPtr def = s.engine().structure(QStringLiteral("PROFILE"), templateName.trimmed().left(8));
    if (!def) throw DataError(QStringLiteral("No existe la plantilla %1").arg(templateName));
    // Round-tripping through text gives a copy under the new name, cut to 8 characters and
    // upper-cased, that passes addField and addTag's checks again.
    TableDef copy = TableDef::deserialize(newName.trimmed().left(8).toUpper(), def->serialize());
    copy.setTemplate(false);
    s.engine().createTable(cleanDirectory(directory), copy);
}

// Where USE finds a table (the user's sub-database first); set reads use it too.
QString USE_LOCATION(const QString& name, const UseOptions& options) {
    return locationFor(DataSession::current(), name.trimmed().left(8).toUpper(), options);
}

}  // namespace kovario
