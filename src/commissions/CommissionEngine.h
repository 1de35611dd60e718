#pragma once
// The commission engine: turns sold contracts into commission rows (DET_RCI7)
// from the unit's ranged commission tables (TS_COMI). Widget-free; the
// screens and the activation call it.
//
//   CommissionEngine e(unit);
//   e.monthlyTotals(d1, d2);                 // once per run
//   e.compute(contract, appointment, 0, rows);
//   e.save(rows, payDate, ...);              // inside the caller's Transaction
//
// Amounts are exact and unrounded until they are stored (6 decimals).

#include "CommissionRoles.h"
#include "Decimal.h"
#include "RangeRow.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace kovario {

class WDBTABLE;

// A run that cannot go on: the message is for the user; nothing was written.
class CommissionRefusal : public std::runtime_error {
  public:
    explicit CommissionRefusal(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// The figures of a contract the engine reads.
struct SaleContract {
    QString codigo, cita, proyecto, comprador, etapa, moneda, tipSemana;
    int anulado = 0, comision = 0, tipoCrea = 0;
    QDate fecha;
    Decimal precio, prima, otros1, otros2, rci, inter, conver, spiff, eqty, gastos, costos;
    std::array<Decimal, 5> mante{};
};

// The appointment of a sale: its staff (liner 1, liner 2, closer 1, closer 2,
// OPC, supervisor, host), place and marketing.
struct SaleAppointment {
    QString numero, contrato, sala, producto, fuente, marca;
    std::array<QString, kOther1> staff{};
    QDate venta;
    bool has(int role) const { return !staff[size_t(role)].isEmpty(); }
};

// One computed commission row of a run: the table, the base, and per role the
// amount, the person (other positions: their holder) and the adjustment.
struct RunRow {
    QString tabla;
    int tipoCalc = 0;
    QString contrato;
    QDate fecha;
    Decimal base;
    std::array<Decimal, kRoles> monto{};
    std::array<QString, kRoles> persona{};
    std::array<Decimal, kRoles> ajuste{};
};

// A commission table as the engine reads it.
struct CommissionTable {
    QString codigo;
    int tipoCalc = 0, asociado = 0, tipTotal = 0, tipoEval = 0, noCombina = 0, sharClos2 = 0;
    std::array<int, 4> combina{};  // ES_LIN1, ES_LIN2, ES_CLOS1, ES_CLOS2
    QString lFuente, lProd, lOfic, lProj, lMrk, lSemana;
    QString fuente, oficTour, producto;  // mode-1 look-up
    std::array<std::vector<RangeRow>, kRoles> rows;
    std::array<int, kRoles> kind{};
};

// A sold contract a run pays, with its appointment.
struct PayableSale {
    SaleContract contract;
    SaleAppointment appointment;
};

// Which sold contracts a run walks: those whose appointment's sales room is
// in `salas` and, with `filtrar`, whose sale date lies in [desde, hasta].
struct SaleFilter {
    QSet<QString> salas;
    bool filtrar = false;
    QDate desde, hasta;
};

class CommissionEngine {
  public:
    // Reads the unit's parameters, commission tables and the catalogues the
    // engine consults, once.
    explicit CommissionEngine(const QString& negocio);

    int mode() const { return mode_; }
    const QString& negocio() const { return unit_; }

    std::optional<SaleContract> contract(const QString& codigo);
    std::optional<SaleAppointment> appointment(const QString& numero);

    // A: the commissionable base of a contract under commission mode `mode`.
    Decimal base(const SaleContract& c, int mode) const;
    // B: the integer part of the down-payment percentage (one decimal).
    static int downPaymentMetric(const Decimal& prima, const Decimal& precio);

    // C: the monthly totals of the sales in [d1, d2]; `activating` counts that
    // contract whatever its stage unless it is cancelled.
    void monthlyTotals(const QDate& d1, const QDate& d2, const QString& activating = QString());
    Decimal total(const QString& clasifica, const QString& tag, const QString& code) const;

    // E: the run row of one contract for tables of kind `kind`, appended to
    // `out`; nothing when no table applies or the base is 0. `tablesOfKind`
    // and `checkBuyer` serve the adjustment pass.
    bool compute(const SaleContract& c, const SaleAppointment& a, int kind,
                 std::vector<RunRow>& out, const QDate& runDate = QDate(), bool checkBuyer = true);

    // F: writes run rows as new commission rows dated `fecha`; `periodo` is the
    // text of adjustment comments. With `recheck`, a contract's generated rows
    // are written only when, under the contract's lock, it still has no row and
    // COMISION 0; with `perKind`, only the kinds it has no row of. Returns the
    // rows written. Runs inside the caller's transaction.
    std::vector<RunRow> save(const std::vector<RunRow>& rows, const QDate& fecha,
                             const QString& periodo, bool recheck, bool perKind = false);

    // H: compares the applied rows of the sales in [d1, d2] with a fresh
    // computation and carries the differences into `run`.
    void adjust(const QDate& d1, const QDate& d2, const QSet<QString>& salas,
                std::vector<RunRow>& run);

    // The appointments of the unit sold in [d1, d2], in sale date order.
    std::vector<SaleAppointment> sales(const QDate& d1, const QDate& d2) const;
    // The contracts a run pays (COMISION 0, in ENC_RCI45 order): not
    // cancelled, in an earning stage, with an appointment sold in a room of
    // the filter (and in its date range), and no commission row yet.
    std::vector<PayableSale> payableContracts(const SaleFilter& filter);
    // E step 7: with SHAR_CLOS2 = 1 and closer 2 present, closer 1's amount
    // (with liner 1's when the same person holds both) is split with closer 2.
    static void shareClosers(const SaleAppointment& a, std::array<Decimal, kRoles>& m);

    // Whether the contract has any commission row, and of which kinds.
    bool hasRows(const QString& contrato) const;
    QSet<int> rowKinds(const QString& contrato) const;

    const std::vector<CommissionTable>& tables() const { return tables_; }
    int stageEarns(const QString& etapa) const;  // -1: no such stage
    QString classification(const QString& producto) const { return clasifica_.value(producto); }
    int sourceType(const QString& fuente) const { return tipoUbica_.value(fuente, 0); }
    Decimal projectBaseComis(const QString& proyecto) const;
    QString roomHolder(const QString& sala, int n) const;
    // Whether column `column` (0..9) of the down-payment brackets holds `metric`.
    bool bracketHolds(int column, int metric) const { return holds(column, metric, 0); }
    int eqtyQuita() const { return eqtyQuita_; }

  private:
    struct Project {
        Decimal baseComis;
        std::array<int, 11> sum{};  // SUM_OTROS1, SUM_OTROS2, SUM_MAN1..5, SUM_RCI, SUM_INTER,
                                    // SUM_CONVER, SUM_SPIFF
        int sumEqty = 0;
    };
    struct Converter {
        Decimal comision, costo;
        int tipComis = 0;
        QString monCosto;
    };

    void loadParameters();
    void loadTables();
    void loadCatalogues();
    Decimal rate(const QString& destino, const QString& fuente, const QDate& fecha);
    bool holds(int column, int metric, int tipoEval) const;
    Decimal evaluate(const CommissionTable& t, int role, int metric, const Decimal& monthly,
                     const Decimal& s) const;
    Decimal converterCommission(const SaleContract& c);
    int additionalWeeks(const QString& contrato) const;
    const CommissionTable* pick(const SaleContract& c, const SaleAppointment& a, int kind,
                                bool checkBuyer) const;

    QString unit_;
    int mode_ = 0;
    int rowsPerRole_ = kDefaultRangeRows;
    int eqtyQuita_ = 0;
    QString monComi_;
    std::array<Decimal, 10> rI_{}, rF_{}, sI_{}, sF_{};
    std::vector<CommissionTable> tables_;
    QHash<QString, Project> projects_;
    QHash<QString, int> stages_;
    QHash<QString, QString> clasifica_;
    QHash<QString, int> tipoUbica_;
    QHash<QString, int> buyers_;
    QHash<QString, std::array<QString, 8>> rooms_, companies_;
    QHash<QString, Converter> converters_;
    QHash<QString, Decimal> totals_;
    std::map<std::tuple<QString, QString, QDate>, Decimal> rates_;
    QHash<QString, SaleContract> contracts_;
    WDBTABLE* tcambio_ = nullptr;
};

// G: the options of the generation run (mode 2).
struct RunOptions {
    QDate fechaPago;
    QDate ventaDesde, ventaHasta;
    bool filtrar = false;
    QDate filtroDesde, filtroHasta;
    bool ajustar = false;
    bool spiff = false;
    QDate spiffDesde, spiffHasta;
    QStringList salas;  // the selected sales rooms
};

struct RunResult {
    QString error;  // a refusal: nothing was written
    std::vector<RunRow> rows;
};

// The option checks, in order; the first refusal's message or empty.
QString checkRunOptions(const RunOptions& o);
// G: the whole generation run (adjustment and spiff passes as asked) in one
// transaction, refused while another run of the unit is on.
RunResult GENERAR_COMISIONES(const QString& negocio, const RunOptions& o);
// I: the commission of one contract at its activation, dated `fecha`, inside
// the caller's transaction; no UI. Returns the rows written (a kind is saved
// only when the contract has no row of it). Throws CommissionRefusal.
std::vector<RunRow> COMISION_CONTRATO(const QString& negocio, const QString& contrato,
                                      const QDate& fecha);

// "Ajuste por pago. Periodo: dd/mm/yy  dd/mm/yy".
QString adjustmentText(const QString& desde, const QString& hasta);

// J: the options of the fortnight run (mode 1).
struct FortnightOptions {
    QDate fechaAplicacion;
    QStringList salas;
    int quincena = 1;  // 2: the adjustment of applied rows
    QDate ventaDesde, ventaHasta;
    QString desdeTexto, hastaTexto;  // the sale dates as typed, for the comments
    bool filtrar = false;
    QDate filtroDesde, filtroHasta;
};
// J: the fortnight run of commission mode 1, in one transaction.
RunResult GENERAR_QUINCENA(const QString& negocio, const FortnightOptions& o);

}  // namespace kovario
