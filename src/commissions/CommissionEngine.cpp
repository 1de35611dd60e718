/*
 * Computes sales commissions for one business unit and writes them as detail rows per contract.
 * CommissionEngine loads the unit's parameter record, its commission tables and its catalogues
 * once, at construction. It then answers per-sale questions: the commissionable base, the
 * down-payment or extra-week metric, the monthly totals per person, room and marketing company,
 * and the amount each role earns from the first matching table. GENERAR_COMISIONES (mode 2) and
 * GENERAR_QUINCENA (mode 1) run a whole period in one transaction while holding the unit's F_SHARE
 * record locked, and COMISION_CONTRATO handles a single contract. Each of these first builds
 * monthly totals, because range rows are chosen by those totals, and save() writes the detail
 * rows.
 */
#include "CommissionEngine.h"

#include "CodeList.h"
#include "DataError.h"
#include "Monedas.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Strips trailing blanks only, so fixed-width field values compare equal to the codes they hold;
// leading blanks are kept.
QString rtrim(QString s) {
    while (s.endsWith(u' ')) s.chop(1);
    return s;
}

// Parsed by shareClosers into the factor that halves a closer's amount.
const QString kHalf = QStringLiteral("0.5");

// Totals tags of the staff roles (the host's included), in role order.
const std::array<QString, kOther1> kStaffTags{
    QStringLiteral("L1  "), QStringLiteral("L2  "), QStringLiteral("C1  "), QStringLiteral("C2  "),
    QStringLiteral("OPC "), QStringLiteral("SUP "), QStringLiteral("HOST")};

// Key of one monthly total: the classification padded to 4, a 4-character tag, then the code
// padded to 20. For example "TS", "L1  " and "ANA" give "TS  L1  ANA" followed by 17 blanks, so a
// person, a room and a company with the same code keep separate totals.
QString totalKey(const QString& clasifica, const QString& tag, const QString& code) {
    return PADR(clasifica, 4) + tag + PADR(code, 20);
}

// The order is positional: contractOf reads these fields by index, so adding or moving a name here
// means shifting every index there.
const QStringList kContractFields{
    "CODIGO",     "COD_CITA",   "COD_PROJ", "COMPRADOR", "ETAPA",     "ANULADO",    "COMISION",
    "MONEDA",     "FECHA",      "PRECIO",   "PRIMA",     "SOB_MANTE", "SOB_MANTE2", "SOB_MANTE3",
    "SOB_MANTE4", "SOB_MANTE5", "M_OTROS1", "M_OTROS2",  "M_RCI",     "SOB_INTER",  "SOB_CONVER",
    "M_SPIFF",    "EQTY_MONTO", "T_GASTO1", "T_GASTO2",  "T_GASTO3",  "T_GASTO4",   "T_GASTO5",
    "T_GASTO6",   "T_GASTO7",   "T_COSTOS", "TIPO_CREA", "TIP_SEMANA"};

// Builds a contract from a row read with kContractFields. Codes are trimmed, flags become
// integers, and the five maintenance amounts are kept apart. The seven fields T_GASTO1 to T_GASTO7
// are summed into gastos, which compute uses as the base of kind 1.
SaleContract contractOf(const SetRow& r) {
    SaleContract c;
    c.codigo = rtrim(r.Str(0));
    c.cita = rtrim(r.Str(1));
    c.proyecto = rtrim(r.Str(2));
    c.comprador = rtrim(r.Str(3));
    c.etapa = rtrim(r.Str(4));
    c.anulado = int(r.Num(5).toLongLong());
    c.comision = int(r.Num(6).toLongLong());
    c.moneda = rtrim(r.Str(7));
    c.fecha = r.Date(8);
    c.precio = r.Num(9);
    c.prima = r.Num(10);
    for (size_t i = 0; i < 5; ++i) c.mante[i] = r.Num(11 + i);
    c.otros1 = r.Num(16);
    c.otros2 = r.Num(17);
    c.rci = r.Num(18);
    c.inter = r.Num(19);
    c.conver = r.Num(20);
    c.spiff = r.Num(21);
    c.eqty = r.Num(22);
    for (size_t i = 0; i < 7; ++i) c.gastos += r.Num(23 + i);
    c.costos = r.Num(30);
    c.tipoCrea = int(r.Num(31).toLongLong());
    c.tipSemana = rtrim(r.Str(32));
    return c;
}

// Positional like kContractFields; the seven names from COD_LINER on fill the staff array in the
// same order as kStaffTags.
const QStringList kAppointmentFields{
    "NUMERO",    "CONTRATO",   "OFIC_TOUR", "PRODUCTO",   "FUENTE", "MARK_CIA", "F_VENTA",
    "COD_LINER", "COD_LINER2", "COD_CLOSE", "COD_CLOSE2", "OPC_1",  "SUP_OPC",  "COD_HOST"};

// Staff codes are read from index 7 on, one per staff role, so staff[i] pairs with kStaffTags[i]
// in the totals.
SaleAppointment appointmentOf(const SetRow& r) {
    SaleAppointment a;
    a.numero = rtrim(r.Str(0));
    a.contrato = rtrim(r.Str(1));
    a.sala = rtrim(r.Str(2));
    a.producto = rtrim(r.Str(3));
    a.fuente = rtrim(r.Str(4));
    a.marca = rtrim(r.Str(5));
    a.venta = r.Date(6);
    for (size_t i = 0; i < a.staff.size(); ++i) a.staff[i] = rtrim(r.Str(7 + i));
    return a;
}

// An invalid bound leaves that side open, and an invalid date is never within. With from invalid
// and to 31 March, any valid date up to 31 March passes.
bool within(const QDate& d, const QDate& from, const QDate& to) {
    return d.isValid() && (!from.isValid() || d >= from) && (!to.isValid() || d <= to);
}

}  // namespace

// Text written beside non-zero adjustments, with two blanks between the two ends of the period.
QString adjustmentText(const QString& desde, const QString& hasta) {
    return QStringLiteral("Ajuste por pago. Periodo: ") + desde + QStringLiteral("  ") + hasta;
}

// The unit is padded to 15 characters because every scope key below starts with it. The loads must
// run in this order: loadTables needs rowsPerRole_ from loadParameters to know how many range
// fields each role has.
CommissionEngine::CommissionEngine(const QString& negocio) : unit_(PADR(negocio, 15)) {
    loadParameters();
    loadTables();
    loadCatalogues();
}

