/*
 * Fills a unit's ENC_CITA with demo appointments, but only when the unit has none yet. It reads up
 * to `count` lead numbers and the codes of the unit's catalog tables. For each lead it builds an
 * AppointmentSave from appointmentFromLead, adding rotating rooms, qualifications,
 * classifications, staff, companions, cards and hand-numbered converter lines, and saves it
 * through saveAppointment. A tour state (in tour, in room, no-sale, courtesy) is then written
 * straight onto the saved record by put and busy. No-show and cancellation go through
 * noShowAppointment and cancelAppointment, so their own checks and side effects apply.
 */
#include "AppointmentsDemo.h"

#include "Appointments.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Collects CODIGO of every record in the unit's scope of `table`, which is opened under a tag of
// the same name; a table that cannot be opened gives an empty list.
QStringList codes(const QString& unit, const char* table) {
    QStringList out;
    TableRef t(nullptr, QString::fromLatin1(table), QString::fromLatin1(table));
    if (!t) return out;
    t->SetScope(unit);
    for (t->GoTop(); !t->Eof(); t->Skip()) out << t->Str(QStringLiteral("CODIGO"));
    return out;
}

// Rotates through the list by modulo: with 3 codes, i = 7 gives list[1]. An empty catalog gives an
// empty string, so callers can assign the result without checking.
QString pick(const QStringList& list, int i) { return list.isEmpty() ? QString() : list[i % list.size()]; }

// Writes the fields of a stored appointment (a state the tour screens would set).
void put(const QString& unit, const QString& numero, const std::vector<std::pair<const char*, Value>>& fields) {
    TableRef t(nullptr, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    // A number that is not found, or a lock that fails, writes nothing and reports nothing; the
    // fields bypass the appointment save checks.
    if (!t->Seek(unit + PADR(numero, 15)) || !LOCK_FOR_MODIFY(t.get())) return;
    for (const auto& [f, v] : fields) t->FieldPut(QString::fromLatin1(f), v);
    UNLOCK_FOR_MODIFY(t.get());
}

// Marks a liner or closer busy with a tour.
void busy(const QString& unit, const char* table, const QString& code, const QString& numero, const QDate& day,
          const QString& hour) {
    TableRef t(nullptr, QString::fromLatin1(table), QString::fromLatin1(table));
    // An empty code (from an empty catalog) is skipped; otherwise the staff record gets ESTADO 1
    // and the tour's number, day and hour.
    if (code.isEmpty() || !t->Seek(unit + PADR(code, 15)) || !LOCK_FOR_MODIFY(t.get())) return;
    t->FieldPut(QStringLiteral("ESTADO"), 1);
    t->FieldPut(QStringLiteral("COD_TOUR"), numero);
    t->FieldPut(QStringLiteral("FECHA_TOUR"), day);
    t->FieldPut(QStringLiteral("HORA_TOUR"), hour);
    UNLOCK_FOR_MODIFY(t.get());
}

}  // namespace

