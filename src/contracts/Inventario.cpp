/*
 * Works out how many timeshare weeks of a room type are still free, by week type or by numbered
 * week, checks a contract's requested weeks against that, and keeps up to date the sold counts
 * those figures read. An Inventario loads the unit's week types and timeshare room types once.
 * Free weeks are the capacity of each hotel room type behind a room type (VAL_PUNTOS times the
 * week type's CANTIDAD, or times one for a single numbered week), less what every room type of the
 * same property sharing it has sold or blocked, taking the smallest. FALTAN_SEMANAS runs
 * RECALCULA_VENDIDOS first and treats the weeks of the contract being edited as given back, so the
 * contract does not compete with itself. RECALCULA_VENDIDOS recounts the active contracts into
 * F_SHARE, TIPO_PRP, DET_SEMA, DET_SEM2 and D_D_SEMA inside one transaction. The remaining
 * functions maintain the numbered weeks in SEMANAS, their week type's CANTIDAD in ENC_SEMA and the
 * room × week type grid of DET_SEMA.
 */
#include "Inventario.h"

#include "FrontEnd.h"
#include "SetRead.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <optional>

namespace kovario {

namespace {

// Pads the company to the 15 characters every key here starts with, so the fields appended after
// it line up in the key.
QString U(const QString& negocio) {
    return PADR(negocio, 15);
}
// Trims, then pads to four characters, the width of the room, week type and company codes in the
// keys built below.
QString S4(const QString& s) {
    return PADR(s.trimmed(), 4);
}

// One week type of ENC_SEMA: cantidad is its CANTIDAD, the number of weeks of that type, and
// flotante is set when ALLOW_FLOT is non-zero. Floating types count blocks per type rather than
// per numbered week.
struct TipoSemana {
    QString descrip;
    long long cantidad = 0;
    bool flotante = false;
};

// One timeshare room type of ROOM_PTO: prp is its COD_PRP, and only room types with the same prp
// are weighed against each other.
struct RoomTs {
    QString prp;
    QStringList hoteles;  // the codes enclosed in square brackets in ROOM_HOTEL
};

// The codes enclosed in square brackets in `hotel`, each once, in the order
// they appear. Brackets delimit the list, so no code holds one.
QStringList codigosHotel(const QString& hotel) {
    QStringList out;
    // For "[DBL] x [STE][DBL" the loop yields DBL, then STE. The last '[' has no ']', so the scan
    // stops there.
    for (qsizetype open = hotel.indexOf(u'['); open >= 0; open = hotel.indexOf(u'[', open + 1)) {
        const qsizetype close = hotel.indexOf(u']', open + 1);
        if (close < 0) break;
        const QString code = hotel.mid(open + 1, close - open - 1);
        if (!out.contains(code)) out << code;
    }
    return out;
}

// The unit's week types, timeshare room types and the hotel room types behind
// them: what every availability figure is made of. The hotel room types are
// read as a figure needs them.
struct Inventario {
    QHash<QString, TipoSemana> tipos;
    QHash<QString, RoomTs> rooms;

    explicit Inventario(const QString& negocio) : u_(U(negocio)) {
        SetRead("ENC_SEMA", "ENC_SEMA")
            .scope(u_)
            .fields({"CODIGO", "DESCRIP", "CANTIDAD", "ALLOW_FLOT"})
            .forEach([&](const SetRow& r) {
                tipos.insert(r.Str(0), {r.Str(1), r.Num(2).toLongLong(), !r.Num(3).isZero()});
                return true;
            });
        SetRead("ROOM_PTO", "ROOM_PTO")
            .scope(u_)
            .fields({"CODIGO", "COD_PRP", "ROOM_HOTEL"})
            .forEach([&](const SetRow& r) {
                rooms.insert(r.Str(0), {r.Str(1), codigosHotel(r.Str(2))});
                return true;
            });
    }

    // The units for valuation of hotel room type h, when it takes part in the
    // timeshare inventory (PUNTOS 1).
    std::optional<long long> valPuntos(const QString& h) const {
        // Each hotel room type is looked up at most once per Inventario: the answer, found or not,
        // is cached in hoteles_, so the repeated calls through hotelesDe, vecinos and disponible
        // cost a single read.
        auto known = hoteles_.constFind(h);
        if (known != hoteles_.cend()) return *known;
        std::optional<long long> v;
        // A code longer than four characters cannot match the four-wide CODIGO of the key, so it
        // is recorded as outside the inventory without a read. Otherwise the first matching row
        // ends the read.
        if (h.size() <= 4)
            SetRead("TIPO_ROM", "TIPO_ROM")
                .scope(u_ + PADR(h, 4))
                .where("PUNTOS", SetOp::Eq, 1)
                .fields({"VAL_PUNTOS"})
                .forEach([&](const SetRow& r) {
                    v = r.Num(0).toLongLong();
                    return false;
                });
        hoteles_.insert(h, v);
        return v;
    }

