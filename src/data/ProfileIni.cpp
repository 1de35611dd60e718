/*
 * Reads and edits private-profile settings files line by line. Every operation reloads the whole
 * file through lines() and scans it with sectionOf and keyOf. Edits write the whole list back
 * through save, so nothing is cached between calls and the last writer wins. The workstation
 * file's path depends on whether a data session is current when workstationPath is called.
 */
#include "ProfileIni.h"

#include "DataSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace kovario {

namespace {
// The section name of a "[NAME]" line, or nothing.
bool sectionOf(const QString& line, QString& name) {
    const QString t = line.trimmed();
    if (!t.startsWith(u'[')) return false;
    // Text after the first ']' is ignored, and a '[' line without ']' counts neither as a section
    // nor as a key.
    const int end = int(t.indexOf(u']'));
    if (end < 0) return false;
    name = t.mid(1, end - 1).trimmed();
    return true;
}

// Blank lines, lines starting with ';' and lines with nothing before '=' are not keys. The value
// is everything after the first '=', so "A = b=c" gives key A and value "b=c".
bool keyOf(const QString& line, QString& key, QString& value) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';')) return false;
    const int eq = int(t.indexOf(u'='));
    if (eq <= 0) return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

// The canonical path resolves symbolic links when the directory exists, so two paths to one
// installation share a folder. A home whose last component keeps no characters, such as "/", is
// named "raiz". For /srv/demo the result is "demo-" followed by the first 10 hex digits of the
// SHA-1 of the path.
QString ProfileIni::installationFolder(const QString& home) {
    const QFileInfo info(home);
    const QString path = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(10);
    QString base;
    for (QChar c : info.fileName())
        if (c.isLetterOrNumber() || c == u'-' || c == u'_') base += c;
    return (base.isEmpty() ? QStringLiteral("raiz") : base) + u'-' + QString::fromLatin1(hash);
}

QString ProfileIni::workstationPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    // One file per installation of this user: a demo and a production
    // installation never share printers or the last business unit.
    if (DataSession::hasCurrent())
        return QDir(dir).filePath(QStringLiteral("kovario/") + installationFolder(DataSession::current().home()) +
                                  QStringLiteral("/VELLUMAR.INI"));
    return QDir(dir).filePath(QStringLiteral("kovario/VELLUMAR.INI"));
}

ProfileIni ProfileIni::workstation() { return ProfileIni(workstationPath()); }

// A missing or unreadable file reads as no lines. CRLF becomes LF, and the empty piece after a
// final newline is dropped so that save does not add a blank line on each round trip.
QStringList ProfileIni::lines() const {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out = text.split(u'\n');
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

bool ProfileIni::save(const QStringList& lines) const {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // QSaveFile writes to a temporary file and renames it over the target on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write((lines.join(u'\n') + u'\n').toUtf8());
    return f.commit();
}

// A section may appear more than once: each header switches the scan in or out, and the first
// matching key in any copy of the section wins.
QString ProfileIni::read(const QString& section, const QString& key, const QString& defaultValue) const {
    QString current, k, v;
    bool inSection = false;
    for (const QString& line : lines()) {
        if (sectionOf(line, current)) {
            inSection = same(current, section);
        } else if (inSection && keyOf(line, k, v) && same(k, key)) {
            return v.left(kMaxValue);
        }
    }
    return defaultValue;
}

bool ProfileIni::write(const QString& section, const QString& key, const QString& value) {
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    clean = clean.left(kMaxValue);
    QStringList all = lines();
    QString current, k, v;
    int sectionLine = -1, lastOfSection = -1;
    // Only the first copy of the section is edited, because the scan stops at the next header
    // after it. lastOfSection tracks the last non-blank line, so a new key goes before the blank
    // lines that separate the section from the next one.
    for (int i = 0; i < all.size(); ++i) {
        if (sectionOf(all[i], current)) {
            if (sectionLine >= 0) break;
            if (same(current, section)) sectionLine = lastOfSection = i;
        } else if (sectionLine >= 0) {
            if (keyOf(all[i], k, v) && same(k, key)) {
                // The key keeps the spelling it has in the file, not the caller's.
                all[i] = k + u'=' + clean;
                return save(all);
            }
            if (!all[i].trimmed().isEmpty()) lastOfSection = i;
        }
    }
    if (sectionLine < 0) {
        // A blank line separates a new section from earlier text unless the file is empty or
        // already ends with a blank line.
        if (!all.isEmpty() && !all.last().trimmed().isEmpty()) all << QString();
        all << u'[' + section + u']' << key + u'=' + clean;
    } else {
        all.insert(lastOfSection + 1, key + u'=' + clean);
    }
    return save(all);
}

// Removes the first match only. When nothing matches, it returns true without writing, so removing
// an absent key never creates the file.
bool ProfileIni::remove(const QString& section, const QString& key) {
    QStringList all = lines();
    QString current, k, v;
    bool inSection = false;
    for (int i = 0; i < all.size(); ++i) {
        if (sectionOf(all[i], current)) {
            inSection = same(current, section);
        } else if (inSection && keyOf(all[i], k, v) && same(k, key)) {
            all.removeAt(i);
            return save(all);
        }
    }
    return true;
}

QStringList ProfileIni::keys(const QString& section) const {
    QStringList out;
    QString current, k, v;
    bool inSection = false;
    for (const QString& line : lines()) {
        if (sectionOf(line, current))
            inSection = same(current, section);
        else if (inSection && keyOf(line, k, v))
            out << k;
    }
    return out;
}

QStringList ProfileIni::sections() const {
    QStringList out;
    QString current;
    for (const QString& line : lines())
        if (sectionOf(line, current)) out << current;
    return out;
}

}  // namespace kovario
