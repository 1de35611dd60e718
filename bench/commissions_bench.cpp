// The commission generation run of mode 2 over a unit of 10^5 contracts, of
// which 10^4 were sold in the run's month with ten commissionable staff each
// (liners, closers, OPC, supervisor, host and three room positions), against
// 50 tables (the last one applies): GENERAR_COMISIONES against hand-written
// SQL giving the same rows on the same file (the totals by GROUP BY, the
// payable contracts in one join, a plain evaluation loop and prepared inserts
// into a table of the same fields and keys). Each side runs three times; the
// rows are deleted between runs, outside the measured time.
// Usage: bench_commissions [--contratos=N] [--home=DIR]

#include "AllTables.h"
#include "CommissionEngine.h"
#include "Installation.h"
#include "RangeRow.h"
#include "RatioReporter.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDir>
#include <array>
#include <cstdio>
#include <string>

using namespace kovario;

namespace {

// Total contracts, replaced in main by --contratos.
long long g_contratos = 100'000;
// The first 10^4 contracts are dated in March 2014 and left uncommissioned; the rest are dated
// earlier with COMISION 1.
constexpr int kSold = 10'000;
constexpr int kTables = 50;
constexpr int kRooms = 5;
const QString kUnit = PADR(QStringLiteral("01"), 15);
// The sale month passed to the layer run and the raw totals query, and the payment date of the
// layer run.
const QDate kFrom(2014, 3, 1), kTo(2014, 3, 31), kPay(2014, 3, 31);
std::unique_ptr<DataSession> g_session;
// Filled by each BM_LayerRun repetition and compared against by BM_RawRun, so the layer benchmark
// must run first.
QStringList g_expected;

// The staff fields of an appointment, in the engine's role order, and the
// range-row prefixes and kinds of the table that applies.
const char* kStaff[] = {"COD_LINER", "COD_LINER2", "COD_CLOSE", "COD_CLOSE2",
                        "OPC_1",     "SUP_OPC",    "COD_HOST"};
// Ten roles: the seven staff fields of kStaff in the same order, then the three room positions
// read from TOUR_OFI.
const char* kPrefix[] = {"LIN1_", "LIN2_", "CLOS1_", "CLOS2_", "OPC_B",
                         "SUP_B", "HOST_", "OTRO1_", "OTRO2_", "OTRO3_"};
// 0 gives a fixed amount, 1 a percentage of the price: rawRun computes valor * price / 100 for
// kind 1.
const int kKind[] = {0, 0, 0, 0, 1, 1, 1, 0, 0, 0};
// Column names of DET_RCI7 and RAW_RCI7 for the ten roles' amounts, in role order.
const char* kAmount[] = {"LINER1",     "LINER2", "CLOSER1", "CLOSER2", "OPC",
                         "SUPERVISOR", "HOST",   "OTRO1",   "OTRO2",   "OTRO3"};

// Prefix plus the number zero-padded to `width`: code("K", 42, 7) gives "K0000042", code("S", 3,
// 1) gives "S3".
QString code(const char* prefix, long long n, int width = 6) {
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

// Appends one record and sets the given fields on it between the add and unlock macros.
void add(TableRef& t, const std::vector<std::pair<QString, Value>>& fields) {
    ADD_NEW_REC(t.get());
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    UNLOCK_NEW_REC(t.get());
}

// Creates every table itself, so main calls it only when ENC_RCI is missing; all rows are written
// under one transaction.
void load() {
    Installation::createTables(*g_session, declareAllTables());
    std::fprintf(stderr, "Creando %lld contratos...\n", g_contratos);
    Transaction tx(0, 2, true);
    TableRef units(nullptr, "NEGOCIOS"), share(nullptr, "F_SHARE"), proj(nullptr, "PROJ_TS"),
        stage(nullptr, "ETAP_RCI"), rooms(nullptr, "TOUR_OFI"), tables(nullptr, "TS_COMI"),
        rci(nullptr, "ENC_RCI"), cita(nullptr, "ENC_CITA");
    add(units, {{"CODIGO", kUnit}});
    // Down-payment brackets 0-19, 20-34 and 35-100, the same limits rawRun hard-codes in
    // `brackets`.
    add(share, {{"NEGOCIO", kUnit},
                {"CALC_COMIS", 2},
                {"MON_COMI", "US"},
                {"R_I_COM1", 0},
                {"R_F_COM1", 19},
                {"R_I_COM2", 20},
                {"R_F_COM2", 34},
                {"R_I_COM3", 35},
                {"R_F_COM3", 100}});
    add(proj, {{"NEGOCIO", kUnit}, {"CODIGO", "PTOS"}, {"BASE_COMIS", 100}});
    add(stage, {{"NEGOCIO", kUnit}, {"CODIGO", "VEND"}, {"COMISION", 1}});
    // Rooms S0..S4, each with holders such as G03, D03 and M03 for room 3.
    for (int r = 0; r < kRooms; ++r)
        add(rooms, {{"NEGOCIO", kUnit},
                    {"CODIGO", code("S", r, 1)},
                    {"OTRO_1", code("G", r, 2)},
                    {"OTRO_2", code("D", r, 2)},
                    {"OTRO_3", code("M", r, 2)}});
    // Tables 1..49 name a room no sale uses; the last applies to every sale.
    for (int t = 1; t <= kTables; ++t) {
        std::vector<std::pair<QString, Value>> f{
            {"NEGOCIO", kUnit}, {"CODIGO", code("T", t, 2)}, {"NO_COMBINA", 1}};
        // The room list is written as a bracketed code padded to four characters, the form rawRun
        // looks for with "[" + PADR(sala, 4) + "]".
        if (t < kTables) f.push_back({"L_OFIC", "[X9  ]"});
        // Each role gets two range-row texts, fixed amounts for kind 0 and percentages for kind 1.
        for (int role = 0; role < 10; ++role) {
            const bool pct = kKind[role] == 1;
            f.push_back({QString::fromLatin1(kPrefix[role]) + u'1',
                         pct ? "0.5,1,1.5,0,0,0,0,0,0,0,1,500000,"
                             : "100,200,300,0,0,0,0,0,0,0,1,500000,"});
            f.push_back({QString::fromLatin1(kPrefix[role]) + u'2',
                         pct ? "1,2,3,0,0,0,0,0,0,0,500000.01,999999999,"
                             : "150,250,450,0,0,0,0,0,0,0,500000.01,999999999,"});
        }
        f.push_back({"T_OPC", 1});
        f.push_back({"T_SUPER", 1});
        f.push_back({"T_HOST", 1});
        add(tables, f);
    }
    // Sold contracts fall on March 1 + n % 31, inside kFrom..kTo; unsold ones start at 2013-01-01
    // plus n % 400 days.
    for (long long n = 0; n < g_contratos; ++n) {
        const bool sold = n < kSold;
        const QString c = code("K", n, 7);
        const QDate when = sold ? kFrom.addDays(n % 31) : QDate(2013, 1, 1).addDays(n % 400);
        // PRECIO steps by 100 with n % 97 (n=100 gives 5300) and PRIMA by 60 with n % 53 (n=100
        // gives 500 + 47*60 = 3320).
        add(rci, {{"NEGOCIO", kUnit},
                  {"CODIGO", c},
                  {"COD_CITA", "A" + c},
                  {"COD_PROJ", "PTOS"},
                  {"ETAPA", "VEND"},
                  {"MONEDA", "US"},
                  {"FECHA", when},
                  {"COMISION", sold ? 0 : 1},
                  {"PRECIO", 5000 + (n % 97) * 100},
                  {"PRIMA", 500 + (n % 53) * 60}});
        // Each contract has one appointment numbered "A" plus the contract code, sold on the
        // contract's date in room S(n % 5).
        std::vector<std::pair<QString, Value>> a{{"NEGOCIO", kUnit},
                                                 {"NUMERO", "A" + c},
                                                 {"CONTRATO", c},
                                                 {"F_VENTA", when},
                                                 {"OFIC_TOUR", code("S", n % kRooms, 1)}};
        // Staff codes run over P000..P399: contract 1, role 2 gives (7 + 2) % 400 = 9, that is
        // "P009".
        for (int i = 0; i < 7; ++i)
            a.push_back({QString::fromLatin1(kStaff[i]), code("P", (n * 7 + i) % 400, 3)});
        add(cita, a);
    }
    tx.commit();
}

// Opened once, on the first call, which must come after g_session exists; read-write because
// rawRun inserts into RAW_RCI7.
sqlite3* raw() {
    static sqlite3* db = [] {
        sqlite3* d = nullptr;
        sqlite3_open_v2(QDir(g_session->home()).filePath("BASES/kovario.db").toUtf8().constData(),
                        &d, SQLITE_OPEN_READWRITE, nullptr);
        // Waits up to 10 s for locks held by the session's own connection to the same file instead
        // of failing at once.
        sqlite3_busy_timeout(d, 10000);
        return d;
    }();
    return db;
}

// Errors are printed and dropped; the caller carries on either way.
void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(raw(), sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql.c_str(), err ? err : "");
        sqlite3_free(err);
    }
}

