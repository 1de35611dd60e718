/*
 * Fills a business unit with demo leads built from fixed name, surname and city tables and from
 * whatever codes the unit's marketing catalogues hold. The unit's lead and appointment series are
 * set first in F_SHARE, since saveLead refuses a lead when the series is missing. The fill then
 * runs only while ENC_LEAD holds no lead of the unit. Each lead goes through saveLead as a new
 * record with no converter lines, and a refused save stops the loop, keeping the leads already
 * written.
 */
#include "LeadsDemo.h"

#include "Leads.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// The codes of a catalogue of the unit, in code order.
QStringList codes(const QString& unit, const char* table) {
    QStringList out;
    TableRef t(nullptr, QString::fromLatin1(table), QString::fromLatin1(table));
    // A catalogue that cannot be opened gives an empty list, so pick leaves the matching field
    // unset.
    if (!t) return out;
    t->SetScope(unit);
    for (t->GoTop(); !t->Eof(); t->Skip()) out << t->Str(QStringLiteral("CODIGO"));
    return out;
}

// Lower case without accents, for the demo e-mail addresses.
QString ascii(const QString& s) {
    QString out;
    // NFD splits an accented letter into its base letter and a combining mark above 127, which is
    // dropped: "María" gives "maria" and "Muñoz" gives "munoz".
    for (QChar c : s.normalized(QString::NormalizationForm_D).toLower())
        if (c.unicode() < 128) out += c;
    return out;
}

std::optional<QString> pick(const QStringList& list, int i) {
    if (list.isEmpty()) return std::nullopt;
    // Cycles through the list: with three codes, i = 4 picks index 1. An empty list gives nothing,
    // which leaves that code of LeadData unset.
    return list[i % list.size()];
}

}  // namespace

void fillLeadsDemo(const QString& negocio, int count) {
    const QString unit = PADR(negocio, 15);
    {
        TableRef share(nullptr, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
        // A unit without its F_SHARE row gets one, and an existing row is locked before its series
        // are filled. A failed add or lock ends the fill.
        if (!share->Seek(unit)) {
            if (!ADD_NEW_REC(share.get())) return;
            share->FieldPut(QStringLiteral("NEGOCIO"), unit);
        } else if (!LOCK_FOR_MODIFY(share.get())) {
            return;
        }
        if (share->Str(QStringLiteral("SER_LEAD")).isEmpty()) share->FieldPut(QStringLiteral("SER_LEAD"), "LEAD");
        if (share->Str(QStringLiteral("SER_CITA")).isEmpty()) share->FieldPut(QStringLiteral("SER_CITA"), "CITA");
        UNLOCK_FOR_MODIFY(share.get());
    }
    {
        TableRef leads(nullptr, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        // Any lead already in the unit's scope ends the fill, so a second run adds nothing.
        leads->SetScope(unit);
        leads->GoTop();
        if (!leads->Eof()) return;  // already filled
    }
    static const char* const names[] = {"Ana", "Luis", "María", "José", "Carlos", "Rosa", "Juan", "Elena",
                                        "Pedro", "Sofía", "Diego", "Laura", "Jorge", "Carmen", "Pablo", "Isabel",
                                        "Raúl", "Teresa", "Hugo", "Nora", "Andrés", "Lucía", "Fernando", "Paula"};
    static const char* const surnames[] = {"Pérez", "García", "Mora", "Solís", "Rojas", "Vargas", "Jiménez",
                                           "Castro", "Herrera", "Araya", "Méndez", "Chaves", "Campos", "Quesada",
                                           "Salazar", "Brenes", "Navarro", "Vega", "Ulate", "Cordero", "Muñoz",
                                           "Guzmán", "León", "Murillo", "Smith", "Johnson", "Miller", "Brown"};
    static const char* const cities[] = {"San José", "Heredia", "Alajuela", "Cartago", "Liberia", "Miami",
                                         "Toronto", "Bogotá", "Ciudad de México", "Madrid"};
    const QStringList sal = codes(unit, "SALAR_TS"), ocupa = codes(unit, "OCUP_TS"), keys = codes(unit, "MRK_KEY"),
                      paises = codes(unit, "PAISES"), idiomas = codes(unit, "IDIOMAS"), buyers = codes(unit, "TS_BUYER"),
                      opcs = codes(unit, "OPC_TS"), hosts = codes(unit, "HOST_TS"), sups = codes(unit, "SUP_OPC");
    for (int i = 0; i < count; ++i) {
        LeadData d;
        d.nombre = QString::fromUtf8(names[i % 24]);
        // The two surnames never match: their indices 7i and 11i + 3 differ by 4i + 3, which is
        // odd and so never a multiple of 28.
        d.apellido = QString::fromUtf8(surnames[(i * 7) % 28]);
        d.apellido2 = QString::fromUtf8(surnames[(i * 11 + 3) % 28]);
        // % binds before +, so lead 2 gets the cedula 1-1074-102.
        d.cedula = QStringLiteral("1-%1-%2").arg(1000 + i * 37 % 9000).arg(100 + i % 900);
        d.ciudad = QString::fromUtf8(cities[i % 10]);
        d.email1 = QStringLiteral("%1.%2%3@correo.example").arg(ascii(d.nombre), ascii(d.apellido)).arg(i);
        // Only one phone slot is filled: the first for even leads and the second for odd ones.
        d.telefonos[i % 2] = QStringLiteral("8%1-%2").arg(300 + i % 700).arg(1000 + (i * 13) % 9000);
        d.edad = QString::number(25 + i % 45);
        d.hijos = QString::number(i % 4);
        d.ingreso = QString::number(1500 + (i * 97) % 8000);
        d.titulo = i % 2;
        d.genero = i % 2;
        d.eCivil = i % 6;
        d.vive = i % 4;
        d.codSal = pick(sal, i);
        d.codOcupa = pick(ocupa, i);
        d.pais = pick(paises, i);
        d.idioma = pick(idiomas, i);
        d.comprador = pick(buyers, i);
        // The marketing key decides the rest of the attribution.
        if (const auto key = pick(keys, i)) {
            TableRef k(nullptr, QStringLiteral("MRK_KEY"), QStringLiteral("MRK_KEY"));
            // The key is padded to 15 after the padded unit, the layout of the catalogue's
            // NEGOCIO+CODIGO key. When the key is missing, all six attribution fields stay unset.
            if (k->Seek(unit + PADR(*key, 15))) {
                d.markKey = *key;
                d.fuente = k->Str(QStringLiteral("FUENTE"));
                d.markCia = k->Str(QStringLiteral("MARK_CIA"));
                d.producto = k->Str(QStringLiteral("PRODUCTO"));
                d.promocion = k->Str(QStringLiteral("PROMOCION"));
                d.markPrgma = k->Str(QStringLiteral("MARK_PRGMA"));
            }
        }
        // An empty code means no OPC, host or supervisor. The host changes every three leads and
        // the supervisor every five.
        d.opc = pick(opcs, i).value_or(QString());
        d.host = pick(hosts, i / 3).value_or(QString());
        d.supOpc = pick(sups, i / 5).value_or(QString());
        // Record number 0 asks for a new lead. An empty number means the save was refused, and the
        // remaining leads are skipped.
        if (saveLead(nullptr, negocio, 0, d, {}).isEmpty()) return;
    }
}

}  // namespace kovario
