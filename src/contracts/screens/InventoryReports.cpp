/*
 * Prints the inventory voucher and four reports, and registers a dialog for each report. Every
 * printout gathers its rows as vectors of Value from the data sets, sets the job titles through
 * titles(), and passes the rows, column layout and optional totals to printTable, which runs the
 * page loop. titles() must run before printTable because START_DOC takes TitleT2. ReportScreen
 * asks for zero, one or two dates, opens the printer dialog and calls the report function.
 * registerInventoryReports binds each report name and id to its function and date count.
 */
#include "InventoryReports.h"

#include "FrontEnd.h"
#include "Inventario.h"
#include "InventoryScreens.h"
#include "Picture.h"
#include "PrinterFunction.h"
#include "PuntosContrato.h"
#include "ScreenHelpers.h"
#include "Screens.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"

#include <QHash>
#include <QSet>

namespace kovario {

namespace {

const QString kPuntos = QStringLiteral("999,999,999.99");

struct Columna {
    QString heading;
    // Horizontal print position of the column, in the same units as width.
    double col;
    // Width in characters. Headings and text values are cut to it.
    int width;
    QString picture;  // numbers only
};

// The page loop of a listing: the header with its column headings on every
// page, one line per row, and a closing line of totals when given.
bool printTable(PrinterFunction& job, const std::vector<Columna>& cols,
                const std::vector<std::vector<Value>>& rows,
                const std::vector<Value>& totals = {}) {
    // A job that cannot print returns false before any document is started.
    if (!job.Can_Print) return false;
    // The right edge of the underlines is the end of the last column. Example: for the contract
    // list, 84 + 12 = 96. cols must not be empty, because its last element is read.
    const double right = cols.back().col + cols.back().width;
    auto header = [&] {
        job.HEADER();
        job.LETRAP();
        // Headings go half a row below the current row, with the underline on the same row, and
        // the job then moves half a row further down.
        const double row = job.PRow + 0.5;
        for (const Columna& c : cols)
            job.PRINTOUT(row, c.col, c.heading.left(c.width), c.picture.isEmpty() ? -1 : 1);
        job.SUBRAYA(row, 0, right);
        job.moveToRow(row + 0.5);
    };
    auto line = [&](const std::vector<Value>& v) {
        const double row = job.PRow + 1;
        // Values beyond the number of columns are ignored, and a short row leaves its last columns
        // blank.
        for (size_t i = 0; i < cols.size() && i < v.size(); ++i) {
            const Columna& c = cols[i];
            if (v[i].isNumber())
                job.PRINTOUT(row, c.col, v[i], c.picture);
            else if (v[i].isDate())
                job.PRINTOUT(row, c.col, v[i].toDate().isValid() ? DTOC(v[i].toDate()) : QString());
            else
                job.PRINTOUT(row, c.col, v[i].toText().left(c.width));
        }
        job.moveToRow(row);
    };
    // START_DOC takes TitleT2, so the caller must already have called titles().
    if (!job.START_DOC(job.TitleT2, true)) return false;
    job.START_PAGE();
    job.runHeader(header);
    for (const auto& r : rows) {
        // Once the job can no longer print, the remaining rows are skipped, but the page and
        // document are still closed below.
        if (!job.Can_Print) break;
        // NEXT_PAGE receives the header lambda before every line, so the column headings can be
        // reprinted whenever a new page starts.
        job.NEXT_PAGE(header);
        job.LETRAP();
        line(r);
    }
    if (!totals.empty() && job.Can_Print) {
        job.NEXT_PAGE(header);
        // The totals line gets its own underline across the full width and is printed with LETRAPB
        // instead of LETRAP.
        job.SUBRAYA(job.PRow + 0.5, 0, right);
        job.moveToRow(job.PRow + 0.5);
        job.LETRAPB();
        line(totals);
    }
    job.END_PAGE();
    job.END_DOC();
    // The result is Can_Print after END_DOC, so a job that stopped part way reports false.
    return job.Can_Print;
}

// Falls back to the unit code when NEGOCIOS has no row. Only the first row is used, and a blank
// DESCRIP there yields a blank name.
QString unitName(const QString& negocio) {
    QString n = negocio;
    SetRead("NEGOCIOS", "NEGOCIOS")
        .scope(PADR(negocio, 15))
        .fields({"DESCRIP"})
        .forEach([&](const SetRow& r) {
            n = r.Str(0);
            return false;
        });
    return n;
}

void titles(PrinterFunction& job, const QString& negocio, const QString& title,
            const QString& sub = QString()) {
    // TitleT2 is the document title, TitleT3 the unit's name and TitleT4 the optional subtitle.
    job.TitleT2 = title;
    job.TitleT3 = unitName(negocio);
    job.TitleT4 = sub;
}

}  // namespace

bool PRINT_COMPROBANTE(PrinterFunction& job, const QString& negocio, const QString& movimiento) {
    const QString u = PADR(negocio, 15);
    std::vector<std::vector<Value>> rows;
    bool found = false;
    // The scope is the unit plus the trimmed movement code padded to 15. Only the first matching
    // row is printed, because the callback returns false.
    SetRead("AB_E_RCI", "AB_E_RCI")
        .scope(u + PADR(movimiento.trimmed(), 15))
        .fields({"MOVIMIENTO", "FECHA", "HORA", "CONTRATO", "CONCEPTO", "VALOR", "COMENTARIO",
                 "HECHO_POR", "COD_RES", "F_INGRESO", "F_SALIDA", "TIPO_ROM", "ANULADO"})
        .forEach([&](const SetRow& r) {
            found = true;
            // Each voucher line is a two-value row: a label and its value, printed in the 14- and
            // 70-character columns below.
            auto add = [&](const QString& label, const Value& v) { rows.push_back({label, v}); };
            add(QStringLiteral("Movimiento:"), r.Str(0));
            add(QStringLiteral("Fecha:"), DTOC(r.Date(1)) + u' ' + r.Str(2));
            add(QStringLiteral("Contrato:"), r.Str(3));
            QString nombre;
            // The contract holder's name comes from the first ENC_RCI row of that contract, and
            // stays empty when there is none.
            SetRead("ENC_RCI", "ENC_RCI")
                .scope(u + PADR(r.Str(3), 15))
                .fields({"NOMBRE"})
                .forEach([&](const SetRow& c) {
                    nombre = c.Str(0);
                    return false;
                });
            add(QStringLiteral("Nombre:"), nombre);
            add(QStringLiteral("Concepto:"),
                r.Str(4) + u' ' + describe(negocio, QStringLiteral("CONC_RCI"), r.Str(4)));
            add(QStringLiteral("Valor:"), formatNumber(r.Num(5), kPuntos).trimmed());
            add(QStringLiteral("Comentario:"), r.Str(6));
            add(QStringLiteral("Hecho por:"), r.Str(7));
            // The reservation, stay dates and room type are printed only for movements that carry
            // a reservation code.
            if (!r.Str(8).isEmpty()) {
                add(QStringLiteral("Reserva:"), r.Str(8));
                add(QStringLiteral("Ingreso:"), r.Date(9).isValid() ? DTOC(r.Date(9)) : QString());
                add(QStringLiteral("Salida:"), r.Date(10).isValid() ? DTOC(r.Date(10)) : QString());
                add(QStringLiteral("Habitación:"),
                    describe(negocio, QStringLiteral("TIPO_ROM"), r.Str(11)));
            }
            // ANULADO equal to 1 adds an "ANULADO" status line. Any other value prints no status.
            if (r.Num(12) == Decimal(1)) add(QStringLiteral("Estado:"), QStringLiteral("ANULADO"));
            return false;
        });
    // An unknown movement returns false without setting titles or starting a document.
    if (!found) return false;
    titles(job, negocio, QStringLiteral("COMPROBANTE DE MOVIMIENTO DE CONTRATO"));
    return printTable(job, {{QString(), 0, 14, {}}, {QString(), 16, 70, {}}}, rows);
}

void PRINT_COMPROBANTE_PTO(const QString& negocio, const QString& movimiento) {
    PrinterFunction job;
    // A cancelled printer dialog ends here, and no voucher is read.
    if (!job.SETUPPRINTER()) return;
    PRINT_COMPROBANTE(job, negocio, movimiento);
    job.RESETPRINT();
}

bool PRINT_LISTADO_CONTRATOS(PrinterFunction& job, const QString& negocio, const QDate& corte) {
    const QString u = PADR(negocio, 15);
    titles(job, negocio, QStringLiteral("LISTADO DE CONTRATOS"),
           QStringLiteral("Saldos al ") + DTOC(corte));
    std::vector<std::vector<Value>> rows;
    Decimal total;
    // Only active contracts (INACTIVO 0) are listed. Each balance is computed at the cut date, and
    // the total sums those balances.
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(u)
        .where("INACTIVO", SetOp::Eq, 0)
        .fields({"CODIGO", "FECHA", "NOMBRE", "TIP_CONTRA", "PUNTOS", "TIP_ROOM", "TIP_SEMANA"})
        .forEach([&](const SetRow& r) {
            const Decimal saldo = SALDO_CONTRATO(negocio, r.Str(0), corte).saldo;
            total += saldo;
            rows.push_back(
                {r.Str(0), r.Date(1), r.Str(2),
                 r.Num(3) == Decimal(1) ? QStringLiteral("Semanas") : QStringLiteral("Puntos"),
                 r.Num(4), r.Str(5), r.Str(6), saldo});
            return true;
        });
    return printTable(
        job,
        {{QStringLiteral("Contrato"), 0, 12, {}},
         {QStringLiteral("Fecha"), 13, 8, {}},
         {QStringLiteral("Nombre"), 22, 30, {}},
         {QStringLiteral("Tipo"), 53, 7, {}},
         {QStringLiteral("Puntos"), 61, 9, QStringLiteral("9,999,999")},
         {QStringLiteral("Villa"), 72, 5, {}},
         {QStringLiteral("Temp."), 78, 5, {}},
         {QStringLiteral("Saldo"), 84, 12, QStringLiteral("9,999,999.99")}},
        rows,
        {QStringLiteral("Total"), Value(), Value(), Value(), Value(), Value(), Value(), total});
}

bool PRINT_INVENTARIO_PUNTOS(PrinterFunction& job, const QString& negocio) {
    const QString u = PADR(negocio, 15);
    Decimal factor, totPuntos;
    // The conversion factor and total points sold come from the first row of each set. Without a
    // row they stay default-constructed.
    SetRead("F_PUNTOS", "F_PUNTOS").scope(u).fields({"FACTOR"}).forEach([&](const SetRow& r) {
        factor = r.Num(0);
        return false;
    });
    SetRead("F_SHARE", "F_SHARE").scope(u).fields({"TOT_PUNTOS"}).forEach([&](const SetRow& r) {
        totPuntos = r.Num(0);
        return false;
    });
    titles(job, negocio, QStringLiteral("INVENTARIO DE PUNTOS/SEMANAS"),
           QStringLiteral("Puntos vendidos: %1   Factor de Conversión: %2")
               .arg(formatNumber(totPuntos, QStringLiteral("999,999,999")).trimmed(),
                    formatNumber(factor, QStringLiteral("9,999.9999")).trimmed()));
    std::vector<std::vector<Value>> rows;
    Decimal tVendido, tPuntos;
    SetRead("DET_SEMA", "DET_SEMA")
        .scope(u)
        .fields({"TIPO_ROM", "TIP_SEMANA", "VENDIDO", "BLOQUEO", "MONTO", "PRECIO"})
        .forEach([&](const SetRow& r) {
            // Free weeks for the room and week pair, taking no contract. kSinLimite prints as a
            // blank cell. Other values, including negatives, print as they are.
            const long long libre = DISPONIBLE_TIPO(negocio, QString(), r.Str(0), r.Str(1));
            // Example: 3 weeks sold at 1,500 points per week gives 4,500 points sold. Totals add
            // up weeks sold and these points.
            const Decimal puntos = r.Num(2) * r.Num(4);
            tVendido += r.Num(2);
            tPuntos += puntos;
            rows.push_back({describe(negocio, QStringLiteral("ROOM_PTO"), r.Str(0)),
                            describe(negocio, QStringLiteral("ENC_SEMA"), r.Str(1)), r.Num(2),
                            r.Num(3), libre == kSinLimite ? Value() : Value(Decimal(libre)),
                            r.Num(4), puntos, r.Num(5)});
            return true;
        });
    return printTable(
        job,
        {{QStringLiteral("Tipo de Habitación"), 0, 20, {}},
         {QStringLiteral("Tipo Semana"), 21, 14, {}},
         {QStringLiteral("Vendidas"), 36, 8, QStringLiteral("999,999")},
         {QStringLiteral("Bloqueo"), 45, 8, QStringLiteral("9,999.99")},
         {QStringLiteral("Disponible"), 54, 10, QStringLiteral("9,999,999")},
         {QStringLiteral("Puntos/Sem"), 65, 10, QStringLiteral("9,999,999")},
         {QStringLiteral("Puntos Vend."), 76, 12, QStringLiteral("999,999,999")},
         {QStringLiteral("Precio"), 89, 12, QStringLiteral("9,999,999.99")}},
        rows,
        {QStringLiteral("Total"), Value(), tVendido, Value(), Value(), Value(), tPuntos, Value()});
}

bool PRINT_MOVIMIENTOS(PrinterFunction& job, const QString& negocio, const QDate& desde,
                       const QDate& hasta) {
    const QString u = PADR(negocio, 15);
    titles(job, negocio, QStringLiteral("REPORTE DE MOVIMIENTOS REALIZADOS"),
           QStringLiteral("Del ") + DTOC(desde) + QStringLiteral(" al ") + DTOC(hasta));
    std::vector<std::vector<Value>> rows;
    // The AB_E_RCI3 order is read between the unit plus the start date and the unit plus the end
    // date, as DTOS strings. Annulled movements are listed too and marked "Anulado".
    SetRead("AB_E_RCI", "AB_E_RCI3")
        .scope(u + DTOS(desde), u + DTOS(hasta))
        .fields({"MOVIMIENTO", "FECHA", "CONTRATO", "CONCEPTO", "VALOR", "COD_RES", "HECHO_POR",
                 "ANULADO"})
        .forEach([&](const SetRow& r) {
            rows.push_back({r.Str(0), r.Date(1), r.Str(2),
                            describe(negocio, QStringLiteral("CONC_RCI"), r.Str(3)), r.Num(4),
                            r.Str(5), r.Str(6),
                            r.Num(7) == Decimal(1) ? QStringLiteral("Anulado") : QString()});
            return true;
        });
    return printTable(job,
                      {{QStringLiteral("Movimiento"), 0, 12, {}},
                       {QStringLiteral("Fecha"), 13, 8, {}},
                       {QStringLiteral("Contrato"), 22, 12, {}},
                       {QStringLiteral("Concepto"), 35, 20, {}},
                       {QStringLiteral("Valor"), 56, 12, QStringLiteral("9,999,999.99")},
                       {QStringLiteral("Reserva"), 69, 10, {}},
                       {QStringLiteral("Hecho por"), 80, 12, {}},
                       {QStringLiteral("Estado"), 93, 8, {}}},
                      rows);
}

bool PRINT_SIN_MOVIMIENTOS(PrinterFunction& job, const QString& negocio, const QDate& desde,
                           const QDate& hasta) {
    const QString u = PADR(negocio, 15);
    titles(job, negocio, QStringLiteral("LISTADO DE CONTRATOS SIN MOVIMIENTOS"),
           QStringLiteral("Del ") + DTOC(desde) + QStringLiteral(" al ") + DTOC(hasta));
    QSet<QString> conMovimiento;
    // Collects the contracts with at least one non-annulled movement in the range. A contract
    // whose only movements were annulled therefore counts as having none.
    SetRead("AB_E_RCI", "AB_E_RCI3")
        .scope(u + DTOS(desde), u + DTOS(hasta))
        .where("ANULADO", SetOp::Ne, 1)
        .fields({"CONTRATO"})
        .forEach([&](const SetRow& r) {
            conMovimiento.insert(r.Str(0));
            return true;
        });
    std::vector<std::vector<Value>> rows;
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(u)
        .where("INACTIVO", SetOp::Eq, 0)
        .fields({"CODIGO", "FECHA", "NOMBRE", "TIP_CONTRA", "PUNTOS"})
        .forEach([&](const SetRow& r) {
            if (conMovimiento.contains(r.Str(0))) return true;
            rows.push_back(
                {r.Str(0), r.Date(1), r.Str(2),
                 r.Num(3) == Decimal(1) ? QStringLiteral("Semanas") : QStringLiteral("Puntos"),
                 r.Num(4), SALDO_CONTRATO(negocio, r.Str(0), hasta).saldo});
            return true;
        });
    return printTable(job,
                      {{QStringLiteral("Contrato"), 0, 12, {}},
                       {QStringLiteral("Fecha"), 13, 8, {}},
                       {QStringLiteral("Nombre"), 22, 35, {}},
                       {QStringLiteral("Tipo"), 58, 8, {}},
                       {QStringLiteral("Puntos"), 67, 10, QStringLiteral("9,999,999")},
                       {QStringLiteral("Saldo"), 80, 12, QStringLiteral("9,999,999.99")}},
                      rows);
}

namespace {

// A report's window: its dates (one: the cut; two: a range; none), "Imprimir"
// through the printer dialog, "Salir".
class ReportScreen : public WDIAG {
  public:
    using Print = std::function<bool(PrinterFunction&, const QString&, const QDate&, const QDate&)>;
    ReportScreen(const QString& negocio, int id, int dates, Print print)
        : WDIAG(negocio, id), dates_(dates), print_(std::move(print)) {}

