// The table layer on the server engine against one plain libpq query of the
// same rows: a full scan along a tag of a 10^6-row table, and the round trips
// that 10^4 skips cost. Prints the ratio plain/layer (1.0 = as fast as the plain
// query). Needs a server: KOVARIO_TEST_PG or --conninfo=... (scripts/with-postgres.sh).

#include "Catalogue.h"
#include "Installation.h"
#include "PgEngine.h"
#include "TableLayer.h"
#include "Text.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <string>

using namespace kovario;

namespace {

// Creates and fills a BENCH table on the server given by KOVARIO_TEST_PG or --conninfo, then times
// a full scan in tag order two ways. One runs a single libpq query over a separate raw connection;
// the other skips through the table layer of a session whose engine comes from the server engine
// factory. setUp must run first, since it sets g_session and g_raw, which both benchmarks use.
// main uses them too, afterwards counting the engine's round trips for 10^4 skips.
long long g_rows = 1'000'000;
QString g_conninfo;
std::unique_ptr<DataSession> g_session;
PGconn* g_raw = nullptr;

void setUp(const QString& home) {
    Catalogue cat;
    cat.table("BENCH", "bench")
        .c("NEGOCIO", 15)
        .n("CODIGO", 10)
        .c("NOMBRE", 30)
        .n("MONTO", 12, 2)
        .d("FECHA")
        .tag("BENCH1", "NEGOCIO+STR(CODIGO,10)");
    // The factory is installed and the definition written before open, so the session opens on the
    // server engine.
    Installation::setServerEngineFactory(pgEngineFactory());
    Installation::writeAdsDef(home, {g_conninfo, QStringLiteral("1")});
    g_session = Installation::open(home);
    g_raw = PQconnectdb(g_conninfo.toUtf8().constData());
    // A failed connection throws DataError, which main turns into exit code 1.
    if (PQstatus(g_raw) != CONNECTION_OK) throw DataError(QString::fromUtf8(PQerrorMessage(g_raw)));
    auto exec = [](const char* sql) {
        PGresult* r = PQexec(g_raw, sql);
        const bool ok =
            PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) std::fprintf(stderr, "%s\n", PQresultErrorMessage(r));
        PQclear(r);
    };
    // An existing table is kept: rows from a run with another --rows stay, and both scans then
    // mark a count error.
    if (g_session->engine().tableExists("BASES", "BENCH")) return;
    Installation::createTables(*g_session, cat);
    std::fprintf(stderr, "Creando %lld registros...\n", g_rows);
    // Filled on the server in one statement (the keys are built as the catalogue
    // builds them); codes in scrambled order so that tag order differs from
    // record order. The scan below checks every row through the table layer.
    const QByteArray fill =
        QStringLiteral(
            "INSERT INTO "
            "\"BASES\".\"BENCH\"(\"NEGOCIO\",\"CODIGO\",\"NOMBRE\",\"MONTO\",\"FECHA\",_k0) "
            "SELECT 'BENCH', c, 'Cliente ' || c, (c * 37 %% 1000000), "
            "to_char(date '2020-01-01' + (c %% 2000)::int, 'YYYYMMDD'), "
            "rpad('BENCH', 15) || lpad(c::text, 10) "
            "FROM (SELECT (i::bigint * 7919) %% %1 + 1 AS c FROM generate_series(0, %2) AS i) AS s")
            .arg(g_rows)
            .arg(g_rows - 1)
            .replace(QStringLiteral("%%"), QStringLiteral("%"))
            .toUtf8();
    // After arg fills %1 with the row count and %2 with the last series index, doubled percent
    // signs become SQL modulo. With 10^6 rows, c = i × 7919 mod 10^6 + 1 takes each value from 1
    // to 10^6 once. Its key is BENCH padded to 15 followed by c padded to 10.
    exec(fill.constData());
    // ANALYZE refreshes the planner's statistics after the bulk insert.
    exec("ANALYZE \"BASES\".\"BENCH\"");
}

void BM_PlainQueryScan(benchmark::State& state) {
    for (auto _ : state) {
        // Columns 4 and 5 of the select list are NOMBRE and MONTO, the two read per row below.
        PGresult* r = PQexec(
            g_raw,
            "SELECT _recno,_deleted,\"NEGOCIO\",\"CODIGO\",\"NOMBRE\",\"MONTO\",\"FECHA\",_k0 "
            "FROM \"BASES\".\"BENCH\" WHERE NOT _deleted ORDER BY _k0,_recno");
        long long sum = 0;
        std::string name;
        const int n = PQntuples(r);
        for (int i = 0; i < n; ++i) {
            sum += std::strtoll(PQgetvalue(r, i, 5), nullptr, 10);
            name.assign(PQgetvalue(r, i, 4), PQgetlength(r, i, 4));
            benchmark::DoNotOptimize(name);
        }
        benchmark::DoNotOptimize(sum);
        PQclear(r);
        if (n != g_rows) state.SkipWithError("scan count");
    }
    state.SetItemsProcessed(state.iterations() * g_rows);
}

void BM_LayerScan(benchmark::State& state) {
    // Opened once, outside the timed loop; each iteration starts again from GoTop.
    TableRef t(nullptr, "BENCH", "BENCH1");
    for (auto _ : state) {
        long long n = 0;
        Decimal sum;
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            sum += t->Num("MONTO");
            benchmark::DoNotOptimize(t->FieldGet(3));
            ++n;
        }
        if (n != g_rows) state.SkipWithError("scan count");
    }
    // Items per second are counted in table rows.
    state.SetItemsProcessed(state.iterations() * g_rows);
}


}  // namespace

BENCHMARK(BM_PlainQueryScan)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LayerScan)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
    g_conninfo = qEnvironmentVariable("KOVARIO_TEST_PG");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("--conninfo=")) g_conninfo = a.mid(11);
        if (a.startsWith("--rows=")) g_rows = a.mid(7).toLongLong();
    }
    if (g_conninfo.isEmpty()) {
        std::fprintf(stderr, "Indique el servidor: KOVARIO_TEST_PG o --conninfo=...\n");
        return 2;
    }
    QTemporaryDir home;
    try {
        setUp(home.path());
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Benchmark names carry /iterations:2 because of Iterations(2).
    std::printf("\nratio plain/layer, full scan along a tag of %lld rows: %.2f (target >= 0.30)\n", g_rows,
                reporter.ratio("BM_PlainQueryScan/iterations:2", "BM_LayerScan/iterations:2"));

    // dynamic_cast on a reference throws std::bad_cast if the engine is not a PgEngine.
    auto& pg = dynamic_cast<PgEngine&>(g_session->engine());
    {
        TableRef t(nullptr, "BENCH", "BENCH1");
        t->GoTop();
        // Counted after GoTop, so only the skips' round trips are reported; the loop ends early at
        // end of file on a smaller table.
        const long long before = pg.roundTrips();
        for (int i = 0; i < 10'000 && !t->Eof(); ++i) t->Skip();
        std::printf("round trips per 10^4 skips: %lld\n", pg.roundTrips() - before);
    }
    PQfinish(g_raw);
    g_session.reset();
    return 0;
}