void fillAppointmentsDemo(const QString& negocio, int count) {
    const QString unit = PADR(negocio, 15);
    {
        TableRef citas(nullptr, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
        citas->SetScope(unit);
        citas->GoTop();
        // Any existing appointment in the unit stops the fill, so a second run adds nothing.
        if (!citas->Eof()) return;  // already filled
    }
    QStringList leads;
    {
        TableRef t(nullptr, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        t->SetScope(unit);
        // At most `count` leads are taken in ENC_LEAD order, so fewer leads give fewer
        // appointments.
        for (t->GoTop(); !t->Eof() && leads.size() < count; t->Skip()) leads << t->Str(QStringLiteral("NUMERO"));
    }
    const QStringList rooms = codes(unit, "TOUR_OFI"), waves = codes(unit, "TOUR_WAV"), qlf = codes(unit, "QLF_LEAD"),
                      liners = codes(unit, "LINER_TS"), closers = codes(unit, "CLOSR_TS"),
                      hosts = codes(unit, "HOST_TS"), opcs = codes(unit, "OPC_TS"), cards = codes(unit, "TARJ_TS"),
                      ocupa = codes(unit, "OCUP_TS"), noSale = codes(unit, "NOVEN_TS");
    // Converters numbered by hand (those with a series draw their own numbers).
    QStringList conv;
    {
        // Only converters without a SERIAL are kept, because each gets a typed consecutive at the
        // CONSECUT assignment below.
        TableRef t(nullptr, QStringLiteral("CONVERT"), QStringLiteral("CONVERT"));
        t->SetScope(unit);
        for (t->GoTop(); !t->Eof(); t->Skip())
            if (t->Str(QStringLiteral("SERIAL")).isEmpty()) conv << t->Str(QStringLiteral("CODIGO"));
    }
    const QStringList clas[] = {codes(unit, "CLA_LEAD"), codes(unit, "CLA_LEA2"), codes(unit, "CLA_LEA3"),
                                codes(unit, "CLA_LEA4")};
    static const char* const hours[] = {"08:00", "09:30", "11:00", "14:00", "15:30"};
    static const char* const companions[] = {"Sofía", "Mateo", "Valeria", "Tomás", "Camila"};
    const QDate today = XDATE();
    for (int i = 0; i < leads.size(); ++i) {
        TableRef lead(nullptr, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
        if (!lead->Seek(unit + PADR(leads[i], 15))) continue;
        AppointmentSave s;
        s.lead = leads[i];
        s.data = appointmentFromLead(nullptr, lead.get());
        AppointmentData& d = s.data;
        // Eight kinds in turn: pending in the coming days, in tour and in the
        // room today, no-sale, no-show, courtesy, cancelled, pending next week.
        const int kind = i % 8;
        // Kinds 0 and 7 fall 1..7 days ahead (i = 8 gives +2), kinds 1 and 2 today, and the rest
        // 1..20 days back (i = 11, kind 3, gives -12).
        const int offset = kind == 0 || kind == 7 ? 1 + i % 7 : kind <= 2 ? 0 : -(1 + i % 20);
        const QString hour = QString::fromLatin1(hours[i % 5]);
        d.fecTour = DTOC(today.addDays(offset));
        d.horaTour = hour;
        d.oficTour = pick(rooms, i);
        d.codQlf = pick(qlf, i);
        // Every fifth lead gets "" in all four classifications, which the header defines as
        // "Ninguno"; the others pick a code shifted by the classification index.
        for (int k = 0; k < 4; ++k) d.clasifica[size_t(k)] = i % 5 == 0 ? QString() : pick(clas[k], i + k);
        // Dividing by 2 gives consecutive leads the same host.
        d.person.host = pick(hosts, i / 2);
        d.person.opc = pick(opcs, i);
        d.comentario = i % 3 == 0 ? QStringLiteral("Confirmar por teléfono el día anterior") : QString();
        if (i % 3 == 1) {
            Companion c;
            c.nombre = QString::fromUtf8(companions[i % 5]);
            c.apellido = d.person.apellido;
            c.edad = QString::number(8 + i % 10);
            c.parentesco = 2;
            c.codOcupa = pick(ocupa, i);
            if (!cards.isEmpty()) c.cards.push_back({0, false, 0, pick(cards, i + 1), 1});
            s.companions.push_back(c);
        }
        // Even leads get one main-person card; tipTarj cycles 0..3 and the quantity alternates
        // between 1 and 2.
        if (!cards.isEmpty() && i % 2 == 0) s.cards.push_back({0, false, i % 4, pick(cards, i), 1 + i % 2});
        if (!conv.isEmpty() && i % 3 == 0)
            if (auto line = converterDefaults(nullptr, negocio, pick(conv, i))) {
                line->pax = 2;
                // The consecutive is "D" plus the index padded to five digits, e.g. i = 12 gives
                // "D00012".
                line->consecut = QStringLiteral("D%1").arg(i, 5, 10, QLatin1Char('0'));
                s.converters.push_back(*line);
            }
        // Saved as "Aceptar" (full false); an empty number is a refusal, and the whole fill stops
        // there instead of skipping that lead.
        const QString numero = saveAppointment(nullptr, negocio, s, false).numero;
        if (numero.isEmpty()) return;
        const QString liner = pick(liners, i), closer = pick(closers, i);
        switch (kind) {
        case 1:  // in tour today
            put(unit, numero, {{"STATUS", 1}, {"WAVE_TOUR", pick(waves, i)}, {"COD_LINER", liner}});
            // Only leads with index below 16 mark their liner busy; the same limit applies to
            // closers in the room.
            if (i < 16) busy(unit, "LINER_TS", liner, numero, today, hour);
            break;
        case 2:  // in the sales room today
            put(unit, numero, {{"STATUS", 2}, {"WAVE_TOUR", pick(waves, i)}, {"COD_LINER", liner},
                               {"COD_CLOSE", closer}, {"F_SALA", today}, {"H_SALA", hour}});
            if (i < 16) busy(unit, "CLOSR_TS", closer, numero, today, hour);
            break;
        case 3:  // no sale
            put(unit, numero, {{"STATUS", 3}, {"WAVE_TOUR", pick(waves, i)}, {"COD_LINER", liner},
                               {"COD_CLOSE", closer}, {"F_FIN", today.addDays(offset)}, {"H_FIN", hour},
                               {"NO_VENTA", pick(noSale, i)}, {"TXT_NO_VEN", "Lo pensará con la familia"}});
            break;
        case 4:
            // The appointment was just saved as pending, which is the only state the no-show
            // accepts; this result and the cancellation's result are ignored.
            noShowAppointment(nullptr, negocio, numero, QStringLiteral("No se presentó"));
            break;
        case 5:  // courtesy
            put(unit, numero, {{"STATUS", 5}, {"WAVE_TOUR", pick(waves, i)}, {"COD_LINER", liner}});
            break;
        case 6:
            cancelAppointment(nullptr, negocio, numero, QStringLiteral("Cancelada por el cliente"));
            break;
        // Kinds 0 and 7 stay pending as saved.
        default:
            break;
        }
    }
}

}  // namespace kovario