// The key column is "_k" plus the tag's position among the table's declared tags; an unknown tag
// gives "_k0".
std::string keyColumn(const char* table, const char* tag) {
    const auto& tags = declareAllTables().find(QString::fromLatin1(table))->tags();
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].name == QString::fromLatin1(tag)) return "_k" + std::to_string(i);
    return "_k0";
}

// Trimmed so padded key text compares equal to the trimmed values of the layer side; a NULL column
// gives an empty string.
QString text(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))).trimmed();
}

QString plain(const Decimal& d) {
    return plainNumber(d);
}

// The generated rows as "contract|table|amounts...|holders...", in contract order.
QStringList layerRows() {
    QStringList fields{"CONTRATO", "TABLA"};
    for (const char* a : kAmount) fields << QString::fromLatin1(a);
    fields << "COD_OTRO1"
           << "COD_OTRO2"
           << "COD_OTRO3";
    QStringList out;
    // Numbers through plainNumber and strings trimmed, the same shape rawRows gives, so the two
    // lists compare with ==.
    SetRead("DET_RCI7", "DET_RCI7").scope(kUnit).fields(fields).forEach([&](const SetRow& r) {
        QStringList v;
        for (size_t i = 0; i < r.values.size(); ++i)
            v << (r[i].isNumber() ? plain(r.Num(i)) : r.Str(i).trimmed());
        out << v.join(u'|');
        return true;
    });
    return out;
}

