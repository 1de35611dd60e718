/*
 * Keeps a business unit's default-printer entries in the profile section and drives the screen
 * that edits them. It lists the reports that have entries, and loads, saves and removes one
 * report's keys. Each report owns a plain key (unit plus report code) and suffixed keys. The plain
 * key is what makes a report appear in the list, so saving always writes it. The screen rebuilds
 * its list from the profile after each change and keeps the codes in reports_, so list positions
 * map back to reports.
 */
#include "PredetScreen.h"

#include "FrontEnd.h"
#include "GridListing.h"
#include "GridReports.h"
#include "PredetP.h"
#include "Screens.h"
#include "Text.h"

#include <QRegularExpression>
#include <QTime>

namespace kovario {

namespace {
const QString kSection = QStringLiteral("PREDET_P");

// Every suffix a report's key may carry; other subsystems own some of them,
// and deleting a report removes them all.
const QStringList& allSuffixes() {
    // Seven base suffixes, plus seven window suffixes and PP11 to PP33 for each of the three
    // windows: 37 in all, built once.
    static const QStringList s = [] {
        QStringList l{QStringLiteral("NT"),   QStringLiteral("BP"), QStringLiteral("P1"),
                      QStringLiteral("P2"),   QStringLiteral("P3"), QStringLiteral("ICF"),
                      QStringLiteral("ESTAC")};
        for (int n = 1; n <= 3; ++n) {
            const QString w = QString::number(n);
            for (const char* p : {"HP", "HI", "HF", "HA", "EST", "ICF", "BPP"})
                l << QString::fromLatin1(p) + w;
            for (int m = 1; m <= 3; ++m) l << QStringLiteral("PP") + w + QString::number(m);
        }
        return l;
    }();
    return s;
}

// The suffixes the editor does not show: a renamed report takes them along.
bool foreignSuffix(const QString& s) {
    // These are NT, BP, BPP1 to BPP3 and PP11 to PP33, none of which PredetEntry holds.
    return s == u"NT" || s == u"BP" || s.startsWith(u"BPP") || s.startsWith(u"PP");
}

// A blank value removes the key instead of writing an empty one, so an absent entry and an empty
// one read the same.
bool put(ProfileIni& ini, const QString& key, const QString& value) {
    return value.trimmed().isEmpty() ? ini.remove(kSection, key)
                                     : ini.write(kSection, key, value.trimmed());
}

bool validTime(const QString& t) {
    // Accepts 00:00 through 23:59 with two digits in each part; "7:30" and "24:00" are refused.
    static const QRegularExpression re(QStringLiteral("^([01]\\d|2[0-3]):[0-5]\\d$"));
    return re.match(t.trimmed()).hasMatch();
}

// Returns 1 so the dialog callback counts the message as handled while the dialog stays open.
int refuse(const QString& text) {
    MESSAGE_BOX(text, QStringLiteral("Error"), MB_ERROR);
    return 1;
}
}  // namespace

QStringList predetReports(const ProfileIni& ini, const QString& negocio) {
    // The unit and the keys are compared uppercased, so the report codes returned are uppercase.
    const QString unit = UPPER(negocio.trimmed());
    QStringList keys = ini.keys(kSection);
    for (QString& k : keys) k = UPPER(k);
    QStringList out;
    for (const QString& k : keys) {
        // A key equal to the unit alone names no report and is skipped.
        if (!k.startsWith(unit) || k.size() == unit.size()) continue;
        // A key is a report's suffix entry when the report's own key is there.
        bool suffixed = false;
        // Example: with unit "01" and keys "01VENTAS" and "01VENTASP1", the second ends with "P1"
        // and "01VENTAS" exists. It is therefore a suffix entry, and only "VENTAS" is listed.
        for (const QString& s : allSuffixes())
            if (k.endsWith(s) && keys.contains(k.chopped(s.size()))) suffixed = true;
        if (!suffixed && !out.contains(k.mid(unit.size()))) out << k.mid(unit.size());
    }
    out.sort();
    return out;
}

PredetEntry loadPredetEntry(const ProfileIni& ini, const QString& negocio, const QString& report) {
    const QString key = predetKey(negocio, report);
    auto get = [&](const QString& suffix) { return ini.read(kSection, key + suffix).trimmed(); };
    PredetEntry e;
    e.report = report.trimmed();
    e.printer = get(QString());
    e.station = get(QStringLiteral("ESTAC"));
    e.p1 = get(QStringLiteral("P1"));
    e.p2 = get(QStringLiteral("P2"));
    e.p3 = get(QStringLiteral("P3"));
    e.confirm = get(QStringLiteral("ICF")) == u"1";
    // windows[0] to windows[2] hold the keys numbered 1 to 3.
    for (int n = 0; n < 3; ++n) {
        const QString w = QString::number(n + 1);
        PredetEntry::Window& win = e.windows[size_t(n)];
        win.on = get(QStringLiteral("HA") + w) == u"1";
        win.from = get(QStringLiteral("HI") + w);
        win.to = get(QStringLiteral("HF") + w);
        win.printer = get(QStringLiteral("HP") + w);
        win.station = get(QStringLiteral("EST") + w);
        win.confirm = get(QStringLiteral("ICF") + w) == u"1";
    }
    return e;
}

bool savePredetEntry(ProfileIni& ini, const QString& negocio, const PredetEntry& e) {
    const QString key = predetKey(negocio, e.report);
    // A cleared switch yields an empty value, which put turns into a removal.
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QString(); };
    // The report's own key is always there: it is what lists the report.
    bool ok = ini.write(kSection, key, e.printer.trimmed());
    // The call comes before "&& ok", so every later write is still attempted after one fails.
    ok = put(ini, key + QStringLiteral("ESTAC"), e.station) && ok;
    ok = put(ini, key + QStringLiteral("P1"), e.p1) && ok;
    ok = put(ini, key + QStringLiteral("P2"), e.p2) && ok;
    ok = put(ini, key + QStringLiteral("P3"), e.p3) && ok;
    ok = put(ini, key + QStringLiteral("ICF"), flag(e.confirm)) && ok;
    for (int n = 0; n < 3; ++n) {
        const QString w = QString::number(n + 1);
        const PredetEntry::Window& win = e.windows[size_t(n)];
        ok = put(ini, key + QStringLiteral("HA") + w, flag(win.on)) && ok;
        ok = put(ini, key + QStringLiteral("HI") + w, win.from) && ok;
        ok = put(ini, key + QStringLiteral("HF") + w, win.to) && ok;
        ok = put(ini, key + QStringLiteral("HP") + w, win.printer) && ok;
        ok = put(ini, key + QStringLiteral("EST") + w, win.station) && ok;
        ok = put(ini, key + QStringLiteral("ICF") + w, flag(win.confirm)) && ok;
    }
    return ok;
}

