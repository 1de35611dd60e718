/*
 * Seeds a business unit with demo receivables data. First it writes the parameter and share
 * records, the document and payment concepts, two payment forms, a receipt block, a classification
 * and a difference code, each only when its key is absent. Then, for each of three demo clients
 * not yet in CLIE_TS, it writes the client through GRABA_CLIENTE, a financing document with a
 * monthly instalment plan and a maintenance document in colones. When part of the financing is
 * paid, it also writes two receipts through GRABA_MOVIMIENTO. A refused client or financing
 * document skips the rest of that client; the results of the maintenance and receipt writes are
 * not checked.
 */
#include "ReceivablesDemo.h"

#include "Clientes.h"
#include "Cxc.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {

// Writes one record of `fields` only when the table opened, `key` is not already found under
// `tag`, and ADD_NEW_REC accepts the new record. A second run over a filled unit therefore adds
// nothing. The fields are put while the new record is held, and UNLOCK_NEW_REC releases it.
void addOnce(const QString& table, const QString& tag, const QString& key, const Campos& fields) {
    TableRef t(nullptr, table, tag);
    if (!t || t->Seek(key) || !ADD_NEW_REC(t.get())) return;
    for (const auto& [f, v] : fields) t->FieldPut(f, v);
    UNLOCK_NEW_REC(t.get());
}

}  // namespace

