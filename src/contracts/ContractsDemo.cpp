/*
 * Seeds a business unit with a demo contract book, keyed everywhere by the unit padded to 15.
 * fillContractsDemo first checks ENC_RCI for any row of the unit and stops if one exists.
 * Otherwise it writes the numbering series, the F_SHARE parameter record and the catalogue rows,
 * each through a seek-then-append helper that skips codes already present. It then reads up to
 * `count` leads of the unit and creates one contract per lead through createContract. Each new
 * contract is found again on ENC_RCI, locked, and given its dates, prices, financing and stage.
 * The codes written here are the ones the parameters point at: series CPTS/CSEM, stage 0010 as
 * ET_NOPREPA, and the FULL/PEND/PTFU purchase kinds.
 */
#include "ContractsDemo.h"

#include "ContractRecord.h"
#include "Decimal.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <tuple>
#include <utility>
#include <vector>

namespace kovario {

namespace {

using Fields = std::vector<std::pair<const char*, Value>>;

// Appends a row keyed by business unit + CODIGO unless the unit has it.
void addOnce(const QString& unit, const char* table, const char* tag, const QString& code,
             int width, const Fields& fields) {
    // The seek key is the already padded unit followed by the code padded to `width`, matching a
    // tag built on NEGOCIO+CODIGO. A table that fails to open, a code already there or a failed
    // append each return before any field is written.
    TableRef t(nullptr, QString::fromLatin1(table), QString::fromLatin1(tag));
    if (!t || t->Seek(unit + PADR(code, width))) return;
    if (!ADD_NEW_REC(t.get())) return;
    t->FieldPut(QStringLiteral("NEGOCIO"), unit);
    t->FieldPut(QStringLiteral("CODIGO"), code);
    for (const auto& [f, v] : fields) t->FieldPut(QString::fromLatin1(f), v);
    // Pairs with the ADD_NEW_REC above; every early return happens before the append, so only an
    // appended record reaches this release.
    UNLOCK_NEW_REC(t.get());
}

// Rows of a simple catalogue: each code is padded to 4 and sought under a tag named like the
// table. Its text goes to DESCRIP, or to the field given as `descField` (COBRA_TS passes NOMBRE).
void plain(const QString& unit, const char* table,
           std::initializer_list<std::pair<const char*, const char*>> rows,
           const char* descField = "DESCRIP") {
    for (const auto& [code, text] : rows)
        addOnce(unit, table, table, QString::fromLatin1(code), 4,
                {{descField, QString::fromUtf8(text)}});
}

// A numbering series that contract numbers are drawn from. The key is the unit, a blank 10-wide
// segment and the code padded to 15, and an existing series is left as it is.
void series(const QString& unit, const char* code, const char* prefix, const char* text) {
    TableRef t(nullptr, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    if (t->Seek(unit + PADR(QString(), 10) + PADR(QString::fromLatin1(code), 15))) return;
    if (!ADD_NEW_REC(t.get())) return;
    t->FieldPut(QStringLiteral("NEGOCIO"), unit);
    t->FieldPut(QStringLiteral("CODIGO"), QString::fromLatin1(code));
    t->FieldPut(QStringLiteral("DESCRIP"), QString::fromUtf8(text));
    t->FieldPut(QStringLiteral("PREFIJO"), QString::fromLatin1(prefix));
    t->FieldPut(QStringLiteral("INDENT"), 6);
    UNLOCK_NEW_REC(t.get());
}

// Creates the unit's F_SHARE record, or locks the existing one, and writes the same values either
// way. A rerun therefore resets these fields but leaves the record's other fields alone.
void parameters(const QString& unit) {
    TableRef share(nullptr, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
    const bool adding = !share->Seek(unit);
    // The ternary picks the acquire call that fits the case, and the release at the end uses its
    // counterpart. A failed acquire returns before any field is written.
    if (adding ? !ADD_NEW_REC(share.get()) : !LOCK_FOR_MODIFY(share.get())) return;
    const std::pair<const char*, Value> values[] = {
        {"NEGOCIO", unit},
        {"SER_CONTRA", "CPTS"},
        {"SER_CONT2", "CSEM"},
        {"MON_CONTRA", "US"},
        {"MON_CONVER", "US"},
        {"ETAP_INI", "0010"},
        {"ETAP_FIN", "0040"},
        {"ETAP_INI2", "A010"},
        {"ETAP_FIN2", "A030"},
        {"ETAP_ANUL", "0090"},
        {"ETAP_PREPA", "0020"},
        {"ET_NOPREPA", "0010"},
        {"COMP_FULL", "FULL"},
        {"COMP_PEND", "PEND"},
        {"COMP_PFULL", "PTFU"},
        {"HORA_INI", "07"},
        {"HORA_FIN", "20"},
        {"FACT_PUNTO", Decimal::parseOrZero(QStringLiteral("0.25"))},
        {"BASE_PUNTO", Decimal(150)},
        {"RESTAR_A", 1},
        {"ROT_COSTO1", "Cierre"},
        {"ROT_COSTO2", "Legal"},
        {"ROT_GASTO1", "Gastos Legales"},
        {"ROT_GASTO2", "Membresía"},
        {"SUM_GAST1", 1},
        {"TXT_CITA1", "Traer identificación y tarjeta de crédito"},
    };
    for (const auto& [f, v] : values) share->FieldPut(QString::fromLatin1(f), v);
    adding ? UNLOCK_NEW_REC(share.get()) : UNLOCK_FOR_MODIFY(share.get());
}

}  // namespace

void fillContractsDemo(const QString& negocio, int count) {
    // Padding to 15 makes the unit match the NEGOCIO width of every key; createContract and
    // findContract below get the unpadded `negocio` instead.
    const QString unit = PADR(negocio, 15);
    {
        TableRef rci(nullptr, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
        rci->SetScope(unit);
        rci->GoTop();
        if (!rci->Eof()) return;  // already filled
    }
    series(unit, "CPTS", "P-", "Contratos de Puntos");
    series(unit, "CSEM", "S-", "Contratos de Semanas");
    parameters(unit);
    const std::pair<const char*, const char*> stages[] = {{"0010", "Ventas - No Prepagado"},
                                                          {"0020", "Prepagado"},
                                                          {"0030", "Verificación"},
                                                          {"0040", "Activado"},
                                                          {"0090", "Solicitud de Anulación"}};
    // Stage flags are computed from the code by byte comparison: CXC only on 0030 and COMISION
    // only on 0040. MODIFICAR is set on 0010, 0020 and 0030 because they sort before "0040", and
    // every stage names 0040 as ACTIVADOS.
    for (const auto& [code, text] : stages)
        addOnce(unit, "ETAP_RCI", "ETAP_R1", code, 4,
                {{"DESCRIP", QString::fromUtf8(text)},
                 {"CXC", QByteArray(code) == "0030" ? 1 : 0},
                 {"MODIFICAR", QByteArray(code) < "0040" ? 1 : 0},
                 {"ANULAR", 1},
                 {"COMISION", QByteArray(code) == "0040" ? 1 : 0},
                 {"ACTIVADOS", "0040"}});
    // Of the second stage set only A030 allows ANULAR.
    for (const auto& [code, text] :
         {std::pair{"A010", "Solicitada"}, {"A020", "En Revisión"}, {"A030", "Aprobada"}})
        addOnce(
            unit, "ETAP_RC2", "ETAP_RC2", code, 4,
            {{"DESCRIP", QString::fromUtf8(text)}, {"ANULAR", QByteArray(code) == "A030" ? 1 : 0}});
    plain(unit, "TIP_FINA",
          {{"PROP", "Financiamiento Propio"}, {"BANC", "Financiamiento Bancario"}});
    plain(unit, "MET_FINA", {{"CUOT", "Cuota Nivelada"}, {"SALD", "Sobre Saldos"}});
    plain(unit, "T_CPA_TS",
          {{"FULL", "Pago Completo"}, {"PEND", "Pendiente"}, {"PTFU", "Pendiente a Full"}});
    plain(unit, "TIP_COB", {{"MENS", "Cobro Mensual"}, {"AUTO", "Cargo Automático"}});
    plain(unit, "COBRA_TS", {{"INT", "Cobro Interno"}, {"EXT", "Agencia Externa"}}, "NOMBRE");
    plain(unit, "TIP_CONT", {{"NORM", "Contrato Normal"}, {"CORT", "Cortesía"}});
    // The card methods VI and MC get ES_TARJETA 1, REVISAR 1 and N_HILERA 16; cash (EF) gets 0 in
    // all three.
    for (const auto& [code, text, card] :
         {std::tuple{"EF", "Efectivo", 0}, {"VI", "Visa", 1}, {"MC", "Mastercard", 1}})
        addOnce(unit, "PAGO_TS", "PAGO_TS", code, 4,
                {{"DESCRIP", QString::fromUtf8(text)},
                 {"ES_TARJETA", card},
                 {"MONEDA", "US"},
                 {"REVISAR", card},
                 {"N_HILERA", card ? 16 : 0}});
    // TIP_CONTRA 0 and 1 are the Puntos and Semanas kinds. Both projects leave SER_CONTRA and
    // SER_CONT2 blank, so contract numbers come from F_SHARE's CPTS or CSEM series.
    addOnce(unit, "PROJ_TS", "PROJ_TS", "PTOS", 4,
            {{"DESCRIP", "Club Vacacional de Puntos"},
             {"TIP_CONTRA", 0},
             {"CREA_CONT", 1},
             {"CREA_DOC", 1},
             {"ROTULO_V", "Puntos:"},
             {"SUM_MAN1", 1}});
    addOnce(unit, "PROJ_TS", "PROJ_TS", "SEMA", 4,
            {{"DESCRIP", "Semanas Fijas Torre del Mar"},
             {"TIP_CONTRA", 1},
             {"CREA_CONT", 1},
             {"TIP_SEMANA", 1}});
    // The profiles point at the projects above through COD_PROJ, and at catalogue codes written
    // just before.
    addOnce(unit, "PROF_TS", "PROF_TS", "P10", 4,
            {{"DESCRIP", "Puntos 10.000 a 10 años"},
             {"MONEDA", "US"},
             {"COD_PROJ", "PTOS"},
             {"TIP_COBRO", "MENS"},
             {"METOD_FINA", "CUOT"},
             {"TIP_COMPRA", "PEND"},
             {"TIPO_FINAN", "PROP"},
             {"MONTO", Decimal(18500)},
             {"PRIMA", Decimal(1850)},
             {"TASA", Decimal(14)},
             {"PLAZO", 48},
             {"DURACION", Decimal(10)},
             {"PUNTOS", 10000}});
    addOnce(unit, "PROF_TS", "PROF_TS", "S1", 4,
            {{"DESCRIP", "Una semana fija, 20 años"},
             {"MONEDA", "US"},
             {"COD_PROJ", "SEMA"},
             {"TIP_COBRO", "MENS"},
             {"METOD_FINA", "CUOT"},
             {"TIP_COMPRA", "FULL"},
             {"TIPO_FINAN", "BANC"},
             {"MONTO", Decimal(24900)},
             {"PRIMA", Decimal(4980)},
             {"TASA", Decimal(12)},
             {"PLAZO", 60},
             {"DURACION", Decimal(20)}});

    // Contracts on the first leads: alternately points and weeks, spread over
    // the last two years, every fifth one still without receivable document.
    std::vector<std::pair<QString, std::vector<QString>>> leads;
    // With count 0 or less no lead is read and the loop below does nothing, though series,
    // parameters and catalogues are still written. The callback returns false once `count` leads
    // are held.
    if (count > 0)
        SetRead("ENC_LEAD", "ENC_LEAD")
            .scope(unit)
            .fields(
                {"NUMERO", "NOMBRE", "APELLIDO", "APELLIDO2", "CEDULA", "EMAIL_1", "TELEFONO_1"})
            .forEach([&](const SetRow& r) {
                leads.push_back(
                    {r.Str(0), {r.Str(1), r.Str(2), r.Str(3), r.Str(4), r.Str(5), r.Str(6)}});
                return int(leads.size()) < count;
            });
    const QDate today = XDATE();
    TableRef rci(nullptr, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    for (int i = 0; i < int(leads.size()); ++i) {
        const auto& [lead, p] = leads[size_t(i)];
        // Only i % 3 == 2 gives a weeks contract, so two of every three are points: i = 0 and 1
        // are points, i = 2 is weeks.
        const bool weeks = i % 3 == 2;
        NewContract c;
        c.codProj = weeks ? QStringLiteral("SEMA") : QStringLiteral("PTOS");
        c.lead = lead;
        c.nom1 = p[0];
        c.apell1 = p[1];
        c.apell1_2 = p[2];
        c.cedula1 = p[3];
        // i % 6 walks the six civil codes 0..5 in turn.
        c.eCivil = i % 6;
        const QString code = createContract(nullptr, negocio, c);
        // A refused creation, a contract not found again or a failed lock skips that lead; a
        // contract that was created then keeps its born state.
        if (code.isEmpty() || !findContract(rci.get(), negocio, code) ||
            !LOCK_FOR_MODIFY(rci.get()))
            continue;
        // Dates go back 0..729 days: i = 3 gives 111 days, i = 20 gives 740 % 730 = 10 days.
        const QDate fecha = today.addDays(-((i * 37) % 730));
        // Weeks prices run 19900..29900 in steps of 2500, points 9500..20000 in steps of 1500; i =
        // 4 (points) gives 9500 + 4 × 1500 = 15500.
        const Decimal precio =
            weeks ? Decimal(19900 + (i % 5) * 2500) : Decimal(9500 + (i % 8) * 1500);
        // PRIMA is a tenth of the price by integer division (15500 gives 1550). F_VENCE is the day
        // before the 10- or 20-year anniversary of F_DISFRUTE, which falls two months after FECHA.
        // When i % 5 == 4 the contract keeps FACTURA empty and stage 0010; the others get their
        // trimmed code as document and stage 0040. Odd i pay by VI with PEND, even i by EF with
        // FULL.
        const std::pair<const char*, Value> values[] = {
            {"FECHA", fecha},
            {"F_DISFRUTE", fecha.addMonths(2)},
            {"DURACION", Decimal(weeks ? 20 : 10)},
            {"F_VENCE", fecha.addMonths(2).addYears(weeks ? 20 : 10).addDays(-1)},
            {"PUNTOS", weeks ? 0 : 5000 + (i % 6) * 1000},
            {"PRECIO", precio},
            {"PRIMA", Decimal::parseOrZero(QString::number(precio.toLongLong() / 10))},
            {"MESES", weeks ? 60 : 48},
            {"INTERESES", Decimal(weeks ? 12 : 14)},
            {"TIP_COMPRA", i % 2 ? QStringLiteral("PEND") : QStringLiteral("FULL")},
            {"TIPO_FINAN", QStringLiteral("PROP")},
            {"METOD_FINA", QStringLiteral("CUOT")},
            {"COD_COBRO", QStringLiteral("MENS")},
            {"COD_PAGO", i % 2 ? QStringLiteral("VI") : QStringLiteral("EF")},
            {"EMAIL1", p[4]},
            {"TELEFONO1", p[5]},
            {"DIA_ENTRA", 1},
            {"FACTURA", i % 5 == 4 ? QString() : code.trimmed()},
            {"ETAPA", i % 5 == 4 ? QStringLiteral("0010") : QStringLiteral("0040")},
        };
        for (const auto& [f, v] : values) rci->FieldPut(QString::fromLatin1(f), v);
        // Cancellation wins when both conditions hold. i = 7, 36 and 65 are cancelled; i = 5, 28
        // and 51 are made inactive with ESTADO 0.
        if (i % 29 == 7) {  // a few cancelled, and a few replaced (inactive)
            rci->FieldPut(QStringLiteral("ANULADO"), 1);
            rci->FieldPut(QStringLiteral("FEC_ANUL"), fecha.addDays(20));
            rci->FieldPut(QStringLiteral("HOR_ANUL"), QStringLiteral("10:15:00"));
        } else if (i % 23 == 5) {
            rci->FieldPut(QStringLiteral("INACTIVO"), 1);
            rci->FieldPut(QStringLiteral("ESTADO"), 0);
            rci->FieldPut(QStringLiteral("F_INACTIVO"), fecha.addDays(60));
        }
        UNLOCK_FOR_MODIFY(rci.get());
    }
}

}  // namespace kovario
