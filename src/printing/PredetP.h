#pragma once
// Default printer per report: the PREDET_P section of VELLUMAR.INI, keyed by
// business unit + report code, with up to three time windows.
#include <QString>
#include <QStringList>
#include <QTime>

namespace kovario {

class ProfileIni;
class PrinterFunction;

struct PredetInfo {
    QString printer;             // the key without suffix
    QString station;             // "ESTAC"
    QString p1, p2, p3;          // printer-matching texts
    bool confirm = false;        // "ICF"
    int window = 0;              // time window in force (1..3), 0 none
};

// The key of a report: business unit (trimmed) + report code.
QString predetKey(const QString& negocio, const QString& report);
// The entries of a report; an enabled window that holds `now` replaces the
// printer, station and switch (windows 1 to 3 in order).
PredetInfo readPredet(const ProfileIni& ini, const QString& negocio, const QString& report, const QTime& now);
// The installed printer the entries name: by exact name when the matching
// texts are empty, else the first whose name contains P3, or contains P1
// together with P2. Empty when none is installed.
QString matchPrinter(const PredetInfo& info, const QStringList& installed);

struct PredetResult {
    enum class Kind { Assigned, NotAssigned, Station, Skip } kind = Kind::NotAssigned;
    QString printer;
    QString station;
    bool confirm = false;
};

// Modes of SET_PREDET_INFO.
inline constexpr int PREDET_ASSIGN = 0;         // assign the printer
inline constexpr int PREDET_STATION = 1;        // a configured station is returned instead
inline constexpr int PREDET_SKIP_STATION = 2;   // a configured station prints it: skip here

// Applies the default printer of a report to the job without a dialog.
PredetResult SET_PREDET_INFO(const QString& negocio, const QString& report, PrinterFunction& job, int mode,
                             const ProfileIni& ini, const QTime& now, const QStringList& installed);
PredetResult SET_PREDET_INFO(const QString& negocio, const QString& report, PrinterFunction& job, int mode = 0);

}  // namespace kovario
