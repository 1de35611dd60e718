#include "CardVault.h"

#include "DataSession.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <sodium.h>

namespace kovario {

namespace {

const QString kMarker = QStringLiteral("S1:");

QString keyPath() {
    QSettings ini(QDir(DataSession::current().home()).filePath(QStringLiteral("VELLUMAR.INI")),
                  QSettings::IniFormat);
    return ini.value(QStringLiteral("SEGURIDAD/LLAVE_TARJETAS")).toString().trimmed();
}

// The key as raw bytes; empty when missing or malformed (never logged).
QByteArray readKey() {
    const QString path = keyPath();
    if (path.isEmpty()) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = QByteArray::fromHex(f.readAll().trimmed());
    return key.size() == int(crypto_secretbox_KEYBYTES) ? key : QByteArray();
}

bool ready() {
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
    QByteArray box(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* out = reinterpret_cast<unsigned char*>(box.data());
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
    if (!ready() || key.isEmpty() || box.size() <= header) return {};
    QByteArray plain(box.size() - header, '\0');
    const auto* in = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), in + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size()) - crypto_secretbox_NONCEBYTES, in,
                                   reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

QString MASCARA_TARJETA(const QString& sellado) {
    const QString n = ABRE_TARJETA(sellado);
    if (n.isEmpty()) return sellado.trimmed().isEmpty() ? QString() : QStringLiteral("****");
    const int shown = std::min<int>(4, int(n.size()));
    return QString(n.size() - shown, u'*') + n.right(shown);
}

bool CREA_LLAVE_TARJETAS(const QString& path) {
    if (!ready()) return false;
    QByteArray key(int(crypto_secretbox_KEYBYTES), '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key.data()));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool ok = f.write(key.toHex()) == key.size() * 2;
    sodium_memzero(key.data(), size_t(key.size()));
    return ok;
}

}  // namespace kovario