    // The hotel room types of the inventory that r is made of.
    QStringList hotelesDe(const QString& r) const {
        QStringList out;
        // Hotel room types absent from TIPO_ROM, or present without PUNTOS 1, are dropped, so they
        // neither limit r nor link it to other room types.
        for (const QString& h : rooms.value(r).hoteles)
            if (valPuntos(h)) out << h;
        return out;
    }

    // The room types of r's property that share a hotel room type with r.
    QStringList vecinos(const QString& r) const {
        // r is among the results whenever it has some inventory hotel room type. A room type with
        // none has no neighbours, not even itself.
        QStringList out;
        const QString prp = rooms.value(r).prp;
        const QStringList mine = hotelesDe(r);
        for (auto it = rooms.cbegin(); it != rooms.cend(); ++it) {
            if (it->prp != prp) continue;
            for (const QString& h : it->hoteles)
                if (mine.contains(h)) {
                    out << it.key();
                    break;
                }
        }
        return out;
    }

    // min over the hotel room types h that r uses of (capacity(h) − Σ occupied(r', ·) of the r'
    // using h). A fraction of a week left free is no week: the figure is rounded down.
    long long disponible(const QString& r, long long porHotel,
                         const QHash<QString, Decimal>& ocupado) const {
        const QString prp = rooms.value(r).prp;
        // With no inventory hotel room type the loop does not run, and r is reported as
        // kSinLimite.
        long long best = kSinLimite;
        bool any = false;
        for (const QString& h : hotelesDe(r)) {
            // Capacity of h is its VAL_PUNTOS times porHotel, e.g. 3 × 4 = 12. Every room type of
            // the same property that lists h subtracts its occupancy from it.
            Decimal libre = Decimal(*valPuntos(h) * porHotel);
            for (auto it = rooms.cbegin(); it != rooms.cend(); ++it)
                if (it->prp == prp && it->hoteles.contains(h)) libre -= ocupado.value(it.key());
            // Floors whichever way toLongLong rounds: a result above libre is lowered by one, so
            // 12 − 9.5 = 2.5 gives 2, and an oversold −0.5 gives −1, which is returned as is.
            long long n = libre.toLongLong();
            if (Decimal(n) > libre) --n;
            // The smallest figure over the hotel room types is kept, and the first one seeds it.
            best = any ? std::min(best, n) : n;
            any = true;
        }
        return best;
    }