    void BindControls() override {
        Form& f = *form();
        const QDate hoy = XDATE();
        if (dates_ >= 1)
            f.setText(500, DTOC(dates_ == 2 ? QDate(hoy.year(), hoy.month(), 1) : hoy));
        if (dates_ == 2) f.setText(501, DTOC(hoy));
        BIND(IDOK, [this] { imprimir(); });
        BIND(IDCANCEL, [this] { Terminar(); });
    }

  private:
    void imprimir() {
        Form& f = *form();
        // With no dates both values are today's date, and print functions that take none ignore
        // them.
        QDate desde = XDATE(), hasta = desde;
        if (dates_ >= 1) desde = hasta = CTOD(f.text(500).trimmed());
        if (dates_ == 2) hasta = CTOD(f.text(501).trimmed());
        // Unreadable dates or a reversed range are refused. Example: 15/03 to 01/03 is refused,
        // while one date gives desde equal to hasta.
        if (!desde.isValid() || !hasta.isValid() || hasta < desde) {
            refuse(QStringLiteral("Debe digitar una fecha correcta"));
            return;
        }
        PrinterFunction job;
        if (!job.SETUPPRINTER()) return;
        // The report's true or false result is not shown to the user.
        print_(job, negocio_, desde, hasta);
        job.RESETPRINT();
    }

