// Appointments of two units over 10^5 leads: the history's grid (by state and
// over all states, under every sort) and the host's list, opened, moved to the
// end and back, printing the rows the engine returned per screenful against the
// rows shown; and a lead's newest valid appointment (ENC_CITA18) and its valid
// tours (ENC_CITA14) for 10^4 random leads through the table layer against one
// hand-written SQLite query each on the same file, in the same run.
// Usage: bench_appointments [--citas=N] [--leads=N] [--home=DIR]

#include "AllTables.h"
#include "Appointments.h"
#include "BenchInstallation.h"
#include "Browse.h"
#include "ChangeLog.h"
#include "CountingEngine.h"
#include "Installation.h"
#include "RatioReporter.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <cstdio>
#include <random>
#include <string>

using namespace kovario;

namespace {

// Defaults, replaced in main by --citas and --leads before the installation is opened.
long long g_citas = 1'000'000;
long long g_leads = 100'000;
// Rows per screenful asked of the grid; also reported as rows_shown_per_screen.
constexpr int kVisible = 25;
constexpr int kLookups = 10'000;
QString g_home;
// Unit codes padded to 15 characters; every scope and raw key below starts with one of them.
const QString kUnits[] = {PADR(QStringLiteral("01"), 15), PADR(QStringLiteral("02"), 15)};

std::unique_ptr<DataSession> g_session;
// Points at the engine owned by g_session, so it is valid only while g_session lives.
CountingEngine* g_counter = nullptr;

// "L" followed by the index zero-padded to 9 digits: 42 gives "L000000042".
QString leadNo(long long i) { return QStringLiteral("L%1").arg(i, 9, 10, QChar(u'0')); }

// Runs only through openBenchInstallation, when ENC_CITA does not exist yet; all rows go in under
// one transaction.
void load() {
    std::fprintf(stderr, "Creando %lld citas de %lld leads...\n", g_citas, g_leads);
    TableRef cita(nullptr, "ENC_CITA");
    Transaction tx;
    const QDate base(2025, 1, 1);
    for (long long i = 0; i < g_citas; ++i) {
        // With 10^5 leads, i=0 gives lead 0, i=1 gives 7919 and i=13 gives 102947 % 100000 = 2947,
        // so consecutive appointments land on scattered leads.
        const long long lead = (i * 7919) % g_leads;
        // Creation dates cycle over 700 days from 2025-01-01; i=700 returns to the base date.
        const QDate creada = base.addDays(i % 700);
        // Hour 08 to 17, minute i % 60, second (i / 60) % 60: i=61 gives "09:01:01", and HORA_TOUR
        // keeps only "09:01".
        const QString hora = QStringLiteral("%1:%2:%3")
                                 .arg(8 + i % 10, 2, 10, QChar(u'0'))
                                 .arg(i % 60, 2, 10, QChar(u'0'))
                                 .arg((i / 60) % 60, 2, 10, QChar(u'0'));
        ADD_NEW_REC(cita.get());
        cita->FieldPut("NEGOCIO", kUnits[i % 2]);
        cita->FieldPut("NUMERO", QStringLiteral("C%1").arg(i, 10, 10, QChar(u'0')));
        cita->FieldPut("COD_LEAD", leadNo(lead));
        // STATUS cycles through 0..5, and every ninth appointment (i % 9 == 0) is marked ANULA.
        cita->FieldPut("STATUS", int(i % 6));
        cita->FieldPut("ANULA", i % 9 == 0 ? 1 : 0);
        cita->FieldPut("FEC_TOUR", creada.addDays(3 + i % 10));
        cita->FieldPut("HORA_TOUR", hora.left(5));
        cita->FieldPut("NOMBRE", QStringLiteral("NOMBRE%1").arg(i % 997));
        cita->FieldPut("APELLIDO", QStringLiteral("APELLIDO%1").arg(i % 991));
        cita->FieldPut("NOMBRE_C", QStringLiteral("APELLIDO%1  NOMBRE%2").arg(i % 991).arg(i % 997));
        cita->FieldPut("COD_HOST", QStringLiteral("H%1").arg(i % 40));
        if (i % 6 == 3 && i % 4 == 0) cita->FieldPut("CONTRATO", QStringLiteral("K%1").arg(i, 9, 10, QChar(u'0')));
        cita->FieldPut("FECHA_CREA", creada);
        cita->FieldPut("HORA_CREA", hora);
        cita->FieldPut("INVERSO", NUM_INVERSO(creada, hora));
        UNLOCK_NEW_REC(cita.get());
    }
    tx.commit();
}

sqlite3* raw() {
    return rawDatabase(g_home);
}

std::string keyColumn(const char* tag) {
    return kovario::keyColumn("ENC_CITA", tag);
}

// The fixed seed gives every benchmark and every run the same 10^4 leads, which may repeat; each
// is padded to 15 characters to fit the key layout.
std::vector<QString> randomLeads() {
    std::mt19937 rng(42);
    std::uniform_int_distribution<long long> d(0, g_leads - 1);
    std::vector<QString> out;
    for (int i = 0; i < kLookups; ++i) out.push_back(PADR(leadNo(d(rng)), 15));
    return out;
}

// --- a lead's newest valid appointment and its valid tours ---

void BM_RawNewest(benchmark::State& state) {
    // Prefix match on the tag's key column: keys >= the bound text and < that text followed by
    // char(127), in key order; LIMIT 1 keeps only the first.
    const std::string k = keyColumn("ENC_CITA18");
    const std::string sql = "SELECT NUMERO FROM ENC_CITA WHERE _deleted=0 AND " + k + ">=?1 AND " + k +
                            "<?1||char(127) ORDER BY " + k + " LIMIT 1";
    sqlite3_stmt* st = nullptr;
    // A statement that fails to prepare skips this benchmark instead of running with a null
    // statement.
    if (sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return state.SkipWithError("sql");
    const auto leads = randomLeads();
    for (auto _ : state)
        for (const QString& l : leads) {
            // Same text the layer side passes to SetScope: unit, padded lead, then the character
            // '0'.
            const std::string key = (kUnits[0] + l + u'0').toStdString();
            // SQLITE_TRANSIENT makes SQLite copy the text, since `key` is destroyed at the end of
            // this pass.
            sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            // Reset keeps the binding and lets the next lead reuse the prepared statement.
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
}

void BM_LayerNewest(benchmark::State& state) {
    const auto leads = randomLeads();
    TableRef t(nullptr, "ENC_CITA", "ENC_CITA18");
    for (auto _ : state)
        for (const QString& l : leads) {
            // Scope first, then GoTop, so the cursor sits on the first row of this lead in the
            // tag's order; Eof means the lead has none.
            t->SetScope(kUnits[0] + l + u'0');
            t->GoTop();
            if (!t->Eof()) benchmark::DoNotOptimize(t->Str("NUMERO"));
        }
}

void BM_RawTours(benchmark::State& state) {
    const std::string k = keyColumn("ENC_CITA14");
    const std::string sql = "SELECT NUMERO, FEC_TOUR, HORA_TOUR, OFIC_TOUR, CONTRATO FROM ENC_CITA WHERE "
                            "_deleted=0 AND " + k + ">=?1 AND " + k + "<?1||char(127) ORDER BY " + k;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return state.SkipWithError("sql");
    const auto leads = randomLeads();
    for (auto _ : state)
        for (const QString& l : leads) {
            const std::string key = (kUnits[0] + l + u'0').toStdString();
            sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
}

void BM_LayerTours(benchmark::State& state) {
    const auto leads = randomLeads();
    TableRef t(nullptr, "ENC_CITA", "ENC_CITA14");
    for (auto _ : state)
        for (const QString& l : leads) {
            t->SetScope(kUnits[0] + l + u'0');
            // Walks every row of the scope, like the raw loop over all rows of the prefix.
            for (t->GoTop(); !t->Eof(); t->Skip()) benchmark::DoNotOptimize(t->Str("NUMERO"));
        }
}

// --- the lists: rows read per screenful ---

// Opens the grid over `scope` sorted by `tag`, goes to the end and back.
double screenfuls(const QString& tag, const QString& scope) {
    // Zeroing happens after the table is opened, so only the grid's own work below is counted.
    TableRef t(nullptr, "ENC_CITA", tag);
    g_counter->rows = 0;
    Browse b(t.get());
    for (const char* f : {"FEC_TOUR", "HORA_TOUR", "NOMBRE_C", "COD_LEAD", "CONTRATO", "NUMERO", "FECHA_CREA"})
        b.AGREGARCOL(QString::fromLatin1(f), QString::fromLatin1(f));
    BrowseOptions o;
    o.sortable = {{1, tag}};
    o.scopeLow = scope;
    // Applies the columns, sort and scope before the first screenful is asked for.
    b.BROWMARKS(o);
    benchmark::DoNotOptimize(b.visibleRows(kVisible));
    b.goBottom(kVisible);
    benchmark::DoNotOptimize(b.visibleRows(kVisible));
    b.goTop();
    benchmark::DoNotOptimize(b.visibleRows(kVisible));
    // Three screenfuls were drawn (top, bottom, top again), so this is the mean rows read per
    // screenful.
    return double(g_counter->rows) / 3;
}

// `worst` is the highest per-screenful mean over every view and every iteration.
void listLoop(benchmark::State& state, const std::vector<std::pair<QString, QString>>& views) {
    double worst = 0;
    for (auto _ : state)
        for (const auto& [tag, scope] : views) worst = std::max(worst, screenfuls(tag, scope));
    state.counters["rows_shown_per_screen"] = kVisible;
    state.counters["worst_rows_read_per_screen"] = worst;
}

void BM_HistoryEveryFilterAndSort(benchmark::State& state) {
    std::vector<std::pair<QString, QString>> views;
    // Five tags by six states gives 30 views, each scoped to unit 01 plus one state digit; the
    // five tags below add 5 views scoped to the unit alone.
    for (const char* tag : {"ENC_CITA15", "ENC_CITA8", "ENC_CITA22", "ENC_CITA23", "ENC_CITA5"})
        for (int s = 0; s <= 5; ++s) views.emplace_back(QString::fromLatin1(tag), kUnits[0] + QString::number(s));
    for (const char* tag : {"ENC_CITA13", "ENC_CITA19", "ENC_CITA20", "ENC_CITA21", "ENC_CITA"})
        views.emplace_back(QString::fromLatin1(tag), kUnits[0]);
    listLoop(state, views);
}

void BM_HostListEveryFilterAndSort(benchmark::State& state) {
    // H8 hosts appointments of unit 01 (host i % 40, unit i % 2).
    std::vector<std::pair<QString, QString>> views;
    // Two tags by states 0..4 gives 10 views, each scoped to unit, state and the padded host code.
    for (const char* tag : {"ENC_CITA3", "ENC_CITA17"})
        for (int s = 0; s <= 4; ++s)
            views.emplace_back(QString::fromLatin1(tag),
                               kUnits[0] + QString::number(s) + PADR(QStringLiteral("H8"), 15));
    listLoop(state, views);
}

}  // namespace

// Each iteration looks up all 10^4 leads; the "/iterations:3" in the reported names is what main
// passes to the reporter.
BENCHMARK(BM_RawNewest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerNewest)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawTours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayerTours)->Unit(benchmark::kMillisecond)->Iterations(3);
// One pass, as each pass opens and walks every view.
BENCHMARK(BM_HistoryEveryFilterAndSort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_HostListEveryFilterAndSort)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    g_citas = benchArgument(argc, argv, "citas", QString::number(g_citas)).toLongLong();
    g_leads = benchArgument(argc, argv, "leads", QString::number(g_leads)).toLongLong();
    // The directory name carries both sizes, so runs with other sizes build and keep their own
    // installation.
    g_home = benchHome(argc, argv,
                       QStringLiteral("kovario-bench-citas-%1-%2").arg(g_citas).arg(g_leads));
    // The session that creates and fills the installation is dropped at once; the benchmarks run
    // through a second session over a CountingEngine.
    openBenchInstallation(g_home, QStringLiteral("ENC_CITA"), load);
    auto engine = std::make_unique<CountingEngine>(g_home);
    g_counter = engine.get();
    // The session takes ownership of the engine, so g_counter stays valid until g_session.reset().
    g_session = std::make_unique<DataSession>(g_home, std::move(engine));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Hand-written query time / layer time: 0.5 or more is within 2x.
    std::printf("Proporción ENC_CITA18 (cita válida más reciente), SQL/capa: %.2f\n",
                reporter.ratio("BM_RawNewest/iterations:3", "BM_LayerNewest/iterations:3"));
    std::printf("Proporción ENC_CITA14 (tours del lead), SQL/capa: %.2f\n",
                reporter.ratio("BM_RawTours/iterations:3", "BM_LayerTours/iterations:3"));
    // Closes the session, and its engine, before main returns.
    g_session.reset();
    return 0;
}