// SELECT * yields the columns in the order RAW_RCI7 was created in main, which is the order of
// layerRows' fields.
QStringList rawRows() {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw(), "SELECT * FROM RAW_RCI7 ORDER BY CONTRATO", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList v;
        for (int i = 0; i < sqlite3_column_count(st); ++i) v << text(st, i);
        out << v.join(u'|');
    }
    sqlite3_finalize(st);
    return out;
}

void clearLayerRows() {
    TableRef det(nullptr, "DET_RCI7", "DET_RCI7");
    Transaction tx(0, 2, true);
    det->SetScope(kUnit);
    // Goes back to the top after every delete instead of skipping, until the unit's scope is
    // empty.
    for (det->GoTop(); !det->Eof(); det->GoTop()) {
        LOCK_FOR_MODIFY(det.get());
        det->Delete();
        UNLOCK_FOR_MODIFY(det.get());
    }
    tx.commit();
}

// The hand-written run: the same rows as GENERAR_COMISIONES for this data
// (one currency, a project whose base is the price, no converters, the last
// table applying, bracket columns of the down-payment percentage).
void rawRun() {
    const std::string kCita = keyColumn("ENC_CITA", "ENC_CITA"),
                      kStage = keyColumn("ETAP_RCI", "ETAP_RCI"),
                      kSale = keyColumn("ENC_CITA", "ENC_CITA25"),
                      kPay45 = keyColumn("ENC_RCI", "ENC_RCI45"),
                      kDet = keyColumn("DET_RCI7", "DET_RCI7"),
                      kRoom = keyColumn("TOUR_OFI", "TOUR_OFI"),
                      kTab = keyColumn("TS_COMI", "TS_COMI");
    // Space literals for substr(field||pad, 1, n), which pads or cuts a field to the key width:
    // "K0000042" becomes itself plus 7 spaces.
    const std::string pad15 = "'" + std::string(15, ' ') + "'",
                      pad4 = "'" + std::string(4, ' ') + "'";
    const std::string unit = kUnit.toStdString();
    const std::string from = DTOS(kFrom).toStdString(), to = DTOS(kTo).toStdString();
    // SQLITE_STATIC is enough because `unit` outlives every statement bound in this function.
    auto bindUnit = [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 1, unit.data(), int(unit.size()), SQLITE_STATIC);
    };

    // The tables in code order with their range rows.
    struct Table {
        QString codigo, lOfic;
        // Indexed by role, then by range row 1 or 2.
        std::array<std::array<RangeRow, 2>, 10> rows;
    };
    std::vector<Table> tables;
    {
        std::string sql = "SELECT CODIGO, L_OFIC";
        // Two columns per prefix after CODIGO and L_OFIC, so role r, row k is column 2 + 2r + k:
        // role 1, row 2 is column 5.
        for (const char* p : kPrefix) sql += std::string(", ") + p + "1, " + p + "2";
        sql += " FROM TS_COMI WHERE _deleted=0 AND " + kTab + ">=?1 AND " + kTab +
               "<?1||char(127) ORDER BY " + kTab;
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr);
        bindUnit(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            Table t{text(st, 0), text(st, 1), {}};
            for (int r = 0; r < 10; ++r)
                for (int k = 0; k < 2; ++k)
                    t.rows[size_t(r)][size_t(k)] = readRangeRow(text(st, 2 + 2 * r + k));
            tables.push_back(t);
        }
        sqlite3_finalize(st);
    }
    // Monthly totals per role and person, and per room.
    QHash<QString, Decimal> totals;
    {
        std::string sql;
        const char* fields[] = {"COD_LINER", "COD_LINER2", "COD_CLOSE", "COD_CLOSE2",
                                "OPC_1",     "SUP_OPC",    "COD_HOST",  "OFIC_TOUR"};
        // Eight grouped selects joined by UNION ALL: index 0..6 group by a staff field, 7 by room;
        // each sums PRICE over sales in kFrom..kTo whose stage has COMISION 1.
        for (int i = 0; i < 8; ++i)
            sql += std::string(i ? " UNION ALL " : "") + "SELECT " + std::to_string(i) + ", a." +
                   fields[i] +
                   ", SUM(c.PRECIO) FROM ENC_CITA a JOIN ENC_RCI c ON c._deleted=0 AND c." +
                   keyColumn("ENC_RCI", "ENC_RCI") + "=?1||substr(a.CONTRATO||" + pad15 +
                   ",1,15) JOIN ETAP_RCI e ON e._deleted=0 AND e." + kStage +
                   "=?1||substr(c.ETAPA||" + pad4 +
                   ",1,4) AND e.COMISION=1 WHERE a._deleted=0 AND a." + kSale + ">=?1||'" + from +
                   "' AND a." + kSale + "<=?1||'" + to + "' GROUP BY a." + fields[i];
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr);
        bindUnit(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            totals[QString::number(sqlite3_column_int(st, 0)) + text(st, 1)] =
                Decimal::parseOrZero(text(st, 2));
        sqlite3_finalize(st);
    }
    // The rooms' holders of the other positions.
    QHash<QString, std::array<QString, 3>> holders;
    {
        const std::string sql =
            "SELECT CODIGO, OTRO_1, OTRO_2, OTRO_3 FROM TOUR_OFI WHERE _deleted=0 AND " + kRoom +
            ">=?1 AND " + kRoom + "<?1||char(127)";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr);
        bindUnit(st);
        // Room code to its three holders, used for roles 7..9.
        while (sqlite3_step(st) == SQLITE_ROW)
            holders[text(st, 0)] = {text(st, 1), text(st, 2), text(st, 3)};
        sqlite3_finalize(st);
    }
    // The payable contracts with their appointments, in one join.
    std::string sql = "SELECT c.CODIGO, c.PRECIO, c.PRIMA, a.OFIC_TOUR";
    for (const char* s : kStaff) sql += std::string(", a.") + s;
    // Payable contracts: commissionable stage, an appointment with a sale date, an ENC_RCI45 key
    // of unit plus '0', not cancelled, and no DET_RCI7 row yet.
    sql += " FROM ENC_RCI c JOIN ETAP_RCI e ON e._deleted=0 AND e." + kStage +
           "=?1||substr(c.ETAPA||" + pad4 +
           ",1,4) AND e.COMISION=1 JOIN ENC_CITA a ON a._deleted=0 AND a." + kCita +
           "=?1||substr(c.COD_CITA||" + pad15 +
           ",1,15) AND a.F_VENTA IS NOT NULL AND a.F_VENTA<>'' WHERE c._deleted=0 AND c." + kPay45 +
           ">=?1||'0' AND c." + kPay45 +
           "<?1||'0'||char(127) AND c.ANULADO=0 AND NOT EXISTS (SELECT 1 FROM DET_RCI7 d WHERE "
           "d._deleted=0 AND d." +
           kDet + "=?1||substr(c.CODIGO||" + pad15 + ",1,15)) ORDER BY c." + kPay45;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw(), sql.c_str(), -1, &st, nullptr);
    bindUnit(st);
    // 15 parameters: contract, table, ten amounts and three holders, matching RAW_RCI7's columns.
    std::string insert = "INSERT INTO RAW_RCI7 VALUES (?,?";
    for (int i = 0; i < 13; ++i) insert += ",?";
    insert += ")";
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(raw(), insert.c_str(), -1, &ins, nullptr);
    const std::array<std::pair<int, int>, 3> brackets{{{0, 19}, {20, 34}, {35, 100}}};
    // One transaction around all inserts, committed after the loop.
    exec("BEGIN");
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString contrato = text(st, 0), sala = text(st, 3);
        const Decimal s = Decimal::parseOrZero(text(st, 1)),
                      prima = Decimal::parseOrZero(text(st, 2));
        // A zero price gives no row.
        if (s.isZero()) continue;
        const Table* t = nullptr;
        // First table in code order with an empty room list or one containing this room: room "S3"
        // is looked for as "[S3  ]", which only the last table's empty list matches here.
        for (const Table& c : tables)
            if (c.lOfic.isEmpty() || c.lOfic.contains(u'[' + PADR(sala, 4) + u']')) {
                t = &c;
                break;
            }
        // A contract no table applies to gives no row.
        if (!t) continue;
        const int metric = CommissionEngine::downPaymentMetric(prima, s);
        std::array<QString, 10> persons;
        for (int i = 0; i < 7; ++i) persons[size_t(i)] = text(st, 4 + i);
        // QHash::value returns an empty array for a room with no TOUR_OFI row, so those holders
        // stay empty.
        for (int n = 0; n < 3; ++n) persons[size_t(7 + n)] = holders.value(sala)[size_t(n)];
        sqlite3_bind_text(ins, 1, contrato.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, t->codigo.toUtf8().constData(), -1, SQLITE_TRANSIENT);
        for (int role = 0; role < 10; ++role) {
            // Staff roles look up their person's total for that role; the three room roles all use
            // the room's total.
            const Decimal monthly =
                role < 7 ? totals.value(QString::number(role) + persons[size_t(role)])
                         : totals.value(QStringLiteral("7") + sala);
            Decimal amount;
            bool found = false;
            // Takes the first range row, and in it the first bracket holding the metric, whose
            // bounds are non-zero and enclose the monthly total; a price of 5300 at 1% gives 53.
            for (const RangeRow& row : t->rows[size_t(role)]) {
                for (size_t j = 0; j < brackets.size() && !found; ++j) {
                    if (metric < brackets[j].first || metric > brackets[j].second) continue;
                    if (row.rango1.isZero() || row.rango2.isZero()) continue;
                    if (row.rango1 <= monthly && monthly <= row.rango2) {
                        amount = kKind[role] == 0 ? row.valor[j] : row.valor[j] * s / Decimal(100);
                        found = true;
                    }
                }
                if (found) break;
            }
            // Rounded to 6 places and written as plain text, the form layerRows gives.
            sqlite3_bind_text(ins, 3 + role, plain(amount.round(6)).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
        }
        for (int n = 0; n < 3; ++n)
            sqlite3_bind_text(ins, 13 + n, persons[size_t(7 + n)].toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
        // The insert's result is not checked; reset readies the statement for the next contract.
        sqlite3_step(ins);
        sqlite3_reset(ins);
    }
    exec("COMMIT");
    sqlite3_finalize(ins);
    sqlite3_finalize(st);
}

