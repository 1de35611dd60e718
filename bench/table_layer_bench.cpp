// The table layer against raw sqlite3 prepared statements on the same file:
// a full scan along a tag and 10^5 random seeks on a 10^6-row table.
// Prints time per operation and the ratio raw/layer (1.0 = as fast as raw SQLite).

#include "Catalogue.h"
#include "Installation.h"
#include "SqliteEngine.h"
#include "TableLayer.h"
#include "Text.h"

#include <QDir>
#include <QRandomGenerator>
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <string>

using namespace kovario;

namespace {

// Row count of the BENCH table; it is also the expected count of a full scan and the upper bound
// for the random seek codes.
constexpr long long kRows = 1'000'000;
constexpr int kSeeks = 100'000;
const QString kUnit = QStringLiteral("BENCH");

// Set by setUp and reset at the end of main; raw() reads its home to find the SQLite file, so it
// must be set before any benchmark runs.
std::unique_ptr<DataSession> g_session;
// Seek keys drawn once in setUp, so the layer and raw seek benchmarks look up the same keys in the
// same order.
std::vector<QString> g_keys;

// Builds a key the way the BENCH1 tag expression NEGOCIO+STR(CODIGO,10) does: the unit padded to
// 15, then the code as 10 characters.
QString keyOf(long long code) { return PADR(kUnit, 15) + STR(Decimal(code), 10); }

void setUp(const QString& home) {
    Catalogue cat;
    cat.table("BENCH", "bench")
        .c("NEGOCIO", 15).n("CODIGO", 10).c("NOMBRE", 30).n("MONTO", 12, 2).d("FECHA")
        .tag("BENCH1", "NEGOCIO+STR(CODIGO,10)");
    g_session = Installation::open(home);
    // The table is filled only when it does not exist yet, so a later run with the same home
    // reuses the million rows and only redraws the seek keys.
    if (!g_session->engine().tableExists("BASES", "BENCH")) {
        Installation::createTables(*g_session, cat);
        std::fprintf(stderr, "Creando %lld registros...\n", kRows);
        TableRef t(nullptr, "BENCH");
        // All inserts go into one transaction, committed after the loop.
        Transaction tx;
        // Codes inserted in scrambled order so that tag order differs from record order.
        for (long long i = 0; i < kRows; ++i) {
            // Because 7919 shares no factor with 10^6, i*7919 mod 10^6 visits every residue once,
            // so codes 1..10^6 each appear exactly once: i=0 gives 1, i=1 gives 7920, and i=127
            // gives 1005713 mod 10^6 + 1 = 5714.
            const long long code = (i * 7919) % kRows + 1;
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", kUnit);
            t->FieldPut("CODIGO", code);
            t->FieldPut("NOMBRE", QStringLiteral("Cliente %1").arg(code));
            // MONTO is derived from the code with two decimals; code 1 gives the scaled value 37,
            // that is 0.37.
            t->FieldPut("MONTO", Decimal::fromScaled(code * 37 % 1000000, 2));
            t->FieldPut("FECHA", QDate(2020, 1, 1).addDays(code % 2000));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    auto* rng = QRandomGenerator::global();
    // bounded(kRows) returns 0..kRows-1, so each code is 1..kRows and every key exists in the
    // table; the same key may be drawn more than once.
    for (int i = 0; i < kSeeks; ++i) g_keys.push_back(keyOf(rng->bounded(kRows) + 1));
}

// Opens the benchmark's database file read-only on the first call, and the handle stays open for
// the rest of the process; the call must come after setUp, because the path is taken from
// g_session's home.
sqlite3* raw() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2(QDir(g_session->home()).filePath("BASES/kovario.db").toUtf8().constData(), &d,
                        SQLITE_OPEN_READONLY, nullptr);
        return d;
    }();
    return db;
}

void BM_LayerScan(benchmark::State& state) {
    TableRef t(nullptr, "BENCH", "BENCH1");
    for (auto _ : state) {
        long long n = 0;
        Decimal sum;
        // Walks the BENCH1 tag from its first record to its last, reading MONTO and one field per
        // row so that the layer decodes about as much as the raw loop does.
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            sum += t->Num("MONTO");
            benchmark::DoNotOptimize(t->FieldGet(3));
            ++n;
        }
        // A full scan must see every row; any other count marks the run as failed instead of
        // reporting its time.
        if (n != kRows) state.SkipWithError("scan count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawScan(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    // Prepared once outside the timed loop, so only stepping is measured; rows come in _k0 order,
    // then _recno order, and _deleted=0 leaves out deleted rows.
    sqlite3_prepare_v2(raw(),
                       "SELECT _recno,_deleted,NEGOCIO,CODIGO,NOMBRE,MONTO,FECHA,_k0 FROM BENCH "
                       "WHERE _deleted=0 ORDER BY _k0,_recno",
                       -1, &st, nullptr);
    for (auto _ : state) {
        long long n = 0, sum = 0;
        std::string name;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Column indexes follow the select list from 0: 4 is NOMBRE and 5 is MONTO.
            sum += sqlite3_column_int64(st, 5);
            name.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)), sqlite3_column_bytes(st, 4));
            benchmark::DoNotOptimize(name);
            ++n;
        }
        // Rewinds the statement so the next iteration runs the same query again.
        sqlite3_reset(st);
        if (n != kRows) state.SkipWithError("scan count");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_LayerSeek(benchmark::State& state) {
    TableRef t(nullptr, "BENCH", "BENCH1");
    for (auto _ : state) {
        int found = 0;
        for (const QString& k : g_keys) {
            if (t->Seek(k)) ++found;
            benchmark::DoNotOptimize(t->Num("MONTO"));
        }
        if (found != kSeeks) state.SkipWithError("seek misses");
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void BM_RawSeek(benchmark::State& state) {
    sqlite3_stmt* st = nullptr;
    // A seek is the first non-deleted row whose _k0 is not below the key; LIMIT 1 stops after that
    // row.
    sqlite3_prepare_v2(raw(),
                       "SELECT _recno,_deleted,NEGOCIO,CODIGO,NOMBRE,MONTO,FECHA,_k0 FROM BENCH "
                       "WHERE _deleted=0 AND _k0>=?1 ORDER BY _k0,_recno LIMIT 1",
                       -1, &st, nullptr);
    std::vector<std::string> keys;
    // Converted once before timing, so the loop measures only binding and stepping; the strings
    // outlive each step, as SQLITE_STATIC requires.
    for (const QString& k : g_keys) keys.push_back(k.toStdString());
    for (auto _ : state) {
        int found = 0;
        for (const std::string& k : keys) {
            sqlite3_bind_text(st, 1, k.data(), int(k.size()), SQLITE_STATIC);
            // When the exact key is absent the row found carries a greater key, so the prefix
            // check on column 7 (_k0) counts only true hits.
            if (sqlite3_step(st) == SQLITE_ROW &&
                std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 7))).starts_with(k))
                ++found;
            benchmark::DoNotOptimize(sqlite3_column_int64(st, 5));
            // Reset after every seek so the statement can run again with the next bound key.
            sqlite3_reset(st);
        }
        if (found != kSeeks) state.SkipWithError("seek misses");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

// Keeps each benchmark's time per iteration for the ratios.

}  // namespace

// Three timed iterations each; the registered names gain the suffix /iterations:3, which main uses
// to look up their times in the reporter.
BENCHMARK(BM_RawScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerScan)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawSeek)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerSeek)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    QString home = QDir::temp().filePath("kovario-bench");
    // Only --home=DIR is read here, before benchmark::Initialize sees the arguments.
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).startsWith("--home=")) home = QString::fromLocal8Bit(argv[i]).mid(7);
    // setUp runs before any benchmark, so g_session, the table and g_keys exist when the first one
    // starts.
    setUp(home);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* rawName, const char* layerName) { return reporter.ratio(rawName, layerName); };
    std::printf("\nratio raw/layer, full scan along a tag: %.2f (target >= 0.50)\n",
                ratio("BM_RawScan/iterations:3", "BM_LayerScan/iterations:3"));
    std::printf("ratio raw/layer, 10^5 random seeks:     %.2f (target >= 0.50)\n",
                ratio("BM_RawSeek/iterations:3", "BM_LayerSeek/iterations:3"));
    // Closes the session before static objects are destroyed.
    g_session.reset();
    return 0;
}
