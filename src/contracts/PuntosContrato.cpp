/*
 * Keeps the points and nights of timeshare contracts: the yearly rows a contract is granted
 * (DET_RCI), its movements (AB_E_RCI), its balance per period and the charge of a reservation's
 * stay. Many of the functions read the F_PUNTOS parameters and the contract header through
 * parametros and leeContrato. SALDO_CONTRATO feeds CARGO_ESTADIA, whose charge REGISTRA_USO writes
 * through escribeMovimiento. CREA_ABONOS_PENDIENTES and RECALCULA_PUNTOS_RESERVAS run that chain
 * over a date range of reservations. A movement's sign comes from its concept's TIPO in CONC_RCI,
 * not from its stored value.
 */
#include "PuntosContrato.h"

#include "FrontEnd.h"
#include "Picture.h"
#include "Seriales.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QHash>
#include <algorithm>

namespace kovario {

namespace {

QString U(const QString& negocio) {
    return PADR(negocio, 15);
}
// C15 trims before padding, so "  A1" and "A1" give the same key.
QString C15(const QString& s) {
    return PADR(s.trimmed(), 15);
}

struct ParamPuntos {
    int tInicio = 0;
    QDate fecTabla;
    int revisar = 0;
    Decimal factorDia;
    QString concepPto, concepDia, hechoPor;
};

// Only the first F_PUNTOS row is read, because returning false stops the walk. With no row, every
// field keeps its default: tInicio and revisar are 0, the concepts are empty and FEC_TABLA is
// invalid.
ParamPuntos parametros(const QString& negocio) {
    ParamPuntos p;
    SetRead("F_PUNTOS", "F_PUNTOS")
        .scope(U(negocio))
        .fields({"T_INICIO", "FEC_TABLA", "REVISAR", "FACTOR_DIA", "CONCEP_PTO", "CONCEP_DIA",
                 "HECHOPOR"})
        .forEach([&](const SetRow& r) {
            p = {int(r.Num(0).toLongLong()),
                 r.Date(1),
                 int(r.Num(2).toLongLong()),
                 r.Num(3),
                 r.Str(4),
                 r.Str(5),
                 r.Str(6)};
            return false;
        });
    return p;
}

QDate finDeMes(const QDate& d) {
    // For example, 2025-02-10 gives 2025-02-28.
    return QDate(d.year(), d.month(), d.daysInMonth());
}

// 1 Sunday .. 7 Saturday.
int diaSemana(const QDate& d) {
    // Qt counts from 1 Monday to 7 Sunday; %7+1 turns Sunday (7) into 1 and Monday (1) into 2.
    return d.dayOfWeek() % 7 + 1;
}

// The days from 1 January of d's year up to d that fall on `weekday`.
int numeroSemana(const QDate& d, int weekday) {
    const QDate first(d.year(), 1, 1);
    // offset is the number of days from 1 January to the year's first `weekday`. In 2025, 1
    // January is a Wednesday (4), so with Friday (6) the offset is 2: 3 January gives week 1, 10
    // January week 2, and 2 January week 0.
    const int offset = (weekday - diaSemana(first) + 7) % 7;
    const int days = int(first.daysTo(d)) - offset;
    return days < 0 ? 0 : days / 7 + 1;
}

struct Contrato {
    // existe stays false when the code is blank or not found. puntos is false only for TIP_CONTRA
    // 1.
    bool existe = false;
    bool puntos = true;
    Decimal puntosAnio;
    int tablaPto = 0;
    QDate fecha;
    QString tipRoom;
};

Contrato leeContrato(const QString& negocio, const QString& contrato) {
    Contrato c;
    if (contrato.trimmed().isEmpty()) return c;
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(U(negocio) + C15(contrato))
        .fields({"TIP_CONTRA", "PUNTOS", "TABLA_PTO", "FECHA", "TIP_ROOM"})
        .forEach([&](const SetRow& r) {
            c = {true,    r.Num(0) != Decimal(1), r.Num(1), int(r.Num(2).toLongLong()), r.Date(3),
                 r.Str(4)};
            return false;
        });
    return c;
}

// Returns the hotel room type's description, or an empty string when the type does not exist.
QString hotelDescrip(const QString& negocio, const QString& tipoRom) {
    QString d;
    SetRead("TIPO_ROM", "TIPO_ROM")
        .scope(U(negocio) + PADR(tipoRom, 4))
        .fields({"DESCRIP"})
        .forEach([&](const SetRow& r) {
            d = r.Str(0);
            return false;
        });
    return d;
}

}  // namespace

// Replaces every DET_RCI row of the contract with one row per year of DURACION. Each row matures
// at the start plus k-1 years and expires two years after that, so consecutive rows overlap by a
// year. For example, with T_INICIO 1, F_DISFRUTE 2024-03-15 and DURACION 3, the rows run
// 2024-03-01 to 2026-03-31, 2025-03-01 to 2027-03-31 and 2026-03-01 to 2028-03-31.
bool REHACE_DET_RCI(const void* owner, const QString& negocio, const QString& contrato) {
    const QString key = U(negocio) + C15(contrato);
    TableRef c(owner, "ENC_RCI", "ENC_RCI");
    if (!c || !c->Seek(key)) return false;
    const ParamPuntos p = parametros(negocio);
    QDate inicio = c->Date("F_DISFRUTE");
    const int anios = int(c->Num("DURACION").toLongLong());
    // Nights contracts store 0 here; their yearly amount comes from FACTOR_DIA when the balance is
    // taken.
    const Decimal valor = c->Num("TIP_CONTRA") == Decimal(1) ? Decimal() : c->Num("PUNTOS");
    if (p.tInicio == 1 && inicio.isValid()) inicio = QDate(inicio.year(), inicio.month(), 1);
    try {
        Transaction tx(0, 2, true);
        TableRef d(owner, "DET_RCI", "DET_RCI");
        d->SetScope(key);
        d->GoTop();
        // After each delete, GoTop starts again from the first row left in scope, so the loop ends
        // only when the scope is empty. A row that cannot be locked returns false before the
        // commit.
        while (!d->Eof()) {
            if (!LOCK_FOR_MODIFY(d.get())) return false;
            d->Delete();
            UNLOCK_FOR_MODIFY(d.get());
            d->GoTop();
        }
        d->ClearScope();
        // An invalid F_DISFRUTE or a DURACION of 0 leaves the contract with no rows.
        for (int k = 1; inicio.isValid() && k <= anios; ++k) {
            const QDate s = inicio.addYears(k - 1);
            QDate vence = s.addYears(2);
            if (p.tInicio == 1) vence = finDeMes(vence);
            if (!ADD_NEW_REC(d.get())) return false;
            d->FieldPut("NEGOCIO", U(negocio));
            d->FieldPut("CONTRATO", C15(contrato));
            d->FieldPut("FECHA", s);
            d->FieldPut("F_MADURA", s);
            d->FieldPut("F_VENCE", vence);
            d->FieldPut("VALOR", valor);
            UNLOCK_NEW_REC(d.get());
        }
        tx.commit();
        return true;
    } catch (const TransactionAborted&) {
        return false;
    }
}

// Returns 2 (price by PTO_DIA2) when a contract that this one replaced, or that one of those
// replaced, exists and is dated before FEC_TABLA; otherwise returns 1, including when FEC_TABLA is
// not set. Replacements are followed two levels deep through DET_RCI8's OLD_CONTRA.
int TABLA_PUNTOS_RECARGA(const QString& negocio, const QString& contrato) {
    const QDate corte = parametros(negocio).fecTabla;
    auto reemplazados = [&](const QString& code) {
        QStringList out;
        SetRead("DET_RCI8", "DET_RCI8")
            .scope(U(negocio) + C15(code))
            .fields({"OLD_CONTRA"})
            .forEach([&](const SetRow& r) {
                if (!r.Str(0).isEmpty()) out << r.Str(0);
                return true;
            });
        return out;
    };
    QStringList todos;
    for (const QString& old : reemplazados(contrato)) {
        todos << old;
        todos << reemplazados(old);
    }
    if (!corte.isValid()) return 1;
    for (const QString& old : todos) {
        const Contrato c = leeContrato(negocio, old);
        if (c.existe && c.fecha.isValid() && c.fecha < corte) return 2;
    }
    return 1;
}

// Returns the villa's CUOTA_MANT, or the default Decimal when the type is unknown.
Decimal CUOTA_MANT_SEMANAS(const QString& negocio, const QString& tipRoom) {
    Decimal d;
    SetRead("ROOM_PTO", "ROOM_PTO")
        .scope(U(negocio) + PADR(tipRoom.trimmed(), 4))
        .fields({"CUOTA_MANT"})
        .forEach([&](const SetRow& r) {
            d = r.Num(0);
            return false;
        });
    return d;
}

SaldoContrato SALDO_CONTRATO(const QString& negocio, const QString& contrato, const QDate& corte,
                             const QString& excluir) {
    SaldoContrato out;
    const Contrato c = leeContrato(negocio, contrato);
    if (!c.existe) return out;
    out.existe = true;
    out.puntos = c.puntos;
    const QString key = U(negocio) + C15(contrato);
    // Parameters are read only for nights contracts, whose yearly amount is FACTOR_DIA instead of
    // the row's VALOR.
    const ParamPuntos p = c.puntos ? ParamPuntos{} : parametros(negocio);

    std::vector<PeriodoSaldo> filas;
    SetRead("DET_RCI", "DET_RCI")
        .scope(key)
        .fields({"F_MADURA", "F_VENCE", "VALOR"})
        .forEach([&](const SetRow& r) {
            PeriodoSaldo f;
            f.recno = r.recno;
            f.madura = r.Date(0);
            f.vence = r.Date(1);
            f.asignado = c.puntos ? r.Num(2) : p.factorDia;
            filas.push_back(std::move(f));
            return true;
        });
    // Periods are walked in maturity order; rows with equal dates keep their read order.
    std::stable_sort(filas.begin(), filas.end(), [](const PeriodoSaldo& a, const PeriodoSaldo& b) {
        return a.madura < b.madura;
    });

    QHash<QString, int> tipos;  // concept -> 0 adds, 1 uses
    SetRead("CONC_RCI", "CONC_RCI")
        .scope(U(negocio))
        .fields({"CODIGO", "TIPO"})
        .forEach([&](const SetRow& r) {
            tipos.insert(r.Str(0), int(r.Num(1).toLongLong()));
            return true;
        });
    struct Mov {
        QString numero;
        QDate fecha;
        Decimal valor;
    };
    std::vector<Mov> movs;
    const QString fuera = excluir.trimmed();
    SetRead("AB_E_RCI", "AB_E_RCI2")
        .scope(key)
        .where("ANULADO", SetOp::Ne, 1)
        .fields({"MOVIMIENTO", "FECHA", "CONCEPTO", "VALOR"})
        .forEach([&](const SetRow& r) {
            // The excluded movement is left out, so a stay being re-priced is not counted against
            // itself. Movements whose concept is not in CONC_RCI are ignored, and uses become
            // negative.
            if (!fuera.isEmpty() && r.Str(0).trimmed() == fuera) return true;
            auto t = tipos.constFind(r.Str(2));
            if (t == tipos.cend()) return true;
            movs.push_back({r.Str(0), r.Date(1), *t == 0 ? r.Num(3) : -r.Num(3)});
            return true;
        });

    struct Arrastre {
        QDate vence;
        Decimal monto;
    };
    std::vector<Arrastre> arrastre;
    // Only periods that have matured by `corte` count, and the walk stops at the first invalid or
    // later date. Movement dates themselves are not compared with corte.
    for (size_t k = 0; k < filas.size() && filas[k].madura.isValid() && filas[k].madura <= corte;
         ++k) {
        PeriodoSaldo& f = filas[k];
        const QDate siguiente = k + 1 < filas.size() ? filas[k + 1].madura : QDate();
        Decimal agregado, usado, corrida = f.asignado;
        for (const Mov& m : movs) {
            // A movement belongs to the first period that holds it: it must fall inside [madura,
            // vence] and before the next period's start.
            if (m.fecha < f.madura || m.fecha > f.vence) continue;
            if (siguiente.isValid() && m.fecha >= siguiente) continue;
            if (m.valor.sign() >= 0)
                agregado += m.valor;
            else
                usado -= m.valor;
            corrida += m.valor;
            f.movimientos.push_back({m.numero, m.fecha, m.valor, corrida});
        }
        Decimal vigente;
        // A period's use first consumes what earlier periods still carry, provided that carry is
        // alive at this period's start, oldest first; what is left is charged to this period.
        // Example: 1000 points a year, periods from 2024-03-01 and 2025-03-01, uses of 300 in
        // 2024-06 and 900 in 2025-05. Period 1 ends at 700 and carries 700. In period 2 the 900
        // takes that 700, leaving 200, so the balance is 1000 - 200 = 800, which is carried as
        // 800.
        for (Arrastre& a : arrastre) {
            if (!(a.vence > f.madura)) continue;
            if (usado >= a.monto) {
                usado -= a.monto;
                a.monto = Decimal();
            } else {
                a.monto -= usado;
                usado = Decimal();
            }
            vigente += a.monto;
        }
        f.saldo = f.asignado + vigente + agregado - usado;
        arrastre.push_back({f.vence, f.asignado - usado});
        // The result is the balance of the last period walked; it keeps its initial value when no
        // period has matured.
        out.saldo = f.saldo;
        out.periodos.push_back(f);
    }
    return out;
}

// Prices a reservation's stay lines for the contract and tests them against the balance at
// fechaReserva, leaving out `excluir`. With `silencioso` no box is shown, and pasa is set to true
// even when mensaje holds a shortage.
CargoEstadia CARGO_ESTADIA(const QString& negocio, const QString& contrato,
                           const std::vector<LineaEstadia>& lineas, const QDate& fechaReserva,
                           const QString& excluir, bool silencioso) {
    CargoEstadia out;
    const Contrato c = leeContrato(negocio, contrato);
    if (!c.existe) {
        if (!silencioso)
            MESSAGE_BOX(QStringLiteral("Código de contrato no válido"), QStringLiteral("Error"),
                        MB_ERROR);
        return out;
    }
    const ParamPuntos p = parametros(negocio);
    out.saldo = SALDO_CONTRATO(negocio, contrato, fechaReserva, excluir).saldo;
    const QString u = U(negocio);
    struct Hotel {
        QString roomPunto;
    };
    auto hotel = [&](const QString& tipoRom, bool* existe) {
        QString room;
        *existe = false;
        SetRead("TIPO_ROM", "TIPO_ROM")
            .scope(u + PADR(tipoRom, 4))
            .fields({"ROOM_PUNTO"})
            .forEach([&](const SetRow& r) {
                room = r.Str(0);
                *existe = true;
                return false;
            });
        return room;
    };
    if (c.puntos) {
        // The earlier table (PTO_DIA2) is used when TABLA_PTO is 2, or when TABLA_PTO is 0 and the
        // contract predates FEC_TABLA.
        const bool anterior = c.tablaPto == 2 || (c.tablaPto == 0 && p.fecTabla.isValid() &&
                                                  c.fecha.isValid() && c.fecha < p.fecTabla);
        for (const LineaEstadia& l : lineas) {
            bool existe = false;
            const QString room = hotel(l.tipoRom, &existe);
            // A line whose hotel type does not exist, or which has no arrival date, adds nothing.
            if (!existe || !l.ingreso.isValid()) continue;
            struct Tramo {
                int semaIni, semaFin, diaIni, diaFin;
                Decimal puntos;
            };
            std::vector<Tramo> tramos;
            SetRead("PTO_TEMP", "PTO_TEMP")
                .scope(u + PADR(room, 4))
                .fields({"SEMA_INI", "SEMA_FIN", "DIA_INI", "DIA_FIN",
                         anterior ? "PTO_DIA2" : "PTO_DIA"})
                .forEach([&](const SetRow& r) {
                    tramos.push_back({int(r.Num(0).toLongLong()), int(r.Num(1).toLongLong()),
                                      int(r.Num(2).toLongLong()), int(r.Num(3).toLongLong()),
                                      r.Num(4)});
                    return true;
                });
            // Week numbers count from the arrival weekday, so a stay that arrives on a Friday has
            // weeks starting on Fridays. Nights that fall in a new year before its first arrival
            // weekday get week 0. Each night, from arrival up to the night before departure, takes
            // the first row read whose week span and day span hold it. For example, with the demo
            // EST rows, Friday to Monday is 3 weekend nights at 150, or 450 points.
            const int llegada = diaSemana(l.ingreso);
            for (QDate d = l.ingreso; d < l.salida; d = d.addDays(1)) {
                const int w = numeroSemana(d, llegada);
                const int dia = diaSemana(d);
                for (const Tramo& t : tramos) {
                    if (w < t.semaIni || w > t.semaFin) continue;
                    const bool enDia = t.diaIni <= t.diaFin ? (dia >= t.diaIni && dia <= t.diaFin)
                                                            : (dia >= t.diaIni || dia <= t.diaFin);
                    if (!enDia) continue;
                    out.cargo += t.puntos;
                    break;
                }
            }
        }
        // A zero balance fails even a stay that costs nothing.
        if (out.cargo > out.saldo || out.saldo.isZero())
            out.mensaje = QStringLiteral(
                              "No hay suficientes puntos disponibles para aplicar la reservación\n"
                              "Saldo de Puntos Disponibles:") +
                          formatNumber(out.saldo, QStringLiteral("999,999,999.99")) +
                          QStringLiteral("\nMonto de la reserva en puntos:") +
                          formatNumber(out.cargo, QStringLiteral("999,999,999.99"));
    } else {
        // Nights contracts charge one per night of each line that has both dates. A line whose
        // hotel type points to a villa other than the contract's TIP_ROOM, or to none, sets ajeno,
        // and that message takes precedence over the nights shortage.
        bool ajeno = false;
        for (const LineaEstadia& l : lineas) {
            if (l.ingreso.isValid() && l.salida.isValid())
                out.cargo += Decimal(l.ingreso.daysTo(l.salida));
            bool existe = false;
            if (hotel(l.tipoRom, &existe).trimmed() != c.tipRoom.trimmed()) ajeno = true;
        }
        if (ajeno) {
            QString descrip;
            SetRead("ROOM_PTO", "ROOM_PTO")
                .scope(u + PADR(c.tipRoom, 4))
                .fields({"DESCRIP"})
                .forEach([&](const SetRow& r) {
                    descrip = r.Str(0);
                    return false;
                });
            out.mensaje =
                QStringLiteral(
                    "El Tipo de habitación reservado no es permitido para el contrato "
                    "seleccionado.\nEl contrato solo admite habitaciones clasificadas como: ") +
                descrip;
        } else if (out.cargo > out.saldo) {
            out.mensaje = QStringLiteral(
                              "No hay suficientes noches disponibles para aplicar la reservación\n"
                              "Saldo de Noches Disponibles:") +
                          formatNumber(out.saldo, QStringLiteral("999,999,999")) +
                          QStringLiteral("\nCantidad de Noches a Reservar:") +
                          formatNumber(out.cargo, QStringLiteral("999,999,999"));
        }
    }
    // With REVISAR 0 the shortage is shown as an error and pasa is not set; with any other value,
    // OK lets the caller go on.
    if (silencioso || out.mensaje.isEmpty()) {
        out.pasa = true;
    } else if (p.revisar == 0) {
        MESSAGE_BOX(out.mensaje, QStringLiteral("Error"), MB_ERROR);
    } else {
        out.pasa = MESSAGE_BOX(out.mensaje + QStringLiteral("\n¿Desea aún continuar y procesar?"),
                               QStringLiteral("Confirmación"), MB_QUESTION_OKCANCEL) == IDOK;
    }
    return out;
}

namespace {

// Writes a movement in its own transaction (the caller's when open). An empty
// `numero` draws the next number of the concept's series.
QString escribeMovimiento(const void* owner, const QString& negocio, const MovimientoManual& m,
                          const QString& unidad) {
    const QString u = U(negocio);
    QString serial;
    // The concept's SERIAL names the series that a new movement number is drawn from.
    SetRead("CONC_RCI", "CONC_RCI")
        .scope(u + PADR(m.concepto, 2))
        .fields({"SERIAL"})
        .forEach([&](const SetRow& r) {
            serial = r.Str(0);
            return false;
        });
    try {
        Transaction tx(0, 2, true);
        TableRef t(owner, "AB_E_RCI", "AB_E_RCI");
        QString numero = m.movimiento.trimmed();
        // A blank number adds a new row. A given number must already exist and is then rewritten;
        // an unknown number returns an empty string and writes nothing.
        if (numero.isEmpty()) {
            numero = GET_NXSERIAL(owner, negocio, serial).trimmed();
            if (numero.isEmpty()) return QString();
            if (!ADD_NEW_REC(t.get())) return QString();
            t->FieldPut("NEGOCIO", u);
            t->FieldPut("MOVIMIENTO", numero);
        } else if (!t->Seek(u + C15(numero)) || !LOCK_FOR_MODIFY(t.get())) {
            return QString();
        }
        t->FieldPut("FECHA", m.fecha);
        t->FieldPut("HORA", XTIME());
        t->FieldPut("CONTRATO", m.contrato.trimmed());
        t->FieldPut("CONCEPTO", m.concepto.trimmed());
        t->FieldPut("VALOR", m.valor);
        t->FieldPut("COMENTARIO", m.comentario.left(80));
        t->FieldPut("HECHO_POR", m.hechoPor.left(30));
        t->FieldPut("INFO_USER", WORKSTATION_STAMP().left(80));
        // Stay fields are written only for a movement tied to a room type or a reservation. UNIDAD
        // is written only when `unidad` is not null, so the null QString passed by
        // GRABA_MOVIMIENTO_PTO leaves UNIDAD untouched.
        if (!m.tipoRom.trimmed().isEmpty() || !m.codRes.trimmed().isEmpty()) {
            t->FieldPut("TIPO_ROM", m.tipoRom.trimmed());
            t->FieldPut("COD_RES", m.codRes.trimmed());
            t->FieldPut("F_INGRESO", m.ingreso);
            t->FieldPut("F_SALIDA", m.salida);
            if (!unidad.isNull()) t->FieldPut("UNIDAD", unidad.left(40));
        }
        UNLOCK_FOR_MODIFY(t.get());
        tx.commit();
        return numero;
    } catch (const TransactionAborted&) {
        return QString();
    }
}

}  // namespace

// Writes the use of a reservation. The concept is CONCEP_PTO or CONCEP_DIA, by contract kind. The
// value is the positive charge; the concept's TIPO 1 makes it a deduction. The stay fields and
// UNIDAD (the hotel type's description) come from the last line. Returns an empty string when the
// contract is unknown or the parameters name no concept.
QString REGISTRA_USO(const void* owner, const QString& negocio, const QString& contrato,
                     const QString& codRes, const QDate& fechaReserva, const Decimal& cargo,
                     const LineaEstadia& ultima) {
    const Contrato c = leeContrato(negocio, contrato);
    if (!c.existe) return QString();
    const ParamPuntos p = parametros(negocio);
    MovimientoManual m;
    m.contrato = contrato;
    m.concepto = c.puntos ? p.concepPto : p.concepDia;
    m.fecha = fechaReserva;
    m.valor = cargo;
    m.hechoPor = p.hechoPor;
    m.codRes = codRes;
    m.tipoRom = ultima.tipoRom;
    m.ingreso = ultima.ingreso;
    m.salida = ultima.salida;
    if (m.concepto.trimmed().isEmpty()) return QString();
    return escribeMovimiento(owner, negocio, m, hotelDescrip(negocio, ultima.tipoRom));
}

// Marks the movement void and stamps the date, time and workstation. The row stays, and
// SALDO_CONTRATO and MOVIMIENTO_RESERVA skip it from then on. Returns false when the number does
// not exist or cannot be locked.
bool ANULA_USO(const void* owner, const QString& negocio, const QString& movimiento) {
    try {
        Transaction tx(0, 2, true);
        TableRef t(owner, "AB_E_RCI", "AB_E_RCI");
        if (!t->Seek(U(negocio) + C15(movimiento)) || !LOCK_FOR_MODIFY(t.get())) return false;
        t->FieldPut("ANULADO", 1);
        t->FieldPut("A_FECHA", XDATE());
        t->FieldPut("A_HORA", XTIME());
        t->FieldPut("A_INFO_USE", WORKSTATION_STAMP().left(80));
        UNLOCK_FOR_MODIFY(t.get());
        tx.commit();
        return true;
    } catch (const TransactionAborted&) {
        return false;
    }
}

// Returns the first non-void movement of the contract tied to the reservation, or an empty string
// when there is none.
QString MOVIMIENTO_RESERVA(const QString& negocio, const QString& contrato, const QString& codRes) {
    QString found;
    SetRead("AB_E_RCI", "AB_E_RCI2")
        .scope(U(negocio) + C15(contrato))
        .where("COD_RES", SetOp::Eq, codRes.trimmed())
        .where("ANULADO", SetOp::Ne, 1)
        .fields({"MOVIMIENTO"})
        .forEach([&](const SetRow& r) {
            found = r.Str(0);
            return false;
        });
    return found;
}

bool ESTADIA_DIFIERE(const QString& negocio, const QString& movimiento,
                     const LineaEstadia& ultima) {
    // Returns true when the movement is missing, or when its room type, arrival or departure
    // differs from `ultima`.
    bool difiere = true;
    SetRead("AB_E_RCI", "AB_E_RCI")
        .scope(U(negocio) + C15(movimiento))
        .fields({"TIPO_ROM", "F_INGRESO", "F_SALIDA"})
        .forEach([&](const SetRow& r) {
            difiere = r.Str(0).trimmed() != ultima.tipoRom.trimmed() ||
                      r.Date(1) != ultima.ingreso || r.Date(2) != ultima.salida;
            return false;
        });
    return difiere;
}

// Returns an empty string when the concept may be used. An unknown contract or concept passes;
// otherwise APLICA must be 0 for a points contract and 1 for a nights contract.
QString CONCEPTO_APLICA(const QString& negocio, const QString& concepto, const QString& contrato) {
    if (concepto.trimmed().isEmpty()) return QStringLiteral("Debe seleccionar primero el concepto");
    const Contrato c = leeContrato(negocio, contrato);
    int aplica = -1;
    SetRead("CONC_RCI", "CONC_RCI")
        .scope(U(negocio) + PADR(concepto.trimmed(), 2))
        .fields({"APLICA"})
        .forEach([&](const SetRow& r) {
            aplica = int(r.Num(0).toLongLong());
            return false;
        });
    if (c.existe && aplica >= 0 && aplica != (c.puntos ? 0 : 1))
        return QStringLiteral("El concepto seleccionado no aplica para el tipo de contrato");
    return QString();
}

QString CHECK_MOVIMIENTO(const QString& negocio, const MovimientoManual& m) {
    // The checks run in this order, and the first failure is returned: the maker, a concept that
    // exists in CONC_RCI, a contract that exists, a valid date, and then CONCEPTO_APLICA.
    if (m.hechoPor.trimmed().isEmpty())
        return QStringLiteral("Falta seleccionar el encargado de hacer el depósito");
    bool concepto = false;
    if (!m.concepto.trimmed().isEmpty())
        concepto = SetRead("CONC_RCI", "CONC_RCI")
                       .scope(U(negocio) + PADR(m.concepto.trimmed(), 2))
                       .total()
                       .count > 0;
    if (!concepto) return QStringLiteral("Falta seleccionar el concepto");
    if (!leeContrato(negocio, m.contrato).existe)
        return QStringLiteral("Falta seleccionar un Contrato");
    if (!m.fecha.isValid()) return QStringLiteral("Debe digitar una fecha correcta");
    return CONCEPTO_APLICA(negocio, m.concepto, m.contrato);
}

QString GRABA_MOVIMIENTO_PTO(const void* owner, const QString& negocio, const MovimientoManual& m) {
    // On failure the message is shown and nothing is written. A blank m.movimiento adds a new
    // movement; any other value rewrites that movement.
    const QString falla = CHECK_MOVIMIENTO(negocio, m);
    if (!falla.isEmpty()) {
        MESSAGE_BOX(falla, QStringLiteral("Error"), MB_ERROR);
        return QString();
    }
    return escribeMovimiento(owner, negocio, m, QString());
}

namespace {

// The stay lines of a reservation, those of status up to `maxEstado`, with
// the room's type when the line names a room.
std::vector<LineaEstadia> lineasReserva(const QString& negocio, const QString& codRes,
                                        int maxEstado) {
    const QString u = U(negocio);
    std::vector<LineaEstadia> out;
    SetRead("DET_RES2", "DET_RES22")
        .scope(u + C15(codRes))
        .fields({"F_INICIO", "F_FINAL", "TIPO_ROM", "ESTADO", "COD_ROOMS"})
        .forEach([&](const SetRow& r) {
            // Lines with an ESTADO above maxEstado are left out. When a line names a room, that
            // room's TIPO (if not blank) replaces the line's type, so the stay is priced by the
            // room actually given.
            if (r.Num(3) > Decimal(maxEstado)) return true;
            LineaEstadia l{r.Date(0), r.Date(1), r.Str(2), int(r.Num(3).toLongLong()), r.Str(4)};
            if (!l.habitacion.isEmpty())
                SetRead("ROOMS", "ROOMS")
                    .scope(u + PADR(l.habitacion, 6))
                    .fields({"TIPO"})
                    .forEach([&](const SetRow& h) {
                        if (!h.Str(0).isEmpty()) l.tipoRom = h.Str(0);
                        return false;
                    });
            out.push_back(l);
            return true;
        });
    return out;
}

}  // namespace

// Re-prices the movements dated from desde to hasta that belong to a reservation, writing only the
// new VALOR. Only the first line of status up to 9 is priced, silently and without the movement
// itself. The rows are collected before the transaction and found again by record number. Returns
// how many were rewritten, or 0 when the transaction aborts.
int RECALCULA_PUNTOS_RESERVAS(const void* owner, const QString& negocio, const QDate& desde,
                              const QDate& hasta) {
    struct Pendiente {
        long long recno;
        QString movimiento, contrato, codRes;
    };
    std::vector<Pendiente> movs;
    SetRead("AB_E_RCI", "AB_E_RCI3")
        .scope(U(negocio) + DTOS(desde), U(negocio) + DTOS(hasta))
        .fields({"MOVIMIENTO", "CONTRATO", "COD_RES"})
        .forEach([&](const SetRow& r) {
            if (!r.Str(2).isEmpty()) movs.push_back({r.recno, r.Str(0), r.Str(1), r.Str(2)});
            return true;
        });
    int n = 0;
    try {
        Transaction tx(0, 2, true);
        TableRef t(owner, "AB_E_RCI", "AB_E_RCI");
        for (const Pendiente& m : movs) {
            std::vector<LineaEstadia> lineas = lineasReserva(negocio, m.codRes, 9);
            if (lineas.empty()) continue;
            lineas.resize(1);
            const CargoEstadia cargo =
                CARGO_ESTADIA(negocio, m.contrato, lineas, desde, m.movimiento, true);
            t->GoTo(m.recno);
            if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return n;
            t->FieldPut("VALOR", cargo.cargo);
            UNLOCK_FOR_MODIFY(t.get());
            ++n;
        }
        tx.commit();
    } catch (const TransactionAborted&) {
        return 0;
    }
    return n;
}

// Handles reservations starting from desde to hasta that have a contract but no ABO_CONTRA. For
// each, it writes the use movement and stores the movement's number in ABO_CONTRA, each in its own
// transaction. A reservation is skipped when it already has a live movement or has no line of
// status up to 2. Returns how many were linked.
int CREA_ABONOS_PENDIENTES(const void* owner, const QString& negocio, const QDate& desde,
                           const QDate& hasta) {
    struct Reserva {
        long long recno;
        QString codigo, contrato;
        QDate fecha;
    };
    std::vector<Reserva> reservas;
    SetRead("ENC_RES", "ENC_RES3")
        .scope(U(negocio) + DTOS(desde), U(negocio) + DTOS(hasta))
        .fields({"CODIGO", "CONTRATO", "ABO_CONTRA", "F_INICIO"})
        .forEach([&](const SetRow& r) {
            if (!r.Str(1).isEmpty() && r.Str(2).isEmpty())
                reservas.push_back({r.recno, r.Str(0), r.Str(1), r.Date(3)});
            return true;
        });
    int n = 0;
    for (const Reserva& r : reservas) {
        if (!MOVIMIENTO_RESERVA(negocio, r.contrato, r.codigo).isEmpty()) continue;
        const std::vector<LineaEstadia> lineas = lineasReserva(negocio, r.codigo, 2);
        if (lineas.empty()) continue;
        try {
            Transaction tx(0, 2, true);
            const CargoEstadia cargo =
                CARGO_ESTADIA(negocio, r.contrato, lineas, r.fecha, QString(), true);
            // Silent pricing sets pasa for any known contract, so a shortage does not stop the use
            // from being written; only an unknown contract is skipped here.
            if (!cargo.pasa) continue;
            const QString mov = REGISTRA_USO(owner, negocio, r.contrato, r.codigo, r.fecha,
                                             cargo.cargo, lineas.back());
            if (mov.isEmpty()) continue;
            TableRef res(owner, "ENC_RES", "ENC_RES");
            res->GoTo(r.recno);
            if (res->Eof() || !LOCK_FOR_MODIFY(res.get())) continue;
            res->FieldPut("ABO_CONTRA", mov);
            UNLOCK_FOR_MODIFY(res.get());
            tx.commit();
            ++n;
        } catch (const TransactionAborted&) {
        }
    }
    return n;
}

}  // namespace kovario