void fillReceivablesDemo(const QString& negocio) {
    // Every key of these tables leads with the 15-character NEGOCIO field, so each key passed to
    // addOnce is this padded unit followed by the record's code.
    const QString unit = PADR(negocio, 15);
    addOnce("F_FAC_TS", "F_FAC", unit, {{"NEGOCIO", unit}, {"MES", 1}, {"ANHO", 2024}});
    addOnce("F_SHARE", "F_SHARE", unit, {{"NEGOCIO", unit}});
    // ABONO_DEF "AB" and ABONO_BLO "01" name the payment concept and the receipt block added below
    // under CONC2_TS and T_REC_TS.
    addOnce("CONC1_TS", "CONCEPT1", unit + "FA",
            {{"NEGOCIO", unit}, {"CONCEPTO", "FA"}, {"DESCRIP", "Financiamiento de contrato"}, {"TIPO", 1},
             {"TIPO2", 0}, {"CUOTAS", 1}, {"LEE_SERIAL", 1}, {"ABONO_DEF", "AB"}, {"ABONO_BLO", "01"},
             {"T_MOV_DEF", "01"}, {"SHOW", 1}});
    addOnce("CONC1_TS", "CONCEPT1", unit + "MA",
            {{"NEGOCIO", unit}, {"CONCEPTO", "MA"}, {"DESCRIP", "Cuota de mantenimiento"}, {"TIPO", 1},
             {"TIPO2", 0}, {"PLAZO", 30}, {"LEE_SERIAL", 1}, {"ABONO_DEF", "AB"}, {"ABONO_BLO", "01"},
             {"TIPO_DOC", 1}, {"SHOW", 1}});
    // Under NUEVO_SALDO's rule (0 lowers, 1 raises), AB with TIPO 0 lowers a balance and RV with
    // TIPO 1 raises it; each names the other as OPUESTO.
    addOnce("CONC2_TS", "CONCEPT2", unit + "AB",
            {{"NEGOCIO", unit}, {"CODIGO", "AB"}, {"DESCRIP", "Abono"}, {"TIPO", 0}, {"PERMITIDO", 0}, {"SHOW", 1},
             {"OPUESTO", "RV"}});
    addOnce("CONC2_TS", "CONCEPT2", unit + "RV",
            {{"NEGOCIO", unit}, {"CODIGO", "RV"}, {"DESCRIP", "Reversión de abono"}, {"TIPO", 1},
             {"PERMITIDO", 0}, {"OPUESTO", "AB"}});
    addOnce("TIP_MVTS", "TIPO_MOV", unit + "01",
            {{"NEGOCIO", unit}, {"CODIGO", "01"}, {"DESCRIP", "Efectivo"}, {"SHOW", 1}});
    addOnce("TIP_MVTS", "TIPO_MOV", unit + "02",
            {{"NEGOCIO", unit}, {"CODIGO", "02"}, {"DESCRIP", "Tarjeta de crédito"}, {"SHOW", 1}});
    addOnce("T_REC_TS", "T_RECIBO", unit + "01",
            {{"NEGOCIO", unit}, {"CODIGO", "01"}, {"DESCRIP", "Recibos de caja"}, {"LEE_SERIAL", 1}, {"LONG_MIN", 4}});
    // CODIGO is 4 wide in TS_CLAS1, so "FIN " is the padded code the D_CLAS1 key holds.
    addOnce("TS_CLAS1", "D_CLAS1", unit + "FIN ",
            {{"NEGOCIO", unit}, {"CODIGO", "FIN"}, {"DESCRIP", "Financiamiento"}, {"FORMA_PAGO", "01"}});
    addOnce("C_DIFTS", "C_DIFTS", unit + "01", {{"NEGOCIO", unit}, {"CODIGO", "01"}, {"DESCRIP", "Sin ajuste"}});

    // monto is in the client's currency, cuotas is the number of instalments, and pagado is the
    // principal paid, split over two receipts.
    struct Demo {
        const char *codigo, *nombre, *moneda;
        int monto, cuotas, pagado;
    } clients[] = {
        {"DEMO-0001", "Laura Jiménez Solís", "US", 12000, 12, 3500},
        {"DEMO-0002", "Carlos Vargas Rojas", "CR", 3600000, 6, 900000},
        {"DEMO-0003", "Hotel Las Palmas S.A.", "US", 4800, 4, 0},
    };
    int recibo = 1;
    for (const Demo& c : clients) {
        DatosCliente d;
        d.codigo = c.codigo;
        d.nombre = QString::fromUtf8(c.nombre);
        d.telefonos[0] = QStringLiteral("2290-1234");
        d.direccion1 = QStringLiteral("San José, Costa Rica");
        TableRef probe(nullptr, "CLIE_TS", "CLIENTES");
        // A client already on file skips its documents and receipts as well, so reruns add no
        // duplicates.
        if (probe->Seek(unit + PADR(c.codigo, 15))) continue;
        if (!GRABA_CLIENTE(nullptr, negocio, d, true)) continue;

        // c.codigo + 5 skips "DEMO-", so DEMO-0001 gives document F-0001 and maintenance M-0001.
        const QString doc = QStringLiteral("F-") + QString::fromLatin1(c.codigo + 5);
        NuevoDocumento nd;
        nd.encabezado = {{"DOCUMENTO", doc}, {"CONCEPTO", "FA"}, {"MODULO", "2"}, {"FECHA", QDate(2024, 1, 5)},
                         {"CLIENTE", c.codigo}, {"SUBCLIENTE", "0001"}, {"NOM_CLIENT", d.nombre.left(35)},
                         {"MONEDA", c.moneda}, {"MONTO", c.monto}, {"PLAZOS", c.cuotas}, {"CLAS1", "FIN"},
                         {"DESCRIP", "Financiamiento de membresía"}};
        // Each instalment is monto / cuotas to 2 decimals: 12000 / 12 = 1000.00, 3600000 / 6 =
        // 600000.00 and 4800 / 4 = 1200.00. All three divide evenly, so the plan sums to MONTO.
        const Decimal cuota = Decimal(c.monto).divided(c.cuotas, 2);
        // The first instalment falls due on 2024-02-05 and the next ones fall one month apart.
        for (int i = 0; i < c.cuotas; ++i)
            nd.plan.push_back({QDate(2024, 2, 5).addMonths(i), cuota, Decimal(), 0, 0});
        if (!GRABA_DOCUMENTO(nullptr, negocio, nd)) continue;

        const QString mant = QStringLiteral("M-") + QString::fromLatin1(c.codigo + 5);
        NuevoDocumento nm;
        nm.encabezado = {{"DOCUMENTO", mant}, {"CONCEPTO", "MA"}, {"MODULO", "2"}, {"FECHA", QDate(2024, 1, 5)},
                         {"CLIENTE", c.codigo}, {"SUBCLIENTE", "0001"}, {"NOM_CLIENT", d.nombre.left(35)},
                         {"MONEDA", "CR"}, {"MONTO", 185000}, {"DESCRIP", "Mantenimiento 2024"}};
        // This document has no plan, so by the rule on NuevoDocumento::plan it gets one row of
        // MONTO. No VENCE is given, so the due date comes from FECHA and concept MA's PLAZO of 30.
        GRABA_DOCUMENTO(nullptr, negocio, nm);

        // DEMO-0003 has nothing paid and gets no receipts.
        if (c.pagado == 0) continue;
        // Paid in two receipts: one in the document's currency, one in colones
        // at 520 per dollar for the dollar documents.
        for (int part = 0; part < 2; ++part) {
            NuevoMovimiento m;
            const bool colones = part == 1 && QLatin1String(c.moneda) == u"US";
            // Worked example: DEMO-0001 paid 3500, giving a principal of 1750.00 per receipt. Its
            // second receipt is in colones for 1750.00 × 520 = 910000.00. DEMO-0002 is already in
            // CR and gets two receipts of 450000.00.
            const Decimal principal = Decimal(c.pagado).divided(2, 2);
            const Decimal monto = colones ? principal * Decimal(520) : principal;
            // The receipt counter runs across all clients (RC00001, RC00002, …), and the second
            // receipt of each client is dated one month after the first.
            m.encabezado = {{"MOVIMIENTO", QStringLiteral("RC%1").arg(recibo++, 5, 10, QLatin1Char('0'))},
                            {"FECHA", QDate(2024, 2 + part, 5)}, {"CLIENTE", c.codigo},
                            {"NOM_CLIENT", d.nombre.left(35)}, {"MONEDA", colones ? "CR" : c.moneda},
                            {"MONTO", monto}, {"BLOCK", "01"}, {"DESCRIP", "Abono a financiamiento"}};
            m.aplicaciones = {{doc, "AB", QStringLiteral("Abono ") + doc, monto, Decimal(), Decimal()}};
            m.formas = {{"01", "Efectivo", monto, {}}};
            // A rate line is written only for dollar documents: US at 520 units of the accounting
            // currency, the line X_CAMBIO reads for the movement.
            if (QLatin1String(c.moneda) == u"US") m.tasas = {{"US", Decimal(520)}};
            GRABA_MOVIMIENTO(nullptr, negocio, m);
        }
    }
}

}  // namespace kovario
