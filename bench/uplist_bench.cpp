// The liner picker of a 50-member uplist with its busy marks: through the
// uplist services (the list, the catalogue, four set reads of the in-tour and
// in-room appointments) against one hand-written SQLite query giving the same
// rows on the same file. Appointments of two units, a few in tour or in the
// room, most concluded; about one in fifty cancelled.
// Usage: bench_uplist [--citas=N] [--home=DIR]

#include "BenchInstallation.h"
#include "RatioReporter.h"
#include "TableLayer.h"
#include "Text.h"
#include "Uplist.h"
#include "WDBTABLE.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <cstdio>
#include <string>

using namespace kovario;

namespace {

// Number of appointments to create; main replaces it with the --citas value before loading.
long long g_citas = 100'000;
constexpr int kMembers = 50;
// Unit codes padded to 15 characters, as NEGOCIO values; load trims them when it saves the
// uplists.
const QString kUnits[] = {PADR(QStringLiteral("01"), 15), PADR(QStringLiteral("02"), 15)};
std::unique_ptr<DataSession> g_session;
QStringList g_expected;  // "code|name|busy" of the picker's rows

// Zero-padded three-digit member code: liner(7) is LIN-007 and liner(42) is LIN-042.
QString liner(int i) {
    return QStringLiteral("LIN-%1").arg(i, 3, 10, QChar(u'0'));
}

void load() {
    std::fprintf(stderr, "Creando %lld citas...\n", g_citas);
    {
        Transaction tx(0, 2, true);
        TableRef units(nullptr, "NEGOCIOS");
        TableRef staff(nullptr, "LINER_TS");
        for (const QString& unit : kUnits) {
            ADD_NEW_REC(units.get());
            units->FieldPut("CODIGO", unit);
            UNLOCK_NEW_REC(units.get());
            // Each unit gets 60 staff rows, ten more than the uplist holds; the rows with i%17==5
            // (i = 5, 22, 39, 56) are inactive.
            for (int i = 0; i < kMembers + 10; ++i) {
                ADD_NEW_REC(staff.get());
                staff->FieldPut("NEGOCIO", unit);
                staff->FieldPut("CODIGO", liner(i));
                staff->FieldPut("DESCRIP", QStringLiteral("Liner número %1").arg(i));
                staff->FieldPut("ACTIVO", i % 17 == 5 ? 0 : 1);
                UNLOCK_NEW_REC(staff.get());
            }
        }
        TableRef citas(nullptr, "ENC_CITA");
        for (long long n = 0; n < g_citas; ++n) {
            ADD_NEW_REC(citas.get());
            // Units alternate with n, so even n belong to unit 01 and odd n to unit 02.
            citas->FieldPut("NEGOCIO", kUnits[n % 2]);
            citas->FieldPut("NUMERO", QStringLiteral("C%1").arg(n, 9, 10, QChar(u'0')));
            // Ten consecutive appointments share one lead code.
            citas->FieldPut("COD_LEAD", QStringLiteral("L%1").arg(n / 10, 9, 10, QChar(u'0')));
            // About one in five hundred in tour, as many in the room, of each unit.
            const long long k = n % 1000;
            // Most appointments get status 3; multiples of 7 get 0, and the other multiples of 11
            // get 4. Positions 8, 9 and 14, 15 of every thousand override this with 1 and 2, and
            // since 1000 is even, unit 01 gets k=8 and k=14 while unit 02 gets k=9 and k=15; for
            // example n=1008 is unit 01 with status 1.
            int status = n % 7 == 0 ? 0 : n % 11 == 0 ? 4 : 3;
            if (k == 8 || k == 9) status = 1;
            if (k == 14 || k == 15) status = 2;
            citas->FieldPut("STATUS", status);
            citas->FieldPut("ANULA", n % 50 == 3 ? 1 : 0);
            // Liner slots cycle over all 60 staff codes, including the inactive and unlisted ones;
            // every third appointment also fills the second slot.
            citas->FieldPut("COD_LINER", liner(int(n % (kMembers + 10))));
            if (n % 3 == 0) citas->FieldPut("COD_LINER2", liner(int((n / 3) % (kMembers + 10))));
            UNLOCK_NEW_REC(citas.get());
        }
        tx.commit();
    }
    QStringList list;
    // 7 and 50 share no factor, so (i*7)%50 lists each of LIN-000..LIN-049 once in a scrambled
    // order: 000, 007, 014 and so on, with 006 in ninth place.
    for (int i = 0; i < kMembers; ++i) list << liner((i * 7) % kMembers);
    for (const QString& unit : kUnits)
        saveUplist(nullptr, UplistKind::Liners, unit.trimmed(), list);
}

sqlite3* raw() {
    return rawDatabase(g_session->home());
}

// The layer's answer formatted as code|name|busy, with busy 1 or 0; main keeps its first result as
// g_expected, which both benchmarks must reproduce.
QStringList layerPicker() {
    QStringList rows;
    for (const UplistMember& m :
         pickerMembers(nullptr, UplistKind::Liners, "01", {QString()}, false))
        rows << m.code + u'|' + m.name + u'|' + (m.busy ? u'1' : u'0');
    return rows;
}

void BM_RawPicker(benchmark::State& state) {
    // Names of the key columns behind the tags, spliced into the SQL text below.
    const std::string kl = keyColumn("LIN_LIST", "LIN_LIST"),
                      ks = keyColumn("LINER_TS", "LINER_TS");
    const std::string k26 = keyColumn("ENC_CITA", "ENC_CITA26"),
                      k27 = keyColumn("ENC_CITA", "ENC_CITA27");
    // The unit's list in position order, joined with the active catalogue
    // rows, each with whether a valid appointment in tour or in the room
    // names the member in either liner slot.
    const std::string busy = [&] {
        std::string s;
        // Builds four EXISTS tests, one for each key column and each state text, joined with OR;
        // each one compares the key with the bound unit, the state text and the member code padded
        // with spaces to 15 characters by substr(code||15 spaces,1,15).
        for (const std::string& k : {k26, k27})
            for (const char* state : {"10", "20"})
                s += std::string(s.empty() ? "" : " OR ") +
                     "EXISTS (SELECT 1 FROM ENC_CITA c WHERE c._deleted=0 AND c." + k + "=?1||'" +
                     state + "'||substr(l.CODIGO||'" + std::string(15, ' ') + "',1,15))";
        return s;
    }();
    // ?1 is the padded unit and is reused wherever it appears; list rows are chosen by the key
    // range from the unit up to unit||char(127), that is, keys starting with it. The join keeps
    // only catalogue rows with ACTIVO=1, so LIN-005, LIN-022 and LIN-039 drop out of the 50
    // listed.
    const std::string sql = "SELECT l.CODIGO, s.DESCRIP, (" + busy +
                            ") FROM LIN_LIST l JOIN LINER_TS s ON s._deleted=0 AND s." + ks +
                            "=?1||substr(l.CODIGO||'" + std::string(15, ' ') +
                            "',1,15) AND s.ACTIVO=1 WHERE l._deleted=0 AND l." + kl +
                            ">=?1 AND l." + kl + "<?1||char(127) ORDER BY l." + kl + ", l._recno";
    sqlite3_stmt* st = nullptr;
    // A failed prepare skips the benchmark with SQLite's error message.
    if (sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw()));
        return;
    }
    const std::string unit = kUnits[0].toStdString();
    for (auto _ : state) {
        // Bound in each iteration; the unit string lives until finalize, as SQLITE_STATIC needs.
        sqlite3_bind_text(st, 1, unit.data(), int(unit.size()), SQLITE_STATIC);
        QStringList rows;
        while (sqlite3_step(st) == SQLITE_ROW)
            rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                            .trimmed() +
                        u'|' +
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))
                            .trimmed() +
                        u'|' + (sqlite3_column_int(st, 2) ? u'1' : u'0');
        sqlite3_reset(st);
        // Every iteration checks the raw rows against the layer's rows, including their order and
        // busy marks.
        if (rows != g_expected) state.SkipWithError("the query gave other rows");
    }
    sqlite3_finalize(st);
}