void BM_RawRun(benchmark::State& state) {
    for (auto _ : state) {
        // Emptying RAW_RCI7 and checking the rows stay outside the measured time.
        state.PauseTiming();
        exec("DELETE FROM RAW_RCI7");
        state.ResumeTiming();
        rawRun();
        state.PauseTiming();
        // Compared with the rows of the last layer repetition, both in contract order.
        if (rawRows() != g_expected) state.SkipWithError("the hand-written run gave other rows");
        state.ResumeTiming();
    }
}

void BM_LayerRun(benchmark::State& state) {
    RunOptions o;
    o.fechaPago = kPay;
    o.ventaDesde = kFrom;
    o.ventaHasta = kTo;
    // All five rooms, S0..S4, take part in the run.
    for (int r = 0; r < kRooms; ++r) o.salas << code("S", r, 1);
    for (auto _ : state) {
        state.PauseTiming();
        // Deleting the previous repetition's DET_RCI7 rows lets the run find every contract
        // payable again.
        clearLayerRows();
        state.ResumeTiming();
        const RunResult result = GENERAR_COMISIONES(QStringLiteral("01"), o);
        state.PauseTiming();
        if (!result.error.isEmpty()) state.SkipWithError(result.error.toStdString().c_str());
        // Refreshed every repetition, so BM_RawRun compares with the latest layer output.
        g_expected = layerRows();
        state.ResumeTiming();
    }
}

}  // namespace

