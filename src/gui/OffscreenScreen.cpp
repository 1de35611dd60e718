/*
 * Points Qt at its offscreen platform with one screen of the given size, described in a JSON file
 * inside the given temporary directory, unless a platform is already set in the environment.
 */
#include "OffscreenScreen.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace kovario {

void useOffscreenScreen(const QTemporaryDir& config, QSize size) {
    // A platform already chosen in the environment wins, and nothing is written.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    const QJsonObject screen{{"name", "pantalla"},
                             {"x", 0},
                             {"y", 0},
                             {"width", size.width()},
                             {"height", size.height()},
                             {"logicalDpiX", 96},
                             {"logicalDpiY", 96},
                             {"dpr", 1}};
    // The file lives in config, so that directory must still exist when the QApplication reads the
    // variable.
    const QString file = config.filePath(QStringLiteral("pantalla.json"));
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson());
    f.close();
    // QFile::encodeName turns the path into the local 8-bit form an environment variable needs.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(file));
}

}  // namespace kovario
