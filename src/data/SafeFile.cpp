/*
 * Turns names taken from data into file names confined to one directory and creates each file with
 * O_EXCL, so an existing entry is never reused. createExclusive and createFreeTName both go
 * through createNew. They move on to another name only while the failure is EEXIST.
 */
#include "SafeFile.h"

#include "Clock.h"
#include "DataSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace kovario {

QString safeBaseName(const QString& name) {
    QString out;
    for (const QChar c : name) {
        const bool ok = c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u'-' || c == u'_' || c == u'(' ||
                        c == u')';
        out += ok ? c : QChar(u'_');
    }
    out = out.trimmed();
    while (out.startsWith(u'.')) out.remove(0, 1);
    // The extension is kept when its dot is not the first character and it has at most six
    // characters with the dot. For example, a 130-character name ending in ".pdf" keeps 116
    // characters plus ".pdf". The last trim removes a blank that the cut may expose.
    if (out.size() > 120) {
        const int dot = int(out.lastIndexOf(u'.'));
        const QString ext = dot > 0 && out.size() - dot <= 6 ? out.mid(dot) : QString();
        out = out.left(120 - ext.size()) + ext;
    }
    return out.trimmed();
}

namespace {
bool createNew(const QString& path) {
    // O_EXCL fails with EEXIST on any existing entry, a symbolic link included. The empty file is
    // created owner-only.
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
}  // namespace

QString createExclusive(const QString& dir, const QString& baseName) {
    const QString base = safeBaseName(baseName);
    if (base.isEmpty()) return {};
    QDir().mkpath(dir);
    const int dot = int(base.lastIndexOf(u'.'));
    const QString stem = dot > 0 ? base.left(dot) : base;
    const QString ext = dot > 0 ? base.mid(dot) : QString();
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = n == 1 ? base : stem + QStringLiteral(" (%1)").arg(n) + ext;
        const QString path = QDir(dir).filePath(candidate);
        if (createNew(path)) return path;
        if (errno != EEXIST) return {};
    }
    return {};
}

QString createFreeTName(const QString& dir, const QString& ext) {
    QDir().mkpath(dir);
    // Seconds of the day lie in 0..86399, so 13:05:09 gives 47109 and a first candidate of
    // "T0047109" followed by ext as given. The modulo keeps the counter at seven digits.
    long long n = Clock::now().time().msecsSinceStartOfDay() / 1000;
    for (int attempt = 0; attempt < 10000; ++attempt, ++n) {
        const QString path = QDir(dir).filePath(QStringLiteral("T%1%2").arg(n % 10000000, 7, 10, QChar(u'0')).arg(ext));
        if (createNew(path)) return path;
        if (errno != EEXIST) return {};
    }
    return {};
}

QString printTempDirectory() {
    const QString dir = DataSession::hasCurrent() ? DataSession::current().tempDirectory()
                                                  : QDir(QDir::tempPath()).filePath(QStringLiteral("kovario"));
    QDir().mkpath(dir);
    return dir;
}

}  // namespace kovario