bool removePredetEntry(ProfileIni& ini, const QString& negocio, const QString& report) {
    const QString key = predetKey(negocio, report);
    bool ok = ini.remove(kSection, key);
    // All 37 suffixes are removed, including the keys that other subsystems own.
    for (const QString& s : allSuffixes()) ok = ini.remove(kSection, key + s) && ok;
    return ok;
}

// ---------------------------------------------------------------- the screen

void PREDET_P::BindControls() {
    SHOW_COMPANY();
    BIND(1, [this] { Terminar(); });
    BIND(600, [] {});  // choosing an entry only selects it
    ADD_OPERATION(2304, QStringLiteral("Agregar Impresora Prederminada"), [this] { ADD_PREDET(); });
    ADD_OPERATION(2305, QStringLiteral("Modificar Impresora Predeterminada"),
                  [this] { MOD_PREDET(); });
    ADD_OPERATION(2306, QStringLiteral("Borrar Impresora Predeterminada"),
                  [this] { DEL_PREDET(); });
    // The list is filled once the controls exist, with nothing selected.
    load();
}

void PREDET_P::load(const QString& select) {
    reports_ = predetReports(ini_, negocio_);
    Form& f = *form();
    f.clearList(600);
    for (const QString& r : reports_) {
        const PredetEntry e = loadPredetEntry(ini_, negocio_, r);
        // The code is padded to 15 characters so the printers line up; trimming drops the padding
        // when there is no printer.
        QString shown = PADR(r, 15) + u' ' + e.printer;
        if (!e.station.isEmpty()) shown += QStringLiteral("  Estación: ") + e.station;
        f.addListEntry(600, shown.trimmed());
    }
    // indexOf gives -1 when select is empty or no longer listed, which leaves the list without a
    // selection.
    f.setListIndex(600, reports_.indexOf(select));
}

QString PREDET_P::selected() const {
    const int i = form()->listIndex(600);
    // Guards against index -1 and against an index beyond the rebuilt list.
    return i >= 0 && i < reports_.size() ? reports_[i] : QString();
}

