// The duplicate search of lead registration: the word search through the
// table layer (the dictionary's candidates for the first pattern, a keyed check
// of the others, then each lead read) against one hand-written SQLite query
// giving the same leads on the same file; over 10^5 and 10^6 leads. Also the
// cost of keeping the dictionary on a lead save (save with the hook against
// the same save without it).
// Usage: bench_salesfloor [--leads=N] [--home=DIR]

#include "BenchInstallation.h"
#include "Leads.h"
#include "RatioReporter.h"
#include "TableLayer.h"
#include "Text.h"
#include "TxtSearch.h"
#include "WDBTABLE.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <cstdio>
#include <set>
#include <string>

using namespace kovario;

namespace {

// Lead count from --leads; it also names the bench home.
long long g_leads = 100'000;
// The unit padded to 15, as it appears at the front of the keys.
const QString kUnit = PADR(QStringLiteral("01"), 15);
// The first pattern drives the dictionary range; the second is checked for each candidate
// document.
const QStringList kPatterns{QStringLiteral("PERE"), QStringLiteral("ANA")};
std::unique_ptr<DataSession> g_session;
// Leads found by the layer search in main before any timing; both search benchmarks are checked
// against it.
std::vector<QString> g_expected;

const char* const kNames[] = {"ANA", "LUIS", "MARIA", "JOSE", "CARLOS", "ROSA", "JUAN", "ELENA", "PEDRO", "SOFIA",
                              "DIEGO", "LAURA", "JORGE", "CARMEN", "PABLO", "ISABEL", "RAUL", "TERESA", "HUGO", "NORA"};
const char* const kSurnames[] = {"PEREZ", "GARCIA", "MORA", "SOLIS", "ROJAS", "VARGAS", "JIMENEZ", "CASTRO",
                                 "HERRERA", "ARAYA", "MENDEZ", "CHAVES", "CAMPOS", "QUESADA", "SALAZAR", "BRENES",
                                 "NAVARRO", "VEGA", "ULATE", "CORDERO", "PEREIRA", "GUZMAN", "LEON", "MURILLO"};

// Surnames carry a number so that a surname prefix selects about 1 lead in 2400.
QString surname(long long i) {
    // The surname is chosen by i % 24, with (i / 24) % 100 appended, giving 2400 forms; i = 25
    // yields GARCIA1.
    return QStringLiteral("%1%2").arg(QString::fromLatin1(kSurnames[i % 24])).arg((i / 24) % 100);
}
// The name changes every 7 leads and cycles through 20 names: leads 0 to 6 are ANA and 7 to 13 are
// LUIS.
QString name(long long i) { return QString::fromLatin1(kNames[(i / 7) % 20]); }

void load() {
    std::fprintf(stderr, "Creando %lld leads y su diccionario...\n", g_leads);
    TableRef lead(nullptr, "ENC_LEAD");
    TableRef dict(nullptr, "TXT_SRCH");
    // The whole load, leads and dictionary rows, runs in one transaction.
    Transaction tx;
    for (long long i = 0; i < g_leads; ++i) {
        const QString numero = QStringLiteral("L%1").arg(i, 9, 10, QChar(u'0'));
        ADD_NEW_REC(lead.get());
        lead->FieldPut("NEGOCIO", kUnit);
        lead->FieldPut("NUMERO", numero);
        lead->FieldPut("NOMBRE", name(i));
        lead->FieldPut("APELLIDO", surname(i));
        lead->FieldPut("NOMBRE_C", leadFullName(surname(i), QString(), name(i)));
        lead->FieldPut("TELEFONO_1", QStringLiteral("2%1").arg(i, 7, 10, QChar(u'0')));
        UNLOCK_NEW_REC(lead.get());
        // The words the hook would write for this record, written directly.
        std::set<QString> words;
        for (const QString& f : {QStringLiteral("NUMERO"), QStringLiteral("NOMBRE_C"), QStringLiteral("TELEFONO_1")})
            for (const QString& w : searchWords(lead->Str(f))) words.insert(w);
        // The set drops repeated words, so each word gets one dictionary row per lead.
        for (const QString& w : words) {
            ADD_NEW_REC(dict.get());
            dict->FieldPut("NEGOCIO", kUnit);
            dict->FieldPut("TABLA", "ENC_LEAD");
            dict->FieldPut("DOCUMENTO", numero);
            dict->FieldPut("T_ITEM", w);
            UNLOCK_NEW_REC(dict.get());
        }
    }
    tx.commit();
}

sqlite3* raw() {
    return rawDatabase(g_session->home());
}

// What the registration screen does for one search: the hits, then each lead.
std::vector<QString> layerSearch(TXT_SRCH& dict, WDBTABLE* lead) {
    std::vector<QString> found;
    for (const auto& h : dict.SEARCH(kPatterns, {QStringLiteral("ENC_LEAD")}).hits)
        if (lead->Seek(kUnit + PADR(h.document, 15))) {
            found.push_back(lead->Str("NUMERO"));
            benchmark::DoNotOptimize(lead->Str("NOMBRE_C"));
            benchmark::DoNotOptimize(lead->Str("TELEFONO_1"));
        }
    return found;
}

void BM_RawSearch(benchmark::State& state) {
    const std::string k4 = keyColumn("TXT_SRCH", "TXT_SRCH4"), k5 = keyColumn("TXT_SRCH", "TXT_SRCH5");
    const std::string kl = keyColumn("ENC_LEAD", "ENC_LEAD");
    // Documents with a word beginning with the first pattern and one with the
    // second, in dictionary order, each once, joined with their leads.
    const std::string sql =
        "SELECT l.NUMERO, l.NOMBRE_C, l.TELEFONO_1 FROM "
        "(SELECT a.DOCUMENTO AS d, MIN(a." + k5 + ") AS o FROM TXT_SRCH a WHERE a._deleted=0 AND a." + k5 +
        ">=?1 AND a." + k5 + "<?2 AND EXISTS (SELECT 1 FROM TXT_SRCH b WHERE b._deleted=0 AND b." + k4 +
        ">=substr(a." + k4 + ",1,40)||?3 AND b." + k4 + "<substr(a." + k4 + ",1,40)||?3||char(127)) "
        "GROUP BY a.DOCUMENTO) h JOIN ENC_LEAD l ON l._deleted=0 AND l." + kl + "=?4||substr(h.d||'" +
        std::string(15, ' ') + "',1,15) ORDER BY h.o";
    // Prepared once, outside the timed loop; if this fails, SQLite's message is reported and the
    // benchmark is skipped.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw()));
        return;
    }
    // The range on k5 covers every key that begins with the unit, ENC_LEAD padded to 10 and the
    // first pattern; hi adds \x7f to that prefix.
    const std::string lo = (kUnit + PADR("ENC_LEAD", 10) + kPatterns[0]).toStdString();
    const std::string hi = lo + "\x7f";
    const std::string second = kPatterns[1].toStdString();
    const std::string unit = kUnit.toStdString();
    for (auto _ : state) {
        // Bound again on every iteration after the reset; the strings live for the whole function,
        // as SQLITE_STATIC requires.
        sqlite3_bind_text(st, 1, lo.data(), int(lo.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, hi.data(), int(hi.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 3, second.data(), int(second.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 4, unit.data(), int(unit.size()), SQLITE_STATIC);
        std::size_t n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
            ++n;
        }
        sqlite3_reset(st);
        // Only the count is compared here, whereas the layer benchmark compares the lead numbers
        // in order.
        if (n != g_expected.size()) state.SkipWithError("the query found other leads");
    }
    sqlite3_finalize(st);
}

void BM_LayerSearch(benchmark::State& state) {
    // The dictionary and the lead table are opened once, outside the timed loop.
    TXT_SRCH dict(QStringLiteral("01"));
    TableRef lead(nullptr, "ENC_LEAD", "ENC_LEAD");
    for (auto _ : state) {
        const auto found = layerSearch(dict, lead.get());
        if (found != g_expected) state.SkipWithError("other leads");
    }
}

LeadData sample(long long i) {
    LeadData d;
    d.nombre = name(i);
    d.apellido = surname(i);
    d.apellido2 = QStringLiteral("SEGUNDO");
    // Gives every save a different phone; i = 3 gives 80000003.
    d.telefonos[0] = QStringLiteral("8%1").arg(i, 7, 10, QChar(u'0'));
    d.email1 = QStringLiteral("cliente%1@correo.example").arg(i);
    d.ciudad = QStringLiteral("San José");
    d.direccion1 = QStringLiteral("Avenida Central, casa %1").arg(i);
    return d;
}

// One existing lead saved again with a changed phone.
void saveLoop(benchmark::State& state, bool dictionary) {
    DataSession& s = *g_session;
    // When dictionary is false, the session's lockHook is cleared for the loop and restored
    // afterward, so later benchmarks see it again.
    const auto hook = s.lockHook;
    if (!dictionary) s.lockHook = nullptr;
    TableRef lead(nullptr, "ENC_LEAD", "ENC_LEAD");
    // Always the same lead, L000000007, whose record number every save reuses.
    lead->Seek(kUnit + "L000000007");
    const long long recno = lead->RecNo();
    long long i = 0;
    for (auto _ : state) {
        // An empty result from saveLead counts as a refused save.
        if (saveLead(nullptr, "01", recno, sample(++i), {}).isEmpty()) state.SkipWithError("save refused");
    }
    s.lockHook = hook;
}

void BM_SaveWithoutDictionary(benchmark::State& state) { saveLoop(state, false); }
void BM_SaveWithDictionary(benchmark::State& state) { saveLoop(state, true); }

}  // namespace

// Fixed iteration counts put the suffix /iterations:N into the names that main passes to
// reporter.ratio, so each count must match its name there.
BENCHMARK(BM_RawSearch)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_LayerSearch)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_SaveWithoutDictionary)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SaveWithDictionary)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    g_leads = benchArgument(argc, argv, "leads", QString::number(g_leads)).toLongLong();
    g_session = openBenchInstallation(
        benchHome(argc, argv, QStringLiteral("kovario-bench-leads-%1").arg(g_leads)),
        QStringLiteral("ENC_LEAD"), load);
    {
        TableRef cfg(nullptr, "F_TXT_S");
        // The default word-search configuration is written only when F_TXT_S is empty, before the
        // search is started.
        if (cfg->Eof()) configureDefaultWordSearch();
    }
    START_TXT_SEARCH(*g_session);
    {
        TXT_SRCH dict(QStringLiteral("01"));
        TableRef lead(nullptr, "ENC_LEAD", "ENC_LEAD");
        // Computed once before timing, with the same patterns and tables that both search
        // benchmarks use.
        g_expected = layerSearch(dict, lead.get());
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nleads: %lld, found for \"pere\" \"ana\": %zu\n", g_leads, g_expected.size());
    std::printf("ratio raw/layer, duplicate search: %.2f\n",
                reporter.ratio("BM_RawSearch/iterations:50", "BM_LayerSearch/iterations:50"));
    std::printf("cost of the dictionary on a lead save (with/without): %.2f\n",
                reporter.ratio("BM_SaveWithDictionary/iterations:200", "BM_SaveWithoutDictionary/iterations:200"));
    // The session is released before main returns.
    g_session.reset();
    return 0;
}
