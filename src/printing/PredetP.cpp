/*
 * Reads a report's default-printer entries from the profile section and lets the first enabled
 * time window that holds the current time override them. It then applies the result to a print
 * job. readPredet gathers the entries, matchPrinter turns them into an installed printer name, and
 * SET_PREDET_INFO chooses between station handling and assigning that printer through applyChoice.
 * The short overload supplies the workstation profile, the clock and the installed printer list.
 */
#include "PredetP.h"

#include "Clock.h"
#include "PrinterFunction.h"
#include "ProfileIni.h"

namespace kovario {

namespace {
const QString kSection = QStringLiteral("PREDET_P");

bool inWindow(const QTime& now, const QString& from, const QString& to) {
    const QTime a = QTime::fromString(from.trimmed(), u"HH:mm");
    const QTime b = QTime::fromString(to.trimmed(), u"HH:mm");
    if (!a.isValid() || !b.isValid()) return false;
    // Seconds are dropped, so a window ending at 06:00 still holds at 06:00:59. A window from
    // 22:00 to 06:00 holds at 23:30 and at 05:00 but not at 12:00.
    const QTime t(now.hour(), now.minute());
    return a <= b ? (t >= a && t <= b) : (t >= a || t <= b);  // a window may cross midnight
}
}  // namespace

QString predetKey(const QString& negocio, const QString& report) { return negocio.trimmed() + report.trimmed(); }

PredetInfo readPredet(const ProfileIni& ini, const QString& negocio, const QString& report, const QTime& now) {
    const QString key = predetKey(negocio, report);
    auto get = [&](const QString& suffix) { return ini.read(kSection, key + suffix).trimmed(); };
    PredetInfo info;
    info.printer = get(QString());
    info.station = get(QStringLiteral("ESTAC"));
    info.p1 = get(QStringLiteral("P1"));
    info.p2 = get(QStringLiteral("P2"));
    info.p3 = get(QStringLiteral("P3"));
    info.confirm = get(QStringLiteral("ICF")) == u"1";
    // Only the first enabled window that holds now wins. Windows carry no P1..P3 texts, so the
    // base matching texts stay in force.
    for (int n = 1; n <= 3; ++n) {
        const QString w = QString::number(n);
        if (get(QStringLiteral("HA") + w) != u"1") continue;
        if (!inWindow(now, get(QStringLiteral("HI") + w), get(QStringLiteral("HF") + w))) continue;
        info.printer = get(QStringLiteral("HP") + w);
        info.station = get(QStringLiteral("EST") + w);
        info.confirm = get(QStringLiteral("ICF") + w) == u"1";
        info.window = n;
        break;
    }
    return info;
}

QString matchPrinter(const PredetInfo& info, const QStringList& installed) {
    // Without matching texts the printer must be named exactly, in the same case, and be
    // installed.
    if (info.p1.isEmpty() && info.p2.isEmpty() && info.p3.isEmpty())
        return installed.contains(info.printer) && !info.printer.isEmpty() ? info.printer : QString();
    for (const QString& p : installed) {
        // Each printer is tested against P3 before P1 with P2. So an earlier printer matching P1
        // and P2 beats a later one matching only P3.
        if (!info.p3.isEmpty() && p.contains(info.p3, Qt::CaseInsensitive)) return p;
        if (!info.p1.isEmpty() && !info.p2.isEmpty() && p.contains(info.p1, Qt::CaseInsensitive) &&
            p.contains(info.p2, Qt::CaseInsensitive))
            return p;
    }
    return {};
}

PredetResult SET_PREDET_INFO(const QString& negocio, const QString& report, PrinterFunction& job, int mode,
                             const ProfileIni& ini, const QTime& now, const QStringList& installed) {
    const PredetInfo info = readPredet(ini, negocio, report, now);
    PredetResult r;
    r.station = info.station;
    r.confirm = info.confirm;
    // When a station is configured, the two station modes return without touching the job. Every
    // other mode falls through to matching.
    if (!info.station.isEmpty() && mode == PREDET_STATION) {
        r.kind = PredetResult::Kind::Station;
        return r;
    }
    if (!info.station.isEmpty() && mode == PREDET_SKIP_STATION) {
        r.kind = PredetResult::Kind::Skip;
        return r;
    }
    r.printer = matchPrinter(info, installed);
    if (r.printer.isEmpty()) return r;  // not installed counts as not assigned
    r.kind = PredetResult::Kind::Assigned;
    PrinterChoice c;
    c.output = PrinterChoice::Output::Printer;
    c.printer = r.printer;
    // The current grey setting is passed through, because applyChoice writes XGRAYED back from the
    // choice.
    c.grayed = PrintGlobals::get().XGRAYED == 1;
    job.applyChoice(c);
    return r;
}

PredetResult SET_PREDET_INFO(const QString& negocio, const QString& report, PrinterFunction& job, int mode) {
    // The hook may be unset; the list is then empty and nothing is assigned.
    auto& list = PrintServices::get().installedPrinters;
    return SET_PREDET_INFO(negocio, report, job, mode, ProfileIni::workstation(),
                           Clock::now().time(), list ? list() : QStringList());
}

}  // namespace kovario