void PREDET_P::edit(bool adding) {
    // Adding starts from an empty code, so the duplicate check below rejects every existing
    // report.
    const QString current = adding ? QString() : selected();
    if (!adding && current.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar un reporte de la lista"),
                    QStringLiteral("Error"), MB_ERROR);
        return;
    }
    DIALOG_BOX(QStringLiteral("EDIT_PREDET_P"), [&](Form& f, int msg, int id, int) -> int {
        if (msg == WM_INITDIALOG) {
            // Adding leaves every field empty.
            if (adding) return 1;
            const PredetEntry e = loadPredetEntry(ini_, negocio_, current);
            f.setText(500, e.report);
            f.setText(501, e.printer);
            f.setText(502, e.station);
            f.setText(503, e.p1);
            f.setText(504, e.p2);
            f.setText(505, e.p3);
            f.setChecked(1001, e.confirm);
            for (int n = 0; n < 3; ++n) {
                const PredetEntry::Window& w = e.windows[size_t(n)];
                f.setChecked(1011 + n, w.on);
                f.setText(521 + n, w.from);
                f.setText(531 + n, w.to);
                f.setText(541 + n, w.printer);
                f.setText(551 + n, w.station);
                f.setChecked(1021 + n, w.confirm);
            }
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        if (id == IDCANCEL) {
            EndDialog(f, IDCANCEL);
            return 1;
        }
        if (id != IDOK) return 0;
        PredetEntry e;
        // Codes are stored uppercased, matching what predetReports returns.
        e.report = UPPER(f.text(500).trimmed());
        e.printer = f.text(501).trimmed();
        e.station = f.text(502).trimmed();
        e.p1 = f.text(503).trimmed();
        e.p2 = f.text(504).trimmed();
        e.p3 = f.text(505).trimmed();
        e.confirm = f.isChecked(1001);
        if (e.report.isEmpty()) return refuse(QStringLiteral("Debe digitar el código del reporte"));
        // '=' and '[' have meaning in INI syntax, so a key holding them could not be read back as
        // one entry.
        if (e.report.contains(u'=') || e.report.contains(u'[') || e.report.contains(u' '))
            return refuse(
                QStringLiteral("El código del reporte no puede llevar espacios, \"=\" ni \"[\""));
        // Keeping the same code while modifying is not a duplicate.
        if (e.report != current && predetReports(ini_, negocio_).contains(e.report))
            return refuse(QStringLiteral("Reporte ya definido..."));
        // Mirrors matchPrinter: an exact printer, P3, both P1 and P2, or a station must be given.
        if (e.printer.isEmpty() && e.station.isEmpty() && e.p3.isEmpty() &&
            (e.p1.isEmpty() || e.p2.isEmpty()))
            return refuse(QStringLiteral(
                "Debe indicar la impresora, los textos de la impresora o la estación"));
        for (int n = 0; n < 3; ++n) {
            PredetEntry::Window& w = e.windows[size_t(n)];
            w.on = f.isChecked(1011 + n);
            w.from = f.text(521 + n).trimmed();
            w.to = f.text(531 + n).trimmed();
            w.printer = f.text(541 + n).trimmed();
            w.station = f.text(551 + n).trimmed();
            w.confirm = f.isChecked(1021 + n);
            // Fields of a disabled window are not validated and are saved as entered.
            if (!w.on) continue;
            if (!validTime(w.from) || !validTime(w.to))
                return refuse(QStringLiteral("Horario %1: las horas deben ser HH:MM").arg(n + 1));
            if (w.printer.isEmpty() && w.station.isEmpty())
                return refuse(QStringLiteral("Horario %1: debe indicar la impresora o la estación")
                                  .arg(n + 1));
        }
        // A renamed report leaves its old entries behind only when the new
        // ones could not be written.
        bool ok = savePredetEntry(ini_, negocio_, e);
        // Renaming writes the new entries, copies the foreign suffixes from the old key, and only
        // then removes the old key with all its suffixes. The removal is skipped once anything has
        // failed.
        if (ok && !adding && e.report != current) {
            const QString from = predetKey(negocio_, current), to = predetKey(negocio_, e.report);
            for (const QString& sfx : allSuffixes()) {
                if (!foreignSuffix(sfx)) continue;
                const QString v = ini_.read(kSection, from + sfx);
                // A null read is taken as a missing key and is not copied.
                if (!v.isNull() && !ini_.write(kSection, to + sfx, v)) ok = false;
            }
            ok = ok && removePredetEntry(ini_, negocio_, current);
        }
        if (!ok) return refuse(QStringLiteral("No se pudo guardar el archivo ") + ini_.path());
        // The list is reloaded with the saved report selected.
        load(e.report);
        EndDialog(f, IDOK);
        return 1;
    });
}

void PREDET_P::DEL_PREDET() {
    const QString current = selected();
    if (current.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar un reporte de la lista"),
                    QStringLiteral("Error"), MB_ERROR);
        return;
    }
    // Only OK goes on to delete.
    if (MESSAGE_BOX(QStringLiteral("Desea borrar la impresora predeterminada de ") + current + u'?',
                    QStringLiteral("Advertencia"), MB_WARNING_OKCANCEL) != IDOK)
        return;
    if (!removePredetEntry(ini_, negocio_, current)) {
        MESSAGE_BOX(QStringLiteral("No se pudo guardar el archivo ") + ini_.path(),
                    QStringLiteral("Error"), MB_ERROR);
        return;
    }
    // Reloaded without a selection, since the report is gone.
    load();
}

void registerPrintingScreens() {
    // The factory runs Init before handing the screen over.
    REGISTER_SCREEN(QStringLiteral("PREDET_P"), PREDET_P::kScreenId,
                    [](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<PREDET_P>(negocio);
                        s->Init(QStringLiteral("PREDET_P"));
                        return s;
                    });
    // Connects the grid context menu's print and export actions to this layer.
    GridReports::get().print = [](Browse& grid) { PRINT_GRID(grid); };
    GridReports::get().exportSheet = [](Browse& grid) { EXPORT_GRID(grid); };
}

}  // namespace kovario
