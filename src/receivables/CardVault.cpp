/*
 * Seals card numbers with libsodium secretbox, using a key read from a file named in the
 * installation's settings; it also opens and masks sealed values and creates new key files. Every
 * seal and open reads the key anew through readKey, which first checks the file's kind, owner and
 * mode. Sealing and opening also require sodium_init to have succeeded once. A sealed value is the
 * marker followed by base64 of the nonce and the authenticated ciphertext. Key creation writes a
 * hex key file and then records its absolute path in the settings.
 */
#include "CardVault.h"

#include "DataSession.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovario {

namespace {

// This prefix tells a sealed value apart from a clear one.
const QString kMarker = QStringLiteral("S1:");
constexpr int kKeyFileMax = 256;  // a key file is 64 hex digits and a line end

QString keyPath() {
    QSettings ini(QDir(DataSession::current().home()).filePath(QStringLiteral("VELLUMAR.INI")),
                  QSettings::IniFormat);
    return ini.value(QStringLiteral("SEGURIDAD/LLAVE_TARJETAS")).toString().trimmed();
}

// The key as raw bytes; empty when missing, malformed or not kept privately
// (never logged). The file must be a regular file of this user that nobody
// else may read or write, and is read only up to a small bound.
QByteArray readKey() {
    const QString path = keyPath();
    if (path.isEmpty()) return {};
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps the
    // open from waiting on a pipe. fstat then judges the very file that was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st;
    // One byte more than the limit is read, so a file that grew past the limit after fstat shows
    // up as n > 256.
    QByteArray text(kKeyFileMax + 1, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0 &&
        st.st_size <= kKeyFileMax)
        n = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    if (n < 0 || n > kKeyFileMax) {
        sodium_memzero(text.data(), size_t(text.size()));
        return {};
    }
    text.truncate(int(n));
    // After the line end is trimmed, 64 hex digits decode to the 32 bytes secretbox needs. Any
    // other length gives no key.
    const QByteArray key = QByteArray::fromHex(text.trimmed());
    sodium_memzero(text.data(), size_t(text.size()));
    return key.size() == int(crypto_secretbox_KEYBYTES) ? key : QByteArray();
}

bool ready() {
    // sodium_init runs once, on first use, and a failure is remembered.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

}  // namespace

bool ES_SELLADA(const QString& valor) { return valor.startsWith(kMarker); }

QString SELLA_TARJETA(const QString& numero) {
    const QByteArray plain = numero.trimmed().toUtf8();
    if (plain.isEmpty()) return {};
    const QByteArray key = readKey();
    if (!ready() || key.isEmpty()) {
        DataSession::current().ui().message(QStringLiteral("Error"),
                                            QStringLiteral("No se encuentra la llave de cifrado de tarjetas"));
        return {};
    }
    // The box holds a 24-byte nonce, then the 16-byte tag and the ciphertext. A 16-digit number
    // gives 56 bytes, which is 76 base64 characters, or 79 with the marker.
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
    // Each seal gets a fresh random nonce, so sealing the same number twice gives different text.
    randombytes_buf(out, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(out + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.data()),
                          quint64(plain.size()), out, reinterpret_cast<const unsigned char*>(key.data()));
    return kMarker + QString::fromLatin1(box.toBase64());
}

QString ABRE_TARJETA(const QString& sellado) {
    if (!ES_SELLADA(sellado)) return {};
    const QByteArray key = readKey();
    const QByteArray box = QByteArray::fromBase64(sellado.mid(kMarker.size()).trimmed().toLatin1());
    const int header = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // A box must hold at least one byte beyond the nonce and tag.
    if (!ready() || key.isEmpty() || box.size() <= header) return {};
    QByteArray plain(box.size() - header, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(box.constData());
    // The length passed includes the tag. A wrong key or altered text fails the check and gives an
    // empty result.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size()) - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

QString MASCARA_TARJETA(const QString& sellado) {
    const QString n = ABRE_TARJETA(sellado);
    // A value that cannot be opened shows as "****" rather than as itself, and a blank value stays
    // blank.
    if (n.isEmpty()) return sellado.trimmed().isEmpty() ? QString() : QStringLiteral("****");
    const int shown = std::min<int>(4, int(n.size()));
    // "4111111111111111" gives twelve stars followed by "1111". Numbers of four digits or fewer
    // are shown whole.
    return QString(n.size() - shown, u'*') + n.right(shown);
}

bool CREA_LLAVE_TARJETAS(const QString& path) {
    if (!ready()) return false;
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    // The file holds 64 hex digits and a newline, the form readKey expects.
    const QByteArray hex = key.toHex() + '\n';
    sodium_memzero(key.data(), size_t(key.size()));
    // Owner read/write only from the moment it exists.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0) return false;
    // fchmod matters when the file already existed, because O_TRUNC keeps its old mode. A short
    // write counts as failure.
    const bool ok = ::fchmod(fd, 0600) == 0 && ::write(fd, hex.constData(), size_t(hex.size())) == hex.size();
    ::close(fd);
    return ok;
}

bool LLAVE_TARJETAS_NUEVA(const QString& path) {
    // exists() follows links, so a link that points nowhere needs its own check.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        DataSession::current().ui().message(QStringLiteral("Error"),
                                            QStringLiteral("Ya existe el archivo %1: no se reemplaza una llave").arg(path));
        return false;
    }
    // The absolute path is stored so that readKey finds the file whatever the working directory.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!CREA_LLAVE_TARJETAS(absolute)) {
        DataSession::current().ui().message(QStringLiteral("Error"), QStringLiteral("No se puede crear %1").arg(absolute));
        return false;
    }
    QSettings ini(QDir(DataSession::current().home()).filePath(QStringLiteral("VELLUMAR.INI")), QSettings::IniFormat);
    ini.setValue(QStringLiteral("SEGURIDAD/LLAVE_TARJETAS"), absolute);
    ini.sync();
    // Returns true only when the settings file was written.
    return ini.status() == QSettings::NoError;
}

}  // namespace kovario