  private:
    // The padded company, the prefix of every key read by this struct.
    QString u_;
    // Mutable so the const lookups can fill it; nullopt records a hotel room type known to be
    // outside the inventory.
    mutable QHash<QString, std::optional<long long>> hoteles_;
};

// Stored weeks given back: (room type, week type or week number) -> count.
using Devueltas = QHash<QString, long long>;
// Key of a Devueltas entry. Both parts are trimmed, so padded and unpadded codes meet.
QString par(const QString& a, const QString& b) {
    return a.trimmed() + u'|' + b.trimmed();
}

long long disponibleTipo(const Inventario& inv, const QString& negocio, const QString& codSa,
                         const QString& r, const QString& w, const Devueltas& devueltas) {
    // A room type unknown to ROOM_PTO has no free weeks. An unknown week type gives a TipoSemana
    // with cantidad 0 that is not floating.
    if (!inv.rooms.contains(r)) return 0;
    const TipoSemana tipo = inv.tipos.value(w);
    const QString u = U(negocio);
    QHash<QString, Decimal> ocupado;
    const QStringList vecinos = inv.vecinos(r);
    // Only the rows of r and the room types sharing its hotel room types:
    // one keyed read each.
    for (const QString& r2 : vecinos) {
        // With no company, the unit's own DET_SEMA rows count; with one, that company's DET_SEM2
        // rows for the same week type and room type count instead.
        auto detalle = codSa.trimmed().isEmpty()
                           ? SetRead("DET_SEMA", "DET_SEMA1").scope(u + S4(w) + S4(r2))
                           : SetRead("DET_SEM2", "DET_SEM21").scope(u + S4(codSa) + S4(w) + S4(r2));
        detalle.fields({"VENDIDO", "BLOQUEO"}).forEach([&](const SetRow& row) {
            // Occupancy is the sold weeks less those the edited contract gives back. For a
            // floating type each block takes CANTIDAD weeks, e.g. BLOQUEO 2 with CANTIDAD 5 adds
            // 10.
            Decimal occ = row.Num(0) - Decimal(devueltas.value(par(r2, w)));
            if (tipo.flotante) occ += row.Num(1) * Decimal(tipo.cantidad);
            ocupado[r2] += occ;
            return true;
        });
    }
    if (!tipo.flotante) {
        // The blocks of the numbered weeks of type w; weeks without a block
        // add nothing, and the weeks of the type are read only when some
        // week is blocked.
        std::optional<QSet<QString>> semanas;
        // A blank company becomes four spaces in the key, which selects the unit's own blocks.
        for (const QString& r2 : vecinos)
            SetRead("BLOQ_SEM", "BLOQ_SEM")
                .scope(u + S4(codSa) + S4(r2))
                .where("BLOQUEO", SetOp::Ne, 0)
                .fields({"SEMANA", "BLOQUEO"})
                .forEach([&](const SetRow& row) {
                    // Filled once, on the first blocked row of any neighbour, and reused for all
                    // the rows after it.
                    if (!semanas) {
                        semanas.emplace();
                        SetRead("SEMANAS", "SEMANA2")
                            .scope(u + S4(w))
                            .fields({"SEMANA"})
                            .forEach([&](const SetRow& s) {
                                semanas->insert(s.Str(0));
                                return true;
                            });
                    }
                    // Only blocks on weeks of type w count; a block on a week of another type adds
                    // nothing here.
                    if (semanas->contains(row.Str(0))) ocupado[r2] += row.Num(1);
                    return true;
                });
    }
    // Capacity per hotel room type is VAL_PUNTOS × the type's CANTIDAD, e.g. VAL_PUNTOS 2 with 10
    // weeks of the type gives 20.
    return inv.disponible(r, tipo.cantidad, ocupado);
}

long long disponibleSemana(const Inventario& inv, const QString& negocio, const QString& codSa,
                           const QString& r, const QString& s, const Devueltas& devueltas) {
    if (!inv.rooms.contains(r)) return 0;
    const QString u = U(negocio);
    QHash<QString, Decimal> ocupado;
    for (const QString& r2 : inv.vecinos(r)) {
        // The week number is right-aligned to four characters, as CLAVE_SEMANA stores it, and the
        // same key reads both D_D_SEMA and BLOQ_SEM.
        const QString key = u + S4(codSa) + S4(r2) + PADL(s.trimmed(), 4);
        const Decimal vendido =
            SetRead("D_D_SEMA", "D_D_SEMA").scope(key).total({"VENDIDO"}).sums[0];
        const Decimal bloqueo =
            SetRead("BLOQ_SEM", "BLOQ_SEM").scope(key).total({"BLOQUEO"}).sums[0];
        // Each neighbour is read once, so its figure is assigned rather than added: e.g. 1 sold +
        // 1 blocked − 1 given back = 1.
        ocupado[r2] = vendido + bloqueo - Decimal(devueltas.value(par(r2, s)));
    }
    // A single week, so the capacity per hotel room type is its VAL_PUNTOS alone.
    return inv.disponible(r, 1, ocupado);
}

// A number of the first record whose key along `tag` begins with `key`: one
// set read, without opening a work area.
Decimal numberOf(const QString& table, const QString& tag, const QString& key,
                 const QString& field) {
    // n stays default-constructed when no record matches the key, and the first match ends the
    // read.
    Decimal n;
    SetRead(table, tag).scope(key).fields({field}).forEach([&](const SetRow& r) {
        n = r.Num(0);
        return false;
    });
    return n;
}

}  // namespace

// Availability of one room type in one week type, with nothing given back. The snapshot makes
// every read see one state of the tables.
long long DISPONIBLE_TIPO(const QString& negocio, const QString& codSa, const QString& tipoRom,
                          const QString& tipSemana) {
    ReadSnapshot snapshot;
    Inventario inv(negocio);
    return disponibleTipo(inv, negocio, codSa, tipoRom.trimmed(), tipSemana.trimmed(), {});
}

long long DISPONIBLE_SEMANA(const QString& negocio, const QString& codSa, const QString& tipoRom,
                            const QString& semana) {
    ReadSnapshot snapshot;
    Inventario inv(negocio);
    return disponibleSemana(inv, negocio, codSa, tipoRom.trimmed(), semana.trimmed(), {});
}

std::vector<SemanaPedida> SEMANAS_CONTRATO(const QString& negocio, const QString& contrato) {
    std::vector<SemanaPedida> out;
    const QString u = U(negocio);
    TableRef c(nullptr, QStringLiteral("ENC_RCI"), QStringLiteral("ENC_RCI"));
    // An unknown contract, one whose TIP_CONTRA is not 1, or an inactive one gives an empty list.
    if (!c || !c->Seek(u + PADR(contrato, 15))) return out;
    if (c->Num("TIP_CONTRA") != Decimal(1) || c->Num("INACTIVO") != Decimal(0)) return out;
    // Week numbers are kept only when the contract's project has TIP_SEMANA 1. Otherwise each
    // entry carries its room type and week type alone.
    const bool numeradas =
        numberOf("PROJ_TS", "PROJ_TS", u + PADR(c->Str("COD_PROJ"), 4), "TIP_SEMANA") == Decimal(1);
    auto add = [&](const QString& r, const QString& w, const QString& s) {
        // A line without a room type, or with neither a week type nor a week number, asks for
        // nothing and is skipped.
        if (r.trimmed().isEmpty() || (w.trimmed().isEmpty() && s.trimmed().isEmpty())) return;
        out.push_back({r.trimmed(), w.trimmed(), numeradas ? s.trimmed() : QString()});
    };
    // The header carries one week of its own, and the DET_RCIA lines carry the rest.
    add(c->Str("TIP_ROOM"), c->Str("TIP_SEMANA"), c->Str("DET_SEMA"));
    SetRead("DET_RCIA", "DET_RCIA")
        .scope(u + PADR(contrato, 15))
        .fields({"TIP_ROOM", "TIP_SEMANA", "DET_SEMA"})
        .forEach([&](const SetRow& r) {
            add(r.Str(0), r.Str(1), r.Str(2));
            return true;
        });
    return out;
}

QStringList FALTAN_SEMANAS(const void* owner, const QString& negocio, const QString& codSa,
                           const std::vector<SemanaPedida>& pedidas, const QString& contrato) {
    // Every figure of the check from one state of the inventory (a recount
    // that must run first writes and commits as it would alone).
    ReadSnapshot snapshot;
    // With forzar false, the recount runs only when F_SHARE's DO_CALC is 1.
    RECALCULA_VENDIDOS(owner, negocio, false);
    Inventario inv(negocio);
    Devueltas devueltas;
    if (!contrato.trimmed().isEmpty())
        for (const SemanaPedida& s : SEMANAS_CONTRATO(negocio, contrato)) {
            if (!s.tipSemana.isEmpty()) ++devueltas[par(s.tipoRom, s.tipSemana)];
            if (!s.semana.isEmpty()) ++devueltas[par(s.tipoRom, s.semana)];
        }
    // Each pair asked for, with how many times, in the order first asked.
    std::vector<std::pair<SemanaPedida, long long>> pares;
    for (const SemanaPedida& p : pedidas) {
        // A request with a week number is keyed by room type and number alone, with its week type
        // dropped: (STD, A, 12) and (STD, B, 12) become one pair (STD, blank, 12) asked for twice.
        SemanaPedida k{p.tipoRom.trimmed(),
                       p.semana.trimmed().isEmpty() ? p.tipSemana.trimmed() : QString(),
                       p.semana.trimmed()};
        auto it = std::find_if(pares.begin(), pares.end(), [&](const auto& e) {
            return e.first.tipoRom == k.tipoRom && e.first.tipSemana == k.tipSemana &&
                   e.first.semana == k.semana;
        });
        if (it == pares.end())
            pares.push_back({k, 1});
        else
            ++it->second;
    }
    QStringList faltas;
    for (const auto& [p, n] : pares) {
        // The description is read only for a message.
        auto room = [&] {
            QString d;
            SetRead("ROOM_PTO", "ROOM_PTO")
                .scope(U(negocio) + S4(p.tipoRom))
                .fields({"DESCRIP"})
                .forEach([&](const SetRow& r) {
                    d = r.Str(0);
                    return false;
                });
            return d;
        };
        // A pair with a number is checked against that week, and one with only a type against the
        // type. A pair with neither is never reported.
        if (!p.semana.isEmpty()) {
            if (n > disponibleSemana(inv, negocio, codSa, p.tipoRom, p.semana, devueltas))
                faltas << QStringLiteral("Para el tipo de habitación ") + room() +
                              QStringLiteral(" en la semana ") + p.semana +
                              QStringLiteral(" no hay espacio para reservar");
        } else if (!p.tipSemana.isEmpty()) {
            if (n > disponibleTipo(inv, negocio, codSa, p.tipoRom, p.tipSemana, devueltas))
                faltas << QStringLiteral("Para el tipo de habitación ") + room() +
                              QStringLiteral(" en la temporada ") +
                              inv.tipos.value(p.tipSemana).descrip +
                              QStringLiteral(" no hay suficientes semanas para reservar");
        }
    }
    return faltas;
}

bool CHECK_DISPONIBILIDAD(const void* owner, const QString& negocio, const QString& codSa,
                          const std::vector<SemanaPedida>& pedidas, const QString& contrato) {
    // CTRL_DISPO 0 skips the check. With 2, the first shortage is an error that refuses the
    // request. Any other value asks about each shortage in turn, and a single No refuses the
    // request.
    const int ctrl = int(numberOf("F_SHARE", "F_SHARE", U(negocio), "CTRL_DISPO").toLongLong());
    if (ctrl == 0) return true;
    for (const QString& falta : FALTAN_SEMANAS(owner, negocio, codSa, pedidas, contrato)) {
        if (ctrl == 2) {
            MESSAGE_BOX(falta, QStringLiteral("Error"), MB_ERROR);
            return false;
        }
        if (MESSAGE_BOX(falta + QStringLiteral("\n¿Desea continuar?"),
                        QStringLiteral("Confirmación"), MB_QUESTION_YESNO) != IDYES)
            return false;
    }
    return true;
}

namespace {

// Writes `value` into `field` of the record `recno` when it differs.
bool putIfChanged(WDBTABLE* t, long long recno, const QString& field, const Value& value) {
    t->GoTo(recno);
    if (t->Eof()) return true;
    if (t->FieldGet(field) == value) return true;
    if (!LOCK_FOR_MODIFY(t)) return false;
    t->FieldPut(field, value);
    UNLOCK_FOR_MODIFY(t);
    return true;
}

// Counts built by contar from the active contracts. The company part of a key is blank for
// contracts without a company.
struct Recuento {
    std::map<QString, long long> tipo;    // company|week type|room type
    std::map<QString, long long> semana;  // company|week number|room type
    std::map<QString, Decimal> puntos;    // property (blank: the unit)
    QSet<QString> companias;
    QStringList semanas;  // the unit's numbered weeks, in key order
};

// Reads everything the recount needs without writing: projects, numbered weeks, each contract's
// company, then the active contracts and their DET_RCIA lines.
Recuento contar(const QString& negocio) {
    const QString u = U(negocio);
    Recuento out;
    QHash<QString, std::pair<bool, QString>> proyectos;  // numbered weeks, property
    SetRead("PROJ_TS", "PROJ_TS")
        .scope(u)
        .fields({"CODIGO", "TIP_SEMANA", "COD_PRP"})
        .forEach([&](const SetRow& r) {
            proyectos.insert(r.Str(0), {r.Num(1) == Decimal(1), r.Str(2)});
            return true;
        });
    QHash<QString, QString> tipoDeSemana;
    SetRead("SEMANAS", "SEMANAS")
        .scope(u)
        .fields({"SEMANA", "TIP_SEMANA"})
        .forEach([&](const SetRow& r) {
            tipoDeSemana.insert(r.Str(0).trimmed(), r.Str(1));
            out.semanas << r.Str(0);
            return true;
        });
    QHash<QString, QString> compania;
    SetRead("ENC_RCI2", "ENC_RCI2")
        .scope(u)
        .fields({"CODIGO", "COD_SA"})
        .forEach([&](const SetRow& r) {
            // Only contracts with a company are entered. Every other contract gets the blank
            // company from the lookup below, the unit's own.
            if (!r.Str(1).isEmpty()) compania.insert(r.Str(0), r.Str(1));
            return true;
        });
    QHash<QString, std::pair<bool, QString>> semanasDe;  // weeks contract -> numbered, company
    auto cuenta = [&](const QString& sa, bool numeradas, const QString& r, QString w,
                      const QString& s) {
        if (r.isEmpty()) return;
        // A line with a number but no type takes the type that SEMANAS gives that number: (STD,
        // blank, 12) with week 12 of type A counts under sa|A|STD and, for a numbered project,
        // under sa|12|STD.
        if (w.isEmpty() && !s.isEmpty()) w = tipoDeSemana.value(s.trimmed());
        if (!w.isEmpty()) ++out.tipo[sa + u'|' + w + u'|' + r];
        if (numeradas && !s.isEmpty()) ++out.semana[sa + u'|' + s.trimmed() + u'|' + r];
        if (!sa.isEmpty()) out.companias.insert(sa);
    };
    SetRead("ENC_RCI", "ENC_RCI")
        .scope(u)
        .where("INACTIVO", SetOp::Eq, 0)
        .fields(
            {"CODIGO", "TIP_CONTRA", "PUNTOS", "COD_PROJ", "TIP_ROOM", "TIP_SEMANA", "DET_SEMA"})
        .forEach([&](const SetRow& r) {
            const auto proyecto = proyectos.value(r.Str(3));
            // TIP_CONTRA 1 contracts sell weeks. Any other kind adds its PUNTOS to its project's
            // property, and a project missing from PROJ_TS counts under the blank property.
            if (r.Num(1) == Decimal(1)) {
                const QString sa = compania.value(r.Str(0));
                // Remembered so the DET_RCIA lines below count under the header's company and its
                // project's numbering.
                semanasDe.insert(r.Str(0), {proyecto.first, sa});
                cuenta(sa, proyecto.first, r.Str(4), r.Str(5), r.Str(6));
            } else {
                out.puntos[proyecto.second] += r.Num(2);
            }
            return true;
        });
    SetRead("DET_RCIA", "DET_RCIA")
        .scope(u)
        .fields({"CONTRATO", "TIP_ROOM", "TIP_SEMANA", "DET_SEMA"})
        .forEach([&](const SetRow& r) {
            auto it = semanasDe.constFind(r.Str(0));
            // Lines of contracts that are inactive or not weeks contracts are missing from
            // semanasDe and are skipped.
            if (it != semanasDe.cend()) cuenta(it->second, it->first, r.Str(1), r.Str(2), r.Str(3));
            return true;
        });
    return out;
}

}  // namespace

bool RECALCULA_VENDIDOS(const void* owner, const QString& negocio, bool forzar) {
    const QString u = U(negocio);
    // Unless forced, the recount runs only while F_SHARE's DO_CALC is 1, and the recount itself
    // resets it to 0.
    if (!forzar && numberOf("F_SHARE", "F_SHARE", u, "DO_CALC") != Decimal(1)) return true;
    const Recuento cuenta = contar(negocio);
    QStringList rooms, tipos;
    SetRead("ROOM_PTO", "ROOM_PTO").scope(u).fields({"CODIGO"}).forEach([&](const SetRow& r) {
        rooms << r.Str(0);
        return true;
    });
    SetRead("ENC_SEMA", "ENC_SEMA").scope(u).fields({"CODIGO"}).forEach([&](const SetRow& r) {
        tipos << r.Str(0);
        return true;
    });
    // Companies already present in DET_SEM2 stay in the grids even with nothing sold, so their
    // counts are rewritten to 0. The blank company is removed here because DET_SEMA holds the
    // unit's own counts.
    QSet<QString> companias = cuenta.companias;
    SetRead("DET_SEM2", "DET_SEM2").scope(u).fields({"COD_SA"}).forEach([&](const SetRow& r) {
        companias.insert(r.Str(0));
        return true;
    });
    companias.remove(QString());

    try {
        Transaction tx(0, 2, true);
        // Points sold: the unit's and each property's.
        {
            TableRef share(owner, "F_SHARE", "F_SHARE");
            // A unit without an F_SHARE record gets one. TOT_PUNTOS takes the blank-property
            // points total, or a default Decimal when there is none.
            if (!share->Seek(u)) {
                if (!ADD_NEW_REC(share.get())) return false;
                share->FieldPut("NEGOCIO", u);
            } else if (!LOCK_FOR_MODIFY(share.get())) {
                return false;
            }
            share->FieldPut("TOT_PUNTOS", cuenta.puntos.count(QString())
                                              ? cuenta.puntos.at(QString())
                                              : Decimal());
            // Until something sets DO_CALC back to 1, later unforced recounts skip.
            share->FieldPut("DO_CALC", 0);
            UNLOCK_FOR_MODIFY(share.get());
            TableRef prp(owner, "TIPO_PRP", "TIPO_PRP");
            std::vector<std::pair<long long, Decimal>> totals;
            // Record numbers and totals are gathered first and written once the read is done. A
            // property with no points contract gets a default Decimal.
            SetRead("TIPO_PRP", "TIPO_PRP")
                .scope(u)
                .fields({"CODIGO"})
                .forEach([&](const SetRow& r) {
                    auto it = cuenta.puntos.find(r.Str(0));
                    totals.push_back({r.recno, it == cuenta.puntos.end() ? Decimal() : it->second});
                    return true;
                });
            for (const auto& [recno, total] : totals)
                if (!putIfChanged(prp.get(), recno, "TOT_PUNTOS", total)) return false;
        }
        // Sold per week type: the unit's DET_SEMA and each company's DET_SEM2.
        auto vendidoTipo = [&](const QString& sa, const QString& w, const QString& r) -> long long {
            auto it = cuenta.tipo.find(sa + u'|' + w + u'|' + r);
            return it == cuenta.tipo.end() ? 0 : it->second;
        };
        {
            TableRef det(owner, "DET_SEMA", "DET_SEMA");
            std::vector<std::pair<long long, long long>> cambios;
            // Only existing DET_SEMA rows are rewritten. Cells missing from its room × week type
            // grid are added by SINCRONIZA_DET_SEMA.
            SetRead("DET_SEMA", "DET_SEMA")
                .scope(u)
                .fields({"TIPO_ROM", "TIP_SEMANA", "VENDIDO"})
                .forEach([&](const SetRow& r) {
                    const long long n = vendidoTipo(QString(), r.Str(1), r.Str(0));
                    if (r.Num(2) != Decimal(n)) cambios.push_back({r.recno, n});
                    return true;
                });
            for (const auto& [recno, n] : cambios)
                if (!putIfChanged(det.get(), recno, "VENDIDO", n)) return false;
        }
        {
            TableRef det(owner, "DET_SEM2", "DET_SEM2");
            QSet<QString> existentes;
            std::vector<std::pair<long long, long long>> cambios;
            SetRead("DET_SEM2", "DET_SEM2")
                .scope(u)
                .fields({"COD_SA", "TIPO_ROM", "TIP_SEMANA", "VENDIDO"})
                .forEach([&](const SetRow& r) {
                    // Keyed company|type|room, the same order vendidoTipo and the grid check below
                    // use.
                    existentes.insert(r.Str(0) + u'|' + r.Str(2) + u'|' + r.Str(1));
                    const long long n = vendidoTipo(r.Str(0), r.Str(2), r.Str(1));
                    if (r.Num(3) != Decimal(n)) cambios.push_back({r.recno, n});
                    return true;
                });
            for (const auto& [recno, n] : cambios)
                if (!putIfChanged(det.get(), recno, "VENDIDO", n)) return false;
            // Every company × room type × week type combination missing from DET_SEM2 is added
            // with its count, e.g. 2 companies, 3 room types and 4 week types make 24 rows in all.
            for (const QString& sa : companias)
                for (const QString& r : rooms)
                    for (const QString& w : tipos) {
                        if (existentes.contains(sa + u'|' + w + u'|' + r)) continue;
                        if (!ADD_NEW_REC(det.get())) return false;
                        det->FieldPut("NEGOCIO", u);
                        det->FieldPut("COD_SA", sa);
                        det->FieldPut("TIPO_ROM", r);
                        det->FieldPut("TIP_SEMANA", w);
                        det->FieldPut("VENDIDO", vendidoTipo(sa, w, r));
                        UNLOCK_NEW_REC(det.get());
                    }
        }
        // Sold per numbered week: one row per company (blank: the unit) ×
        // room type × week, no other.
        {
            TableRef dd(owner, "D_D_SEMA", "D_D_SEMA");
            QHash<QString, std::pair<long long, long long>> existentes;  // key -> recno, VENDIDO
            std::vector<long long> sobran;
            SetRead("D_D_SEMA", "D_D_SEMA")
                .scope(u)
                .fields({"COD_SA", "TIPO_ROM", "SEMANA", "VENDIDO"})
                .forEach([&](const SetRow& r) {
                    // A second row with the same company, week and room type is a duplicate and is
                    // queued for deletion.
                    const QString k = r.Str(0) + u'|' + r.Str(2).trimmed() + u'|' + r.Str(1);
                    if (existentes.contains(k))
                        sobran.push_back(r.recno);
                    else
                        existentes.insert(k, {r.recno, r.Num(3).toLongLong()});
                    return true;
                });
            QStringList todas = companias.values();
            // The blank company comes first and stands for the unit's own sales.
            todas.prepend(QString());
            QSet<QString> vistas;
            for (const QString& sa : todas)
                for (const QString& r : rooms)
                    for (const QString& s : cuenta.semanas) {
                        const QString k = sa + u'|' + s.trimmed() + u'|' + r;
                        vistas.insert(k);
                        auto c = cuenta.semana.find(k);
                        const long long n = c == cuenta.semana.end() ? 0 : c->second;
                        auto it = existentes.constFind(k);
                        if (it != existentes.cend()) {
                            if (it->second != n && !putIfChanged(dd.get(), it->first, "VENDIDO", n))
                                return false;
                            continue;
                        }
                        if (!ADD_NEW_REC(dd.get())) return false;
                        dd->FieldPut("NEGOCIO", u);
                        dd->FieldPut("COD_SA", sa);
                        dd->FieldPut("TIPO_ROM", r);
                        dd->FieldPut("SEMANA", PADL(s.trimmed(), 4));
                        dd->FieldPut("VENDIDO", n);
                        UNLOCK_NEW_REC(dd.get());
                    }
            // Rows outside the grid, whose company, room type or week is no longer present, are
            // deleted along with the duplicates.
            for (auto it = existentes.cbegin(); it != existentes.cend(); ++it)
                if (!vistas.contains(it.key())) sobran.push_back(it->first);
            for (long long recno : sobran) {
                dd->GoTo(recno);
                // A row that cannot be reached or locked abandons the whole recount before the
                // commit.
                if (dd->Eof() || !LOCK_FOR_MODIFY(dd.get())) return false;
                dd->Delete();
                UNLOCK_FOR_MODIFY(dd.get());
            }
        }
        // Reached only when every write succeeded; every earlier return false leaves the
        // transaction uncommitted.
        tx.commit();
        return true;
    } catch (const TransactionAborted&) {
        return false;
    }
}

// "7" and " 07 " both give "   7". Zero, negatives, 10000 and non-numbers give an empty string,
// which callers treat as invalid.
QString CLAVE_SEMANA(const QString& typed) {
    bool ok = false;
    const int n = typed.trimmed().toInt(&ok);
    return ok && n > 0 && n <= 9999 ? PADL(QString::number(n), 4) : QString();
}

void CREA_SEMANAS(const void* owner, const QString& negocio) {
    const QString u = U(negocio);
    // Runs only for a unit with no numbered weeks at all. It then adds weeks 1 to 50 with no week
    // type, so no CANTIDAD changes, and a failed add returns before the commit.
    if (SetRead("SEMANAS", "SEMANAS").scope(u).total().count > 0) return;
    Transaction tx(0, 2, true);
    TableRef t(owner, "SEMANAS", "SEMANAS");
    for (int i = 1; i <= 50; ++i) {
        if (!ADD_NEW_REC(t.get())) return;
        t->FieldPut("NEGOCIO", u);
        t->FieldPut("SEMANA", CLAVE_SEMANA(QString::number(i)));
        UNLOCK_NEW_REC(t.get());
    }
    tx.commit();
}

namespace {

// Adds `delta` to CANTIDAD of the week type `tipo` (nothing for a blank type).
bool ajustaCantidad(const void* owner, const QString& u, const QString& tipo, int delta) {
    // A blank or unknown week type changes nothing and counts as success; only a failed lock
    // fails.
    if (tipo.trimmed().isEmpty()) return true;
    TableRef t(owner, "ENC_SEMA", "ENC_SEMA");
    if (!t->Seek(u + S4(tipo))) return true;
    if (!LOCK_FOR_MODIFY(t.get())) return false;
    t->FieldPut("CANTIDAD", t->Num("CANTIDAD") + Decimal(delta));
    UNLOCK_FOR_MODIFY(t.get());
    return true;
}

}  // namespace

bool GRABA_SEMANA(const void* owner, const QString& negocio, const QString& anterior,
                  const QString& semana, const QString& tipSemana) {
    const QString u = U(negocio);
    const QString clave = CLAVE_SEMANA(semana);
    if (clave.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe digitar el Número de Semana (un número de 1 a 9999)"),
                    QStringLiteral("Error"), MB_ERROR);
        return false;
    }
    // A blank previous number means a new week. Otherwise the week being renumbered or retyped
    // must exist under its previous number.
    const bool adding = anterior.trimmed().isEmpty();
    bool duplicada = false;
    try {
        Transaction tx(0, 2, true);
        TableRef t(owner, "SEMANAS", "SEMANAS");
        long long propia = 0;
        if (!adding) {
            if (CLAVE_SEMANA(anterior).isEmpty() || !t->Seek(u + CLAVE_SEMANA(anterior)))
                return false;
            propia = t->RecNo();
        }
        // Another record already holding the new number is a duplicate. Finding the week's own
        // record is not, so a week can keep its number while its type changes.
        if (t->Seek(u + clave) && t->RecNo() != propia) {
            duplicada = true;
        } else {
            QString viejo;
            if (adding) {
                if (!ADD_NEW_REC(t.get())) return false;
                t->FieldPut("NEGOCIO", u);
            } else {
                t->GoTo(propia);
                if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return false;
                viejo = t->Str("TIP_SEMANA");
            }
            t->FieldPut("SEMANA", clave);
            t->FieldPut("TIP_SEMANA", tipSemana.trimmed());
            UNLOCK_FOR_MODIFY(t.get());
            // Moves the week between types: retyping week 12 from A to B adds 1 to B's CANTIDAD
            // and takes 1 from A's. A new week only adds to its own type, and an unchanged type
            // touches neither.
            if (viejo.trimmed() != tipSemana.trimmed()) {
                if (!ajustaCantidad(owner, u, tipSemana, 1) || !ajustaCantidad(owner, u, viejo, -1))
                    return false;
            }
            tx.commit();
        }
    } catch (const DuplicateKey&) {
        duplicada = true;
    } catch (const TransactionAborted&) {
        return false;
    }
    if (duplicada) {
        MESSAGE_BOX(QStringLiteral("La Semana ya existe"), QStringLiteral("Error"), MB_ERROR);
        return false;
    }
    return true;
}