// Reads the unit's F_SHARE record: the mode, the range rows per role, the commission currency, the
// equity flag and ten bracket columns. Each column has R_ bounds, used when tipoEval is 0, and SR_
// bounds, used otherwise.
void CommissionEngine::loadParameters() {
    QStringList names{"CALC_COMIS", "MAX_RANGOS", "MON_COMI", "EQTY_QUITA"};
    for (int j = 1; j <= 10; ++j)
        names << QStringLiteral("R_I_COM%1").arg(j) << QStringLiteral("R_F_COM%1").arg(j)
              << QStringLiteral("SR_I_COM%1").arg(j) << QStringLiteral("SR_F_COM%1").arg(j);
    const auto rows = SetRead(QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"))
                          .scope(unit_)
                          .fields(names)
                          .rows();
    // Without a parameter record every member keeps its default; GENERAR_COMISIONES refuses a unit
    // without this record before building an engine.
    if (rows.empty()) return;
    const SetRow& r = rows.front();
    mode_ = int(r.Num(0).toLongLong());
    rowsPerRole_ = rangeRowsFor(r.Num(1));
    monComi_ = rtrim(r.Str(2));
    eqtyQuita_ = int(r.Num(3).toLongLong());
    // The four bounds of column j start at 4 + 4j. For j = 2 that puts R_I_COM3 at 12, R_F_COM3 at
    // 13, SR_I_COM3 at 14 and SR_F_COM3 at 15.
    for (size_t j = 0; j < 10; ++j) {
        rI_[j] = r.Num(4 + 4 * j);
        rF_[j] = r.Num(5 + 4 * j);
        sI_[j] = r.Num(6 + 4 * j);
        sF_[j] = r.Num(7 + 4 * j);
    }
}

// Loads every TS_COMI table of the unit in read order, which is the order pick and tablesFor
// search, so the first matching table wins.
void CommissionEngine::loadTables() {
    QStringList names{"CODIGO",     "TIPO_CALC",  "ASOCIADO", "TIP_TOTAL", "TIPO_EVAL",
                      "NO_COMBINA", "SHAR_CLOS2", "ES_LIN1",  "ES_LIN2",   "ES_CLOS1",
                      "ES_CLOS2",   "L_FUENTE",   "L_PROD",   "L_OFIC",    "L_PROJ",
                      "L_MRK",      "L_SEMANA",   "FUENTE",   "OFIC_TOUR", "PRODUCTO"};
    // The 20 fixed fields come first. After them, each role contributes its kind field followed by
    // rowsPerRole_ range fields.
    const int fixed = int(names.size());
    const auto& roles = rangeRoles();
    for (const RangeRole& role : roles) {
        names << role.kind;
        for (int k = 1; k <= rowsPerRole_; ++k) names << role.field(k);
    }
    SetRead(QStringLiteral("TS_COMI"), QStringLiteral("TS_COMI"))
        .scope(unit_)
        .fields(names)
        .forEach([&](const SetRow& r) {
            CommissionTable t;
            t.codigo = rtrim(r.Str(0));
            auto n = [&](int i) { return int(r.Num(size_t(i)).toLongLong()); };
            t.tipoCalc = n(1);
            t.asociado = n(2);
            t.tipTotal = n(3);
            t.tipoEval = n(4);
            t.noCombina = n(5);
            t.sharClos2 = n(6);
            // ES_LIN1, ES_LIN2, ES_CLOS1 and ES_CLOS2 become the staff combination that is
            // compared with the roles present in a sale.
            for (int i = 0; i < 4; ++i) t.combina[size_t(i)] = n(7 + i);
            t.lFuente = r.Str(11);
            t.lProd = r.Str(12);
            t.lOfic = r.Str(13);
            t.lProj = r.Str(14);
            t.lMrk = r.Str(15);
            t.lSemana = r.Str(16);
            t.fuente = rtrim(r.Str(17));
            t.oficTour = rtrim(r.Str(18));
            t.producto = rtrim(r.Str(19));
            // Walks the role blocks after the fixed fields. With 2 rows per role, role 0's kind is
            // at 20 and its rows at 21 and 22, and role 1's kind is at 23.
            size_t at = size_t(fixed);
            for (size_t role = 0; role < roles.size(); ++role) {
                t.kind[role] = int(r.Num(at++).toLongLong());
                for (int k = 0; k < rowsPerRole_; ++k)
                    t.rows[role].push_back(readRangeRow(r.Str(at++)));
            }
            tables_.push_back(std::move(t));
            return true;
        });
}

// Fills the lookup maps, each keyed by trimmed code: projects with their base percent and add-back
// flags, stage earning flags, product classifications, source types, buyer association, the eight
// holders of each room and of each marketing company, and converters.
void CommissionEngine::loadCatalogues() {
    const QStringList sums{"SUM_OTROS1", "SUM_OTROS2", "SUM_MAN1",  "SUM_MAN2",
                           "SUM_MAN3",   "SUM_MAN4",   "SUM_MAN5",  "SUM_RCI",
                           "SUM_INTER",  "SUM_CONVER", "SUM_SPIFF", "SUM_EQTY"};
    const QStringList pf = QStringList{"CODIGO", "BASE_COMIS"} + sums;
    SetRead(QStringLiteral("PROJ_TS"), QStringLiteral("PROJ_TS"))
        .scope(unit_)
        .fields(pf)
        .forEach([&](const SetRow& r) {
            Project p;
            p.baseComis = r.Num(1);
            size_t at = 2;
            for (size_t i = 0; i < size_t(sums.size()); ++i) {
                const int v = int(r.Num(at++).toLongLong());
                // The first eleven flags line up with the amounts base() may add back: both
                // others, maintenance 1 to 5, RCI, interchange, conversion and spiff. The twelfth,
                // SUM_EQTY, goes to sumEqty.
                if (i < 11)
                    p.sum[i] = v;
                else
                    p.sumEqty = v;
            }
            projects_.insert(rtrim(r.Str(0)), p);
            return true;
        });
    SetRead(QStringLiteral("ETAP_RCI"), QStringLiteral("ETAP_R1"))
        .scope(unit_)
        .fields({"CODIGO", "COMISION"})
        .forEach([&](const SetRow& r) {
            stages_.insert(rtrim(r.Str(0)), int(r.Num(1).toLongLong()));
            return true;
        });
    SetRead(QStringLiteral("PROD_TS"), QStringLiteral("PROD_TS"))
        .scope(unit_)
        .fields({"CODIGO", "CLASIFICA"})
        .forEach([&](const SetRow& r) {
            clasifica_.insert(rtrim(r.Str(0)), rtrim(r.Str(1)));
            return true;
        });
    SetRead(QStringLiteral("SRC_TS"), QStringLiteral("SRC_TS"))
        .scope(unit_)
        .fields({"CODIGO", "TIPO_UBICA"})
        .forEach([&](const SetRow& r) {
            tipoUbica_.insert(rtrim(r.Str(0)), int(r.Num(1).toLongLong()));
            return true;
        });
    SetRead(QStringLiteral("TS_BUYER"), QStringLiteral("TS_BUYER"))
        .scope(unit_)
        .fields({"CODIGO", "ASOCIADO"})
        .forEach([&](const SetRow& r) {
            buyers_.insert(rtrim(r.Str(0)), int(r.Num(1).toLongLong()));
            return true;
        });
    QStringList holders{"CODIGO"};
    for (int n = 1; n <= 8; ++n) holders << QStringLiteral("OTRO_%1").arg(n);
    // Rooms and marketing companies share the same eight-holder layout, so one loop reads both.
    // The structured binding target is passed into the lambda with an init-capture because C++17
    // lambdas cannot capture structured bindings.
    for (auto [table, target] :
         {std::pair{"TOUR_OFI", &rooms_}, std::pair{"MRK_CPY", &companies_}}) {
        SetRead(QString::fromLatin1(table), QString::fromLatin1(table))
            .scope(unit_)
            .fields(holders)
            .forEach([&, target = target](const SetRow& r) {
                std::array<QString, 8> h;
                for (size_t n = 0; n < 8; ++n) h[n] = rtrim(r.Str(1 + n));
                target->insert(rtrim(r.Str(0)), h);
                return true;
            });
    }
    SetRead(QStringLiteral("CONVERT"), QStringLiteral("CONVERT"))
        .scope(unit_)
        .fields({"CODIGO", "COMISION", "TIP_COMIS", "COSTO", "MON_COSTO"})
        .forEach([&](const SetRow& r) {
            // The initialiser takes COMISION, COSTO, TIP_COMIS and MON_COSTO, that is indexes 1,
            // 3, 2 and 4, not the order of the field list.
            converters_.insert(rtrim(r.Str(0)),
                               {r.Num(1), r.Num(3), int(r.Num(2).toLongLong()), rtrim(r.Str(4))});
            return true;
        });
}

// Found contracts are cached by trimmed code for the engine's life, so later lookups in the same
// run see the values of the first read. A missing contract is not cached and is read again on each
// call.
std::optional<SaleContract> CommissionEngine::contract(const QString& codigo) {
    const QString code = rtrim(codigo);
    if (auto it = contracts_.constFind(code); it != contracts_.constEnd()) return *it;
    const auto rows = SetRead(QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"))
                          .scope(unit_ + PADR(code, 15))
                          .fields(kContractFields)
                          .rows();
    if (rows.empty()) return std::nullopt;
    SaleContract c = contractOf(rows.front());
    contracts_.insert(code, c);
    return c;
}

// Not cached. A blank number returns nothing without reading.
std::optional<SaleAppointment> CommissionEngine::appointment(const QString& numero) {
    if (rtrim(numero).isEmpty()) return std::nullopt;
    const auto rows = SetRead(QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"))
                          .scope(unit_ + PADR(rtrim(numero), 15))
                          .fields(kAppointmentFields)
                          .rows();
    if (rows.empty()) return std::nullopt;
    return appointmentOf(rows.front());
}

// Commissionable base. Mode 0 takes the price minus the five maintenance amounts, both others,
// RCI, interchange, conversion and spiff. Mode 1 also takes off equity. Any other mode adds back
// the amounts the project flags and then takes baseComis percent. Example: price 10000,
// maintenance 500, RCI 200, spiff 300, equity 1000, RCI flagged, baseComis 50 give 9000, then
// 8000, then 8200, then 4100.
Decimal CommissionEngine::base(const SaleContract& c, int mode) const {
    Decimal s = c.precio;
    for (const Decimal& m : c.mante) s -= m;
    s = s - c.otros1 - c.otros2 - c.rci - c.inter - c.conver - c.spiff;
    if (mode == 0) return s;
    s -= c.eqty;
    if (mode == 1) return s;
    const Project p = projects_.value(c.proyecto);
    const std::array<Decimal, 11> parts{c.otros1,   c.otros2,   c.mante[0], c.mante[1],
                                        c.mante[2], c.mante[3], c.mante[4], c.rci,
                                        c.inter,    c.conver,   c.spiff};
    for (size_t i = 0; i < parts.size(); ++i)
        if (p.sum[i] == 1) s += parts[i];
    if (p.sumEqty == 1) s += c.eqty;
    return s * p.baseComis / Decimal(100);
}

// The down payment as a whole percentage of the price, cut rather than rounded: a premium of 1250
// on a price of 10000 gives 12.5, kept as 12. A zero price gives 0 instead of dividing.
int CommissionEngine::downPaymentMetric(const Decimal& prima, const Decimal& precio) {
    if (precio.isZero()) return 0;
    return int((prima * Decimal(100)).divided(precio, 1).truncate(0).toLongLong());
}

// The factor that turns an amount in fuente into destino at fecha. Equal or blank currencies give
// 1 without a lookup. Rates are cached per triple, and T_CAMBIO is opened on first need. A zero
// rate throws CommissionRefusal, which ends a GENERAR_COMISIONES run with no rows and, from
// COMISION_CONTRATO, reaches the caller.
Decimal CommissionEngine::rate(const QString& destino, const QString& fuente, const QDate& fecha) {
    if (destino.isEmpty() || fuente.isEmpty() || destino == fuente) return 1;
    const auto key = std::make_tuple(destino, fuente, fecha);
    if (auto it = rates_.find(key); it != rates_.end()) return it->second;
    if (!tcambio_) tcambio_ = USE(this, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMB2"));
    const Decimal r = CAMBIO_SPEC(unit_, tcambio_, destino, fuente, fecha);
    if (r.isZero())
        throw CommissionRefusal(
            QStringLiteral("No hay tipo de cambio de %1 a %2 para el %3; no se generó ninguna "
                           "comisión")
                .arg(fuente, destino, DTOC(fecha)));
    rates_[key] = r;
    return r;
}

// Appointments whose sale date falls in d1 to d2, read through the ENC_CITA25 index scoped by unit
// plus date. An invalid or reversed range reads nothing.
std::vector<SaleAppointment> CommissionEngine::sales(const QDate& d1, const QDate& d2) const {
    std::vector<SaleAppointment> out;
    if (!d1.isValid() || !d2.isValid() || d1 > d2) return out;
    SetRead(QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA25"))
        .scope(unit_ + DTOS(d1), unit_ + DTOS(d2))
        .fields(kAppointmentFields)
        .forEach([&](const SetRow& r) {
            out.push_back(appointmentOf(r));
            return true;
        });
    return out;
}

// Contracts still to be paid, taken from under the unit + "0" prefix of ENC_RCI45. A contract
// qualifies when it is not cancelled, its stage's earning flag is 1, it has an appointment in one
// of the filter's rooms with a valid sale date inside the optional date filter, and it has no
// DET_RCI7 rows yet. An empty room set yields nothing.
std::vector<PayableSale> CommissionEngine::payableContracts(const SaleFilter& filter) {
    std::vector<SaleContract> walk;
    SetRead(QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI45"))
        .scope(unit_ + u'0')
        .fields(kContractFields)
        .forEach([&](const SetRow& r) {
            walk.push_back(contractOf(r));
            return true;
        });
    std::vector<PayableSale> out;
    // The walk is finished before filtering, since each check below issues reads of its own.
    for (SaleContract& c : walk) {
        if (c.anulado != 0 || stageEarns(c.etapa) != 1) continue;
        auto a = appointment(c.cita);
        if (!a || !filter.salas.contains(a->sala) || !a->venta.isValid()) continue;
        if (filter.filtrar && !within(a->venta, filter.desde, filter.hasta)) continue;
        if (hasRows(c.codigo)) continue;
        out.push_back({std::move(c), std::move(*a)});
    }
    return out;
}

// Splits the closer amounts when a second closer is present. If closer 1 is also liner 1, both
// amounts are halved and closer 2 gets their sum: liner 100 and closer 60 become 50, 30 and 80.
// Otherwise, with closer 1 present, its amount is halved and copied, so 60 becomes 30 and 30.
// Without closer 1, closer 2 gets 0.
void CommissionEngine::shareClosers(const SaleAppointment& a, std::array<Decimal, kRoles>& m) {
    if (!a.has(kCloser2)) return;
    const Decimal half = Decimal::parseOrZero(kHalf);
    if (a.has(kCloser1) && a.has(kLiner1) && a.staff[kCloser1] == a.staff[kLiner1]) {
        m[kLiner1] *= half;
        m[kCloser1] *= half;
        m[kCloser2] = m[kCloser1] + m[kLiner1];
    } else if (a.has(kCloser1)) {
        m[kCloser1] *= half;
        m[kCloser2] = m[kCloser1];
    } else {
        m[kCloser2] = 0;
    }
}

// Rebuilds totals_ from scratch for the sales of d1 to d2. A sale counts when its contract's stage
// earns, or when its contract is the activating one and not cancelled, so the contract passed by
// COMISION_CONTRATO counts whatever its stage.
void CommissionEngine::monthlyTotals(const QDate& d1, const QDate& d2, const QString& activating) {
    totals_.clear();
    for (const SaleAppointment& a : sales(d1, d2)) {
        if (a.contrato.isEmpty()) continue;
        const auto c = contract(a.contrato);
        if (!c) continue;
        const bool counts =
            stageEarns(c->etapa) == 1 || (c->codigo == rtrim(activating) && c->anulado == 0);
        if (!counts) continue;
        // Uses the configured mode's base, converted at the sale date from the contract currency
        // into MON_COMI; a missing rate stops the run.
        const Decimal v = base(*c, mode_) * rate(monComi_, c->moneda, a.venta);
        const QString cls = classification(a.producto);
        // Every staff slot is added, blank ones included, so sales without a person build up a
        // total under a blank code. Each sale also adds to its room and to its marketing company.
        for (size_t i = 0; i < kStaffTags.size(); ++i)
            totals_[totalKey(cls, kStaffTags[i], a.staff[i])] += v;
        totals_[totalKey(cls, QStringLiteral("SALA"), a.sala)] += v;
        totals_[totalKey(cls, QStringLiteral("MRK "), a.marca)] += v;
    }
}

// A total that was never built reads as a default-constructed Decimal.
Decimal CommissionEngine::total(const QString& clasifica, const QString& tag,
                                const QString& code) const {
    return totals_.value(totalKey(clasifica, tag, code));
}

// 1 means the stage earns. A stage not in ETAP_RCI gives -1, so it never counts as earning.
int CommissionEngine::stageEarns(const QString& etapa) const {
    return stages_.value(rtrim(etapa), -1);
}

Decimal CommissionEngine::projectBaseComis(const QString& proyecto) const {
    return projects_.value(proyecto).baseComis;
}

// n runs from 1 to 8; an unknown room gives the holders of a default array.
QString CommissionEngine::roomHolder(const QString& sala, int n) const {
    return rooms_.value(sala)[size_t(n - 1)];
}

// True when the metric lies inside the column's bounds, ends included: R_ bounds when tipoEval is
// 0, SR_ bounds otherwise.
bool CommissionEngine::holds(int column, int metric, int tipoEval) const {
    const Decimal m(metric);
    const size_t j = size_t(column);
    return tipoEval == 0 ? (rI_[j] <= m && m <= rF_[j]) : (sI_[j] <= m && m <= sF_[j]);
}

// The amount for one role comes from the first whole range row with both bounds non-zero whose
// monthly total lies in rango1 to rango2, valued at the first column that holds the metric. Kind 0
// pays that value as is; any other kind pays it as a percentage of s, so value 2 on s 4100 gives
// 82. Rows with a zero bound never pay here, unlike in fortnightRole. With no match the amount is
// 0.
Decimal CommissionEngine::evaluate(const CommissionTable& t, int role, int metric,
                                   const Decimal& monthly, const Decimal& s) const {
    for (const RangeRow& row : t.rows[size_t(role)]) {
        if (!row.whole()) continue;
        for (int j = 0; j < kBracketColumns; ++j) {
            if (!holds(j, metric, t.tipoEval)) continue;
            if (row.rango1.isZero() || row.rango2.isZero()) continue;
            if (row.rango1 <= monthly && monthly <= row.rango2) {
                const Decimal& v = row.valor[size_t(j)];
                return t.kind[size_t(role)] == 0 ? v : v * s / Decimal(100);
            }
        }
    }
    return 0;
}

// The number of DET_RCIA rows of the contract, which is the metric when a table's tipoEval is not
// 0.
int CommissionEngine::additionalWeeks(const QString& contrato) const {
    return int(SetRead(QStringLiteral("DET_RCIA"), QStringLiteral("DET_RCIA"))
                   .scope(unit_ + PADR(contrato, 15))
                   .total()
                   .count);
}

// Converter money of a contract. Each DET_LEA4 line without a cancellation date adds its
// converter's fixed COMISION when TIP_COMIS is 0, or otherwise COMISION percent of COSTO. Each
// amount is turned from MON_COSTO into the contract currency at the contract date, and a blank
// MON_COSTO counts as already in it. Example: 5 percent of a cost of 2000 gives 100.
Decimal CommissionEngine::converterCommission(const SaleContract& c) {
    Decimal sum;
    std::vector<QString> lines;
    SetRead(QStringLiteral("DET_LEA4"), QStringLiteral("DET_LEA25"))
        .scope(unit_ + PADR(c.codigo, 15))
        .fields({"COD_CONVER", "F_ANULA"})
        .forEach([&](const SetRow& r) {
            if (!r.Date(1).isValid()) lines.push_back(rtrim(r.Str(0)));
            return true;
        });
    for (const QString& code : lines) {
        const Converter cv = converters_.value(code);
        const Decimal amount =
            cv.tipComis == 0 ? cv.comision : cv.comision / Decimal(100) * cv.costo;
        sum += amount * (cv.monCosto.isEmpty() ? Decimal(1) : rate(c.moneda, cv.monCosto, c.fecha));
    }
    return sum;
}

// Returns the first table, in load order, that meets every test. All its code lists must allow the
// sale, where an empty list allows every code. Its staff combination must equal the roles present
// unless NO_COMBINA is 1, and its kind must match. With checkBuyer, its ASOCIADO must equal the
// buyer's, which is 0 for an unknown buyer. Null when none matches.
const CommissionTable* CommissionEngine::pick(const SaleContract& c, const SaleAppointment& a,
                                              int kind, bool checkBuyer) const {
    // Source lists hold the source type number as text, not the source code.
    const QString source = QString::number(sourceType(a.fuente));
    const std::array<int, 4> present{a.has(kLiner1), a.has(kLiner2), a.has(kCloser1),
                                     a.has(kCloser2)};
    const int asociado = buyers_.value(c.comprador, 0);
    for (const CommissionTable& t : tables_) {
        if (!codeListAllows(t.lFuente, source) || !codeListAllows(t.lProd, a.producto) ||
            !codeListAllows(t.lOfic, a.sala) || !codeListAllows(t.lProj, c.proyecto) ||
            !codeListAllows(t.lMrk, a.marca) || !codeListAllows(t.lSemana, c.tipSemana))
            continue;
        // With NO_COMBINA 1 a table applies whatever staff is present. Otherwise the four ES_
        // flags must equal the presence exactly, for example {1,0,1,0} for one liner and one
        // closer.
        if (t.noCombina != 1 && t.combina != present) continue;
        if (t.tipoCalc != kind) continue;
        if (checkBuyer && t.asociado != asociado) continue;
        return &t;
    }
    return nullptr;
}

// Adds one row for the sale when a table applies. It returns false and adds nothing when the base
// is zero or no table matches. Kind 1 is paid on expenses, kinds 0 and 2 on the mode's base. It
// reads totals_, so monthlyTotals must already cover the sale's period.
bool CommissionEngine::compute(const SaleContract& c, const SaleAppointment& a, int kind,
                               std::vector<RunRow>& out, const QDate& runDate, bool checkBuyer) {
    const Decimal s = kind == 1 ? c.gastos : base(c, mode_);
    if (s.isZero()) return false;
    const CommissionTable* t = pick(c, a, kind, checkBuyer);
    if (!t) return false;
    // tipoEval 0 measures the down payment percentage, and any other value counts additional
    // weeks; holds() picks the matching bracket bounds.
    const int metric =
        t->tipoEval == 0 ? downPaymentMetric(c.prima, c.precio) : additionalWeeks(c.codigo);
    const QString cls = classification(a.producto);

    RunRow row;
    row.tabla = t->codigo;
    row.tipoCalc = kind;
    row.contrato = c.codigo;
    row.fecha = runDate;
    row.base = s;
    for (size_t i = 0; i < kOther1; ++i) row.persona[i] = a.staff[i];
    // Computed once, and only when a closer is present, since only closers receive it.
    const Decimal conv = (a.has(kCloser1) || a.has(kCloser2)) ? converterCommission(c) : Decimal(0);

    auto eval = [&](int role) {
        if (!a.has(role)) return Decimal(0);
        // Each staff role is ranged on its own person's monthly total under that role's tag.
        return evaluate(*t, role, metric,
                        total(cls, kStaffTags[size_t(role)], a.staff[size_t(role)]), s);
    };
    auto& m = row.monto;
    // The eight other holders come from the room when TIP_TOTAL is 0 and from the marketing
    // company otherwise, and their ranges are evaluated on that place's total.
    const auto holders = t->tipTotal == 0 ? rooms_.value(a.sala) : companies_.value(a.marca);
    for (int n = 1; n <= 8; ++n) row.persona[size_t(kOther1 + n - 1)] = holders[size_t(n - 1)];
    // A negative base pays no role from the table; the row is still written, carrying converter
    // money and zeros.
    if (s.sign() > 0) {
        m[kLiner1] = eval(kLiner1);
        m[kLiner2] = eval(kLiner2);
        m[kCloser1] = eval(kCloser1);
        // SHAR_CLOS2 equal to 1 splits the closers instead of evaluating closer 2 from its own
        // ranges.
        if (t->sharClos2 == 1)
            shareClosers(a, m);
        else
            m[kCloser2] = eval(kCloser2);
        m[kOpc] = eval(kOpc);
        m[kSupervisor] = eval(kSupervisor);
        m[kHost] = eval(kHost);
        const QString placeTag = t->tipTotal == 0 ? QStringLiteral("SALA") : QStringLiteral("MRK ");
        const Decimal placeTotal = total(cls, placeTag, t->tipTotal == 0 ? a.sala : a.marca);
        for (int n = 1; n <= 8; ++n) {
            const size_t r = size_t(kOther1 + n - 1);
            // Empty holder slots are left at zero.
            if (row.persona[r].isEmpty()) continue;
            m[r] = evaluate(*t, int(r), metric, placeTotal, s);
        }
    }
    // Converter money goes to the closers of the sale only.
    if (a.has(kCloser1)) m[kCloser1] += conv;
    // Each closer present receives the whole converter sum, not a share of it.
    if (a.has(kCloser2)) m[kCloser2] += conv;
    out.push_back(std::move(row));
    return true;
}

// True when the contract has any DET_RCI7 row, of any kind.
bool CommissionEngine::hasRows(const QString& contrato) const {
    return SetRead(QStringLiteral("DET_RCI7"), QStringLiteral("DET_RCI7"))
               .scope(unit_ + PADR(rtrim(contrato), 15))
               .total()
               .count > 0;
}

// The kinds (TIPO_CALC values) already written for the contract, which save uses to skip those
// kinds.
QSet<int> CommissionEngine::rowKinds(const QString& contrato) const {
    QSet<int> kinds;
    SetRead(QStringLiteral("DET_RCI7"), QStringLiteral("DET_RCI7"))
        .scope(unit_ + PADR(rtrim(contrato), 15))
        .fields({"TIPO_CALC"})
        .forEach([&](const SetRow& r) {
            kinds.insert(int(r.Num(0).toLongLong()));
            return true;
        });
    return kinds;
}

// Writes rows to DET_RCI7 and returns those actually written. Consecutive rows of one contract
// form a group, and a kind-2 row is always a group of its own. With recheck the contract is sought
// and locked, and its group is skipped unless COMISION is still zero and no row exists yet. With
// perKind only kinds not yet present are written. Every row is stamped with fecha, not with its
// own date.
std::vector<RunRow> CommissionEngine::save(const std::vector<RunRow>& rows, const QDate& fecha,
                                           const QString& periodo, bool recheck, bool perKind) {
    std::vector<RunRow> written;
    TableRef det(this, QStringLiteral("DET_RCI7"), QStringLiteral("DET_RCI7"));
    TableRef enc(this, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    const auto& roles = commissionRoles();
    size_t i = 0;
    while (i < rows.size()) {
        // A contract's generated rows are written together; a spiff row alone.
        const bool spiff = rows[i].tipoCalc == 2;
        // Example: rows A kind 0, A kind 1, A kind 2 and B kind 0 form the groups {A 0, A 1}, {A
        // 2} and {B 0}.
        size_t end = i + 1;
        while (!spiff && end < rows.size() && rows[end].contrato == rows[i].contrato &&
               rows[end].tipoCalc != 2)
            ++end;
        bool locked = false;
        bool allowed = true;
        QSet<int> kinds;
        if (!spiff && recheck) {
            // A contract that cannot be found or locked aborts the whole save with
            // CommissionRefusal, and the run catching it reports no rows.
            if (!enc->Seek(unit_ + PADR(rows[i].contrato, 15)) || !LOCK_FOR_MODIFY(enc.get()))
                throw CommissionRefusal(QStringLiteral("No se pudo bloquear el contrato ") +
                                        rows[i].contrato);
            locked = true;
            allowed = enc->Num(QStringLiteral("COMISION")).isZero() && !hasRows(rows[i].contrato);
        }
        if (!spiff && perKind) kinds = rowKinds(rows[i].contrato);
        for (size_t k = i; k < end && allowed; ++k) {
            const RunRow& r = rows[k];
            // With perKind off, kinds is empty and nothing is skipped.
            if (kinds.contains(r.tipoCalc)) continue;
            if (!ADD_NEW_REC(det.get()))
                throw CommissionRefusal(QStringLiteral("No se pudo agregar la comisión"));
            det->FieldPut(QStringLiteral("NEGOCIO"), unit_);
            det->FieldPut(QStringLiteral("CONTRATO"), r.contrato);
            det->FieldPut(QStringLiteral("TIPO_CALC"), r.tipoCalc);
            det->FieldPut(QStringLiteral("FECHA"), fecha);
            det->FieldPut(QStringLiteral("TABLA"), r.tabla);
            // Each role gets its amount, a zero kind field and its adjustment. The period text is
            // written only where the adjustment is non-zero.
            for (size_t role = 0; role < roles.size(); ++role) {
                det->FieldPut(roles[role].value, r.monto[role]);
                det->FieldPut(roles[role].kind, 0);
                det->FieldPut(roles[role].ajuste(), r.ajuste[role]);
                if (!r.ajuste[role].isZero()) det->FieldPut(roles[role].texto(), periodo);
            }
            for (int n = 1; n <= 8; ++n)
                det->FieldPut(QStringLiteral("COD_OTRO%1").arg(n),
                              r.persona[size_t(kOther1 + n - 1)]);
            UNLOCK_NEW_REC(det.get());
            written.push_back(r);
        }
        if (locked) UNLOCK_FOR_MODIFY(enc.get());
        i = end;
    }
    return written;
}

// Carries corrections of earlier paid rows into this run. For each sale in the range and rooms
// with a live contract, DET_RCI7 records that are applied but not yet adjusted are recomputed with
// the current totals. Each role's difference is added to the run row of the same kind that pays
// the same person.
void CommissionEngine::adjust(const QDate& d1, const QDate& d2, const QSet<QString>& salas,
                              std::vector<RunRow>& run) {
    const auto& roles = commissionRoles();
    TableRef det(this, QStringLiteral("DET_RCI7"), QStringLiteral("DET_RCI7"));
    for (const SaleAppointment& a : sales(d1, d2)) {
        if (a.contrato.isEmpty() || !salas.contains(a.sala)) continue;
        const auto c = contract(a.contrato);
        if (!c || c->anulado != 0) continue;
        const QString key = unit_ + PADR(c->codigo, 15);
        std::vector<long long> recnos;
        // Record numbers are gathered first and then revisited with GoTo, so the key scan ends
        // before compute and the writes below run.
        for (det->Seek(key); !det->Eof() && det->CurrentKey().startsWith(key); det->Skip())
            if (det->Num(QStringLiteral("AJUSTADO")) != Decimal(1) &&
                det->Num(QStringLiteral("APLICADO")) == Decimal(1))
                recnos.push_back(det->RecNo());
        for (long long recno : recnos) {
            det->GoTo(recno);
            const int kind = int(det->Num(QStringLiteral("TIPO_CALC")).toLongLong());
            std::array<Decimal, kRoles> old{};
            for (size_t role = 0; role < roles.size(); ++role)
                old[role] = det->Num(roles[role].aplicado());
            std::vector<RunRow> fresh;
            // Uses the current totals_, so adjust must run before anything rebuilds them;
            // GENERAR_COMISIONES calls it before the spiff totals.
            compute(*c, a, kind, fresh);
            const RunRow* now = fresh.empty() ? nullptr : &fresh.front();
            // Every difference must find its run row, or none is carried.
            std::vector<std::pair<size_t, RunRow*>> targets;
            // Example: closer ANA was applied 100 and now earns 120, so +20 goes to this run's row
            // of the same kind where ANA is closer. If the sale no longer yields a row, each old
            // amount becomes a negative difference with no person. It finds no target, and the
            // record is left unadjusted.
            bool complete = true;
            for (size_t role = 0; role < roles.size() && complete; ++role) {
                const Decimal diff = (now ? now->monto[role] : Decimal(0)) - old[role];
                if (diff.isZero()) continue;
                const QString person = now ? now->persona[role] : QString();
                RunRow* target = nullptr;
                for (RunRow& r : run)
                    if (r.tipoCalc == kind && !person.isEmpty() && r.persona[role] == person) {
                        target = &r;
                        break;
                    }
                if (!target) complete = false;
                targets.push_back({role, target});
            }
            if (!complete) continue;
            for (auto [role, target] : targets)
                target->ajuste[role] += (now ? now->monto[role] : Decimal(0)) - old[role];
            // The record is marked only after all its differences are carried, so a skipped record
            // stays unmarked and is picked up by a later run.
            if (!LOCK_FOR_MODIFY(det.get()))
                throw CommissionRefusal(
                    QStringLiteral("No se pudo bloquear la comisión del contrato ") + c->codigo);
            det->FieldPut(QStringLiteral("AJUSTADO"), 1);
            UNLOCK_FOR_MODIFY(det.get());
        }
    }
}

// Returns the message for the first missing or inconsistent date of a run, or an empty string when
// all three dates are usable.
QString checkRunOptions(const RunOptions& o) {
    if (!o.fechaPago.isValid()) return QStringLiteral("Faltar definir la fecha de aplicación");
    if (!o.ventaDesde.isValid())
        return QStringLiteral("Faltar definir la fecha inicial del rango de venta");
    if (!o.ventaHasta.isValid())
        return QStringLiteral("Faltar definir la fecha final del rango de venta");
    if (o.ventaDesde > o.ventaHasta) return QStringLiteral("El rango de venta esta mal definido");
    return {};
}

// Mode-2 run for one unit. The dates are checked first; then, inside one transaction with F_SHARE
// locked, kinds 0 and 1 are computed for each payable contract. Optional adjustments and optional
// spiffs follow, and everything is saved with recheck. Any refusal or data error empties the rows
// and returns its message.
RunResult GENERAR_COMISIONES(const QString& negocio, const RunOptions& o) {
    RunResult result;
    result.error = checkRunOptions(o);
    if (!result.error.isEmpty()) return result;
    const QString unit = PADR(negocio, 15);
    // The rooms become a set for lookups; an empty room list pays nothing.
    const QSet<QString> salas(o.salas.begin(), o.salas.end());
    try {
        Transaction tx(0, 2, true);
        // One run of a unit at a time: the run holds the unit's parameter record.
        TableRef share(nullptr, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
        if (!share->Seek(unit)) {
            result.error = QStringLiteral(
                "Esta opción no se puede utilizar con la configuración actual de comisiones");
            return result;
        }
        if (!share->RLock()) {
            result.error =
                QStringLiteral("Otra estación está generando las comisiones de esta unidad");
            return result;
        }
        CommissionEngine e(negocio);
        if (e.mode() != 2) {
            result.error = QStringLiteral(
                "Esta opción no se puede utilizar con la configuración actual de comisiones");
            return result;
        }
        std::vector<RunRow> run;
        // The totals over the sales range feed both compute and adjust; the spiff block replaces
        // them afterwards, so it must come after adjust.
        e.monthlyTotals(o.ventaDesde, o.ventaHasta);
        for (const PayableSale& p :
             e.payableContracts({salas, o.filtrar, o.filtroDesde, o.filtroHasta})) {
            e.compute(p.contract, p.appointment, 0, run, o.fechaPago);
            e.compute(p.contract, p.appointment, 1, run, o.fechaPago);
        }
        if (o.ajustar) e.adjust(o.ventaDesde, o.ventaHasta, salas, run);
        // Spiffs (kind 2) are computed for every live contract sold in the spiff range and rooms,
        // with no stage or existing-row check, after the totals are rebuilt over that range.
        if (o.spiff) {
            e.monthlyTotals(o.spiffDesde, o.spiffHasta);
            for (const SaleAppointment& a : e.sales(o.spiffDesde, o.spiffHasta)) {
                if (a.contrato.isEmpty() || !salas.contains(a.sala)) continue;
                const auto c = e.contract(a.contrato);
                if (!c || c->anulado != 0) continue;
                e.compute(*c, a, 2, run, o.fechaPago);
            }
        }
        result.rows =
            e.save(run, o.fechaPago, adjustmentText(DTOC(o.ventaDesde), DTOC(o.ventaHasta)), true);
        tx.commit();
        share->Unlock();
    } catch (const CommissionRefusal& r) {
        result.error = r.message();
        result.rows.clear();
    } catch (const DataError& e) {
        // A value a field cannot hold, a wait given up: the run is rolled back whole.
        result.error = e.message();
        result.rows.clear();
    }
    return result;
}

// Commission of one contract on its own. The totals cover only its sale date, with the contract
// counted whatever its stage, and then kinds 0 and 1 are saved in one transaction. Returns nothing
// when the contract, its appointment or a valid sale date is missing. Refusals and data errors are
// not caught here.
std::vector<RunRow> COMISION_CONTRATO(const QString& negocio, const QString& contrato,
                                      const QDate& fecha) {
    CommissionEngine e(negocio);
    const auto c = e.contract(contrato);
    if (!c) return {};
    const auto a = e.appointment(c->cita);
    if (!a || !a->venta.isValid()) return {};
    e.monthlyTotals(a->venta, a->venta, c->codigo);
    std::vector<RunRow> run;
    e.compute(*c, *a, 0, run, fecha);
    e.compute(*c, *a, 1, run, fecha);
    Transaction tx(0, 2, true);
    // The caller holds the contract: no second lock, only the kinds it lacks.
    auto written = e.save(run, fecha, QString(), false, true);
    tx.commit();
    return written;
}

namespace {

// Mode 1: the base without the equity, the other amounts or the project's flags.
Decimal fortnightBase(const SaleContract& c) {
    // Example: price 10000, maintenance 500, RCI 200, spiff 300 and equity 1000 give 8000;
    // M_OTROS1 and M_OTROS2 are not subtracted.
    Decimal b = c.precio;
    for (const Decimal& m : c.mante) b -= m;
    return b - c.rci - c.inter - c.conver - c.spiff - c.eqty;
}

// Row 1 pays the value of the column that holds the metric unless both its
// monthly bounds are set and the total lies outside them; then row 2 the same way.
Decimal fortnightRole(const CommissionEngine& e, const std::vector<RangeRow>& rows, int kind,
                      int metric, const Decimal& monthly, const Decimal& base) {
    // Only the first two rows are looked at. Example: a row 1 bounded 1 to 50000 with a monthly
    // total of 60000 is passed over and row 2 decides, while an unbounded row 1 always pays. If no
    // column holds the metric, v stays a default Decimal.
    for (size_t k = 0; k < rows.size() && k < 2; ++k) {
        const RangeRow& row = rows[k];
        Decimal v;
        for (int j = 0; j < kBracketColumns; ++j)
            if (e.bracketHolds(j, metric)) {
                v = row.valor[size_t(j)];
                break;
            }
        const bool bounded = !row.rango1.isZero() && !row.rango2.isZero();
        if (bounded && (monthly < row.rango1 || monthly > row.rango2)) continue;
        return kind == 0 ? v : v * base / Decimal(100);
    }
    return 0;
}

// State of a mode-1 run: the engine for catalogues and tables, the options, and the run's own
// totals, which load must build before any compute.
struct Fortnight {
    CommissionEngine& e;
    const FortnightOptions& o;
    QHash<QString, Decimal> totals;  // classification + tag + person, as in mode 2

    // Monthly totals of mode 1: no conversion, the sales of contracts not
    // cancelled in an earning stage.
    void load(const std::vector<SaleAppointment>& sales) {
        for (const SaleAppointment& a : sales) {
            if (a.contrato.isEmpty()) continue;
            const auto c = e.contract(a.contrato);
            if (!c || c->anulado != 0 || e.stageEarns(c->etapa) != 1) continue;
            // Unlike base(), this adds T_COSTOS and keeps both others and RCI. Equity comes off
            // only with EQTY_QUITA 1 and a TIPO_CREA that is not 0. Example: price 10000, costs
            // 500, maintenance 500, spiff 300 and base percent 50 give 9700 × 50 / 100 = 4850.
            Decimal v = c->precio + c->costos - c->inter - c->spiff - c->conver;
            for (const Decimal& m : c->mante) v -= m;
            if (e.eqtyQuita() == 1 && c->tipoCrea != 0) v -= c->eqty;
            v = v * e.projectBaseComis(c->proyecto) / Decimal(100);
            const QString cls = PADR(e.classification(a.producto), 4);
            // No MRK totals are kept in mode 1, since compute here ranges holders on the room
            // total only.
            for (size_t i = 0; i < kStaffTags.size(); ++i)
                totals[cls + kStaffTags[i] + PADR(a.staff[i], 20)] += v;
            totals[cls + QStringLiteral("SALA") + PADR(a.sala, 20)] += v;
        }
    }

    // The amounts of one sale from `tables` added up; false when none applies.
    bool compute(const SaleContract& c, const SaleAppointment& a,
                 const std::vector<const CommissionTable*>& tables, RunRow& row) {
        // Example metric: a premium of 2000 on a fortnight base of 8000 gives 25. A zero base
        // gives metric 0 rather than dividing.
        if (tables.empty()) return false;
        const Decimal b = fortnightBase(c);
        const int metric =
            b.isZero() ? 0 : int((c.prima * Decimal(100)).divided(b, 1).truncate(0).toLongLong());
        // Range percentages apply to this scaled base, not to the base the metric is measured on.
        const Decimal base = b * e.projectBaseComis(c.proyecto) / Decimal(100);
        const QString cls = PADR(e.classification(a.producto), 4);
        row.tabla = tables.front()->codigo;
        row.contrato = c.codigo;
        row.base = base;
        for (size_t i = 0; i < kOther1; ++i) row.persona[i] = a.staff[i];
        // The host gets no fortnight amount: the slot is cleared and never evaluated below.
        row.persona[kHost].clear();
        for (int n = 1; n <= 8; ++n) row.persona[size_t(kOther1 + n - 1)] = e.roomHolder(a.sala, n);
        const Decimal roomTotal = totals.value(cls + QStringLiteral("SALA") + PADR(a.sala, 20));
        // The amounts of every table passed are added together, while the row names only the first
        // table.
        for (const CommissionTable* t : tables) {
            std::array<Decimal, kRoles> m{};
            auto eval = [&](int role) {
                if (!a.has(role)) return Decimal(0);
                const Decimal monthly =
                    totals.value(cls + kStaffTags[size_t(role)] + PADR(a.staff[size_t(role)], 20));
                return fortnightRole(e, t->rows[size_t(role)], t->kind[size_t(role)], metric,
                                     monthly, base);
            };
            for (int role :
                 {int(kLiner1), int(kLiner2), int(kCloser1), int(kOpc), int(kSupervisor)})
                m[size_t(role)] = eval(role);
            // Here any non-zero SHAR_CLOS2 shares the closers, whereas compute in mode 2 shares
            // only on 1.
            if (t->sharClos2 == 0)
                m[kCloser2] = eval(kCloser2);
            else
                CommissionEngine::shareClosers(a, m);
            for (int n = 1; n <= 8; ++n) {
                const size_t r = size_t(kOther1 + n - 1);
                if (!row.persona[r].isEmpty())
                    m[r] = fortnightRole(e, t->rows[r], t->kind[r], metric, roomTotal, base);
            }
            for (size_t r = 0; r < kRoles; ++r) row.monto[r] += m[r];
        }
        return true;
    }

    // The tables of the sale's source type, room and product whose combination
    // matches the staff present (the first only, unless `all`).
    std::vector<const CommissionTable*> tablesFor(const SaleAppointment& a, bool all) const {
        // Matching is exact on FUENTE (the source type as text), OFIC_TOUR and PRODUCTO. The code
        // lists, the kind and the buyer checks that pick applies are not used here.
        const QString source = QString::number(e.sourceType(a.fuente));
        const std::array<int, 4> present{a.has(kLiner1), a.has(kLiner2), a.has(kCloser1),
                                         a.has(kCloser2)};
        std::vector<const CommissionTable*> found;
        for (const CommissionTable& t : e.tables()) {
            if (t.fuente != source || t.oficTour != a.sala || t.producto != a.producto ||
                t.combina != present)
                continue;
            found.push_back(&t);
            if (!all) break;
        }
        return found;
    }
};

}  // namespace

// Mode-1 run for one unit. It validates its dates through checkRunOptions, locks F_SHARE inside
// one transaction and builds totals over the sales range. Each payable contract is then computed
// from its first matching table, and in the second fortnight paid amounts are also compared with a
// fresh computation. A missing F_SHARE record and one already locked give the same message.
RunResult GENERAR_QUINCENA(const QString& negocio, const FortnightOptions& o) {
    RunResult result;
    RunOptions check;
    check.fechaPago = o.fechaAplicacion;
    check.ventaDesde = o.ventaDesde;
    check.ventaHasta = o.ventaHasta;
    result.error = checkRunOptions(check);
    if (!result.error.isEmpty()) return result;
    const QString unit = PADR(negocio, 15);
    const QSet<QString> salas(o.salas.begin(), o.salas.end());
    try {
        Transaction tx(0, 2, true);
        TableRef share(nullptr, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
        if (!share->Seek(unit) || !share->RLock()) {
            result.error =
                QStringLiteral("Otra estación está generando las comisiones de esta unidad");
            return result;
        }
        CommissionEngine e(negocio);
        if (e.mode() != 1) {
            result.error = QStringLiteral(
                "Esta opción no se puede utilizar con la configuración actual de comisiones");
            return result;
        }
        Fortnight f{e, o, {}};
        const std::vector<SaleAppointment> sales = e.sales(o.ventaDesde, o.ventaHasta);
        f.load(sales);
        std::vector<RunRow> run;
        for (const PayableSale& p :
             e.payableContracts({salas, o.filtrar, o.filtroDesde, o.filtroHasta})) {
            RunRow row;
            row.fecha = o.fechaAplicacion;
            // A payable sale without a matching table adds no row.
            if (f.compute(p.contract, p.appointment, f.tablesFor(p.appointment, false), row))
                run.push_back(std::move(row));
        }
        // Second fortnight: each live contract sold in range that has DET_RCI7 rows is recomputed
        // with all its matching tables. Each role's difference from the applied amount of the
        // first row read goes to the first run row that pays the same person in that role, of any
        // kind. With no such row the difference is dropped.
        if (o.quincena == 2) {
            const auto& roles = commissionRoles();
            for (const SaleAppointment& a : sales) {
                if (a.contrato.isEmpty() || !salas.contains(a.sala)) continue;
                const auto c = e.contract(a.contrato);
                if (!c || c->anulado != 0) continue;
                const auto first = SetRead(QStringLiteral("DET_RCI7"), QStringLiteral("DET_RCI7"))
                                       .scope(unit + PADR(c->codigo, 15))
                                       .fields([&] {
                                           QStringList n;
                                           for (const RoleFields& r : roles) n << r.aplicado();
                                           return n;
                                       }())
                                       .rows();
                // A sale never paid before has nothing to compare.
                if (first.empty()) continue;
                RunRow now;
                f.compute(*c, a, f.tablesFor(a, true), now);
                for (size_t role = 0; role < roles.size(); ++role) {
                    // Num(role) lines up because the fields were requested in commissionRoles
                    // order.
                    const Decimal diff = now.monto[role] - first.front().Num(role);
                    if (diff.isZero() || now.persona[role].isEmpty()) continue;
                    for (RunRow& r : run)
                        if (r.persona[role] == now.persona[role]) {
                            r.ajuste[role] += diff;
                            break;
                        }
                }
            }
        }
        result.rows =
            e.save(run, o.fechaAplicacion, adjustmentText(o.desdeTexto, o.hastaTexto), true);
        tx.commit();
        share->Unlock();
    } catch (const CommissionRefusal& r) {
        result.error = r.message();
        result.rows.clear();
    } catch (const DataError& err) {
        result.error = err.message();
        result.rows.clear();
    }
    return result;
}

}  // namespace kovario
