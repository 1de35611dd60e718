// kovario_uplist_saver HOME NEGOCIO KIND TIMES CODE...
// Saves the uplist of KIND ("liners" or "closers") of a unit as CODE... TIMES
// times, one save after another, as a floor manager pressing "Aceptar" again
// and again. Prints "ok" per save; a save given up on a wait is saved again.

#include "DataError.h"
#include "Installation.h"
#include "Setup.h"
#include "Uplist.h"

#include <QCoreApplication>
#include <cstdio>

using namespace kovario;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    installServerEngine();
    auto session = Installation::open(args[1]);
    const UplistKind kind = args[3] == u"closers" ? UplistKind::Closers : UplistKind::Liners;
    const QStringList codes = args.mid(5);
    for (int i = 0, n = args[4].toInt(); i < n; ++i) {
        try {
            if (!saveUplist(nullptr, kind, args[2], codes)) return 1;
            std::printf("ok\n");
        } catch (const TransactionAborted&) {
            --i;
        }
    }
    std::fflush(stdout);
    return 0;
}