bool BORRA_SEMANA(const void* owner, const QString& negocio, const QString& semana) {
    const QString u = U(negocio);
    try {
        Transaction tx(0, 2, true);
        TableRef t(owner, "SEMANAS", "SEMANAS");
        const QString clave = CLAVE_SEMANA(semana);
        // An invalid or missing number, or a failed lock, deletes nothing and gives false.
        if (clave.isEmpty() || !t->Seek(u + clave) || !LOCK_FOR_MODIFY(t.get())) return false;
        const QString tipo = t->Str("TIP_SEMANA");
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
        // The deleted week no longer counts toward its type's CANTIDAD.
        if (!ajustaCantidad(owner, u, tipo, -1)) return false;
        tx.commit();
        return true;
    } catch (const TransactionAborted&) {
        return false;
    }
}

void SINCRONIZA_DET_SEMA(const void* owner, const QString& negocio) {
    const QString u = U(negocio);
    QStringList rooms, tipos;
    SetRead("ROOM_PTO", "ROOM_PTO").scope(u).fields({"CODIGO"}).forEach([&](const SetRow& r) {
        rooms << r.Str(0);
        return true;
    });
    SetRead("ENC_SEMA", "ENC_SEMA").scope(u).fields({"CODIGO"}).forEach([&](const SetRow& r) {
        tipos << r.Str(0);
        return true;
    });
    QSet<QString> existentes;
    std::vector<long long> sobran;
    // Rows whose room type or week type no longer exists are queued for deletion, and the rest
    // mark which grid cells are present.
    SetRead("DET_SEMA", "DET_SEMA")
        .scope(u)
        .fields({"TIPO_ROM", "TIP_SEMANA"})
        .forEach([&](const SetRow& r) {
            if (rooms.contains(r.Str(0)) && tipos.contains(r.Str(1)))
                existentes.insert(r.Str(0) + u'|' + r.Str(1));
            else
                sobran.push_back(r.recno);
            return true;
        });
    // The function returns no result: a failed lock or add, or an aborted transaction, ends it
    // without a commit.
    try {
        Transaction tx(0, 2, true);
        TableRef t(owner, "DET_SEMA", "DET_SEMA");
        for (long long recno : sobran) {
            t->GoTo(recno);
            if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return;
            t->Delete();
            UNLOCK_FOR_MODIFY(t.get());
        }
        // Each missing room type × week type cell is added with MONTO 0, so DET_SEMA ends as the
        // full grid whose VENDIDO RECALCULA_VENDIDOS rewrites.
        for (const QString& r : rooms)
            for (const QString& w : tipos) {
                if (existentes.contains(r + u'|' + w)) continue;
                if (!ADD_NEW_REC(t.get())) return;
                t->FieldPut("NEGOCIO", u);
                t->FieldPut("TIPO_ROM", r);
                t->FieldPut("TIP_SEMANA", w);
                t->FieldPut("MONTO", 0);
                UNLOCK_NEW_REC(t.get());
            }
        tx.commit();
    } catch (const TransactionAborted&) {
    }
}

}  // namespace kovario
