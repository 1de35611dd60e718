#pragma once
// The receivables core: numbering of documents and receipts, the balance rule,
// the paid state of instalments, rates of a movement, the open-documents scan,
// and the writes every creator of documents and movements goes through.
//
// The writes join the caller's transaction when one is open (and then report
// failure by returning false: the caller rolls back) or open their own.

#include "Decimal.h"
#include "Value.h"

#include <QDate>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace kovario {

class WDBTABLE;

using Campos = std::vector<std::pair<QString, Value>>;

// --- Numbering -------------------------------------------------------------

// The serial code of a concept's documents: with SERI_LOCAL = 1 the key
// "CONCEPTO" + concept code of section [CONCEPT1] of the settings file
// VELLUMAR.INI of the installation, else the concept's SERIAL. Padded to 15.
QString SERIAL_CONCEPTO(const WDBTABLE& conc1);
// The number of a new document of `concepto`: the typed text when the concept
// reads it (LEE_SERIAL = 1), else drawn from its serial. Empty when refused
// (the reason was shown).
QString NUMERO_DOCUMENTO(const void* owner, const QString& negocio, const QString& concepto,
                         const QString& tecleado = QString());
// Checks of a typed receipt number against the block's minimum length and the
// receipts written; shows the reason ("Error") and returns false when refused.
bool CHECK_RECIBO_MANUAL(const void* owner, const QString& negocio, const QString& numero, int longMin);
// The number of a new receipt of block `block`: typed (checked) or drawn from
// the block's serial when the receipt is written. Empty when refused.
QString NUMERO_RECIBO(const void* owner, const QString& negocio, const QString& block,
                      const QString& tecleado = QString());
// The block of receipts written automatically for documents of `concepto`
// (its ABONO_BLO); empty, with "No se encuentra el Block de Recibos: ", when
// the block does not exist.
QString BLOCK_AUTOMATICO(const void* owner, const QString& negocio, const QString& concepto);

// --- Rules -----------------------------------------------------------------

// A document's balance after a line of `monto` (movement currency) whose
// payment concept is of `tipoConcepto` (0 lowers, 1 raises), at `tc` movement
// units per document unit. Rounded to 2 decimals; a remainder below `margen`
// in absolute value is 0.
Decimal NUEVO_SALDO(const Decimal& saldo, const Decimal& monto, const Decimal& tc, int tipoConcepto,
                    const Decimal& margen = Decimal());

struct CuotaEstado {
    QDate fecha;
    Decimal monto;
    Decimal pagado;     // principal of the row already paid
    Decimal pendiente;  // monto - pagado
    bool pagada = false;
    bool vencida = false;
    int diasAtraso = 0;
};
// The paid state of instalment rows (due-date order) of a document of `monto`
// with balance `saldo`, seen on `hoy`.
std::vector<CuotaEstado> ESTADO_CUOTAS(const std::vector<std::pair<QDate, Decimal>>& filas, const Decimal& monto,
                                       const Decimal& saldo, const QDate& hoy);
// The same read from DTS_PARC and ENC_DTS; empty when the document is missing.
std::vector<CuotaEstado> ESTADO_CUOTAS(const void* owner, const QString& negocio, const QString& documento,
                                       const QDate& hoy);

// The factor that turns an amount of currency `a` into `b` through the rate
// lines of movement `movimiento` (1 for a currency without a line).
Decimal X_CAMBIO(const void* owner, const QString& negocio, const QString& movimiento, const QString& a,
                 const QString& b);
// "HH:MM:SS" -> (24-HH):(60-MM):(60-SS), each two digits.
QString HORA_INV(const QString& hora);

struct DocAbierto {
    QString documento;
    QString concepto;
    QString moneda;
    QDate vence;
    Decimal saldo;
};
// The open documents of a client: DOCUMEN8 within unit + "0" + client (its
// unsettled documents, by due date), read as one set.
std::vector<DocAbierto> DOCUMENTOS_ABIERTOS(const void* owner, const QString& negocio, const QString& cliente);

struct SaldoCliente {
    QString cliente;
    Decimal saldo;  // sum of the balances of its documents
    long long documentos = 0;
};
// A client's balance: the balances of its documents (DOCUMEN3), summed by the engine.
SaldoCliente SALDO_CLIENTE(const QString& negocio, const QString& cliente);
// The balance of every client of the unit with documents, in client order
// (aging's inner loop), in one grouped read.
std::vector<SaldoCliente> SALDOS_CLIENTES(const QString& negocio);

// --- Writes ------------------------------------------------------------------

struct Cuota {
    QDate fecha;
    Decimal monto;
    Decimal interes;
    int prima = 0;
    int equity = 0;
};

struct NuevoDocumento {
    Campos encabezado;   // ENC_DTS fields; DOCUMENTO, CLIENTE, CONCEPTO, MONEDA, FECHA, MONTO at least
    Campos companero;    // ENC_DTS2 data fields (the record is written even when empty)
    std::vector<Campos> lineas;  // DET_DTS
    std::vector<Cuota> plan;     // DTS_PARC; empty: one row of MONTO due at VENCE (or FECHA + PLAZO)
};

struct Aplicacion {
    QString documento;
    QString concepto;  // CONC2_TS
    QString descrip;
    Decimal monto;  // principal, movement currency
    Decimal interes;
    Decimal mora;
};

struct FormaPago {
    QString codigo;  // TIP_MVTS
    QString descrip;
    Decimal monto;
    Campos otros;  // DOCUMENTO, CUENTA, VOUCHER, COD_AUTORI, ROOM
};

// One line of the journal entry posted with a document or a movement.
struct Partida {
    QString liga;
    Decimal monto;
    QString moneda;
    Decimal cambio;
    QString descrip;
    bool reverso = false;
};

struct Asiento {
    QString tipo;  // "02" documents, "03" receipts
    QDate fecha;
    QString documento;
    std::vector<Partida> partidas;
};

struct NuevoMovimiento {
    Campos encabezado;  // EDTS_MOV fields; MOVIMIENTO, CLIENTE, MONEDA, FECHA at least
    std::vector<Aplicacion> aplicaciones;
    std::vector<FormaPago> formas;
    std::vector<std::pair<QString, Decimal>> tasas;  // DTS_MOV3: currency, units of the accounting currency
};

// Writes the document with its companion record, lines and instalment plan;
// SALDO starts at MONTO. With `asiento` (and AFECTA_CON = 1) posts it. False
// when anything was refused: nothing of it stays.
bool GRABA_DOCUMENTO(const void* owner, const QString& negocio, const NuevoDocumento& doc,
                     const Asiento* asiento = nullptr);
// Writes the movement with its application, payment-form and rate lines, and
// moves the balance of each document touched under its lock. A document that
// is missing ("Error al procesar documento:") or a line its concept may not
// apply fails the whole movement.
bool GRABA_MOVIMIENTO(const void* owner, const QString& negocio, const NuevoMovimiento& mov,
                      const Asiento* asiento = nullptr);

}  // namespace kovario
