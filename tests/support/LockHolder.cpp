// kovario_lock_holder HOME TABLE RECNO SECONDS
// Locks one record of an installation's table, prints "LOCKED", holds the lock
// for SECONDS (0: until killed), then releases it and prints "RELEASED".

#include "Installation.h"
#include "Setup.h"
#include "TableLayer.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

using namespace kovario;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) return 2;
    installServerEngine();
    auto session = Installation::open(QString::fromLocal8Bit(argv[1]));
    TableRef t(nullptr, QString::fromLocal8Bit(argv[2]));
    t->GoTo(QString::fromLocal8Bit(argv[3]).toLongLong());
    if (!LOCK_FOR_MODIFY(t.get())) return 1;
    std::printf("LOCKED\n");
    std::fflush(stdout);
    const int seconds = QString::fromLocal8Bit(argv[4]).toInt();
    if (seconds == 0)
        for (;;) QThread::sleep(60);
    QThread::msleep(seconds * 1000);
    UNLOCK_FOR_MODIFY(t.get());
    std::printf("RELEASED\n");
    return 0;
}
