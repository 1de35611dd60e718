// The receivables reads that every payment, statement and run makes, through
// the table layer against one plain query of the same rows on the same
// database, on both engines in one run: the open documents of one client
// (DOCUMEN8), one client's balance (DOCUMEN3), the balance of every client
// (aging's inner loop: a grouped set read against one GROUP BY) and a plain
// walk along DOCUMEN3 against a raw scan; then the peak memory of a streamed
// set read of every document. Documents of --clients clients, half settled.
// Prints time per operation and the ratios plain/layer (1.0 = as fast as plain).
//
//   bench_receivables [--docs=100000] [--clients=1000] [--home=DIR] [--conninfo=...]
//
// The server engine runs when KOVARIO_TEST_PG or --conninfo names a server;
// its data goes to a database of its own (kovario_bench_cxc_<docs>_<clients>),
// kept for later runs like the embedded installation in the temporary directory.

#include "AllTables.h"
#include "Catalogue.h"
#include "Cxc.h"
#include "Installation.h"
#include "PgEngine.h"
#include "RatioReporter.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

using namespace kovario;

namespace {

// Document and client counts; main overwrites them from --docs and --clients before any setup, and
// both are also part of the home directory and server database names, so each size gets its own
// data.
long long g_docs = 100'000;
int g_clients = 1000;
const QString kUnit = QStringLiteral("01");
// The one client that every single-client benchmark reads; setUp sets it to clientOf(g_clients /
// 2), which is CLI0500 with 1000 clients.
QString g_client;

// The open installation for the current engine; tearDown releases it before it closes the raw
// handles.
std::unique_ptr<DataSession> g_session;
// Read-only handle to the embedded database file, opened only when there is no server connection;
// Plain::run uses it whenever g_pg is null.
sqlite3* g_sqlite = nullptr;
// Raw server connection for the plain queries; when it is non-null, Plain::run and prefixRange
// take their server branch.
PGconn* g_pg = nullptr;
std::size_t g_open = 0;      // open documents of g_client, through the layer
// Set by setUp from SALDO_CLIENTE's document count; BM_PlainClientBalance compares its count(*)
// with it.
long long g_clientDocs = 0;  // its documents

// Formats i modulo g_clients as a code of at least four zero-padded digits; with 1000 clients,
// 1234 gives CLI0234.
QString clientOf(long long i) {
    return QStringLiteral("CLI%1").arg(i % g_clients, 4, 10, QChar(u'0'));
}

// Writes g_docs rows into ENC_DTS, committing every 20,000 rows so that no single transaction
// holds the whole load.
void fill() {
    std::fprintf(stderr, "Creando %lld documentos de %d clientes...\n", g_docs, g_clients);
    TableRef t(nullptr, "ENC_DTS");
    // With the default of 100,000 documents this makes five commits, and the std::min bound clips
    // the last batch.
    for (long long from = 0; from < g_docs; from += 20'000) {
        Transaction tx;
        for (long long i = from; i < std::min(g_docs, from + 20'000); ++i) {
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", kUnit);
            t->FieldPut("DOCUMENTO", QStringLiteral("D%1").arg(i, 9, 10, QChar(u'0')));
            // Multiplying by 7919 before the modulo spreads consecutive documents over different
            // clients: with 1000 clients, document 1 goes to CLI0919 and document 2 to CLI0838.
            t->FieldPut("CLIENTE", clientOf(i * 7919));
            t->FieldPut("CONCEPTO", "FA");
            t->FieldPut("MONEDA", "CR");
            // Dates repeat every 2000 documents, and each VENCE lies one month after the FECHA of
            // the same offset.
            t->FieldPut("FECHA", QDate(2020, 1, 1).addDays(i % 2000));
            t->FieldPut("VENCE", QDate(2020, 2, 1).addDays(i % 2000));
            t->FieldPut("MONTO", Decimal::fromScaled(100000 + i % 1000, 2));
            // Even-numbered documents keep a nonzero balance and odd ones are settled at zero,
            // which gives the half-settled mix that g_open later counts.
            t->FieldPut("SALDO",
                        i % 2 == 0 ? Decimal::fromScaled(50000 + i % 1000, 2) : Decimal(0));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
}

// The key column of a tag of ENC_DTS on both engines.
std::string keyColumn(const char* tag) {
    // The position of the tag in the declared list gives the column name _k<i>, so the plain
    // queries range over the same stored key.
    const auto& tags = declareAllTables().find(QStringLiteral("ENC_DTS"))->tags();
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == QString::fromLatin1(tag)) return "_k" + std::to_string(i);
    // A name that is not among the tags falls back to the first key column.
    return "_k0";
}

// A plain query with two text values (a key range), its rows read in `row`.
struct Plain {
    // The same query written twice: for SQLite with ?1/?2 and bare names, for the server with
    // $1/$2, quoted names and the BASES schema.
    std::string sqliteSql, pgSql;
    // Prepared on the first SQLite run and kept; run resets it after each pass.
    sqlite3_stmt* st = nullptr;
    // Name of the server-side prepared statement, which stays empty until the first server run
    // prepares it.
    std::string pgName;

    // Runs once with the values; calls `row` for each row with a reader of columns.
    long long run(const std::string& a, const std::string& b,
                  const std::function<void(const std::function<const char*(int)>&)>& row) {
        long long n = 0;
        if (g_pg) {
            if (pgName.empty()) {
                // One counter shared by every Plain gives each its own statement name (plain1,
                // plain2, ...) on the connection.
                static int next = 0;
                pgName = "plain" + std::to_string(++next);
                PQclear(PQprepare(g_pg, pgName.c_str(), pgSql.c_str(), 0, nullptr));
            }
            const char* values[] = {a.c_str(), b.c_str()};
            // The parameter count is read from the SQL text: two if $2 appears, otherwise one if
            // $1 appears, otherwise none; BM_RawScan's empty bounds are therefore never sent.
            const int count = pgSql.find("$2") != std::string::npos
                                  ? 2
                                  : (pgSql.find("$1") != std::string::npos ? 1 : 0);
            PGresult* r = PQexecPrepared(g_pg, pgName.c_str(), count, values, nullptr, nullptr, 0);
            const int rows = PQntuples(r);
            // Each row gets a column reader bound to the current index, and the values come back
            // as text because resultFormat is 0.
            for (int i = 0; i < rows; ++i, ++n) row([&](int c) { return PQgetvalue(r, i, c); });
            PQclear(r);
            return n;
        }
        if (!st) sqlite3_prepare_v2(g_sqlite, sqliteSql.c_str(), -1, &st, nullptr);
        // Binds only as many values as the statement has placeholders; BM_PlainAllBalances has
        // just ?1, so b is ignored.
        const int count = sqlite3_bind_parameter_count(st);
        // With SQLITE_STATIC the text is not copied, so a and b must stay alive through the step
        // loop, which they do as arguments of this call.
        if (count >= 1) sqlite3_bind_text(st, 1, a.data(), int(a.size()), SQLITE_STATIC);
        if (count >= 2) sqlite3_bind_text(st, 2, b.data(), int(b.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            row([&](int c) { return reinterpret_cast<const char*>(sqlite3_column_text(st, c)); });
        }
        // The reset lets the next run bind again and step from the first row.
        sqlite3_reset(st);
        return n;
    }
};

// The bounds of a key prefix in each engine's comparison.
std::pair<std::string, std::string> prefixRange(const QString& prefix) {
    const std::string lo = prefix.toStdString();
    // The upper bound is the prefix plus one character placed above the key characters in that
    // engine's ordering, so every key that starts with the prefix falls in [lo, hi).
    return {lo, g_pg ? lo + "\x7f" : lo + "\xff"};
}

void BM_PlainOpenDocuments(benchmark::State& state) {
    const std::string k = keyColumn("DOCUMEN8");
    Plain q{"SELECT DOCUMENTO,CONCEPTO,MONEDA,VENCE,SALDO FROM ENC_DTS WHERE _deleted=0 AND " + k +
                ">=?1 AND " + k + "<?2 ORDER BY " + k + ",_recno",
            "SELECT \"DOCUMENTO\",\"CONCEPTO\",\"MONEDA\",\"VENCE\",\"SALDO\" FROM "
            "\"BASES\".\"ENC_DTS\" WHERE NOT "
            "_deleted AND " +
                k + ">=$1 AND " + k + "<$2 ORDER BY " + k + ",_recno"};
    // The bounds are built from the unit padded to 15, the character '0' and the client padded to
    // 15; the rows found must number exactly g_open.
    const auto [lo, hi] = prefixRange(PADR(kUnit, 15) + u'0' + PADR(g_client, 15));
    // The same list the layer returns: every row's five values kept.
    struct Doc {
        std::string documento, concepto, moneda, vence;
        long long saldo;
    };
    for (auto _ : state) {
        std::vector<Doc> docs;
        const long long n = q.run(lo, hi, [&](const auto& col) {
            // All five values are copied into owned strings, as the layer builds a list, and SALDO
            // is parsed as an integer with strtoll.
            docs.push_back({col(0), col(1), col(2), col(3), std::strtoll(col(4), nullptr, 10)});
        });
        // A row count that differs from the layer's marks the run as failed instead of timing a
        // different result.
        if (std::size_t(n) != g_open) state.SkipWithError("row count");
        benchmark::DoNotOptimize(docs.data());
    }
}

void BM_LayerOpenDocuments(benchmark::State& state) {
    for (auto _ : state) {
        const auto docs = DOCUMENTOS_ABIERTOS(nullptr, kUnit, g_client);
        if (docs.size() != g_open) state.SkipWithError("row count");
        benchmark::DoNotOptimize(docs.data());
    }
}

void BM_PlainClientBalance(benchmark::State& state) {
    const std::string k = keyColumn("DOCUMEN3");
    Plain q{"SELECT count(*),sum(SALDO) FROM ENC_DTS WHERE _deleted=0 AND " + k + ">=?1 AND " + k +
                "<?2",
            "SELECT count(*),sum(\"SALDO\") FROM \"BASES\".\"ENC_DTS\" WHERE NOT _deleted AND " +
                k + ">=$1 AND " + k + "<$2"};
    // Here the prefix is the unit and the client, each padded to 15, with nothing between them.
    const auto [lo, hi] = prefixRange(PADR(kUnit, 15) + PADR(g_client, 15));
    for (auto _ : state) {
        long long docs = 0;
        // The query yields a single row of count and sum; only the count is checked against the
        // layer's figure.
        q.run(lo, hi, [&](const auto& col) { docs = std::strtoll(col(0), nullptr, 10); });
        if (docs != g_clientDocs) state.SkipWithError("row count");
    }
}

void BM_LayerClientBalance(benchmark::State& state) {
    for (auto _ : state) {
        const SaldoCliente s = SALDO_CLIENTE(kUnit, g_client);
        if (s.documentos != g_clientDocs) state.SkipWithError("row count");
        benchmark::DoNotOptimize(s.saldo);
    }
}

void BM_PlainAllBalances(benchmark::State& state) {
    Plain q{
        "SELECT CLIENTE,count(*),sum(SALDO) FROM ENC_DTS WHERE _deleted=0 AND NEGOCIO=?1 GROUP BY "
        "CLIENTE "
        "ORDER BY CLIENTE",
        "SELECT \"CLIENTE\",count(*),sum(\"SALDO\") FROM \"BASES\".\"ENC_DTS\" WHERE NOT _deleted "
        "AND "
        "\"NEGOCIO\"=$1 GROUP BY \"CLIENTE\" ORDER BY \"CLIENTE\""};
    // The unit fills both bind slots, but each query text has a single placeholder, so only the
    // first slot is used.
    const std::string unit = kUnit.toStdString();
    for (auto _ : state) {
        const long long n =
            q.run(unit, unit, [](const auto& col) { benchmark::DoNotOptimize(col(2)); });
        // The layer and plain reads must each return one group per client, g_clients in all.
        if (n != g_clients) state.SkipWithError("group count");
    }
}

void BM_LayerAllBalances(benchmark::State& state) {
    for (auto _ : state) {
        const auto all = SALDOS_CLIENTES(kUnit);
        if (static_cast<long long>(all.size()) != g_clients) state.SkipWithError("group count");
        benchmark::DoNotOptimize(all.data());
    }
}

// Every column along the tag, as the record walk reads them.
void BM_RawScan(benchmark::State& state) {
    const std::string k = keyColumn("DOCUMEN3");
    // DOCUMENTO and SALDO come first at known positions, and * then adds every column, so each row
    // carries the full record, as the walk reads it.
    Plain q{
        "SELECT DOCUMENTO,SALDO,* FROM ENC_DTS WHERE _deleted=0 ORDER BY " + k + ",_recno",
        "SELECT \"DOCUMENTO\",\"SALDO\",* FROM \"BASES\".\"ENC_DTS\" WHERE NOT _deleted ORDER BY " +
            k + ",_recno"};
    for (auto _ : state) {
        std::string doc;
        long long sum = 0;
        // These queries have no placeholders, so the empty bounds are neither bound nor sent.
        const long long n = q.run({}, {}, [&](const auto& col) {
            doc.assign(col(0));
            benchmark::DoNotOptimize(doc);
            sum += std::strtoll(col(1), nullptr, 10);
        });
        if (n != g_docs) state.SkipWithError("scan count");
    }
}

void BM_LayerWalk(benchmark::State& state) {
    // Opened on tag DOCUMEN3, so GoTop and Skip follow the same order as BM_RawScan's ORDER BY.
    TableRef t(nullptr, "ENC_DTS", "DOCUMEN3");
    for (auto _ : state) {
        long long n = 0;
        Decimal sum;
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            benchmark::DoNotOptimize(t->Str("DOCUMENTO"));
            sum += t->Num("SALDO");
            ++n;
        }
        if (n != g_docs) state.SkipWithError("scan count");
    }
}

// Returns a /proc/self/status field in kB, or 0 when the file cannot be opened or the field is
// missing.
long long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QString text = QString::fromLatin1(f.readAll());
    // For example, the line "VmHWM:   52344 kB" yields 52344.
    const auto m =
        QRegularExpression(QString::fromLatin1(field) + QStringLiteral(":\\s+(\\d+)")).match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// The growth of the peak resident memory while every document streams by.
double streamedPeakMb() {
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly)) reset.write("5");  // resets the peak to the current size
    reset.close();
    // The baseline is taken after the reset, so VmHWM minus it is the growth during the streamed
    // read.
    const long long before = statusKb("VmRSS");
    Decimal sum;
    // Only four columns are requested, and the callback returns true to keep going; r.Num(3) is
    // SALDO, the fourth field listed.
    const long long n = SetRead("ENC_DTS", "DOCUMEN3")
                            .fields({"DOCUMENTO", "CLIENTE", "VENCE", "SALDO"})
                            .forEach([&](const SetRow& r) {
                                sum += r.Num(3);
                                return true;
                            });
    // A short read is only reported on stderr; the memory figure is still returned.
    if (n != g_docs) std::fprintf(stderr, "streamed %lld rows of %lld\n", n, g_docs);
    // Converts kB to MB.
    return double(statusKb("VmHWM") - before) / 1024.0;
}

void setUp(const QString& engine, const QString& home, const QString& conninfo) {
    g_client = clientOf(g_clients / 2);
    if (engine == u"postgresql") {
        // For the server, the engine factory is registered and the connection is written into home
        // before open, and a separate raw connection is opened for the plain queries.
        Installation::setServerEngineFactory(pgEngineFactory());
        Installation::writeAdsDef(home, {conninfo, QStringLiteral("1")});
        g_pg = PQconnectdb(conninfo.toUtf8().constData());
    }
    g_session = Installation::open(home);
    // Creates and fills the tables only when ENC_DTS is missing, so data left by an earlier run of
    // the same sizes is reused.
    if (!g_session->engine().tableExists("BASES", "ENC_DTS")) {
        Installation::createTables(*g_session, declareAllTables());
        fill();
        // Refreshes the server's planner statistics after the bulk fill, before any query is
        // timed.
        if (g_pg) PQclear(PQexec(g_pg, "ANALYZE \"BASES\".\"ENC_DTS\""));
    }
    if (!g_pg)
        sqlite3_open_v2(QDir(home).filePath("BASES/kovario.db").toUtf8().constData(), &g_sqlite,
                        SQLITE_OPEN_READONLY, nullptr);
    // Expected counts are taken from the layer once the data exists; the plain benchmarks must
    // match them.
    g_open = DOCUMENTOS_ABIERTOS(nullptr, kUnit, g_client).size();
    g_clientDocs = SALDO_CLIENTE(kUnit, g_client).documentos;
}

// Nulls the handles after closing them, so the next engine's setUp and Plain::run never see a
// stale pointer.
void tearDown() {
    g_session.reset();
    if (g_sqlite) sqlite3_close(g_sqlite);
    if (g_pg) PQfinish(g_pg);
    g_sqlite = nullptr;
    g_pg = nullptr;
}

// A database of its own on the server for these sizes; created when missing.
QString benchDatabase(const QString& conninfo) {
    // With the defaults the name is kovario_bench_cxc_100000_1000.
    const QString name = QStringLiteral("kovario_bench_cxc_%1_%2").arg(g_docs).arg(g_clients);
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    // On a failed connection, prints the error and returns an empty string, and main then skips
    // the server engine.
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "%s\n", PQerrorMessage(c));
        PQfinish(c);
        return {};
    }
    const QByteArray check = "SELECT 1 FROM pg_database WHERE datname='" + name.toLatin1() + "'";
    PGresult* r = PQexec(c, check.constData());
    // Creates the database only when pg_database has no row with that name.
    if (PQntuples(r) == 0)
        PQclear(PQexec(c, QByteArray("CREATE DATABASE " + name.toLatin1()).constData()));
    PQclear(r);
    PQfinish(c);
    return conninfo + QStringLiteral(" dbname=") + name;
}

}  // namespace

