#pragma once
// Settings files in the private-profile format: "[SECTION]" lines and
// "KEY=value" lines; section and key names compare without case; a value
// holds at most 1023 characters. VELLUMAR.INI of the workstation user is one.
#include <QString>
#include <QStringList>

namespace kovario {

class ProfileIni {
public:
    static constexpr int kMaxValue = 1023;
    explicit ProfileIni(QString path) : path_(std::move(path)) {}
    // VELLUMAR.INI of this user and the open installation, under the user's
    // configuration directory (XDG): kovario/<installation folder>/.
    static ProfileIni workstation();
    static QString workstationPath();
    // The folder name of an installation: its directory's name and a hash of its path.
    static QString installationFolder(const QString& home);

    const QString& path() const { return path_; }
    // The value, or `defaultValue` when the section or key is absent.
    QString read(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    // Sets a key (the section is added when missing); the value is cut to
    // 1023 characters and to one line. False when the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);
    QStringList keys(const QString& section) const;
    QStringList sections() const;

private:
    QStringList lines() const;
    bool save(const QStringList& lines) const;
    QString path_;
};

}  // namespace kovario
