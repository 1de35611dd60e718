// The weeks and points inventory on a large unit: --contracts weeks and points
// contracts (10^5), 40 fraction companies × 50 villas × 50 numbered weeks of
// blocks and sold counts (10^5 rows each) and 10 movements per contract
// (10^6), on the embedded engine. Three operations through the services
// against hand-written SQL on the same database giving the same figures:
// a contract's availability check, the recount of sold weeks and points, and
// one contract's balance at a cut date. Prints time per operation and the
// ratios layer/plain with their targets (at most 2, 3 and 2).
//
//   bench_inventory [--contracts=100000] [--home=DIR]

#include "AllTables.h"
#include "Installation.h"
#include "Inventario.h"
#include "PuntosContrato.h"
#include "RatioReporter.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <QHash>
#include <cstdio>
#include <map>
#include <string>

using namespace kovario;

namespace {

// Fills one unit's weeks and points data through the table layer once per home, then times three
// operations twice each. One version runs through the services, the other through prepared SQLite
// statements on the same database file opened read-only. main computes the reference figures
// g_free and g_balance with the services before any benchmark runs. The plain availability and
// balance loops compare against those figures, and the plain recount compares its counts with the
// stored ones, marking the run as an error on any mismatch. RatioReporter collects the times and
// main prints layer/plain ratios.
long long g_contracts = 100'000;
// With these sizes the block table holds 40 × 50 × 50 = 100,000 rows, one per company, villa and
// week.
constexpr int kCompanies = 40, kVillas = 50, kWeeks = 50, kMovs = 10;
const QString kUnit = QStringLiteral("01");
// The unit padded to 15 characters, the width it takes at the start of every key built below.
const QString kU = PADR(kUnit, 15);

std::unique_ptr<DataSession> g_session;
sqlite3* g_db = nullptr;
long long g_free = 0;  // availability the services give
Decimal g_balance;     // balance of the measured contract
QString g_contract;

// Villas cycle R00 to R49 by i mod 50, e.g. villa(57) is R07.
QString villa(long long i) {
    return QStringLiteral("R%1").arg(i % kVillas, 2, 10, QChar(u'0'));
}
// Companies cycle C000 to C039: company(7) is C007, the company measured below.
QString company(long long i) {
    return QStringLiteral("C%1").arg(i % kCompanies, 3, 10, QChar(u'0'));
}
// Weeks are numbered 1 to 50 from i mod 50 plus 1 and passed through PADL to width 4.
QString week(long long i) {
    return PADL(QString::number(i % kWeeks + 1), 4);
}
// Contract codes are K and nine zero-padded digits: contractCode(5) is K000000005.
QString contractCode(long long i) {
    return QStringLiteral("K%1").arg(i, 9, 10, QChar(u'0'));
}

// Runs f over 0..n-1 in transactions of at most 20,000 calls, each committed before the next
// opens: n = 100,000 gives five transactions.
template <class F>
void batched(long long n, F f) {
    for (long long from = 0; from < n; from += 20'000) {
        Transaction tx(0, 2, true);
        for (long long i = from; i < std::min(n, from + 20'000); ++i) f(i);
        tx.commit();
    }
}

// Adds one record and writes all given fields between ADD_NEW_REC and UNLOCK_NEW_REC.
void add(WDBTABLE* t, std::initializer_list<std::pair<const char*, Value>> fields) {
    ADD_NEW_REC(t);
    for (const auto& [f, v] : fields) t->FieldPut(QString::fromLatin1(f), v);
    UNLOCK_NEW_REC(t);
}

// Writes the lookup tables in one transaction, then blocks, contracts, periods and movements in
// batches. It ends with one recount so the stored sold figures exist before anything is measured.
void fill() {
    std::fprintf(stderr, "Creando %lld contratos, %d bloqueos y %lld movimientos...\n", g_contracts,
                 kCompanies * kVillas * kWeeks, g_contracts * kMovs);
    {
        Transaction tx(0, 2, true);
        TableRef t(nullptr, "F_SHARE");
        add(t.get(), {{"NEGOCIO", kU}});
        TableRef p(nullptr, "F_PUNTOS");
        add(p.get(), {{"NEGOCIO", kU}, {"FACTOR_DIA", 7}, {"T_INICIO", 1}});
        TableRef e(nullptr, "ENC_SEMA");
        // Week type T1 has CANTIDAD 50; the plain capacity query multiplies it by the hotel's
        // VAL_PUNTOS of 100, giving 5,000 for a villa.
        add(e.get(), {{"NEGOCIO", kU},
                      {"CODIGO", "T1"},
                      {"DESCRIP", "Alta"},
                      {"CANTIDAD", kWeeks},
                      {"ALLOW_FLOT", 0}});
        TableRef s(nullptr, "SEMANAS");
        // All 50 weeks are of type T1, so every block row's week is of the type the availability
        // check asks for.
        for (int w = 0; w < kWeeks; ++w)
            add(s.get(), {{"NEGOCIO", kU}, {"SEMANA", week(w)}, {"TIP_SEMANA", "T1"}});
        TableRef h(nullptr, "TIPO_ROM"), r(nullptr, "ROOM_PTO");
        for (int v = 0; v < kVillas; ++v) {
            const QString hotel = QStringLiteral("H%1").arg(v, 2, 10, QChar(u'0'));
            add(h.get(), {{"NEGOCIO", kU}, {"CODIGO", hotel}, {"PUNTOS", 1}, {"VAL_PUNTOS", 100}});
            // Villa v names hotel Hvv in brackets, and the plain capacity query finds the hotel by
            // looking for "[" + code + "]" in ROOM_HOTEL, so R07 links only to H07.
            add(r.get(), {{"NEGOCIO", kU},
                          {"CODIGO", villa(v)},
                          {"DESCRIP", "Villa " + villa(v)},
                          {"ROOM_HOTEL", "[" + hotel + "]"}});
        }
        TableRef proj(nullptr, "PROJ_TS");
        // Only PN has TIP_SEMANA 1, which the plain per-week recount joins on; weeks contracts use
        // PN and points contracts PP.
        add(proj.get(), {{"NEGOCIO", kU}, {"CODIGO", "PN"}, {"TIP_SEMANA", 1}});
        add(proj.get(), {{"NEGOCIO", kU}, {"CODIGO", "PP"}});
        TableRef c(nullptr, "CONC_RCI");
        // Concept AP has TIPO 0 and UP has TIPO 1; the plain balance adds movements of type 0 and
        // subtracts any other type.
        add(c.get(), {{"NEGOCIO", kU}, {"CODIGO", "AP"}, {"TIPO", 0}, {"APLICA", 0}});
        add(c.get(), {{"NEGOCIO", kU}, {"CODIGO", "UP"}, {"TIPO", 1}, {"APLICA", 0}});
        tx.commit();
    }
    {
        TableRef b(nullptr, "BLOQ_SEM");
        // Block i belongs to company i/2500, villa i/50 mod 50 and week i mod 50 + 1, and every
        // third row is blocked: i=2507 is company C001, villa R00, week 8.
        batched(kCompanies * kVillas * kWeeks, [&](long long i) {
            add(b.get(), {{"NEGOCIO", kU},
                          {"COD_SA", company(i / (kVillas * kWeeks))},
                          {"TIPO_ROM", villa(i / kWeeks)},
                          {"SEMANA", week(i)},
                          {"BLOQUEO", i % 3 == 0 ? 1 : 0}});
        });
    }
    {
        // Even contracts sell a numbered week of a company; odd ones points.
        TableRef c(nullptr, "ENC_RCI"), c2(nullptr, "ENC_RCI2");
        batched(g_contracts, [&](long long i) {
            const bool weeks = i % 2 == 0;
            // Points contracts hold 1000 + (i mod 7) × 100 points (1300 for i=3). Weeks contract i
            // sells villa i/2 (contract 14 sells R07) and numbered week i/100. Every 50th contract
            // is inactive; as 50 is even these are all weeks contracts, which the plain queries
            // drop with INACTIVO=0.
            add(c.get(), {{"NEGOCIO", kU},
                          {"CODIGO", contractCode(i)},
                          {"TIP_CONTRA", weeks ? 1 : 0},
                          {"COD_PROJ", weeks ? "PN" : "PP"},
                          {"PUNTOS", weeks ? 0 : 1000 + i % 7 * 100},
                          {"TIP_ROOM", weeks ? villa(i / 2) : QString()},
                          {"TIP_SEMANA", weeks ? "T1" : ""},
                          {"DET_SEMA", weeks ? week(i / 100) : QString()},
                          {"INACTIVO", i % 50 == 0 ? 1 : 0},
                          {"FECHA", QDate(2020, 1, 1)},
                          {"F_DISFRUTE", QDate(2020, 3, 1)},
                          {"DURACION", 5}});
            // Only weeks contracts get a second header, naming company (i/7) mod 40. The plain
            // recount reaches it with a left join, so a contract without one would still count,
            // with an empty company in its key.
            if (weeks)
                add(c2.get(),
                    {{"NEGOCIO", kU}, {"CODIGO", contractCode(i)}, {"COD_SA", company(i / 7)}});
        });
    }
    {
        TableRef d(nullptr, "DET_RCI"), m(nullptr, "AB_E_RCI");
        batched(g_contracts, [&](long long i) {
            // Weeks contracts get periods of value zero; points contracts get the same 1000 + (i
            // mod 7) × 100 as their points.
            const Decimal valor = i % 2 == 0 ? Decimal() : Decimal(1000 + i % 7 * 100);
            // Five yearly periods mature on 1 March 2020 to 2024, and each expires on 31 March two
            // years later. Each period therefore overlaps the next two, so unused amounts can
            // carry over.
            for (int k = 0; k < 5; ++k)
                add(d.get(), {{"NEGOCIO", kU},
                              {"CONTRATO", contractCode(i)},
                              {"FECHA", QDate(2020 + k, 3, 1)},
                              {"F_MADURA", QDate(2020 + k, 3, 1)},
                              {"F_VENCE", QDate(2022 + k, 3, 31)},
                              {"VALOR", valor}});
            // Ten movements per contract, 170 days apart starting 1 April 2020 plus i mod 30 days.
            // k = 0, 4 and 8 use AP and the rest UP, each with value 50 + 10k; k = 7 is voided,
            // and the plain query drops it with ANULADO<>1. Codes i × 10 + k stay unique across
            // contracts: contract 3, k=2 gives M0000000032.
            for (int k = 0; k < kMovs; ++k)
                add(m.get(),
                    {{"NEGOCIO", kU},
                     {"MOVIMIENTO", QStringLiteral("M%1").arg(i * kMovs + k, 10, 10, QChar(u'0'))},
                     {"CONTRATO", contractCode(i)},
                     {"CONCEPTO", k % 4 == 0 ? "AP" : "UP"},
                     {"FECHA", QDate(2020, 4, 1).addDays(k * 170 + i % 30)},
                     {"VALOR", 50 + k * 10},
                     {"ANULADO", k == 7 ? 1 : 0}});
        });
    }
    RECALCULA_VENDIDOS(nullptr, kUnit, true);
}

// The key column of a tag.
std::string key(const char* table, const char* tag) {
    // Tag columns are named _k followed by the tag's position among the table's declared tags,
    // e.g. _k2 for the third; an unknown tag name falls back to _k0.
    const auto& tags = declareAllTables().find(QString::fromLatin1(table))->tags();
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == QString::fromLatin1(tag)) return "_k" + std::to_string(i);
    return "_k0";
}

// The decimals of a numeric field: the scale its column is stored at.
int decimalsOf(const char* table, const char* field) {
    // Returns 0 when the field is not declared, which makes the caller scale that value by 10^4.
    for (const FieldDef& f : declareAllTables().find(QString::fromLatin1(table))->fields())
        if (f.name == QString::fromLatin1(field)) return f.decimals;
    return 0;
}

// A prepared statement kept for the run.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    // A failed prepare is printed on stderr together with the statement text.
    explicit Stmt(const std::string& sql) {
        if (sqlite3_prepare_v2(g_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "%s: %s\n", sqlite3_errmsg(g_db), sql.c_str());
    }
    ~Stmt() { sqlite3_finalize(st); }
    Stmt& bind(int i, const QString& v) {
        const QByteArray b = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed
        // when bind returns.
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool step() { return sqlite3_step(st) == SQLITE_ROW; }
    // sqlite3_reset rewinds the statement but keeps its bindings; each loop rebinds before
    // stepping anyway.
    void reset() { sqlite3_reset(st); }
    long long num(int c) { return sqlite3_column_int64(st, c); }
    QString text(int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    }
};

// ---- the availability of villa R07 in week type T1 for company C007 ----

const QString kCompany = QStringLiteral("C007"), kVilla = QStringLiteral("R07");

// Availability is capacity minus sold weeks minus blocked weeks. For R07, T1 and C007 the capacity
// is H07's 100 × 50 = 5,000. Block rows 17850 to 17899 cover that company and villa, and the 17 of
// them that are multiples of 3 are set.
void BM_PlainAvailability(benchmark::State& state) {
    // capacity of the hotel room type behind the villa, the villa's sold weeks
    // and its blocks over the weeks of the type.
    Stmt cap(
        "SELECT h.VAL_PUNTOS*e.CANTIDAD FROM TIPO_ROM h, ROOM_PTO r, ENC_SEMA e WHERE h._deleted=0 "
        "AND "
        "r._deleted=0 AND e._deleted=0 AND r." +
        key("ROOM_PTO", "ROOM_PTO") + "=?1 AND e." + key("ENC_SEMA", "ENC_SEMA") +
        "=?2 AND h.NEGOCIO=r.NEGOCIO AND h.PUNTOS=1 AND "
        "instr(r.ROOM_HOTEL,'['||rtrim(h.CODIGO)||']')>0");
    // Sold weeks come from the stored count keyed by unit, company, villa and type.
    Stmt sold("SELECT VENDIDO FROM DET_SEM2 WHERE _deleted=0 AND " + key("DET_SEM2", "DET_SEM2") +
              "=?1");
    // A block counts when its week is of the type: the week's key along
    // SEMANA2 (unit, type, week) is the type's prefix and the block's week,
    // taken from the block's key (unit 15, company 4, villa 4, week 4).
    Stmt blocks("SELECT sum(b.BLOQUEO) FROM BLOQ_SEM b JOIN SEMANAS s ON s._deleted=0 AND s." +
                key("SEMANAS", "SEMANA2") + "=?2||substr(b." + key("BLOQ_SEM", "BLOQ_SEM") +
                ",24,4) WHERE b._deleted=0 AND b." + key("BLOQ_SEM", "BLOQ_SEM") + ">=?1 AND b." +
                key("BLOQ_SEM", "BLOQ_SEM") + "<?1||x'ff'");
    for (auto _ : state) {
        long long capacity = 0, occupied = 0;
        // The villa key is the unit followed by the villa padded to 4; the type key is the unit
        // followed by the type padded to 4.
        cap.bind(1, kU + PADR(kVilla, 4)).bind(2, kU + PADR("T1", 4));
        // With no matching hotel, capacity stays 0.
        if (cap.step()) capacity = cap.num(0);
        cap.reset();
        sold.bind(1, kU + kCompany + PADR(kVilla, 4) + PADR("T1", 4));
        if (sold.step()) occupied += sold.num(0);
        sold.reset();
        // ?1 is the prefix unit + company + villa. The range ?1 <= key < ?1||x'ff' selects every
        // block key starting with it, so character 24 is where the week begins.
        blocks.bind(1, kU + kCompany + PADR(kVilla, 4)).bind(2, kU + PADR("T1", 4));
        if (blocks.step()) occupied += blocks.num(0);
        blocks.reset();
        // g_free was computed by DISPONIBLE_TIPO in main before any benchmark ran.
        if (capacity - occupied != g_free) state.SkipWithError("availability differs");
    }
}

void BM_LayerAvailability(benchmark::State& state) {
    const std::vector<SemanaPedida> pedidas{{kVilla, QStringLiteral("T1"), QString()}};
    for (auto _ : state) {
        const QStringList faltas = FALTAN_SEMANAS(nullptr, kUnit, kCompany, pedidas);
        benchmark::DoNotOptimize(faltas);
        // FALTAN_SEMANAS lists what is missing for the requested weeks; an error is marked only
        // when something is listed while g_free is positive.
        if (!faltas.isEmpty() && g_free > 0) state.SkipWithError("availability differs");
    }
}

// ---- the recount ----

void BM_PlainRecount(benchmark::State& state) {
    // The contract header and its second header are joined on their main tag columns.
    const std::string rci = key("ENC_RCI", "ENC_RCI"), rci2 = key("ENC_RCI2", "ENC_RCI2");
    // Sold per company, numbered week and villa; per company, type and villa; points.
    Stmt perWeek(
        "SELECT c2.COD_SA, c.DET_SEMA, c.TIP_ROOM, count(*) FROM ENC_RCI c JOIN PROJ_TS p ON "
        "p._deleted=0 "
        "AND p.NEGOCIO=c.NEGOCIO AND p.CODIGO=c.COD_PROJ AND p.TIP_SEMANA=1 LEFT JOIN ENC_RCI2 c2 "
        "ON "
        "c2._deleted=0 AND c2." +
        rci2 + "=c." + rci +
        " WHERE c._deleted=0 AND c.NEGOCIO=?1 AND "
        "c.INACTIVO=0 AND c.TIP_CONTRA=1 GROUP BY 1,2,3");
    Stmt perType(
        "SELECT c2.COD_SA, c.TIP_SEMANA, c.TIP_ROOM, count(*) FROM ENC_RCI c LEFT JOIN ENC_RCI2 c2 "
        "ON "
        "c2._deleted=0 AND c2." +
        rci2 + "=c." + rci +
        " WHERE c._deleted=0 AND c.NEGOCIO=?1 AND "
        "c.INACTIVO=0 AND c.TIP_CONTRA=1 GROUP BY 1,2,3");
    Stmt points(
        "SELECT sum(PUNTOS) FROM ENC_RCI WHERE _deleted=0 AND NEGOCIO=?1 AND INACTIVO=0 AND "
        "TIP_CONTRA=0");
    Stmt stored(
        "SELECT COD_SA, SEMANA, TIPO_ROM, VENDIDO FROM D_D_SEMA WHERE _deleted=0 AND NEGOCIO=?1");
    Stmt stored2(
        "SELECT COD_SA, TIP_SEMANA, TIPO_ROM, VENDIDO FROM DET_SEM2 WHERE _deleted=0 AND "
        "NEGOCIO=?1");
    for (auto _ : state) {
        // Keys are company|week|villa after trimming, the same shape the stored rows are looked up
        // with below; GROUP BY gives each key once.
        QHash<QString, long long> counts, typeCounts;
        perWeek.bind(1, kUnit);
        while (perWeek.step())
            counts.insert(perWeek.text(0).trimmed() + u'|' + perWeek.text(1).trimmed() + u'|' +
                              perWeek.text(2).trimmed(),
                          perWeek.num(3));
        perWeek.reset();
        perType.bind(1, kUnit);
        while (perType.step())
            typeCounts.insert(perType.text(0).trimmed() + u'|' + perType.text(1).trimmed() + u'|' +
                                  perType.text(2).trimmed(),
                              perType.num(3));
        perType.reset();
        points.bind(1, kUnit);
        points.step();
        // The points sum is read but not compared.
        benchmark::DoNotOptimize(points.num(0));
        points.reset();
        // Every stored count must already agree (nothing to write in a steady unit).
        long long differ = 0;
        stored.bind(1, kUnit);
        // A stored row whose key has no counted group is compared against 0, QHash::value's
        // default.
        while (stored.step())
            if (counts.value(stored.text(0).trimmed() + u'|' + stored.text(1).trimmed() + u'|' +
                             stored.text(2).trimmed()) != stored.num(3))
                ++differ;
        stored.reset();
        stored2.bind(1, kUnit);
        while (stored2.step())
            if (typeCounts.value(stored2.text(0).trimmed() + u'|' + stored2.text(1).trimmed() +
                                 u'|' + stored2.text(2).trimmed()) != stored2.num(3))
                ++differ;
        stored2.reset();
        if (differ) state.SkipWithError("counts differ");
    }
}

void BM_LayerRecount(benchmark::State& state) {
    // Each iteration runs the full recount through the services, the same call fill ends with.
    for (auto _ : state)
        if (!RECALCULA_VENDIDOS(nullptr, kUnit, true)) state.SkipWithError("recount failed");
}

// ---- one contract's balance ----

void BM_PlainBalance(benchmark::State& state) {
    // With a cut date of 30 June 2023, the periods maturing in March 2020 to 2023 take part and
    // the one of 2024 does not.
    const QDate corte(2023, 6, 30);
    Stmt periods("SELECT F_MADURA, F_VENCE, VALOR FROM DET_RCI WHERE _deleted=0 AND " +
                 key("DET_RCI", "DET_RCI") + ">=?1 AND " + key("DET_RCI", "DET_RCI") +
                 "<?1||x'ff' ORDER BY F_MADURA");
    Stmt concepts("SELECT CODIGO, TIPO FROM CONC_RCI WHERE _deleted=0 AND NEGOCIO=?1");
    Stmt movs(
        "SELECT MOVIMIENTO, FECHA, CONCEPTO, VALOR FROM AB_E_RCI WHERE _deleted=0 AND ANULADO<>1 "
        "AND " +
        key("AB_E_RCI", "AB_E_RCI2") + ">=?1 AND " + key("AB_E_RCI", "AB_E_RCI2") +
        "<?1||x'ff' ORDER BY " + key("AB_E_RCI", "AB_E_RCI2"));
    // Key prefix: padded unit followed by the contract padded to 15.
    const QString k = kU + PADR(g_contract, 15);
    // Both amounts brought to 4 decimals.
    long long scaleDet = 1, scaleMov = 1;
    // A column stored with 2 decimals gives a factor of 100, so both sums end up in units of
    // 10^-4.
    for (int i = decimalsOf("DET_RCI", "VALOR"); i < 4; ++i) scaleDet *= 10;
    for (int i = decimalsOf("AB_E_RCI", "VALOR"); i < 4; ++i) scaleMov *= 10;
    for (auto _ : state) {
        struct P {
            QDate madura, vence;
            long long valor;
        };
        std::vector<P> ps;
        periods.bind(1, k);
        // Periods arrive in maturity order, which the walk below relies on when taking the next
        // maturity.
        while (periods.step())
            ps.push_back({STOD(periods.text(0)), STOD(periods.text(1)), periods.num(2) * scaleDet});
        periods.reset();
        QHash<QString, long long> tipo;
        concepts.bind(1, kUnit);
        while (concepts.step()) tipo.insert(concepts.text(0).trimmed(), concepts.num(1));
        concepts.reset();
        struct M {
            QDate fecha;
            long long valor;
        };
        std::vector<M> ms;
        movs.bind(1, k);
        while (movs.step()) {
            // Movements whose concept is not in CONC_RCI get -1 and are skipped.
            const long long t = tipo.value(movs.text(2).trimmed(), -1);
            if (t < 0) continue;
            const long long v = movs.num(3) * scaleMov;
            // Type 0 keeps a positive amount, any other type a negative one.
            ms.push_back({STOD(movs.text(1)), t == 0 ? v : -v});
        }
        movs.reset();
        // The same walk as the service: allotment, carry-over, additions, use.
        std::vector<std::pair<QDate, long long>> carry;
        long long balance = 0;
        for (size_t i = 0; i < ps.size() && ps[i].madura <= corte; ++i) {
            // next is the following period's maturity, or invalid for the last period.
            const QDate next = i + 1 < ps.size() ? ps[i + 1].madura : QDate();
            long long added = 0, used = 0;
            // Each movement of the period adds its magnitude to added if positive and to used if
            // negative.
            for (const M& m : ms) {
                // A movement belongs to period i only if it is dated between the period's maturity
                // and expiry and before the next maturity.
                if (m.fecha < ps[i].madura || m.fecha > ps[i].vence ||
                    (next.isValid() && m.fecha >= next))
                    continue;
                (m.valor >= 0 ? added : used) += m.valor >= 0 ? m.valor : -m.valor;
            }
            long long kept = 0;
            // Use is drawn from earlier periods' carried amounts in the order pushed, skipping
            // those expired by this maturity. With carry (31 Mar 2022, 1000) at the 2021 maturity
            // and used 300, the amount becomes 700, kept is 700 and used drops to 0.
            for (auto& [vence, amount] : carry) {
                if (!(vence > ps[i].madura)) continue;
                if (used >= amount) {
                    used -= amount;
                    amount = 0;
                } else {
                    amount -= used;
                    used = 0;
                }
                kept += amount;
            }
            // Overwritten each period, so the result is the last included period's allotment plus
            // kept carry plus additions minus use not covered by carry.
            balance = ps[i].valor + kept + added - used;
            // The period's allotment less its remaining use is carried forward with its expiry.
            carry.push_back({ps[i].vence, ps[i].valor - used});
        }
        // fromScaled(balance, 4) reads the integer as having 4 decimals, to compare with the
        // services' Decimal.
        if (Decimal::fromScaled(balance, 4) != g_balance) state.SkipWithError("balance differs");
    }
}

void BM_LayerBalance(benchmark::State& state) {
    for (auto _ : state) {
        // Same unit, contract and cut date as main used for g_balance.
        const SaldoContrato s = SALDO_CONTRATO(kUnit, g_contract, QDate(2023, 6, 30));
        if (s.saldo != g_balance) state.SkipWithError("balance differs");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The default home is under the system temp dir; --home replaces it, and the contract count is
    // appended so runs of different sizes keep separate data.
    QString home = QDir::temp().filePath(QStringLiteral("kovario-bench-inventory"));
    // Arguments this program takes are removed, and the rest are passed to Google Benchmark.
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("--home="))
            home = a.mid(7);
        else if (a.startsWith("--contracts="))
            g_contracts = a.mid(12).toLongLong();
        else
            rest.push_back(argv[i]);
    }
    home += QStringLiteral("-%1").arg(g_contracts);
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());

    g_session = Installation::open(home);
    // Filling happens only when AB_E_RCI is missing, so a home already filled is reused as is.
    if (!g_session->engine().tableExists("BASES", "AB_E_RCI")) {
        Installation::createTables(*g_session, declareAllTables());
        fill();
    }
    // The plain statements read the same database file read-only, beside the session.
    sqlite3_open_v2(QDir(home).filePath("BASES/kovario.db").toUtf8().constData(), &g_db,
                    SQLITE_OPEN_READONLY, nullptr);
    // The measured contract is index g_contracts/2 + 1. With 100,000 contracts that is K000050001,
    // an odd, points contract whose periods are worth 1000 because 50001 is a multiple of 7.
    g_contract = contractCode(g_contracts / 2 + 1);
    // Reference figures are computed once here, before any benchmark, for the checks in the plain
    // and layer loops.
    g_free = DISPONIBLE_TIPO(kUnit, kCompany, kVilla, QStringLiteral("T1"));
    g_balance = SALDO_CONTRATO(kUnit, g_contract, QDate(2023, 6, 30)).saldo;

    benchmark::RegisterBenchmark("BM_PlainAvailability", BM_PlainAvailability)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LayerAvailability", BM_LayerAvailability)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_PlainRecount", BM_PlainRecount)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LayerRecount", BM_LayerRecount)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainBalance", BM_PlainBalance)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_LayerBalance", BM_LayerBalance)->Unit(benchmark::kMicrosecond);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf(
        "\n%lld contracts, %d numbered-week rows, %lld movements; free weeks %lld, balance %s\n",
        g_contracts, kCompanies * kVillas * kWeeks, g_contracts * kMovs, g_free,
        qPrintable(g_balance.toString(2)));
    const char* rows[][4] = {
        {"availability check of a contract", "BM_PlainAvailability", "BM_LayerAvailability", "2"},
        {"recount of sold weeks and points", "BM_PlainRecount", "BM_LayerRecount", "3"},
        {"balance of a contract at a cut date", "BM_PlainBalance", "BM_LayerBalance", "2"}};
    std::printf("%-42s %10s %8s\n", "layer/plain", "ratio", "target");
    // Each ratio is layer seconds over plain seconds, with the plain time floored at 10^-12 s so a
    // zero time causes no division by zero.
    for (const auto& r : rows)
        std::printf("%-42s %10.2f %8s\n", r[0],
                    reporter.seconds(r[2]) / std::max(1e-12, reporter.seconds(r[1])), r[3]);
    g_session.reset();
    sqlite3_close(g_db);
    return 0;
}