int main(int argc, char** argv) {
    QString home = QDir::temp().filePath(QStringLiteral("kovario-bench-cxc"));
    QString conninfo = qEnvironmentVariable("KOVARIO_TEST_PG");
    // Unrecognised arguments are passed on to benchmark::Initialize, after argv[0].
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("--home="))
            home = a.mid(7);
        else if (a.startsWith("--docs="))
            g_docs = a.mid(7).toLongLong();
        else if (a.startsWith("--clients="))
            g_clients = a.mid(10).toInt();
        else if (a.startsWith("--conninfo="))
            conninfo = a.mid(11);
        else
            rest.push_back(argv[i]);
    }
    // Adds the sizes to the home directory, as in kovario-bench-cxc-100000-1000 by default.
    home += QStringLiteral("-%1-%2").arg(g_docs).arg(g_clients);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());

    // Each row holds a label, the plain benchmark name and the layer benchmark name; the order
    // matches targets and each Result's ratios.
    const char* pairs[][3] = {
        {"open documents of a client (DOCUMEN8)", "BM_PlainOpenDocuments", "BM_LayerOpenDocuments"},
        {"balance of a client (DOCUMEN3)", "BM_PlainClientBalance", "BM_LayerClientBalance"},
        {"balance of every client (grouped)", "BM_PlainAllBalances", "BM_LayerAllBalances"},
        {"record walk along DOCUMEN3", "BM_RawScan", "BM_LayerWalk"},
    };
    // Registered once; RunSpecifiedBenchmarks runs them all again for each engine, against
    // whatever data setUp left open.
    benchmark::RegisterBenchmark("BM_PlainOpenDocuments", BM_PlainOpenDocuments)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LayerOpenDocuments", BM_LayerOpenDocuments)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PlainClientBalance", BM_PlainClientBalance)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LayerClientBalance", BM_LayerClientBalance)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PlainAllBalances", BM_PlainAllBalances)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LayerAllBalances", BM_LayerAllBalances)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_RawScan", BM_RawScan)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LayerWalk", BM_LayerWalk)->Unit(benchmark::kMillisecond);

    struct Result {
        QString engine;
        std::vector<double> ratios;
        double peakMb = 0;
        std::size_t open = 0;
    };
    std::vector<Result> results;
    // SQLite always runs; the server is added only when a conninfo is given.
    std::vector<std::pair<QString, QString>> engines{{QStringLiteral("sqlite"), QString()}};
    if (!conninfo.isEmpty())
        engines.emplace_back(QStringLiteral("postgresql"), benchDatabase(conninfo));
    for (const auto& [engine, info] : engines) {
        // An empty info means benchDatabase could not connect.
        if (engine == u"postgresql" && info.isEmpty()) continue;
        // Each server run gets a fresh temporary home, while SQLite uses the kept home.
        QTemporaryDir pgHome;
        try {
            setUp(engine, engine == u"sqlite" ? home : pgHome.path(), info);
        } catch (const DataError& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(engine), qPrintable(e.message()));
            tearDown();
            continue;
        }
        std::printf("\n== %s ==\n", qPrintable(engine));
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        // Memory is measured after the timed runs, on the same session, before tearDown.
        Result res{engine, {}, streamedPeakMb(), g_open};
        for (const auto& p : pairs) res.ratios.push_back(reporter.ratio(p[1], p[2]));
        results.push_back(res);
        tearDown();
    }

    std::printf("\n%lld documents of %d clients, half settled; open documents of one client: %zu\n",
                g_docs, g_clients, results.empty() ? std::size_t(0) : results.front().open);
    std::printf("%-42s", "ratio plain/layer (target)");
    for (const Result& r : results) std::printf("%12s", qPrintable(r.engine));
    std::printf("\n");
    // Targets in the same order as pairs.
    const char* targets[] = {"0.8 / 0.6", "0.8 / 0.6", "0.8", "0.8"};
    for (std::size_t i = 0; i < std::size(pairs); ++i) {
        std::printf("%-42s", qPrintable(QStringLiteral("%1 (%2)").arg(QLatin1String(pairs[i][0]),
                                                                      QLatin1String(targets[i]))));
        for (const Result& r : results) std::printf("%12.2f", r.ratios[i]);
        std::printf("\n");
    }
    std::printf("%-42s", "peak memory, streamed set read (< 64 MB)");
    for (const Result& r : results) std::printf("%9.1f MB", r.peakMb);
    std::printf("\n");
    return 0;
}
