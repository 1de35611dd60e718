// The grid over a 10^6-row table: opening it and going to its end read one
// screenful through the table layer, never the table. Prints the rows the
// engine returned per screenful against the rows shown.

#include "Browse.h"
#include "Catalogue.h"
#include "CountingEngine.h"
#include "Installation.h"
#include "TableLayer.h"
#include "Text.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace kovario;

namespace {

// Builds a million-row GRIDB table once under g_home. It then times opening a browse over that
// table scoped to business "01", reading the first screen, jumping to the end and reading the last
// screen. A CountingEngine installed as the session's engine counts the rows it returns, which
// gives the rows read per screen. main must call fill before the benchmarks run, since both use
// g_home.
constexpr long long kRows = 1'000'000;
constexpr int kVisible = 25;

QString g_home;

void fill() {
    Catalogue cat;
    cat.table("GRIDB", "bench").c("NEGOCIO", 15).c("CODIGO", 10).c("DESCRIP", 40).tag("GRIDB", "NEGOCIO+CODIGO");
    auto session = Installation::open(g_home);
    // An existing table is kept as is, so a home given in KOVARIO_BENCH_HOME is filled only once.
    if (session->engine().tableExists("BASES", "GRIDB")) return;
    Installation::createTables(*session, cat);
    std::fprintf(stderr, "Creando %lld registros...\n", kRows);
    TableRef t(nullptr, "GRIDB");
    Transaction tx;
    for (long long i = 0; i < kRows; ++i) {
        ADD_NEW_REC(t.get());
        t->FieldPut("NEGOCIO", "01");
        // 7919 is odd and not a multiple of 5, so i*7919 mod 10^6 gives each code exactly once in
        // scrambled order: i=1 gives 0000007919.
        t->FieldPut("CODIGO", QString::number((i * 7919) % kRows).rightJustified(10, u'0'));
        t->FieldPut("DESCRIP", QStringLiteral("Fila %1").arg(i));
        UNLOCK_NEW_REC(t.get());
    }
    tx.commit();
}

void BM_GridOpenAndEnd(benchmark::State& state) {
    auto engine = std::make_unique<CountingEngine>(g_home);
    // The raw pointer is taken before ownership moves into the session and stays valid while
    // session lives.
    CountingEngine* counter = engine.get();
    DataSession session(g_home, std::move(engine));
    long long perScreen = 0;
    for (auto _ : state) {
        TableRef t(nullptr, "GRIDB", "GRIDB");
        counter->rows = 0;
        Browse b(t.get());
        b.AGREGARCOL("Código", "CODIGO");
        b.AGREGARCOL("Descripción", "DESCRIP");
        BrowseOptions o;
        o.sortable = {{1, "GRIDB"}};
        o.scopeLow = PADR("01", 15);
        b.BROWMARKS(o);
        auto first = b.visibleRows(kVisible);
        b.goBottom(kVisible);
        auto last = b.visibleRows(kVisible);
        benchmark::DoNotOptimize(last);
        // Total rows returned over the whole iteration, halved because two screens were read.
        perScreen = counter->rows / 2;
    }
    state.counters["rows_shown_per_screen"] = kVisible;
    state.counters["rows_read_per_screen"] = double(perScreen);
    state.counters["table_rows"] = double(kRows);
}
BENCHMARK(BM_GridOpenAndEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QTemporaryDir tmp;
    g_home = qEnvironmentVariableIsSet("KOVARIO_BENCH_HOME") ? qEnvironmentVariable("KOVARIO_BENCH_HOME") : tmp.path();
    QDir().mkpath(g_home);
    fill();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
