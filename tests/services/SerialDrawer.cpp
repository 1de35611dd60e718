// kovario_serial_drawer HOME NEGOCIO SERIES COUNT
// Draws COUNT numbers from a series, one per line, each in its own transaction.

#include "Installation.h"
#include "Seriales.h"
#include "Setup.h"
#include "TableLayer.h"

#include <QCoreApplication>
#include <cstdio>

using namespace kovario;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    installServerEngine();
    auto session = Installation::open(QString::fromLocal8Bit(argv[1]));
    const QString unit = QString::fromLocal8Bit(argv[2]), series = QString::fromLocal8Bit(argv[3]);
    const int count = QString::fromLocal8Bit(argv[4]).toInt();
    TableRef seriales(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    for (int i = 0; i < count; ++i) {
        Transaction tr;
        const QString n = GET_NXSERIAL(nullptr, unit, series, seriales.get());
        if (n.isEmpty()) return 1;
        tr.commit();
        std::printf("%s\n", n.trimmed().toUtf8().constData());
    }
    std::fflush(stdout);
    return 0;
}
