// Serial draws per second: one process drawing alone against four processes
// drawing from the same series, on the embedded engine and (when
// KOVARIO_TEST_PG names a server, see scripts/with-postgres.sh) on the server
// engine. Each draw is one transaction, as a business save takes it. Prints
// the rates and the ratio 4 processes / 1 process (1.0 = contention costs
// nothing in total throughput).
//
//   bench_serial [DRAWS]          (default 2000 per run)
//   bench_serial --draw HOME N    (internal: one drawing process)

#include "AllTables.h"
#include "Installation.h"
#include "Seriales.h"
#include "Setup.h"
#include "TableLayer.h"
#include "Text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kovario;

namespace {

const QString kSeries = QStringLiteral("BENCH");

int draw(const QString& home, int count) {
    installServerEngine();
    auto session = Installation::open(home);
    TableRef seriales(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    for (int i = 0; i < count; ++i) {
        Transaction tr;
        if (GET_NXSERIAL(nullptr, QStringLiteral("01"), kSeries, seriales.get()).isEmpty()) return 1;
        tr.commit();
    }
    return 0;
}

void prepare(const QString& home, const QString& conninfo) {
    if (!conninfo.isEmpty()) writeServerAdsDef(home, conninfo);
    installServerEngine();
    auto session = Installation::open(home);
    Installation::createTables(*session, declareAllTables());
    TableRef t(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    if (t->Seek(SERIAL_KEY(QStringLiteral("01"), kSeries))) return;
    ADD_NEW_REC(t.get());
    t->FieldPut("NEGOCIO", QStringLiteral("01"));
    t->FieldPut("CODIGO", kSeries);
    t->FieldPut("PREFIJO", QStringLiteral("B"));
    t->FieldPut("INDENT", 8);
    UNLOCK_NEW_REC(t.get());
}

// Draws `total` numbers split over `processes` processes; draws per second.
double run(const QString& home, int processes, int total) {
    std::vector<std::unique_ptr<QProcess>> procs;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < processes; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--draw"), home, QString::number(total / processes)});
        procs.push_back(std::move(p));
    }
    for (auto& p : procs)
        if (!p->waitForFinished(-1) || p->exitCode() != 0) std::fprintf(stderr, "a drawing process failed\n");
    return total * 1000.0 / std::max<qint64>(1, clock.elapsed());
}

void measure(const char* engine, const QString& conninfo, int total) {
    QTemporaryDir dir;
    prepare(dir.path(), conninfo);
    run(dir.path(), 1, 40);  // warm-up: caches, connections
    const double one = run(dir.path(), 1, total);
    const double four = run(dir.path(), 4, total);
    std::printf("%-11s 1 proceso: %8.1f números/s   4 procesos: %8.1f números/s   razón 4/1: %.2f\n", engine, one,
                four, four / one);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--draw") return draw(args[2], args[3].toInt());
    const int total = args.size() > 1 ? std::max(4, args[1].toInt()) : 2000;
    measure("sqlite", QString(), total);
    const QString pg = qEnvironmentVariable("KOVARIO_TEST_PG");
    if (!pg.isEmpty()) measure("postgresql", pg, total);
    else std::printf("postgresql  omitido: KOVARIO_TEST_PG no está definida\n");
    return 0;
}
