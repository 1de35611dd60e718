#pragma once
// The table layer's process-wide state: the installation, its engine, the open
// work areas, the open transaction and the wait policy. One per process; the
// table-layer operations act on the current one.

#include "StorageEngine.h"
#include "UiPort.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kovario {

class WDBTABLE;

enum class LockEvent { BeforeLock, AfterUnlock };

class DataSession {
public:
    DataSession(QString home, std::unique_ptr<StorageEngine> engine);
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    static DataSession& current();  // throws when none is open
    static bool hasCurrent();

    const QString& home() const { return home_; }
    StorageEngine& engine() { return *engine_; }
    bool embedded() const;  // the engine is the embedded one (transactions always real)

    // --- state with the names the rest of the program knows ---
    // Open work areas (area, file name).
    std::vector<std::pair<int, QString>> XFILES_AREA;
    // Parked tables during a transaction: (file name, work area).
    std::vector<std::pair<QString, int>> XADSFILEBAG;
    int XADSTRANS = 0;
    int XTRANS_TIPO = 0;
    int XTRANS_ID = 0;
    QString XADS_T_ERR;
    std::array<long long, 3> XRETRIES{0, 0, 0};
    // The net-error flag: set by the error handler when an open or append
    // failed softly (sharing violation, append lock); waitFor reads and clears it.
    bool XNETERR = false;
    // Sub-database of the user: directory and code.
    QString XDBACCESS_DIR;
    QString XDBACCESS_CODE;
    // Lines of ADS.DEF (index 1..27; empty when absent).
    std::array<QString, 28> XADSPARAMS;
    // Settings taken from ADS.DEF by applyAdsDef.
    QString XADSDIRECTORY;         // line 1: the server's connection string
    int XADSCACHERECORDS = 0;      // line 22: records read ahead per table (0: the default)
    bool XADSLOCKCOMPAT = false;   // line 23 ".F.": compatible locking (no effect on the engines here)
    QString XADS_TS = QString(100, u'0');  // line 26: character k "1" opens transactions of id k
    QString XADS_DIR;              // line 27
    int XFEC_HORA_LOCAL = 0;
    // Local temporary directory: enabled flag and path.
    bool XTEMPPATH_ON = false;
    QString XTEMPPATH;
    QString EXT_MODULO = QStringLiteral("SHA");
    QString XUSER_ABREVIA;
    int XUSER_NUMBER = 0;  // CODIGO of the session user in USUARIOS
    QString XU_COMP;

    // Keeps the lines and applies them; a blank line leaves its setting unchanged.
    void applyAdsDef(const std::array<QString, 28>& lines);
    // Whether every transaction the program asks for is really opened (line 2).
    bool alwaysTransactions() const { return XADSPARAMS[2].trimmed() == u"1"; }
    // Whether every transaction uses the work-area unlock style (line 4).
    bool areaUnlockStyle() const { return XADSPARAMS[4].trimmed() == u"1"; }
    // Whether tables closed inside a transaction are parked for reuse.
    bool fileBagEnabled() const { return XADSPARAMS[3].trimmed() == u"1"; }

    // --- collaborators ---
    UiPort& ui();
    void setUi(UiPort* ui) { ui_ = ui; }
    // The workstation's clock (the program's Clock); tests may replace it.
    std::function<QDateTime()> clock;
    // Called before a record of a word-search table is locked and after it is
    // released (not for deleted records).
    std::function<void(WDBTABLE&, LockEvent)> lockHook;
    // Word-search tables (name, upper case) and the field naming each record in
    // search results; a table opened with a name in it feeds the lock hook.
    QHash<QString, QString> wordSearchTables;
    // Objects other folders keep for the life of the session (by name); they
    // are released before the work areas close.
    std::map<QString, std::shared_ptr<void>> services;
    // Wait tuning (milliseconds): retry step and the time before telling the user.
    int retryStepMs = 100;
    int alertAfterMs = 5000;

    // --- work areas ---
    WDBTABLE* openArea(std::shared_ptr<EngineTable> table, const QString& location, const QString& name,
                       const void* owner);
    void closeArea(WDBTABLE* table);
    WDBTABLE* area(int number) const;
    WDBTABLE* parked(const QString& name);
    void park(WDBTABLE* table);
    void closeParked();
    std::vector<WDBTABLE*> openTables() const;

    // --- transactions ---
    struct Registered {
        std::shared_ptr<EngineTable> table;
        long long recno;  // 0: every lock of the work area (style 2)
    };
    std::vector<Registered> XA_RECORDS;
    void registerLock(WDBTABLE& table);
    void releaseRegistered();

    // Repeats `attempt` every retryStepMs until it succeeds (EngineBusy counts as
    // a failure). After alertAfterMs each further failure aborts the open
    // transaction (TransactionAborted, the text becomes XADS_T_ERR) or shows
    // `text()` titled "Alerta"; the user may cancel, and then it returns false.
    bool waitFor(const std::function<bool()>& attempt, const std::function<QString()>& text, int retryCounter,
                 const std::function<QString()>& abortText = {});

    // Temporary working copies made by this session, by file path.
    QString tempDirectory(const QString& basePath = QString()) const;

private:
    QString home_;
    std::unique_ptr<StorageEngine> engine_;
    std::map<int, std::unique_ptr<WDBTABLE>> areas_;
    UiPort* ui_ = nullptr;
    StderrUiPort fallbackUi_;
    DataSession* previous_ = nullptr;
};

}  // namespace kovario