    int dates_;
    Print print_;
};

// Each registration copies the print function into its factory. name is a string literal, so the
// captured pointer stays valid.
void registerReport(const char* name, int id, int dates, ReportScreen::Print print) {
    REGISTER_SCREEN(QString::fromLatin1(name), id,
                    [name, id, dates, print](const QString& negocio) -> std::unique_ptr<WDIAG> {
                        auto s = std::make_unique<ReportScreen>(negocio, id, dates, print);
                        s->Init(QString::fromLatin1(name));
                        return s;
                    });
}

}  // namespace

void registerInventoryReports() {
    registerReport("R_C_PTOS", 4721, 1,
                   [](PrinterFunction& j, const QString& n, const QDate& a, const QDate&) {
                       return PRINT_LISTADO_CONTRATOS(j, n, a);
                   });
    registerReport("R_PUNTOS", 4710, 0,
                   [](PrinterFunction& j, const QString& n, const QDate&, const QDate&) {
                       // Recounts the sold figures before printing, as the Inventario de Semanas
                       // window does when it opens.
                       RECALCULA_VENDIDOS(nullptr, n, false);
                       return PRINT_INVENTARIO_PUNTOS(j, n);
                   });
    // These two functions already have the ReportScreen::Print signature, so they are registered
    // directly.
    registerReport("R_M_PTOS", 4802, 2, PRINT_MOVIMIENTOS);
    registerReport("R_PTO1", 6244, 2, PRINT_SIN_MOVIMIENTOS);
}

}  // namespace kovario
