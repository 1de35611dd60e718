#include "Bitmaps.h"

#include "DataSession.h"

#include <QDir>
#include <QFile>

namespace kovario {

QString bitmapFile(const QString& name) {
    if (!DataSession::hasCurrent() || name.isEmpty()) return {};
    return QDir(DataSession::current().home()).filePath(QStringLiteral("BMP/") + name);
}

QPixmap installationBitmap(const QString& name) {
    const QString file = bitmapFile(name);
    QPixmap p;
    if (!file.isEmpty() && QFile::exists(file)) p.load(file);
    return p;
}

QIcon toolbarPicture(const QString& name) {
    const QPixmap p = installationBitmap(name + QStringLiteral(".BMP"));
    return p.isNull() ? QIcon() : QIcon(p);
}

QIcon toolbarPictures(const QString& normal, const QString& second, const QString& third) {
    QIcon icon;
    const std::pair<const QString*, QIcon::Mode> states[] = {
        {&normal, QIcon::Normal}, {&second, QIcon::Active}, {&third, QIcon::Selected}};
    for (const auto& [name, mode] : states) {
        const QPixmap p = installationBitmap(*name + QStringLiteral(".BMP"));
        if (!p.isNull()) icon.addPixmap(p, mode);
    }
    return icon;
}

}  // namespace kovario