void BM_LayerPicker(benchmark::State& state) {
    for (auto _ : state)
        if (layerPicker() != g_expected) state.SkipWithError("other rows");
}

}  // namespace

// 200 iterations each; the reporter names used in main carry the /iterations:200 suffix.
BENCHMARK(BM_RawPicker)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_LayerPicker)->Unit(benchmark::kMillisecond)->Iterations(200);

int main(int argc, char** argv) {
    g_citas = benchArgument(argc, argv, "citas", QString::number(g_citas)).toLongLong();
    // The home directory's name carries the appointment count, so each size gets its own database;
    // load is passed in as the filler for the installation.
    g_session = openBenchInstallation(
        benchHome(argc, argv, QStringLiteral("kovario-bench-uplist-%1").arg(g_citas)),
        QStringLiteral("ENC_CITA"), load);
    // Computed once before timing; it is the reference that both benchmarks must reproduce.
    g_expected = layerPicker();
    int busy = 0;
    // Counts the rows whose busy mark is 1.
    for (const QString& r : g_expected) busy += r.endsWith(u'1');
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nappointments: %lld, picker rows: %lld, busy: %d\n", g_citas,
                (long long)g_expected.size(), busy);
    std::printf("ratio raw/layer, 50-member picker with busy marks: %.2f\n",
                reporter.ratio("BM_RawPicker/iterations:200", "BM_LayerPicker/iterations:200"));
    // Closes the session before static destruction.
    g_session.reset();
    return 0;
}
