/*
 * Seeds a business unit with demo rows for the shared services inside one transaction, which is
 * committed at the end. Most rows go through addOnce, which writes a row only when its key is not
 * found on the given tag, so a second run adds nothing twice. Exchange rates go through
 * GRABA_T_CAMBIO after an exact seek on the pair and date. The unit's NEGOCIOS record is filled
 * only while its accounting currency is blank. The cost-centre split is written only when the link
 * has no lines.
 */
#include "ServicesDemo.h"

#include "Monedas.h"
#include "Seriales.h"
#include "TableLayer.h"
#include "Text.h"

#include <vector>

namespace kovario {

namespace {

using Fields = std::vector<std::pair<QString, Value>>;

// Appends a row unless `tag` already has `key`.
void addOnce(const QString& table, const QString& tag, const QString& key, const Fields& fields) {
    TableRef t(nullptr, table, tag);
    // If the table cannot be opened, the key is already present or the append fails, the row is
    // skipped without any message.
    if (!t || t->Seek(key) || !ADD_NEW_REC(t.get())) return;
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    UNLOCK_NEW_REC(t.get());
}

}  // namespace

void fillServicesDemo(const QString& negocio) {
    const QString unit = PADR(negocio, 15);
    Transaction tr;

    addOnce("MONEDAS", "MONEDAS", unit + "CR",
            {{"NEGOCIO", unit}, {"CODIGO", "CR"}, {"DESCRIP", "Colones"}, {"SIMBOLO", "₡"}, {"SIGLAS", "CRC"},
             {"CAMBIO_MIN", 1}});
    addOnce("MONEDAS", "MONEDAS", unit + "US",
            {{"NEGOCIO", unit}, {"CODIGO", "US"}, {"DESCRIP", "Dólares"}, {"SIMBOLO", "$"}, {"SIGLAS", "USD"},
             {"CAMBIO_MIN", 450}});
    // The pair is stored only in the US-to-CR direction; the rate lookups serve CR-to-US from the
    // same rows.
    addOnce("DET_MON", "DET_MON", unit + "USCR",
            {{"NEGOCIO", unit}, {"MONEDA_1", "US"}, {"MONEDA_2", "CR"}, {"DESCRIP", "Colones   (₡)"},
             {"PROYECTA", 0}});
    const QDate today = XDATE();
    const struct {
        QDate fecha;
        const char* cambio;
    } rates[] = {{QDate(today.year(), 1, 1), "505.5"}, {today.addDays(-today.day() + 1), "510.25"}};
    for (const auto& r : rates) {
        // Only rate 1 is given; GRABA_T_CAMBIO refuses a rate 1 of 0, and rates 2 to 5 stay 0.
        const Decimal c[5] = {*Decimal::parse(QString::fromLatin1(r.cambio)), 0, 0, 0, 0};
        TableRef t(nullptr, QStringLiteral("T_CAMBIO"), QStringLiteral("T_CAMB2"));
        // The T_CAMB2 key ends in DTOS(date), so this seek looks for that exact date, not for the
        // latest rate before it.
        if (!t->Seek(unit + "USCR" + DTOS(r.fecha))) GRABA_T_CAMBIO(nullptr, unit, "US", "CR", r.fecha, c);
    }

    // Every series gets INDENT 6 with JUSTIFICA 0, so FORMAT_SERIAL zero-pads the digits: value 1
    // becomes L000001 for LEAD and DP000001 for DEPOSITO.
    struct Serie {
        const char *code, *descrip, *modulo, *prefijo;
    } series[] = {
        {"LEAD", "Leads", "11", "L"},          {"CITA", "Citas", "11", "C"},
        {"EVENTO", "Eventos", "12", "E"},      {"CONTRATO", "Contratos", "11", "K"},
        {"DOC_CXC", "Documentos por Cobrar", "03", "D"}, {"RECIBO", "Recibos de Dinero", "03", "R"},
        {"DEPOSITO", "Depósitos", "07", "DP"}, {"AS02", "Asientos de Documentos", "00", "AD"},
        {"AS03", "Asientos de Recibos", "00", "AR"}, {"AS05", "Asientos de Cuentas por Pagar", "00", "AP"},
        {"AS07", "Asientos de Bancos", "00", "AB"}, {"AS09", "Asientos de Depósitos", "00", "AT"},
        {"AS11", "Asientos de Facturación", "00", "AF"},
    };
    for (const Serie& s : series)
        addOnce("SERIALES", "SERIALES", SERIAL_KEY(unit, s.code),
                {{"NEGOCIO", unit}, {"CODIGO", s.code}, {"DESCRIP", QString::fromUtf8(s.descrip)},
                 {"MODULO", s.modulo}, {"PREFIJO", s.prefijo}, {"INDENT", 6}, {"JUSTIFICA", 0}});
    // Posting type 11 names the series AS11 by its code, and the loop above creates that series.
    addOnce("CLAS_CON", "CLAS_CON", unit + "11",
            {{"NEGOCIO", unit}, {"TIPO", "11"}, {"DESCRIP", "Facturación"}, {"SERIAL", "AS11"}});
    {
        TableRef n(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
        // A unit whose MONEDA_CON is already set keeps all its settings, and a record that cannot
        // be locked is left unchanged.
        if (n->Seek(unit) && n->Str("MONEDA_CON").isEmpty() && LOCK_FOR_MODIFY(n.get())) {
            n->FieldPut("MONEDA_CON", "CR");
            // DIARIO2, DIARIO3, DIARIO5, DIARIO7 and DIARIO9 each get the AS0 series of the same
            // digit, for example DIARIO7 gets AS07.
            for (const char* t : {"2", "3", "5", "7", "9"})
                n->FieldPut(QStringLiteral("DIARIO%1").arg(QLatin1String(t)), QStringLiteral("AS0%1").arg(QLatin1String(t)));
            n->FieldPut("CHECK_MON", 0);
            n->FieldPut("CANT_MON", 0);
            n->FieldPut("FORMATO", "9-999-999");
            n->FieldPut("DEFAULT_CH", "0");
            UNLOCK_FOR_MODIFY(n.get());
        }
    }
    // The key is built like the SALDOS tag NEGOCIO+STR(ANO,4)+STR(MES,2), so only the current
    // month's row is added.
    addOnce("SALDOS", "SALDOS", unit + STR(today.year(), 4) + STR(today.month(), 2),
            {{"NEGOCIO", unit}, {"ANO", today.year()}, {"MES", today.month()}});

    struct Cuenta {
        const char *code, *descrip;
    } cuentas[] = {{"1101", "Caja General"},       {"1102", "Bancos"},
                   {"1201", "Cuentas por Cobrar Socios"}, {"2101", "Depósitos de Clientes"},
                   {"2201", "Ingresos Diferidos"}, {"4101", "Ventas de Tiempo Compartido"},
                   {"4102", "Cuotas de Mantenimiento"}, {"5101", "Gastos de Ventas"}};
    // Account codes are padded to 15 characters to match the CUENTAS key.
    for (const Cuenta& c : cuentas)
        addOnce("CUENTAS", "CUENTAS", unit + PADR(c.code, 15),
                {{"NEGOCIO", unit}, {"CUENTA", c.code}, {"DESCRIP", QString::fromUtf8(c.descrip)}});
    struct Liga {
        const char *code, *descrip, *cuenta;
        int tipo;
        const char* cuenta2;
        int tipo2;
    } ligas[] = {
        {"CAJA", "Entrada de caja", "1101", 1, "", 0},
        {"CXC", "Cuentas por cobrar socios", "1201", 1, "", 0},
        {"VENTA", "Venta de contrato", "4101", 0, "2201", 1},
        {"MANTEN", "Cuota de mantenimiento", "4102", 0, "", 0},
        {"DEPOSITO", "Depósito de cliente", "2101", 0, "1102", 1},
        {"GASTO", "Gastos de ventas", "5101", 1, "", 0},
    };
    for (const Liga& l : ligas)
        addOnce("LIGAS", "LIGA4", unit + PADR(l.code, 15),
                {{"NEGOCIO", unit}, {"CODIGO", l.code}, {"DESCRIP", QString::fromUtf8(l.descrip)},
                 {"CUENTA", l.cuenta}, {"TIPO", l.tipo}, {"CUENTA2", l.cuenta2}, {"TIPO2", l.tipo2}});
    // Sales expenses split over two cost centres.
    TableRef split(nullptr, QStringLiteral("DET_LIGA"), QStringLiteral("DET_LIGA"));
    // DET_LIGA's tag is NEGOCIO+LIGA only, so any existing line of GASTO skips the whole split.
    // Otherwise VENTAS 70 and MERCADEO 30 are added, which sum to 100.
    if (!split->Seek(unit + PADR("GASTO", 15))) {
        for (const auto& [code, pct] : {std::pair{"VENTAS", 70}, std::pair{"MERCADEO", 30}}) {
            if (!ADD_NEW_REC(split.get())) return;
            split->FieldPut("NEGOCIO", unit);
            split->FieldPut("LIGA", "GASTO");
            split->FieldPut("C_ANALIZA", "CC");
            split->FieldPut("CODIGO", code);
            split->FieldPut("PORCENT", pct);
            UNLOCK_NEW_REC(split.get());
        }
    }
    tr.commit();
}

}  // namespace kovario
