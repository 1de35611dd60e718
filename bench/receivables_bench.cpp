// The receivables reads that every payment and statement makes, through the
// table layer against one plain SQLite query of the same rows on the same
// file: the open documents of one client (DOCUMEN8) and one client's balance
// (DOCUMEN3), among 10^6 documents of 1000 clients, half of them settled.
// Prints time per operation and the ratio raw/layer (1.0 = as fast as raw).

#include "AllTables.h"
#include "Catalogue.h"
#include "Cxc.h"
#include "Installation.h"
#include "RatioReporter.h"
#include "TableLayer.h"
#include "Text.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <cstdio>
#include <string>

using namespace kovario;

namespace {

constexpr long long kDocs = 1'000'000;
constexpr int kClients = 1000;
const QString kUnit = QStringLiteral("01");
const QString kClient = QStringLiteral("CLI0500");

std::unique_ptr<DataSession> g_session;
std::size_t g_open = 0;  // open documents of kClient, counted while loading

QString clientOf(long long i) {
    return QStringLiteral("CLI%1").arg(i % kClients, 4, 10, QChar(u'0'));
}

void setUp(const QString& home) {
    g_session = Installation::open(home);
    if (!g_session->engine().tableExists("BASES", "ENC_DTS")) {
        Installation::createTables(*g_session, declareAllTables());
        std::fprintf(stderr, "Creando %lld documentos...\n", kDocs);
        TableRef t(nullptr, "ENC_DTS");
        Transaction tx;
        for (long long i = 0; i < kDocs; ++i) {
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", kUnit);
            t->FieldPut("DOCUMENTO", QStringLiteral("D%1").arg(i, 9, 10, QChar(u'0')));
            t->FieldPut("CLIENTE", clientOf(i * 7919));
            t->FieldPut("CONCEPTO", "FA");
            t->FieldPut("MONEDA", "CR");
            t->FieldPut("FECHA", QDate(2020, 1, 1).addDays(i % 2000));
            t->FieldPut("VENCE", QDate(2020, 2, 1).addDays(i % 2000));
            t->FieldPut("MONTO", Decimal::fromScaled(100000 + i % 1000, 2));
            t->FieldPut("SALDO",
                        i % 2 == 0 ? Decimal::fromScaled(50000 + i % 1000, 2) : Decimal(0));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    g_open = DOCUMENTOS_ABIERTOS(nullptr, kUnit, kClient).size();
}

sqlite3* raw() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2(QDir(g_session->home()).filePath("BASES/kovario.db").toUtf8().constData(),
                        &d, SQLITE_OPEN_READONLY, nullptr);
        return d;
    }();
    return db;
}

// The key column of a tag of ENC_DTS in the embedded engine's file.
std::string keyColumn(const char* tag) {
    const auto& tags = declareAllTables().find(QStringLiteral("ENC_DTS"))->tags();
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == QString::fromLatin1(tag)) return "_k" + std::to_string(i);
    return "_k0";
}

// Rows of one key prefix through a plain query on the tag's key column.
void rawRange(benchmark::State& state, const char* tag, const QString& prefix,
              std::size_t expected) {
    const std::string k = keyColumn(tag);
    const std::string sql =
        "SELECT DOCUMENTO,CONCEPTO,MONEDA,VENCE,SALDO FROM ENC_DTS WHERE _deleted=0 AND " + k +
        ">=?1 AND " + k + "<?2 ORDER BY " + k + ",_recno";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr);
    const std::string lo = prefix.toStdString();
    const std::string hi = lo + "\x7f";
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, lo.data(), int(lo.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, hi.data(), int(hi.size()), SQLITE_STATIC);
        std::size_t n = 0;
        std::string doc;
        while (sqlite3_step(st) == SQLITE_ROW) {
            doc.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                       sqlite3_column_bytes(st, 0));
            benchmark::DoNotOptimize(doc);
            benchmark::DoNotOptimize(sqlite3_column_text(st, 4));
            ++n;
        }
        sqlite3_reset(st);
        if (expected != 0 && n != expected) state.SkipWithError("row count");
    }
    sqlite3_finalize(st);
}

void BM_RawOpenDocuments(benchmark::State& state) {
    rawRange(state, "DOCUMEN8", PADR(kUnit, 15) + u'0' + PADR(kClient, 15), g_open);
}

void BM_LayerOpenDocuments(benchmark::State& state) {
    for (auto _ : state) {
        const auto docs = DOCUMENTOS_ABIERTOS(nullptr, kUnit, kClient);
        if (docs.size() != g_open) state.SkipWithError("row count");
        benchmark::DoNotOptimize(docs.data());
    }
}

void BM_RawClientBalance(benchmark::State& state) {
    rawRange(state, "DOCUMEN3", PADR(kUnit, 15) + PADR(kClient, 15), 0);
}

void BM_LayerClientBalance(benchmark::State& state) {
    TableRef t(nullptr, "ENC_DTS", "DOCUMEN3");
    t->SetScope(PADR(kUnit, 15) + PADR(kClient, 15));
    for (auto _ : state) {
        Decimal saldo;
        for (t->GoTop(); !t->Eof(); t->Skip()) saldo += t->Num("SALDO");
        benchmark::DoNotOptimize(saldo);
    }
}

}  // namespace

BENCHMARK(BM_RawOpenDocuments)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LayerOpenDocuments)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_RawClientBalance)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_LayerClientBalance)->Unit(benchmark::kMicrosecond)->Iterations(200);

int main(int argc, char** argv) {
    QString home = QDir::temp().filePath("kovario-bench-cxc");
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).startsWith("--home="))
            home = QString::fromLocal8Bit(argv[i]).mid(7);
    setUp(home);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nopen documents of one client: %zu among %lld\n", g_open, kDocs);
    std::printf("ratio raw/layer, open documents (DOCUMEN8): %.2f\n",
                reporter.ratio("BM_RawOpenDocuments/iterations:200",
                               "BM_LayerOpenDocuments/iterations:200"));
    std::printf("ratio raw/layer, client balance (DOCUMEN3): %.2f\n",
                reporter.ratio("BM_RawClientBalance/iterations:200",
                               "BM_LayerClientBalance/iterations:200"));
    g_session.reset();
    return 0;
}