// Registered before BM_RawRun so g_expected is filled first; one iteration repeated three times,
// each repetition reported along with the "_mean" main reads.
BENCHMARK(BM_LayerRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_RawRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

int main(int argc, char** argv) {
    QString home;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        // The offsets skip the 7 characters of "--home=" and the 12 of "--contratos=".
        if (a.startsWith("--home=")) home = a.mid(7);
        if (a.startsWith("--contratos=")) g_contratos = a.mid(12).toLongLong();
    }
    if (home.isEmpty())
        home =
            QDir::temp().filePath(QStringLiteral("kovario-bench-commissions-%1").arg(g_contratos));
    g_session = Installation::open(home);
    // The existence of ENC_RCI marks a filled installation; load() creates the tables and fills
    // them.
    if (!g_session->engine().tableExists("BASES", "ENC_RCI")) load();
    {
        // Every column is TEXT, so rawRows reads back exactly the strings rawRun bound.
        std::string cols = "CONTRATO TEXT, TABLA TEXT";
        for (const char* a : kAmount) cols += std::string(", ") + a + " TEXT";
        cols += ", COD_OTRO1 TEXT, COD_OTRO2 TEXT, COD_OTRO3 TEXT";
        exec("CREATE TABLE IF NOT EXISTS RAW_RCI7 (" + cols + ")");
        exec("CREATE INDEX IF NOT EXISTS RAW_RCI7A ON RAW_RCI7 (CONTRATO)");
        exec("CREATE INDEX IF NOT EXISTS RAW_RCI7B ON RAW_RCI7 (TABLA)");
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\ncontracts: %lld, sold in the month: %d, tables: %d, rows per run: %lld\n",
                g_contratos, kSold, kTables, (long long)g_expected.size());
    std::printf("ratio raw/layer, mode-2 generation run: %.2f\n",
                reporter.ratio("BM_RawRun/iterations:1/repeats:3_mean",
                               "BM_LayerRun/iterations:1/repeats:3_mean"));
    g_session.reset();
    return 0;
}
