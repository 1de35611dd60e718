/*
 * Handles receivable documents and payment movements: choosing document and receipt numbers,
 * balance and instalment rules, exchange rates inside a movement, open-document and balance
 * queries, and the writes themselves. Every key is the business unit padded to 15 followed by
 * padded codes, so all lookups go through unitKey. Writes pass through inTransaction, which reads
 * the F_FAC parameters and, when an entry is given and AFECTA_CON is 1, checks its links and date
 * before anything is written. It then runs the write and the posting inside one Transaction and
 * commits only when both succeed. Held guards release a record lock when a writer returns early.
 */
#include "Cxc.h"

#include "Conta.h"
#include "DataError.h"
#include "DataSession.h"
#include "Seriales.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <QDir>
#include <QSettings>

namespace kovario {

namespace {

const QString kError = QStringLiteral("Error");

// Every refusal in this file reaches the user through the current session's UI, mostly under the
// "Error" title.
void say(const QString& title, const QString& text) { DataSession::current().ui().message(title, text); }

// Every index key starts with the unit passed through PADR at width 15, so compound keys such as
// unit + PADR(concepto, 2) line up with the stored ones.
QString unitKey(const QString& negocio) { return PADR(negocio, 15); }

// Releases a record still held when a write leaves early, dropping its
// unwritten changes; the transaction's rollback undoes the rest.
class Held {
public:
    explicit Held(WDBTABLE* t) : t_(t) {}
    ~Held() {
        // Acts only while a lock is still held; after UNLOCK_NEW_REC the destructor does nothing,
        // so a completed write keeps its records.
        if (t_ && t_->HoldsLock()) {
            t_->discardChanges();
            t_->Unlock();
        }
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    WDBTABLE* t_;
};

// Fields the table lacks are skipped, so one Campos list can carry extra names; the writers' later
// FieldPut calls override what this wrote (NEGOCIO, DOCUMENTO and the like), so they must come
// after it.
void put(WDBTABLE* t, const Campos& campos) {
    for (const auto& [f, v] : campos)
        if (t->HasField(f)) t->FieldPut(f, v);
}

// Names match without regard to case and the first match wins when a name repeats; nullptr for an
// absent name becomes an empty string, a default Decimal or an invalid QDate in the three readers
// below.
const Value* find(const Campos& campos, const char* name) {
    for (const auto& [f, v] : campos)
        if (f.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

QString text(const Campos& campos, const char* name) {
    const Value* v = find(campos, name);
    return v ? v->toText().trimmed() : QString();
}

Decimal number(const Campos& campos, const char* name) {
    const Value* v = find(campos, name);
    return v ? v->toNumber() : Decimal();
}

QDate date(const Campos& campos, const char* name) {
    const Value* v = find(campos, name);
    return v ? v->toDate() : QDate();
}

// Every written header records the user's abbreviation (width 4) and the workstation stamp (width
// 80).
void stamp(WDBTABLE* t) {
    t->FieldPut("USUARIO", PADR(DataSession::current().XUSER_ABREVIA, 4));
    t->FieldPut("INFO_USER", PADR(WORKSTATION_STAMP(), 80));
}

struct Parametros {
    bool afectaCon = false;
    Decimal margen;
};

// When F_FAC cannot be opened or has no row for the unit, the defaults hold: no posting and a zero
// margin.
Parametros parametros(const void* owner, const QString& negocio) {
    Parametros p;
    TableRef f(owner, QStringLiteral("F_FAC_TS"), QStringLiteral("F_FAC"));
    if (f && f->Seek(unitKey(negocio))) {
        p.afectaCon = f->Num("AFECTA_CON") == Decimal(1);
        p.margen = f->Num("MARGEN_SAL");
    }
    return p;
}

// Checks every link and the date before anything is written.
bool asientoAdmitido(const void* owner, const QString& negocio, const Asiento& a) {
    // The first refused link stops the check, and the date is checked through CHECK_MAYORIZAR only
    // after all links pass.
    for (const Partida& p : a.partidas)
        if (!CHECK_LIGA(owner, negocio, p.liga).ok) return false;
    return CHECK_MAYORIZAR(negocio, a.fecha);
}

bool postea(const void* owner, const QString& negocio, const Asiento& a) {
    TableRef enc(owner, QStringLiteral("ENC_AS"), QStringLiteral("ENC_AS1"));
    TableRef det(owner, QStringLiteral("DET_AS"), QStringLiteral("DET_AS5"));
    TableRef det2(owner, QStringLiteral("DET_AS2"), QStringLiteral("DET_AS2"));
    TableRef neg(owner, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    // The NEGOCIOS row of the unit must exist before the accounting transaction is built.
    if (!enc || !det || !det2 || !neg || !neg->Seek(unitKey(negocio))) return false;
    CONTA_TRANSACTION ct(enc.get(), det.get(), det2.get(), neg.get(), a.tipo, a.fecha, a.documento);
    // Partidas go through PROC_LIGA in order; the first failure returns false without
    // CLOSE_TRANSACTION and leaves the undoing to the enclosing Transaction.
    for (const Partida& p : a.partidas)
        if (!ct.PROC_LIGA(p.liga, p.monto, p.moneda, p.cambio, p.descrip, p.reverso)) return false;
    return ct.CLOSE_TRANSACTION();
}

}  // namespace

// --- Numbering -------------------------------------------------------------

QString SERIAL_CONCEPTO(const WDBTABLE& conc1) {
    // With SERI_LOCAL 1 the serial name comes from VELLUMAR.INI in the session home under
    // CONCEPT1/CONCEPTO plus the concept code; a key missing from the file gives an empty name,
    // padded to 15.
    if (conc1.Num("SERI_LOCAL") == Decimal(1)) {
        QSettings ini(QDir(DataSession::current().home()).filePath(QStringLiteral("VELLUMAR.INI")),
                      QSettings::IniFormat);
        const QString key = QStringLiteral("CONCEPT1/CONCEPTO") + conc1.Str("CONCEPTO");
        return PADR(ini.value(key).toString().trimmed(), 15);
    }
    return PADR(conc1.Str("SERIAL"), 15);
}

QString NUMERO_DOCUMENTO(const void* owner, const QString& negocio, const QString& concepto,
                         const QString& tecleado) {
    TableRef c(owner, QStringLiteral("CONC1_TS"), QStringLiteral("CONCEPT1"));
    if (!c) return {};
    // An unknown concept shows a message and returns an empty string, the same result as a table
    // that fails to open but with the reason shown.
    if (!c->Seek(unitKey(negocio) + PADR(concepto, 2))) {
        say(kError, QStringLiteral("Concepto no definido: ") + concepto.trimmed());
        return {};
    }
    // LEE_SERIAL 1 means the typed number is used as given, unchecked here; otherwise the next
    // value of the concept's serial is taken.
    if (c->Num("LEE_SERIAL") == Decimal(1)) return PADR(tecleado.trimmed(), 15);
    return GET_NXSERIAL(owner, negocio, SERIAL_CONCEPTO(*c.get()));
}

// Checks run in order (empty, too short, already used in EDTS_MOV) and the first failure shows its
// message; with longMin 6 the receipt "1234" is refused for length before any lookup.
bool CHECK_RECIBO_MANUAL(const void* owner, const QString& negocio, const QString& numero, int longMin) {
    const QString n = numero.trimmed();
    if (n.isEmpty()) {
        say(kError, QStringLiteral("El # de Recibo no debe estar vacío"));
        return false;
    }
    if (n.size() < longMin) {
        say(kError, QStringLiteral("La Longitud del Consecutivo Manual debe ser mayor a ") + STR(longMin, 4));
        return false;
    }
    TableRef m(owner, QStringLiteral("EDTS_MOV"), QStringLiteral("ENC_MOVE"));
    if (!m) return false;
    if (m->Seek(unitKey(negocio) + PADR(n, 15))) {
        say(kError, QStringLiteral("Este recibo ya fue creado: ") + n);
        return false;
    }
    return true;
}

QString NUMERO_RECIBO(const void* owner, const QString& negocio, const QString& block, const QString& tecleado) {
    TableRef b(owner, QStringLiteral("T_REC_TS"), QStringLiteral("T_RECIBO"));
    if (!b) return {};
    if (!b->Seek(unitKey(negocio) + PADR(block, 2))) {
        say(kError, QStringLiteral("No se encuentra el Block de Recibos: ") + block.trimmed());
        return {};
    }
    if (b->Num("LEE_SERIAL") == Decimal(1)) {
        // Manual blocks check the typed receipt against the block's own LONG_MIN before accepting
        // it.
        if (!CHECK_RECIBO_MANUAL(owner, negocio, tecleado, int(b->Num("LONG_MIN").toLongLong()))) return {};
        return PADR(tecleado.trimmed(), 15);
    }
    const QString serial = b->Str("SERIAL");
    // The block's serial must exist (differ from NO_SERIAL()) before the next number is taken from
    // it, so a missing serial is reported by name.
    if (GET_CURRENTSERIAL(owner, negocio, serial) == NO_SERIAL()) {
        say(kError, QStringLiteral("Consecutivo de Recibo no existe: ") + serial);
        return {};
    }
    return GET_NXSERIAL(owner, negocio, serial);
}

QString BLOCK_AUTOMATICO(const void* owner, const QString& negocio, const QString& concepto) {
    TableRef c(owner, QStringLiteral("CONC1_TS"), QStringLiteral("CONCEPT1"));
    TableRef b(owner, QStringLiteral("T_REC_TS"), QStringLiteral("T_RECIBO"));
    if (!c || !b) return {};
    // A concept that is not found leaves the block empty, and the block seek then decides; its
    // message shows the block untrimmed.
    const QString block = c->Seek(unitKey(negocio) + PADR(concepto, 2)) ? c->Str("ABONO_BLO") : QString();
    if (!b->Seek(unitKey(negocio) + PADR(block, 2))) {
        say(kError, QStringLiteral("No se encuentra el Block de Recibos: ") + block);
        return {};
    }
    return PADR(block, 2);
}

// --- Rules -----------------------------------------------------------------

Decimal NUEVO_SALDO(const Decimal& saldo, const Decimal& monto, const Decimal& tc, int tipoConcepto,
                    const Decimal& margen) {
    // A zero rate means the amount is already in the document's currency; otherwise it is divided
    // to 8 places. Example: saldo 100, monto 50, tc 2 gives principal 25, so 125 when tipoConcepto
    // is 1 and 75 for any other type.
    const Decimal principal = tc.isZero() ? monto : monto.divided(tc, 8);
    Decimal nuevo = (tipoConcepto == 1 ? saldo + principal : saldo - principal).round(2);
    // A non-zero margin clears tiny remainders: with margen 0.05 a result of 0.03 or -0.03 becomes
    // 0.
    if (!margen.isZero() && nuevo.abs() < margen) nuevo = Decimal();
    return nuevo;
}

std::vector<CuotaEstado> ESTADO_CUOTAS(const std::vector<std::pair<QDate, Decimal>>& filas, const Decimal& monto,
                                       const Decimal& saldo, const QDate& hoy) {
    std::vector<CuotaEstado> out;
    // The paid amount (monto − saldo) is spent across the instalments in their order. Example:
    // monto 300, saldo 120 leaves 180; rows of 100, 100, 100 get paid 100, 80 (20 pending) and 0.
    Decimal resto = (monto - saldo).round(2);
    for (const auto& [fecha, m] : filas) {
        CuotaEstado c;
        c.fecha = fecha;
        c.monto = m;
        const Decimal fila = m.round(2);
        if (resto >= fila) {
            c.pagado = fila;
            resto -= fila;
        } else {
            // A negative remainder, when the balance exceeds the amount, pays nothing on the row.
            c.pagado = resto > Decimal() ? resto : Decimal();
            resto = Decimal();
        }
        c.pendiente = fila - c.pagado;
        c.pagada = c.pendiente.isZero();
        // Only unpaid rows with a valid date strictly before hoy are overdue; due on 1 March and
        // seen on 11 March gives 10 days late.
        c.vencida = !c.pagada && fecha.isValid() && fecha < hoy;
        c.diasAtraso = c.vencida ? int(fecha.daysTo(hoy)) : 0;
        out.push_back(c);
    }
    return out;
}

// Reads the instalments of the document from DTS_PARC within the document's key, in index order;
// an empty vector when the document is not found.
std::vector<CuotaEstado> ESTADO_CUOTAS(const void* owner, const QString& negocio, const QString& documento,
                                       const QDate& hoy) {
    const QString key = unitKey(negocio) + PADR(documento, 15);
    TableRef d(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMENT"));
    TableRef p(owner, QStringLiteral("DTS_PARC"), QStringLiteral("DOC_PARC"));
    if (!d || !p || !d->Seek(key)) return {};
    std::vector<std::pair<QDate, Decimal>> filas;
    p->SetScope(key);
    for (p->GoTop(); !p->Eof(); p->Skip()) filas.emplace_back(p->Date("FECHA"), p->Num("MONTO"));
    return ESTADO_CUOTAS(filas, d->Num("MONTO"), d->Num("SALDO"), hoy);
}

Decimal X_CAMBIO(const void* owner, const QString& negocio, const QString& movimiento, const QString& a,
                 const QString& b) {
    TableRef t(owner, QStringLiteral("DTS_MOV3"), QStringLiteral("DET_MOV3"));
    const QString key = unitKey(negocio) + PADR(movimiento, 15);
    // Rate is CAMBIO of a divided by CAMBIO of b, both from this movement's rate lines, and a
    // currency without a line counts as 1. Example: lines of 8 for a and 4 for b give 2; the
    // accounting currency has no line, so b being it gives CAMBIO of a.
    Decimal rate(1);
    if (t && t->Seek(key + PADR(a, 2))) rate = t->Num("CAMBIO");
    if (t && t->Seek(key + PADR(b, 2))) rate = rate.divided(t->Num("CAMBIO"), 12);
    return rate;
}

// Each part is subtracted from 24, 60 and 60 and written with two digits: "10:15:30" gives
// "14:45:30"; missing parts count as 0, so "10" gives "14:60:60".
QString HORA_INV(const QString& hora) {
    const QStringList p = hora.trimmed().split(u':');
    auto part = [&](int i, int from) {
        const int v = i < p.size() ? p[i].toInt() : 0;
        return QStringLiteral("%1").arg(from - v, 2, 10, QLatin1Char('0'));
    };
    return part(0, 24) + u':' + part(1, 60) + u':' + part(2, 60);
}

std::vector<DocAbierto> DOCUMENTOS_ABIERTOS(const void*, const QString& negocio,
                                            const QString& cliente) {
    std::vector<DocAbierto> out;
    SetRead r(QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMEN8"));
    // The open flag "0" leads the client: the scope holds only its unsettled documents.
    r.scope(unitKey(negocio) + u'0' + PADR(cliente, 15))
        .fields({QStringLiteral("DOCUMENTO"), QStringLiteral("CONCEPTO"), QStringLiteral("MONEDA"),
                 QStringLiteral("VENCE"), QStringLiteral("SALDO")});
    r.forEach([&](const SetRow& d) {
        // Values follow the fields list above (documento, concepto, moneda, vence, saldo);
        // returning true keeps the scan going.
        out.push_back({d.Str(0), d.Str(1), d.Str(2), d.Date(3), d.Num(4)});
        return true;
    });
    return out;
}

// Unlike DOCUMENTOS_ABIERTOS, this scope carries no open flag, so the sum and count cover every
// document of the client under DOCUMEN3.
SaldoCliente SALDO_CLIENTE(const QString& negocio, const QString& cliente) {
    const SetGroup g = SetRead(QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMEN3"))
                           .scope(unitKey(negocio) + PADR(cliente, 15))
                           .total({QStringLiteral("SALDO")});
    return {cliente.trimmed(), g.sums[0], g.count};
}

std::vector<SaldoCliente> SALDOS_CLIENTES(const QString& negocio) {
    std::vector<SaldoCliente> out;
    const QString unit = unitKey(negocio);
    // Groups by the first unit width + 15 characters of the key, that is unit plus client code;
    // the code is recovered by cutting the unit prefix off the group key.
    for (const SetGroup& g : SetRead(QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMEN3"))
                                 .scope(unit)
                                 .groups(int(unit.size()) + 15, {QStringLiteral("SALDO")}))
        out.push_back({g.key.mid(unit.size()).trimmed(), g.sums[0], g.count});
    return out;
}

// --- Writes ------------------------------------------------------------------

namespace {

bool writeDocument(const void* owner, const QString& negocio, const NuevoDocumento& doc) {
    const QString unit = unitKey(negocio);
    const QString numero = PADR(text(doc.encabezado, "DOCUMENTO"), 15);
    // A blank or already existing number is refused before any table is written.
    if (numero.trimmed().isEmpty()) {
        say(kError, QStringLiteral("El número de documento está en blanco"));
        return false;
    }
    TableRef enc(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMENT"));
    TableRef enc2(owner, QStringLiteral("ENC_DTS2"), QStringLiteral("ENC_DTS2"));
    TableRef det(owner, QStringLiteral("DET_DTS"));
    TableRef parc(owner, QStringLiteral("DTS_PARC"));
    TableRef conc(owner, QStringLiteral("CONC1_TS"), QStringLiteral("CONCEPT1"));
    if (!enc || !enc2 || !det || !parc || !conc) return false;
    if (enc->Seek(unit + numero)) {
        say(kError, QStringLiteral("El documento ya existe: ") + numero.trimmed());
        return false;
    }
    const QDate fecha = date(doc.encabezado, "FECHA");
    const Decimal monto = number(doc.encabezado, "MONTO");
    // PLAZO comes from the document's concept and is 0 when the concept is not found.
    const int plazo = conc->Seek(unit + PADR(text(doc.encabezado, "CONCEPTO"), 2))
                          ? int(conc->Num("PLAZO").toLongLong())
                          : 0;
    std::vector<Cuota> plan = doc.plan;
    // Without a plan, one instalment for the full amount is made, due at VENCE or else FECHA plus
    // PLAZO days: 10 January with 30 days gives 9 February.
    if (plan.empty()) {
        QDate vence = date(doc.encabezado, "VENCE");
        if (!vence.isValid()) vence = fecha.addDays(plazo);
        plan.push_back({vence, monto, Decimal(), 0, 0});
    }
    const QString hora = text(doc.encabezado, "HORA").isEmpty() ? XTIME() : text(doc.encabezado, "HORA");

    // The guard is set before ADD_NEW_REC so a failure between adding and unlocking still drops
    // the half-filled record.
    Held h1(enc.get());
    if (!ADD_NEW_REC(enc.get())) return false;
    put(enc.get(), doc.encabezado);
    enc->FieldPut("NEGOCIO", unit);
    enc->FieldPut("DOCUMENTO", numero);
    enc->FieldPut("HORA", PADR(hora, 8));
    // The header's due date is always the last instalment's, overriding any VENCE in the header
    // fields; the balance starts at the full amount.
    enc->FieldPut("VENCE", plan.back().fecha);
    enc->FieldPut("SALDO", monto);
    // BRUTO defaults to MONTO only for a document without lines that does not give BRUTO itself.
    if (doc.lineas.empty() && !find(doc.encabezado, "BRUTO")) enc->FieldPut("BRUTO", monto);
    stamp(enc.get());
    UNLOCK_NEW_REC(enc.get());

    Held h2(enc2.get());
    if (!ADD_NEW_REC(enc2.get())) return false;
    put(enc2.get(), doc.companero);
    enc2->FieldPut("NEGOCIO", unit);
    enc2->FieldPut("DOCUMENTO", numero);
    UNLOCK_NEW_REC(enc2.get());

    Held h3(det.get());
    int index = 0;
    for (const Campos& linea : doc.lineas) {
        if (!ADD_NEW_REC(det.get())) return false;
        put(det.get(), linea);
        det->FieldPut("NEGOCIO", unit);
        det->FieldPut("DOCUMENTO", numero);
        det->FieldPut("FECHA", fecha);
        det->FieldPut("HORA", PADR(hora, 8));
        det->FieldPut("CLIENTE", PADR(text(doc.encabezado, "CLIENTE"), 15));
        // N_INDEX numbers the lines from 0 in the order given, and each line copies the header's
        // client, date and time.
        det->FieldPut("N_INDEX", index++);
        UNLOCK_NEW_REC(det.get());
    }

    Held h4(parc.get());
    for (const Cuota& c : plan) {
        if (!ADD_NEW_REC(parc.get())) return false;
        parc->FieldPut("NEGOCIO", unit);
        parc->FieldPut("DOCUMENTO", numero);
        parc->FieldPut("FECHA", c.fecha);
        parc->FieldPut("MONTO", c.monto);
        parc->FieldPut("INTERES", c.interes);
        parc->FieldPut("PRIMA", c.prima);
        parc->FieldPut("EQUITY", c.equity);
        UNLOCK_NEW_REC(parc.get());
    }
    return true;
}

// The TIPO of each payment concept used, read once.
struct ConceptoAbono {
    int tipo = 0;
    int permitido = 0;
};

bool writeMovement(const void* owner, const QString& negocio, const NuevoMovimiento& mov, const Decimal& margen) {
    const QString unit = unitKey(negocio);
    const QString numero = PADR(text(mov.encabezado, "MOVIMIENTO"), 15);
    if (numero.trimmed().isEmpty()) {
        say(kError, QStringLiteral("El # de Recibo no debe estar vacío"));
        return false;
    }
    TableRef hdr(owner, QStringLiteral("EDTS_MOV"), QStringLiteral("ENC_MOVE"));
    TableRef app(owner, QStringLiteral("DTS_MOVE"));
    TableRef forms(owner, QStringLiteral("DTS_MOV2"));
    TableRef rates(owner, QStringLiteral("DTS_MOV3"));
    TableRef docs(owner, QStringLiteral("ENC_DTS"), QStringLiteral("DOCUMENT"));
    TableRef c1(owner, QStringLiteral("CONC1_TS"), QStringLiteral("CONCEPT1"));
    TableRef c2(owner, QStringLiteral("CONC2_TS"), QStringLiteral("CONCEPT2"));
    TableRef neg(owner, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    if (!hdr || !app || !forms || !rates || !docs || !c1 || !c2 || !neg) return false;
    if (hdr->Seek(unit + numero)) {
        say(kError, QStringLiteral("Este recibo ya fue creado: ") + numero.trimmed());
        return false;
    }
    // The accounting currency is NEGOCIOS.MONEDA_CON, empty when the unit row is missing.
    const QString contable = neg->Seek(unit) ? neg->Str("MONEDA_CON") : QString();
    const QString moneda = text(mov.encabezado, "MONEDA");
    const QDate fecha = date(mov.encabezado, "FECHA");
    const QString hora = text(mov.encabezado, "HORA").isEmpty() ? XTIME() : text(mov.encabezado, "HORA");

    Held h1(hdr.get());
    if (!ADD_NEW_REC(hdr.get())) return false;
    put(hdr.get(), mov.encabezado);
    hdr->FieldPut("NEGOCIO", unit);
    hdr->FieldPut("MOVIMIENTO", numero);
    hdr->FieldPut("HORA", PADR(hora, 8));
    hdr->FieldPut("FECHA_CREA", XDATE());
    hdr->FieldPut("HORA_CREA", PADR(XTIME(), 8));
    stamp(hdr.get());
    UNLOCK_NEW_REC(hdr.get());

    // Rate lines first: the balance of each document is moved at them.
    Held h2(rates.get());
    for (const auto& [cur, cambio] : mov.tasas) {
        if (PADR(cur, 2) == PADR(contable, 2)) continue;  // the accounting currency has no line
        if (!ADD_NEW_REC(rates.get())) return false;
        rates->FieldPut("NEGOCIO", unit);
        rates->FieldPut("MOVIMIENTO", numero);
        rates->FieldPut("MONEDA_1", PADR(cur, 2));
        rates->FieldPut("MONEDA_2", PADR(contable, 2));
        rates->FieldPut("CAMBIO", cambio);
        UNLOCK_NEW_REC(rates.get());
    }

    Held h3(app.get());
    Held h4(docs.get());
    for (const Aplicacion& a : mov.aplicaciones) {
        // A missing document stops the whole movement; the transaction undoes the header and rate
        // lines already written.
        if (!docs->Seek(unit + PADR(a.documento, 15))) {
            say(QStringLiteral("ERROR DE INTEGRIDAD DE DATOS"),
                QStringLiteral("Error al procesar documento:") + a.documento.trimmed());
            return false;
        }
        if (!c2->Seek(unit + PADR(a.concepto, 2))) {
            say(kError, QStringLiteral("Concepto de abono no definido: ") + a.concepto.trimmed());
            return false;
        }
        const int tipo = int(c2->Num("TIPO").toLongLong());
        const int permitido = int(c2->Num("PERMITIDO").toLongLong());
        const int tipo2 = c1->Seek(unit + PADR(docs->Str("CONCEPTO"), 2)) ? int(c1->Num("TIPO2").toLongLong()) : 0;
        // The payment concept's PERMITIDO must equal TIPO2 of the document's own concept (0 when
        // that concept is not found).
        if (permitido != tipo2) {
            say(kError, QStringLiteral("Tipo no aplicable en un Movimiento"));
            return false;
        }
        // The document is locked before its balance is read, so antes and despues come from the
        // same locked record.
        if (!LOCK_FOR_MODIFY(docs.get())) return false;
        const Decimal antes = docs->Num("SALDO");
        // Converts from the document's currency to the movement's using the rate lines written
        // above under this movement number, which is why those lines come first.
        const Decimal tc = X_CAMBIO(owner, negocio, numero, docs->Str("MONEDA"), moneda);
        // TIPO of the payment concept picks the direction: 1 raises the balance, any other value
        // lowers it.
        const Decimal despues = NUEVO_SALDO(antes, a.monto, tc, tipo, margen);
        docs->FieldPut("SALDO", despues);
        UNLOCK_FOR_MODIFY(docs.get());

        if (!ADD_NEW_REC(app.get())) return false;
        app->FieldPut("NEGOCIO", unit);
        app->FieldPut("MOVIMIENTO", numero);
        app->FieldPut("DOCUMENTO", PADR(a.documento, 15));
        app->FieldPut("CONCEPTO", PADR(a.concepto, 2));
        app->FieldPut("DESCRIP", a.descrip.left(60));
        app->FieldPut("FECHA", fecha);
        app->FieldPut("HORA", PADR(hora, 8));
        app->FieldPut("MONTO", a.monto);
        app->FieldPut("INTERES", a.interes);
        app->FieldPut("MORA", a.mora);
        // Both balances are kept on the application line, so the change it made to the document
        // can be read back from it.
        app->FieldPut("SALDO_ANT", antes);
        app->FieldPut("SALDO", despues);
        UNLOCK_NEW_REC(app.get());
    }

    Held h5(forms.get());
    for (const FormaPago& f : mov.formas) {
        if (!ADD_NEW_REC(forms.get())) return false;
        // Extra form fields are written first and the fixed fields after them, so the fixed ones
        // win on a shared name.
        put(forms.get(), f.otros);
        forms->FieldPut("NEGOCIO", unit);
        forms->FieldPut("MOVIMIENTO", numero);
        forms->FieldPut("CODIGO", PADR(f.codigo, 2));
        forms->FieldPut("DESCRIP", f.descrip.left(60));
        forms->FieldPut("MONTO", f.monto);
        UNLOCK_NEW_REC(forms.get());
    }
    return true;
}

// Runs `write` and the posting in one transaction (the caller's, when open).
template <typename Write>
bool inTransaction(const void* owner, const QString& negocio, const Asiento* asiento, Write write) {
    // Parameters are read before the transaction opens, and they decide both posting and the
    // balance margin.
    const Parametros p = parametros(owner, negocio);
    // An entry is posted only when one is given and AFECTA_CON is 1; otherwise it is ignored and
    // only the write runs.
    const bool posts = asiento && p.afectaCon;
    // Checking before the Transaction is created means a refused entry writes nothing at all.
    if (posts && !asientoAdmitido(owner, negocio, *asiento)) return false;
    try {
        Transaction tr;
        // On false the scope's rollback undoes everything (inside the caller's
        // transaction, the caller's does).
        if (!write(p) || (posts && !postea(owner, negocio, *asiento))) return false;
        // Commit only after both the write and the posting returned true.
        tr.commit();
        return true;
    } catch (const TransactionAborted&) {
        return false;
    } catch (const DataError& e) {
        say(kError, e.message());
        return false;
    }
}

}  // namespace

bool GRABA_DOCUMENTO(const void* owner, const QString& negocio, const NuevoDocumento& doc, const Asiento* asiento) {
    // Documents take no parameters from F_FAC; only movements use the margin.
    return inTransaction(owner, negocio, asiento,
                         [&](const Parametros&) { return writeDocument(owner, negocio, doc); });
}

bool GRABA_MOVIMIENTO(const void* owner, const QString& negocio, const NuevoMovimiento& mov,
                      const Asiento* asiento) {
    // The F_FAC margin MARGEN_SAL reaches NUEVO_SALDO through writeMovement, so small leftover
    // balances are cleared to zero.
    return inTransaction(owner, negocio, asiento,
                         [&](const Parametros& p) { return writeMovement(owner, negocio, mov, p.margen); });
}

}  // namespace kovario
