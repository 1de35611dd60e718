/*
 * Declares the receivables tables in a Catalogue. The document group is headers plus companion,
 * line, instalment and adjustment tables; the movement group is headers plus application,
 * payment-form and rate lines. The catalogue group covers concepts, payment types, receipt blocks,
 * classifications, difference codes and the per-unit parameter record, and the client group covers
 * clients, their branches and referrals. Each table is built by chaining its fields and then its
 * tags with their key expressions. Nearly every key leads with NEGOCIO, so one unit's rows form a
 * single range. declareReceivablesTables runs the four groups in a fixed order, and AGEN_TS is
 * declared only when the catalogue does not already hold it.
 */
#include "ReceivablesTables.h"

#include "Catalogue.h"

namespace kovario {

namespace {

// Creation audit and cancellation fields shared by documents and movements.
TableBuilder& audit(TableBuilder& t) {
    // Returns the same builder so the caller keeps chaining its tags after the shared cancellation
    // and user fields; ENC_DTS and EDTS_MOV both go through it.
    return t.c("ANULADO", 15).d("F_ANULA").c("H_ANULA", 8).c("USUARIO", 4).c("INFO_USER", 80);
}

// Card numbers are kept sealed (see CardVault.h): the field holds the marker,
// the nonce and the sealed number in base64, never the number itself.
constexpr int kSealedCard = 100;

void declareDocuments(Catalogue& cat) {
    // DOCUMEN8 and DOCUMEN12 lead with the open flag: "0" while SALDO is not
    // zero, so a client's open documents are one contiguous range.
    auto enc = cat.table("ENC_DTS", "receivables");
    // SALDO has the same 16,2 shape as MONTO, since a document's balance starts at MONTO and is
    // moved by each application.
    enc.c("NEGOCIO", 15).c("DOCUMENTO", 15).c("CONCEPTO", 2).c("MODULO", 1).d("FECHA").c("HORA", 8).d("VENCE")
        .c("CLIENTE", 15).c("SUBCLIENTE", 4).c("NOM_CLIENT", 35).c("MONEDA", 2).n("BRUTO", 16, 2)
        .n("MONTO", 16, 2).n("SALDO", 16, 2).n("INTERES", 8, 2).n("I_NORMAL", 12, 6).n("I_MORA", 12, 6)
        .n("CUOTA", 16, 2).n("PLAZOS", 4).n("TC_DIFF", 18, 8).c("COD_DIFF", 2).c("CLAS1", 4).c("CLAS2", 15)
        .c("CLAS3", 15).c("CLAS4", 15).c("ETAPA_COB", 4).c("CAJA", 2).c("DIGITADOR", 2).c("AGENTE", 15)
        .c("DESCRIP", 80).n("OTROS1", 16, 2).n("OTROS2", 16, 2).n("OTROS3", 16, 2).n("OTROS4", 16, 2)
        .n("MONTO_AD1", 16, 2).d("FECHA_AD1").c("C_COSTO", 15).c("C_VENTA", 15).c("CONTRA", 15).c("PEDIDO", 15)
        .c("COMPRA", 15).c("REFERIDO", 15).c("REFERENCIA", 20).c("OPERACION", 20).c("CONTRATO", 15)
        .c("REMISION", 15).c("CEDULA", 20).c("NOMBRE", 40).n("SALDO_TARJ", 16, 2).c("TS_ANULA", 2)
        .n("DIF_ABONOS", 16, 2).n("DIF_GASTOS", 16, 2).n("P_COMISION", 8, 2);
    // DOCUMEN8 is the range DOCUMENTOS_ABIERTOS reads, and DOCUMEN3 (unit + client + document) the
    // one SALDO_CLIENTE sums over. DOCUMEN12 keeps the open flag but orders by subclient before
    // due date.
    audit(enc)
        .unique("DOCUMENT", "NEGOCIO+DOCUMENTO")
        .tag("DOCUMEN2", "NEGOCIO+UPPER(NOM_CLIENT)+DOCUMENTO")
        .tag("DOCUMEN3", "NEGOCIO+CLIENTE+DOCUMENTO")
        .tag("DOCUMEN4", "NEGOCIO+DTOS(FECHA)+HORA")
        .tag("DOCUMEN8", "NEGOCIO+OPEN(SALDO)+CLIENTE+DTOS(VENCE)+DOCUMENTO")
        .tag("DOCUMEN9", "NEGOCIO+CONCEPTO+DOCUMENTO")
        .tag("DOCUMEN12", "NEGOCIO+OPEN(SALDO)+CLIENTE+SUBCLIENTE+DTOS(VENCE)")
        .tag("DOCUMEN16", "NEGOCIO+CLAS1+CLAS2")
        .tag("DOCUMEN18", "NEGOCIO+DTOS(F_ANULA)")
        .tag("DOCUMEN19", "NEGOCIO+CLIENTE+CONCEPTO");

    // The companion record uses the header's key, NEGOCIO+DOCUMENTO, so it is reached with the
    // same key as the header's DOCUMENT tag.
    cat.table("ENC_DTS2", "receivables")
        .c("NEGOCIO", 15).c("DOCUMENTO", 15).c("ATENCION", 40).c("TELEFONO", 20).c("FAX", 20).c("DIRECCION", 80)
        .c("NOMBRE2", 40).c("ATEN2", 40).c("TELE2", 20).c("FAX2", 20).c("DIREC2", 80).c("TRANSPORTE", 40)
        .c("PLACA", 15).c("CHOFER", 40).c("CEDULA", 20).n("VAL_DOC", 16, 2).c("CPAGO", 40).d("F_INICIO")
        .d("F_FINAL")
        .tag("ENC_DTS2", "NEGOCIO+DOCUMENTO");

    // STR(N_INDEX,6) pads the line index to six places, so a document's lines sort by index, for
    // example 2 before 10.
    cat.table("DET_DTS", "receivables")
        .c("NEGOCIO", 15).c("DOCUMENTO", 15).d("FECHA").c("HORA", 8).c("CLIENTE", 15).c("CAJA", 2).c("BODEGA", 4)
        .c("CODIGO", 15).n("CANTIDAD", 14, 4).n("PRECIO", 16, 4).c("T_PRECIO", 2).n("PRECIO_ANT", 16, 4)
        .n("IMPUESTO", 8, 2).n("DESCUENTO", 8, 2).n("COSTO", 16, 4).n("INV_TOT", 16, 2).n("OTROS1", 16, 2)
        .n("OTROS2", 16, 2).n("N_INDEX", 6).n("PRE_MANUAL", 1).n("P_ESP", 16, 4).m("SPEC_FAC")
        .tag("DET_DTS", "NEGOCIO+DOCUMENTO+STR(N_INDEX,6)")
        .unique("DET_DTS2", "NEGOCIO+CODIGO");

    // Rows of equal due date keep the order they were written in.
    cat.table("DTS_PARC", "receivables")
        .c("NEGOCIO", 15).c("DOCUMENTO", 15).d("FECHA").n("MONTO", 16, 2).n("INTERES", 16, 2).n("PRIMA", 1)
        .n("EQUITY", 1)
        .tag("DOC_PARC", "NEGOCIO+DOCUMENTO+DTOS(FECHA)");

    // HORA_INV puts a document's latest adjustment of a day first.
    cat.table("DET_DTS3", "receivables")
        .c("NEGOCIO", 15).c("DOCUMENTO", 15).c("MOVIMIENTO", 15).d("FECHA").c("HORA", 8).c("HORA_INV", 8)
        .n("TC_ANT", 18, 8).n("TC_NUEVO", 18, 8).n("MONTO", 16, 4).n("FACTOR", 2).n("M_AJUSTE", 16, 2)
        .n("SALDO_ANT", 16, 2).n("SALDO", 16, 2).d("LIMITE").n("DIAS_INV", 6)
        .tag("DET_DTS3", "NEGOCIO+DOCUMENTO+STR(DIAS_INV,6)+HORA_INV");
}

// Movement headers with their application lines (DTS_MOVE), payment-form lines (DTS_MOV2) and rate
// lines (DTS_MOV3), all keyed by NEGOCIO+MOVIMIENTO.
void declareMovements(Catalogue& cat) {
    auto mov = cat.table("EDTS_MOV", "receivables");
    mov.c("NEGOCIO", 15).c("MOVIMIENTO", 15).d("FECHA").c("HORA", 8).d("FECHA_CREA").c("HORA_CREA", 8)
        .c("CLIENTE", 15).c("NOM_CLIENT", 35).n("MONTO", 16, 2).c("MONEDA", 2).c("CAJA", 2).c("DIGITADOR", 2)
        .c("BLOCK", 2).c("DEPOSITO", 15).c("DEP_BANCO", 4).c("DEP_CUENTA", 20).c("DESCRIP", 80)
        .c("NOTA_CRED", 15).d("F_LIMITE");
    // ENC_MOV14 orders movements by cash box, then by date and time.
    audit(mov)
        .unique("ENC_MOVE", "NEGOCIO+MOVIMIENTO")
        .tag("ENC_MOV2", "NEGOCIO+CLIENTE+DTOS(FECHA)")
        .tag("ENC_MOV3", "NEGOCIO+DTOS(FECHA)")
        .tag("ENC_MOV4", "NEGOCIO+UPPER(NOM_CLIENT)")
        .tag("ENC_MOV11", "NEGOCIO+NOTA_CRED")
        .tag("ENC_MOV14", "NEGOCIO+CAJA+DTOS(FECHA)+HORA");

    // Amounts of an application keep 4 decimals, while SALDO_ANT and SALDO keep the 2 decimals of
    // the document's own SALDO. DET_MOV5 orders a document's applications by date and time.
    cat.table("DTS_MOVE", "receivables")
        .c("NEGOCIO", 15).c("MOVIMIENTO", 15).c("DOCUMENTO", 15).c("CONCEPTO", 2).c("DESCRIP", 60).d("FECHA")
        .c("HORA", 8).n("MONTO", 18, 4).n("INTERES", 18, 4).n("MORA", 18, 4).n("SALDO_ANT", 16, 2)
        .n("SALDO", 16, 2)
        .tag("DET_MOVE", "NEGOCIO+MOVIMIENTO")
        .tag("DET_MOV3", "NEGOCIO+DOCUMENTO")
        .tag("DET_MOV5", "NEGOCIO+DOCUMENTO+DTOS(FECHA)+HORA");

    // These are the fields FormaPago::otros names (DOCUMENTO, CUENTA, VOUCHER, COD_AUTORI, ROOM),
    // next to CODIGO, the payment form's TIP_MVTS code.
    cat.table("DTS_MOV2", "receivables")
        .c("NEGOCIO", 15).c("MOVIMIENTO", 15).c("CODIGO", 2).c("DESCRIP", 60).n("MONTO", 16, 2)
        .c("DOCUMENTO", 20).c("CUENTA", 15).c("VOUCHER", 20).c("COD_AUTORI", 20).c("MOV_BANCO", 15).c("ROOM", 10)
        .tag("DET_MOV2", "NEGOCIO+MOVIMIENTO");

    // These are the rate lines X_CAMBIO reads. The tag leads with MONEDA_1 within the movement,
    // and CAMBIO keeps 8 decimals.
    cat.table("DTS_MOV3", "receivables")
        .c("NEGOCIO", 15).c("MOVIMIENTO", 15).c("MONEDA_1", 2).c("MONEDA_2", 2).n("CAMBIO", 18, 8)
        .tag("DET_MOV3", "NEGOCIO+MOVIMIENTO+MONEDA_1");
}

// The lookup and parameter tables the receivables rules read.
void declareCatalogues(Catalogue& cat) {
    // LEE_SERIAL, SERIAL and SERI_LOCAL are the fields SERIAL_CONCEPTO and NUMERO_DOCUMENTO
    // consult, and ABONO_BLO is the block BLOCK_AUTOMATICO returns.
    cat.table("CONC1_TS", "receivables")
        .c("NEGOCIO", 15).c("CONCEPTO", 2).c("DESCRIP", 40).n("TIPO", 1).n("TIPO2", 1).n("PLAZO", 4)
        .n("DETALLE", 1).n("CUOTAS", 1).n("INTERES", 1).n("CANCELA", 1).n("LEE_SERIAL", 1).c("SERIAL", 15)
        .c("SERIAL2", 15).n("SERI_LOCAL", 1).n("MAX_LINEAS", 4).c("ABONO_DEF", 2).c("ABONO_DEF2", 2)
        .c("ABONO_BLO", 2).c("T_MOV_DEF", 2).c("ETAPA_COB", 4).c("COD_DIFF", 2).n("I_MORA", 12, 6).n("CLAS1", 1)
        .n("CLAS2", 1).n("UNICO_1_2", 1).n("LEE_CONTRA", 1).n("NO_CXC", 1).n("NO_VENTA", 1).n("COMPLEMENT", 1)
        .n("DO_REGULAR", 1).n("TIPO_DOC", 1).n("SHOW", 1).n("PROYECTA", 1).n("DIFF_M_NAC", 1).n("P_SEPARA", 8, 2)
        .c("MANT1_DIF", 4).n("MANT1_DURA", 4).c("C_VENTA", 15).c("MON_REP", 2).c("ASIENTO2", 15)
        .c("ASIENTO3", 15).c("ASIENTO4", 15).c("ASIENTO5", 15).c("ASIENTO6", 15).c("INT_MORA", 15)
        .c("CXC_COMPL", 15).m("TICKET")
        .tag("CONCEPT1", "NEGOCIO+CONCEPTO");

    // TIPO is the payment concept's direction passed to NUEVO_SALDO: 0 lowers the balance and 1
    // raises it.
    cat.table("CONC2_TS", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 2).c("DESCRIP", 40).n("TIPO", 1).n("PERMITIDO", 1).n("TIPO_DISP", 1)
        .n("SHOW", 1).c("OPUESTO", 2)
        .tag("CONCEPT2", "NEGOCIO+CODIGO");

    cat.table("TIP_MVTS", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 2).c("DESCRIP", 40).c("ASIENTO1", 15).n("INDIVIDUAL", 1).n("DB_IND", 1)
        .n("CREA_DEP", 1).c("BANCO", 4).c("CUENTA", 20).c("CONC_DEP", 4).n("TIPO", 1).c("CONC_ANULA", 4)
        .c("OPUESTO", 2).n("TO_HOTEL", 1).c("CARGO", 10).n("NO_CIERRE", 1).n("SHOW", 1)
        .unique("TIPO_MOV", "NEGOCIO+CODIGO");

    // A receipt block: its serial, and the minimum length LONG_MIN that applies to typed receipt
    // numbers.
    cat.table("T_REC_TS", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 2).c("DESCRIP", 40).n("LEE_SERIAL", 1).c("SERIAL", 15).c("SERIAL2", 15)
        .n("LONG_MIN", 4)
        .unique("T_RECIBO", "NEGOCIO+CODIGO");

    cat.table("TS_CLAS1", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 4).c("DESCRIP", 40).c("FORMA_PAGO", 2).c("CLAS4", 4).n("PERSONAS", 4)
        .unique("D_CLAS1", "NEGOCIO+CODIGO");
    // t[7] is the last character of the table name ("TS_CLAS2"[7] is '2'), so this loop declares
    // tags D_CLAS2 and D_CLAS3, each with a 15-character CODIGO.
    for (const char* t : {"TS_CLAS2", "TS_CLAS3"})
        cat.table(QString::fromLatin1(t), "receivables")
            .c("NEGOCIO", 15).c("CODIGO", 15).c("DESCRIP", 40)
            .unique(QStringLiteral("D_CLAS") + QChar(t[7]), "NEGOCIO+CODIGO");
    // Unlike TS_CLAS2 and TS_CLAS3, this class has a 4-character CODIGO and two numeric counts.
    cat.table("TS_CLAS4", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 4).c("DESCRIP", 40).n("DISPONIBLE", 6).n("CANTIDAD", 6)
        .unique("D_CLAS4", "NEGOCIO+CODIGO");

    // Rows per concept and first classification, keyed NEGOCIO+CONCEPTO+CLAS1.
    cat.table("D_CONTS2", "receivables")
        .c("NEGOCIO", 15).c("CONCEPTO", 2).c("CLAS1", 4).c("FORMA_PAGO", 2).n("PLAZO", 4).n("PORCENTAJE", 8, 4)
        .tag("D_CONTS2", "NEGOCIO+CONCEPTO+CLAS1");

    // A difference code: the AJUSTAR flag and the LIGA_DIFF link.
    cat.table("C_DIFTS", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 2).c("DESCRIP", 40).n("AJUSTAR", 1).c("LIGA_DIFF", 15)
        .unique("C_DIFTS", "NEGOCIO+CODIGO");

    // The unit's parameter record, one per NEGOCIO under tag F_FAC. It holds AFECTA_CON, the
    // switch GRABA_DOCUMENTO checks before posting, and the 4-decimal MARGEN_SAL.
    cat.table("F_FAC_TS", "receivables")
        .c("NEGOCIO", 15).n("MES", 2).n("ANHO", 4).n("OBLIGA_MES", 1).n("R_INICIO", 4).n("R_FINAL", 4)
        .n("LEE_FECHA", 1).n("LEE_CAMBIO", 1).n("MARGEN_SAL", 12, 4).n("NO_EASY", 1).n("NO_EASY2", 1)
        .n("NO_V_PARC", 1).n("TIPO_INT_X", 1).n("DO_MORA", 1).n("ADJ_PLAN", 1).n("NO_FP_AB", 1)
        .c("ABONO_DEF", 2).c("CONC_NC", 2).c("ETAPA_COB", 4).n("PLAZO_CL", 1).c("PR_S_COSTO", 2)
        .n("AFECTA_CON", 1).n("MAX_DEPS", 4).n("TIPO_DEPTO", 1).c("N_EMPRESA", 60).c("T_EMPRESA", 60)
        .c("R_LEYENDA1", 80).c("R_LEYENDA2", 80).c("SERIAL_PED", 15).c("SERIAL_PRO", 15).c("BLOC_RECIB", 2)
        .tag("F_FAC", "NEGOCIO");
}

// Clients, their branches (D_CLI_TS), referrals (D_CLI_T2) and the list of collectors the client
// editor offers.
void declareClients(Catalogue& cat) {
    // CLIENTE2 uses UPPER(NOMBRE), so ordering by name ignores case; the client browser sorts on
    // it.
    cat.table("CLIE_TS", "receivables")
        .c("NEGOCIO", 15).c("CODIGO", 15).c("NOMBRE", 60).n("ESTADO", 1).c("JURIDICA", 20).c("CATEGORIA", 4)
        .c("CLAS_1", 4).c("CLAS_2", 4).c("SOCIAL", 60).c("NUM_REF", 15).n("LEE_NOM", 1)
        .unique("CLIENTES", "NEGOCIO+CODIGO")
        .tag("CLIENTE2", "NEGOCIO+UPPER(NOMBRE)");

    auto b = cat.table("D_CLI_TS", "receivables");
    // One row per branch of a client, keyed by CLIENTE+CODIGO under DET_CLIE7; PRINCIPAL marks the
    // principal branch.
    b.c("NEGOCIO", 15).c("CLIENTE", 15).c("CODIGO", 4).c("NOMBRE", 60).c("PRINCIPAL", 1).c("DIRECCION", 80)
        .c("DIRECCION1", 80).c("DIRECCION2", 80).c("APARTADO", 20).c("TELEFONO", 20);
    // Together with TELEFONO these make seven phone fields; the client editor edits TELEFONO and
    // TELEFONO2..TELEFONO6.
    for (int i = 1; i <= 6; ++i) b.c(QStringLiteral("TELEFONO%1").arg(i), 20);
    b.c("FAX", 20).c("FAX2", 20).c("EMAIL", 60).c("EMAIL1", 60).c("EMAIL2", 60).c("ATENCION", 40)
        .c("ETAPA_COB", 4).n("IND_DIAS", 1).n("MAX_DIAS", 4).n("LIMITE", 16, 2).c("MON_LIMITE", 2)
        .n("NO_CHECK", 1).c("SUGIERE_A", 15).c("SUGIERE_C", 2).c("T_PRECIO", 2).n("DESCUENTO", 8, 2)
        .n("DESC_INCL", 1);
    // Five card slots. NUM_TARJ, VENC_TARJ and COD_PAGO carry no suffix for slot 1 and "2".."5"
    // after it, while NOM_TARJ is numbered from 1: NUM_TARJ, NUM_TARJ2 … but NOM_TARJ1, NOM_TARJ2
    // ….
    for (int i = 1; i <= 5; ++i) {
        const QString s = i == 1 ? QString() : QString::number(i);
        b.c("NUM_TARJ" + s, kSealedCard).c("VENC_TARJ" + s, 5).c(QStringLiteral("NOM_TARJ%1").arg(i), 40)
            .c("COD_PAGO" + s, 4);
    }
    // The C-suffixed fields hold the card used for automatic collection, sealed to the same width.
    // TARJ_PRINC, T_PRIMA, T_MANTE and T_FINAN hold card slot indexes.
    b.n("TARJ_PRINC", 1).c("NUM_TARJC", kSealedCard).c("VENC_TARJC", 5).c("NOM_TARJC", 40).c("COD_TARJC", 4)
        .c("MON_TARJC", 2).c("COD_PAGOC", 4).n("COBRO_AUT", 1).n("DIA_COBRA", 2).n("T_PRIMA", 1).n("T_MANTE", 1)
        .n("T_FINAN", 1)
        .tag("DET_CLIE7", "NEGOCIO+CLIENTE+CODIGO")
        .tag("DET_CLIE3", "NEGOCIO+CLIENTE+PRINCIPAL")
        .tag("DET_CLIE4", "NEGOCIO+CODIGO+CLIENTE")
        .tag("DET_CLIE8", "NEGOCIO+CLIENTE+PRINCIPAL");

    // A client's referral rows, keyed NEGOCIO+CLIENTE.
    cat.table("D_CLI_T2", "receivables")
        .c("NEGOCIO", 15).c("CLIENTE", 15).c("REFERIDO", 15).c("NOMBRE", 60)
        .tag("DET_CLI2", "NEGOCIO+CLIENTE");

    // Lists of the client editor, declared here until their owners arrive.
    if (!cat.find(QStringLiteral("AGEN_TS")))
        cat.table("AGEN_TS", "receivables")
            .c("NEGOCIO", 15).c("CODIGO", 15).c("NOMBRE", 60)
            .unique("AGEN_TS", "NEGOCIO+CODIGO");
}

}  // namespace

// The groups are declared in this order, and AGEN_TS in declareClients is skipped when an earlier
// declaration already put it in the catalogue.
void declareReceivablesTables(Catalogue& cat) {
    declareDocuments(cat);
    declareMovements(cat);
    declareCatalogues(cat);
    declareClients(cat);
}

}  // namespace kovario
