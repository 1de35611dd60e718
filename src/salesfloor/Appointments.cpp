/*
 * Loads, validates and saves sales-floor appointments (ENC_CITA) together with their companions
 * (DET_CITA), their card lines (DET_CIT2 for the main person, DET_CIT3 per companion) and the lead
 * (ENC_LEAD) they belong to. The loaders turn records into AppointmentData, Companion and CardLine
 * values, whose stored record number is zero for rows not yet saved. The save paths walk those
 * values back, adding, updating or deleting each row according to that number and its deleted
 * flag. Each public save path opens a Transaction and commits only after all its steps succeed.
 * Each change to an existing appointment bumps VER_CONSEC, which lets saveAppointment refuse an
 * edit begun from an older version. Keys are built from the unit padded to 15, the appointment
 * number padded to 15 and, for companion cards, the companion code padded to 4.
 */
#include "Appointments.h"

#include "ChangeLog.h"
#include "DataError.h"
#include "DataSession.h"
#include "Seriales.h"
#include "TableLayer.h"
#include "Text.h"
#include "TourStaff.h"
#include "WDBTABLE.h"

#include <QDateTime>
#include <QStringList>

namespace kovario {

namespace {

// Every key in this file starts with the unit padded to 15 characters, which is also the form
// written into NEGOCIO.
QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

// Reads one field of the unit's F_SHARE record, used here for the series names SER_LEAD and
// SER_CITA. The result is empty when the table can't be opened or the unit has no record.
QString shareField(const void* owner, const QString& negocio, const QString& field) {
    TableRef p(owner, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
    return p && p->Seek(unitKey(negocio)) ? p->Str(field) : QString();
}

// A code counts as chosen only when it is set and not blank, so an unset optional and "   " both
// fail.
bool chosen(const std::optional<QString>& code) {
    return code && !code->trimmed().isEmpty();
}

QString dateText(const QDate& d) {
    return d.isValid() ? DTOC(d) : QString();
}
// Zero shows as an empty text, so an age or count of 0 loads as a blank entry.
QString numberText(const Decimal& n) {
    return n.isZero() ? QString() : n.toString();
}

// A typed date; a blank or impossible text is no date.
QDate typedDate(const QString& text) {
    return CTOD(text.trimmed());
}

class Writer {
  public:
    explicit Writer(WDBTABLE* t) : t_(t) {}
    // Every write goes through FieldPut on the wrapped table. The Writer owns nothing, so it must
    // not outlive the TableRef it was given.
    void put(const char* field, const Value& v) const {
        t_->FieldPut(QString::fromLatin1(field), v);
    }
    void text(const char* field, const QString& s) const { put(field, s.trimmed()); }
    // A code left unset keeps the stored value.
    void code(const char* field, const std::optional<QString>& c) const {
        if (c) put(field, c->trimmed());
    }
    // The typed text is parsed by typedNumber, which also receives the field name, and is rounded
    // to zero decimals before it is stored.
    void number(const char* field, const QString& typed) const {
        put(field, typedNumber(typed, field).round(0));
    }

  private:
    WDBTABLE* t_;
};

// The person as both records keep it.
void writePerson(const Writer& w, const LeadData& p) {
    w.text("NOMBRE", p.nombre);
    w.text("APELLIDO", p.apellido);
    w.text("APELLIDO2", p.apellido2);
    // NOMBRE_C is derived rather than typed: it comes from leadFullName of the two surnames and
    // the name, so it follows any change to those three fields.
    w.put("NOMBRE_C", leadFullName(p.apellido, p.apellido2, p.nombre));
    w.text("CEDULA", p.cedula);
    w.text("A_NOMBRE", p.aNombre);
    w.text("A_APELL1", p.aApell1);
    w.text("A_APELL2", p.aApell2);
    w.text("A_CEDULA", p.aCedula);
    w.number("EDAD", p.edad);
    w.number("HIJOS", p.hijos);
    // The phone field names are built at run time, so the four trimmed phones are written through
    // put.
    for (int i = 0; i < 4; ++i)
        w.put(QStringLiteral("TELEFONO_%1").arg(i + 1).toLatin1().constData(),
              p.telefonos[size_t(i)].trimmed());
    w.text("EMAIL_1", p.email1);
    w.text("EMAIL_2", p.email2);
    w.text("DIRECCION1", p.direccion1);
    w.text("DIRECCION2", p.direccion2);
    w.text("CIUDAD", p.ciudad);
    // A blank or impossible birth date is written as the invalid QDate that typedDate returns for
    // it.
    w.put("FEC_NAC", typedDate(p.fecNac));
    w.put("TITULO", p.titulo);
    w.put("GENERO", p.genero);
    w.put("E_CIVIL", p.eCivil);
    w.put("VIVE", p.vive);
    w.put("OWNER", p.owner);
    // From here on the codes go through code(). Any left unset, as appointmentFromLead leaves the
    // marketing ones, keep the value the record already holds.
    w.code("ESTADO", p.estado);
    w.code("PAIS", p.pais);
    w.code("COD_SAL", p.codSal);
    w.code("COD_OCUPA", p.codOcupa);
    w.code("COMPRADOR", p.comprador);
    w.code("MARK_KEY", p.markKey);
    w.code("PRODUCTO", p.producto);
    w.code("MARK_CIA", p.markCia);
    w.code("PROMOCION", p.promocion);
    w.code("MARK_PRGMA", p.markPrgma);
    w.text("COD_HOST", p.host);
    w.text("OPC_1", p.opc);
}

void writeAppointment(WDBTABLE* t, const AppointmentData& d) {
    const Writer w(t);
    writePerson(w, d.person);
    w.code("FUENTE", d.person.fuente);
    w.text("SUP_OPC", d.person.supOpc);
    w.code("COD_QLF", d.codQlf);
    const char* const clas[] = {"CLASIFICA", "CLASIFICA2", "CLASIFICA3", "CLASIFICA4"};
    // The four classifications are codes as well, so one left unset keeps its stored value. With
    // full set, appointmentSaveCheck requires all four to be set.
    for (size_t i = 0; i < 4; ++i) w.code(clas[i], d.clasifica[i]);
    w.code("A_COD_OCUP", d.aCodOcup);
    w.code("OFIC_TOUR", d.oficTour);
    w.put("A_TITULO", d.aTitulo);
    w.put("A_GENERO", d.aGenero);
    w.number("A_EDAD", d.aEdad);
    w.put("A_FEC_NAC", typedDate(d.aFecNac));
    // A_NOMB_C is derived the same way as NOMBRE_C, from the person's A_ name and surnames.
    w.put("A_NOMB_C", leadFullName(d.person.aApell1, d.person.aApell2, d.person.aNombre));
    w.number("TENANT", d.person.tenant);
    w.put("F_ENTRADA", typedDate(d.fEntrada));
    w.put("F_SALIDA", typedDate(d.fSalida));
    w.text("LUGAR", d.lugar);
    w.text("NUM_HAB", d.numHab);
    w.text("COD_RES", d.codRes);
    w.text("COMENTARIO", d.comentario);
    w.put("FEC_TOUR", typedDate(d.fecTour));
    w.text("HORA_TOUR", d.horaTour);
}

// The lead update from its appointment: what the appointment screen decides
// about the person (the source and supervisor stay the lead's).
void writeLeadFromAppointment(WDBTABLE* lead, const AppointmentData& d) {
    const Writer w(lead);
    writePerson(w, d.person);
    w.code("COD_QLF", d.codQlf);
    w.put("STATUS", 0);
}

void writeCompanion(WDBTABLE* t, const Companion& c) {
    const Writer w(t);
    w.text("NOMBRE", c.nombre);
    w.text("APELLIDO", c.apellido);
    w.text("APELLIDO2", c.apellido2);
    w.text("CEDULA", c.cedula);
    w.number("EDAD", c.edad);
    w.text("COD_OCUPA", c.codOcupa);
    w.text("CIUDAD", c.ciudad);
    w.text("EMAIL_1", c.email1);
    w.text("EMAIL_2", c.email2);
    for (int i = 0; i < 4; ++i)
        t->FieldPut(QStringLiteral("TELEFONO_%1").arg(i + 1), c.telefonos[size_t(i)].trimmed());
    w.text("PAIS", c.pais);
    w.text("ESTADO", c.estado);
    w.put("GENERO", c.genero);
    // Any relation outside 1..9 is stored as 9, the index of "Otro" in parentescoNames. For
    // example, 0 or 12 both become 9, while 3 stays 3.
    w.put("PARENTESCO", c.parentesco < 1 || c.parentesco > 9 ? 9 : c.parentesco);
}

// Writes the working card lines of one person (companion code empty: the main person).
bool saveCards(const void* owner, const QString& negocio, const QString& numero,
               const QString& codigo, const std::vector<CardLine>& cards) {
    // An empty companion code selects the main person's DET_CIT2, and no CODIGO is written for it.
    // Any other code selects DET_CIT3.
    const bool main = codigo.isEmpty();
    const QString table = main ? QStringLiteral("DET_CIT2") : QStringLiteral("DET_CIT3");
    TableRef t(owner, table, table);
    if (!t) return false;
    for (const CardLine& c : cards) {
        // A stored line is revisited by its record number. A line already gone is skipped, and one
        // marked deleted is removed under its lock.
        if (c.stored != 0) {
            t->GoTo(c.stored);
            if (t->Eof()) continue;
            if (!LOCK_FOR_MODIFY(t.get())) return false;
            if (c.deleted) {
                t->Delete();
                UNLOCK_FOR_MODIFY(t.get());
                continue;
            }
        } else {
            // A new line is added only when it is not deleted and has a card code; blank new lines
            // are dropped without a message.
            if (c.deleted || c.codTarj.trimmed().isEmpty()) continue;
            if (!ADD_NEW_REC(t.get())) return false;
            t->FieldPut(QStringLiteral("NEGOCIO"), unitKey(negocio));
            t->FieldPut(QStringLiteral("NUMERO"), numero);
            if (!main) t->FieldPut(QStringLiteral("CODIGO"), codigo);
        }
        // Updated and added lines both fall through to here, so the same three card fields are
        // written either way.
        t->FieldPut(QStringLiteral("TIP_TARJ"), c.tipTarj);
        t->FieldPut(QStringLiteral("COD_TARJ"), c.codTarj.trimmed());
        t->FieldPut(QStringLiteral("CANTIDAD"), c.cantidad);
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

bool deleteCompanionCards(const void* owner, const QString& negocio, const QString& numero,
                          const QString& codigo) {
    TableRef t(owner, QStringLiteral("DET_CIT3"), QStringLiteral("DET_CIT3"));
    if (!t) return false;
    // The scope is unit (15) + appointment (15) + companion code (4), the same key loadCompanions
    // uses for a companion's cards.
    t->SetScope(unitKey(negocio) + PADR(numero, 15) + PADR(codigo, 4));
    std::vector<long long> rows;
    // The scan finishes before any delete. Each record is then revisited by number and skipped if
    // it is already gone.
    for (t->GoTop(); !t->Eof(); t->Skip()) rows.push_back(t->RecNo());
    for (long long r : rows) {
        t->GoTo(r);
        if (t->Eof()) continue;
        if (!LOCK_FOR_MODIFY(t.get())) return false;
        t->Delete();
        UNLOCK_FOR_MODIFY(t.get());
    }
    return true;
}

bool saveCompanions(const void* owner, const QString& negocio, const QString& numero,
                    const std::vector<Companion>& companions) {
    TableRef t(owner, QStringLiteral("DET_CITA"), QStringLiteral("DET_CITA"));
    if (!t) return false;
    t->SetScope(unitKey(negocio) + PADR(numero, 15));
    // The highest numeric CODIGO under this appointment, read before any change, seeds the codes
    // of new companions. With 0001 and 0003 stored, the next new one is 0004; a non-numeric code
    // reads as 0.
    int highest = 0;
    for (t->GoTop(); !t->Eof(); t->Skip())
        highest = std::max(highest, t->Str(QStringLiteral("CODIGO")).toInt());
    for (const Companion& c : companions) {
        QString codigo = c.codigo.trimmed();
        if (c.stored != 0) {
            t->GoTo(c.stored);
            if (t->Eof()) continue;
            if (!LOCK_FOR_MODIFY(t.get())) return false;
            // The code is taken from the record rather than from the caller, so the cards written
            // or deleted below follow what is stored.
            codigo = t->Str(QStringLiteral("CODIGO"));
            if (c.deleted) {
                t->Delete();
                UNLOCK_FOR_MODIFY(t.get());
                // Deleting a companion also deletes all of its DET_CIT3 cards, and a failure there
                // fails the whole save.
                if (!deleteCompanionCards(owner, negocio, numero, codigo)) return false;
                continue;
            }
        } else {
            // A new companion without a name or first surname is dropped, together with its cards.
            if (c.deleted || c.nombre.trimmed().isEmpty() || c.apellido.trimmed().isEmpty())
                continue;
            // The counter advances only for companions that reach the add, giving consecutive
            // four-digit codes such as 0004 and then 0005.
            codigo = QStringLiteral("%1").arg(++highest, 4, 10, QLatin1Char('0'));
            if (!ADD_NEW_REC(t.get())) return false;
            t->FieldPut(QStringLiteral("NEGOCIO"), unitKey(negocio));
            t->FieldPut(QStringLiteral("NUMERO"), numero);
            t->FieldPut(QStringLiteral("CODIGO"), codigo);
        }
        writeCompanion(t.get(), c);
        UNLOCK_FOR_MODIFY(t.get());
        // The cards are saved after the companion is unlocked, using the code the companion was
        // stored or created with.
        if (!saveCards(owner, negocio, numero, codigo, c.cards)) return false;
    }
    return true;
}

// Finds appointment `numero` of the unit and locks it; false when it is not
// there or the wait was cancelled.
bool lockAppointment(WDBTABLE* cita, const QString& negocio, const QString& numero) {
    // Seeks and locks in one step; a failed seek never attempts the lock.
    return cita->Seek(unitKey(negocio) + PADR(numero, 15)) && LOCK_FOR_MODIFY(cita);
}

// Every change to an existing appointment in this file passes through here, so an editor still
// holding an older VER_CONSEC is refused in saveAppointment.
void bumpVersion(WDBTABLE* cita) {
    cita->FieldPut(QStringLiteral("VER_CONSEC"),
                   cita->Num(QStringLiteral("VER_CONSEC")) + Decimal(1));
}

const QString kNotFound = QStringLiteral("La cita no existe");

}  // namespace

QString appointmentStatusName(int status) {
    static const char* const names[] = {"Pendiente de Tour", "En Tour",      "En Sala de Venta",
                                        "Tour Concluido",    "Tour No Show", "Cortesias"};
    // Statuses 0 to 5 map to their names; any other value gives an empty text.
    return status >= 0 && status <= 5 ? QString::fromUtf8(names[status]) : QString();
}

const QStringList& parentescoNames() {
    // Index 0 is empty so that PARENTESCO values 1 to 9 index the list directly.
    static const QStringList names = {QString(),
                                      QStringLiteral("Conyugue"),
                                      QStringLiteral("Hijo"),
                                      QStringLiteral("Padre"),
                                      QStringLiteral("Abuelo"),
                                      QStringLiteral("Tío"),
                                      QStringLiteral("Primo"),
                                      QStringLiteral("Nieto"),
                                      QStringLiteral("Sobrino"),
                                      QStringLiteral("Otro")};
    return names;
}

AppointmentData loadAppointment(const void* owner, WDBTABLE* t) {
    AppointmentData d;
    // The person part is read by loadLead from the appointment record itself; the appointment-only
    // fields follow.
    d.person = loadLead(owner, t);
    auto s = [t](const char* f) { return t->Str(QString::fromLatin1(f)); };
    d.aTitulo = int(t->Num(QStringLiteral("A_TITULO")).toLongLong());
    d.aGenero = int(t->Num(QStringLiteral("A_GENERO")).toLongLong());
    // A zero age and invalid dates load as empty texts, so fields never filled show as blank
    // entries.
    d.aEdad = numberText(t->Num(QStringLiteral("A_EDAD")));
    d.aFecNac = dateText(t->Date(QStringLiteral("A_FEC_NAC")));
    d.aCodOcup = s("A_COD_OCUP");
    d.codQlf = s("COD_QLF");
    d.oficTour = s("OFIC_TOUR");
    d.clasifica = {s("CLASIFICA"), s("CLASIFICA2"), s("CLASIFICA3"), s("CLASIFICA4")};
    d.comentario = s("COMENTARIO");
    d.codRes = s("COD_RES");
    d.lugar = s("LUGAR");
    d.numHab = s("NUM_HAB");
    d.fEntrada = dateText(t->Date(QStringLiteral("F_ENTRADA")));
    d.fSalida = dateText(t->Date(QStringLiteral("F_SALIDA")));
    d.fecTour = dateText(t->Date(QStringLiteral("FEC_TOUR")));
    d.horaTour = s("HORA_TOUR");
    return d;
}

// Seeds a new appointment from its lead. The person comes over, but the five marketing codes are
// unset and the host, OPC and supervisor are cleared, so a full check asks for the marketing codes
// again.
AppointmentData appointmentFromLead(const void* owner, WDBTABLE* lead) {
    AppointmentData d;
    d.person = loadLead(owner, lead);
    for (auto* code : {&d.person.markKey, &d.person.markCia, &d.person.producto,
                       &d.person.promocion, &d.person.markPrgma})
        code->reset();
    d.person.host.clear();
    d.person.opc.clear();
    d.person.supOpc.clear();
    auto s = [lead](const char* f) { return lead->Str(QString::fromLatin1(f)); };
    // Qualification, tour office and classifications do carry over from the lead.
    d.codQlf = s("COD_QLF");
    d.oficTour = s("OFIC_TOUR");
    d.clasifica = {s("CLASIFICA"), s("CLASIFICA2"), s("CLASIFICA3"), s("CLASIFICA4")};
    return d;
}

AppointmentData newAppointmentDefaults() {
    AppointmentData d;
    d.person.owner = 1;
    return d;  // every radio choice starts at its first entry; no qualification
}

std::vector<Companion> loadCompanions(const void* owner, const QString& negocio,
                                      const QString& numero) {
    std::vector<Companion> out;
    TableRef t(owner, QStringLiteral("DET_CITA"), QStringLiteral("DET_CITA"));
    TableRef cards(owner, QStringLiteral("DET_CIT3"), QStringLiteral("DET_CIT3"));
    if (!t || !cards) return out;
    // Each companion's cards are read under the scope unit + appointment + companion code, which
    // is set again for every companion.
    t->SetScope(unitKey(negocio) + PADR(numero, 15));
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        Companion c;
        auto s = [&t](const char* f) { return t->Str(QString::fromLatin1(f)); };
        // RecNo becomes stored, which saveCompanions and saveCards use to revisit the row; the
        // cards load with deleted set to false.
        c.stored = t->RecNo();
        c.codigo = s("CODIGO");
        c.nombre = s("NOMBRE");
        c.apellido = s("APELLIDO");
        c.apellido2 = s("APELLIDO2");
        c.cedula = s("CEDULA");
        c.edad = numberText(t->Num(QStringLiteral("EDAD")));
        c.codOcupa = s("COD_OCUPA");
        c.ciudad = s("CIUDAD");
        c.email1 = s("EMAIL_1");
        c.email2 = s("EMAIL_2");
        for (int i = 0; i < 4; ++i)
            c.telefonos[size_t(i)] = t->Str(QStringLiteral("TELEFONO_%1").arg(i + 1));
        c.pais = s("PAIS");
        c.estado = s("ESTADO");
        c.genero = int(t->Num(QStringLiteral("GENERO")).toLongLong());
        c.parentesco = int(t->Num(QStringLiteral("PARENTESCO")).toLongLong());
        cards->SetScope(unitKey(negocio) + PADR(numero, 15) + PADR(c.codigo, 4));
        for (cards->GoTop(); !cards->Eof(); cards->Skip())
            c.cards.push_back({cards->RecNo(), false,
                               int(cards->Num(QStringLiteral("TIP_TARJ")).toLongLong()),
                               cards->Str(QStringLiteral("COD_TARJ")),
                               int(cards->Num(QStringLiteral("CANTIDAD")).toLongLong())});
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<CardLine> loadCards(const void* owner, const QString& negocio, const QString& numero) {
    std::vector<CardLine> out;
    TableRef t(owner, QStringLiteral("DET_CIT2"), QStringLiteral("DET_CIT2"));
    if (!t) return out;
    t->SetScope(unitKey(negocio) + PADR(numero, 15));
    for (t->GoTop(); !t->Eof(); t->Skip())
        out.push_back({t->RecNo(), false, int(t->Num(QStringLiteral("TIP_TARJ")).toLongLong()),
                       t->Str(QStringLiteral("COD_TARJ")),
                       int(t->Num(QStringLiteral("CANTIDAD")).toLongLong())});
    return out;
}

bool validHour(const QString& text) {
    const QString h = text.trimmed();
    // Only "HH:MM" is accepted: five characters with a colon in the middle. The digit checks on
    // the first character of each part reject a sign that toInt would accept, as in "+9:30". So
    // "07:45" passes, while "7:45", "24:00" and "12:60" fail.
    if (h.size() != 5 || h[2] != u':') return false;
    bool okH = false, okM = false;
    const int hh = h.left(2).toInt(&okH), mm = h.mid(3, 2).toInt(&okM);
    return okH && okM && h[0].isDigit() && h[3].isDigit() && hh >= 0 && hh < 24 && mm >= 0 &&
           mm < 60;
}

std::optional<QString> appointmentSaveCheck(const AppointmentData& d, bool full) {
    const LeadData& p = d.person;
    // With full set, the thirteen choices are checked in this order and the first missing one is
    // reported. The classifications only need to be set, so a set but empty classification passes
    // where chosen() would fail.
    if (full) {
        const std::pair<bool, const char*> steps[] = {
            {chosen(p.codSal), "Falta seleccionar el tipo de Ingreso"},
            {chosen(p.codOcupa), "Falta seleccionar el tipo de Ocupación"},
            {chosen(p.markKey), "Falta definir el marketing key"},
            {chosen(d.codQlf), "Falta seleccionar la Calificación"},
            {d.clasifica[0].has_value(), "Falta seleccionar la clasificación 1"},
            {d.clasifica[1].has_value(), "Falta seleccionar la clasificación 2"},
            {d.clasifica[2].has_value(), "Falta seleccionar la clasificación 3"},
            {d.clasifica[3].has_value(), "Falta seleccionar la clasificación 4"},
            {chosen(p.markCia), "Falta definir la compañia de marketing"},
            {chosen(p.producto), "Falta definir el producto"},
            {chosen(p.promocion), "Falta definir la promoción"},
            {chosen(p.markPrgma), "Falta definir el programa de marketing"},
            {chosen(p.fuente), "Falta seleccionar la fuente"},
        };
        for (const auto& [ok, message] : steps)
            if (!ok) return QString::fromUtf8(message);
    }
    // Date, hour, name and surname are checked whether or not full is set; nullopt means the data
    // can be saved.
    if (!typedDate(d.fecTour).isValid()) return QStringLiteral("Falta digitar la fecha de la cita");
    if (!validHour(d.horaTour)) return QStringLiteral("Falta digitar la hora de la cita");
    if (p.nombre.trimmed().isEmpty()) return QStringLiteral("Falta digitar el nombre");
    if (p.apellido.trimmed().isEmpty()) return QStringLiteral("Falta digitar el apellido");
    return std::nullopt;
}

bool isNewestValidAppointment(const void* owner, const QString& negocio, const QString& lead,
                              const QString& numero) {
    // Uses the ENC_CITA18 order, scoped to unit, lead and a trailing '0'. The appointment counts
    // as newest only when it is the first record there; an empty scope or an unopened table gives
    // false.
    TableRef t(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA18"));
    if (!t) return false;
    t->SetScope(unitKey(negocio) + PADR(lead, 15) + u'0');
    t->GoTop();
    return !t->Eof() && t->Str(QStringLiteral("NUMERO")).trimmed() == numero.trimmed();
}

AppointmentSaved saveAppointment(const void* owner, const QString& negocio,
                                 const AppointmentSave& s, bool full) {
    AppointmentSaved out;
    const QString unit = unitKey(negocio);
    // Every failure below returns out before tx.commit(). refusal is set only for the version and
    // status refusals; any other failure leaves both refusal and numero empty.
    Transaction tx(0, 2, true);
    TableRef cita(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    TableRef lead(owner, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
    // One work area for every draw: the series stay locked until the commit.
    TableRef seriales(owner, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    if (!cita || !lead || !seriales) return out;
    const AppointmentData& d = s.data;

    QString leadNo = s.lead.trimmed();
    // A new lead draws its number from the unit's SER_LEAD series; a blank draw or a failed add
    // ends the save.
    if (s.createLead) {
        leadNo =
            GET_NXSERIAL(owner, negocio, shareField(owner, negocio, QStringLiteral("SER_LEAD")),
                         seriales.get())
                .trimmed();
        if (leadNo.isEmpty() || !ADD_NEW_REC(lead.get())) return out;
        const Writer w(lead.get());
        w.put("USR_CREA", DataSession::current().XUSER_ABREVIA);
        w.put("FECHA_CREA", XDATE());
        w.put("HORA_CREA", XTIME());
        w.put("INFO_CREA", WORKSTATION_STAMP());
        w.put("NEGOCIO", unit);
        w.put("NUMERO", leadNo);
        w.code("FUENTE", d.person.fuente);
        w.text("SUP_OPC", d.person.supOpc);
        w.text("OPC_1", d.person.opc);
        // Here the new lead gets only its creation stamps, key, source, supervisor and OPC. Its
        // person fields are written further down, when it follows this appointment.
        UNLOCK_NEW_REC(lead.get());
    }

    QString numero;
    // Record number 0 means a new appointment. Its number comes from the SER_CITA series, and it
    // starts at status 0, not cancelled, with version 0.
    if (s.recno == 0) {
        numero =
            GET_NXSERIAL(owner, negocio, shareField(owner, negocio, QStringLiteral("SER_CITA")),
                         seriales.get())
                .trimmed();
        if (numero.isEmpty() || !ADD_NEW_REC(cita.get())) return out;
        const QDate fecha = XDATE();
        const QString hora = XTIME();
        const Writer w(cita.get());
        w.put("NEGOCIO", unit);
        w.put("NUMERO", numero);
        w.put("COD_LEAD", leadNo);
        w.put("USR_CREA", DataSession::current().XUSER_ABREVIA);
        w.put("FECHA_CREA", fecha);
        w.put("HORA_CREA", hora);
        w.put("INFO_CREA", WORKSTATION_STAMP());
        w.put("STATUS", 0);
        w.put("ANULA", 0);
        w.put("VER_CONSEC", 0);
        // INVERSO is computed by NUM_INVERSO from the same creation date and hour written above,
        // read once so that the fields agree.
        w.put("INVERSO", NUM_INVERSO(fecha, hora));
    } else {
        cita->GoTo(s.recno);
        if (cita->Eof() || !LOCK_FOR_MODIFY(cita.get())) return out;
        // Compared in the step that adds 1, under the lock: of two saves from
        // the same version exactly one wins.
        if (cita->Num(QStringLiteral("VER_CONSEC")) != Decimal(s.verConsec)) {
            out.refusal = QStringLiteral(
                "La cita no se puede procesar pues fue modificada/procesada por otro usuario ");
            return out;
        }
        // In full mode, only an appointment whose status is still kPendiente may be saved.
        if (full && cita->Num(QStringLiteral("STATUS")) != Decimal(kPendiente)) {
            out.refusal =
                QStringLiteral("Esta opcion solo se puede utilizar en citas con estado Pendiente");
            return out;
        }
        bumpVersion(cita.get());
        // For an existing appointment, the number and the lead are taken from the record, so
        // s.lead is not used on this path.
        numero = cita->Str(QStringLiteral("NUMERO")).trimmed();
        leadNo = cita->Str(QStringLiteral("COD_LEAD")).trimmed();
    }
    writeAppointment(cita.get(), d);
    // The name and OPC are read back after writeAppointment, so the converter lines get the values
    // just stored, with NOMBRE_C as derived.
    const QString nombreC = cita->Str(QStringLiteral("NOMBRE_C"));
    const QString opc = cita->Str(QStringLiteral("OPC_1"));
    UNLOCK_FOR_MODIFY(cita.get());

    // The children are saved after the header is unlocked but inside the same transaction.
    // Companions with their cards come first, then the main person's cards, then the converter
    // lines, which draw from the same SERIALES area.
    if (!saveCompanions(owner, negocio, numero, s.companions)) return out;
    if (!saveCards(owner, negocio, numero, QString(), s.cards)) return out;
    if (!SAVE_CONVERTER_LINES(owner, unit, leadNo, numero, nombreC, opc, s.converters,
                              seriales.get()))
        return out;

    // The lead follows the appointment it was created with, or its newest
    // valid one; a new appointment for an existing lead leaves it.
    const bool updateLead =
        s.createLead || (s.recno != 0 && isNewestValidAppointment(owner, negocio, leadNo, numero));
    if (updateLead && lead->Seek(unit + PADR(leadNo, 15))) {
        if (!LOCK_FOR_MODIFY(lead.get())) return out;
        std::optional<CHK_CAMB> changes;
        // A newly created lead is written without a change log. For an existing lead, its fields
        // are captured before and after the write and the differences are saved under the caption
        // Creación de Cita.
        if (!s.createLead) {
            changes.emplace(owner, lead.get(), negocio, leadNo, QStringLiteral("ENC_LEAD"),
                            QStringLiteral("Creación de Cita"));
            changes->SET_DATOS_INICIO();
        }
        writeLeadFromAppointment(lead.get(), d);
        if (changes) {
            changes->SET_DATOS_FINAL();
            changes->ENCONTRAR_DIFERENCIAS();
            if (!changes->GUARDAR_CAMBIOS()) return out;
        }
        UNLOCK_FOR_MODIFY(lead.get());
        out.leadUpdated = true;
    }
    // Only here are numero, lead and leadCreated filled, so an empty numero marks any save that
    // did not finish.
    tx.commit();
    out.numero = numero;
    out.lead = leadNo;
    out.leadCreated = s.createLead;
    return out;
}

QString cancelRefusal(WDBTABLE* cita) {
    // The cancelled check comes before the contract check. An empty result means the appointment
    // may be cancelled.
    if (cita->Num(QStringLiteral("ANULA")) == Decimal(1))
        return QStringLiteral("No se puede anular una cita ya anulada");
    if (!cita->Str(QStringLiteral("CONTRATO")).trimmed().isEmpty())
        return QStringLiteral("No se puede anular una cita que tiene un contrato asignado ");
    return QString();
}

QString noShowRefusal(WDBTABLE* cita) {
    // A cancelled appointment is refused first, then any status other than kPendiente; an empty
    // result allows the no-show.
    if (cita->Num(QStringLiteral("ANULA")) == Decimal(1))
        return QStringLiteral("La cita se encuentra anulada");
    if (cita->Num(QStringLiteral("STATUS")) != Decimal(kPendiente))
        return QStringLiteral("Solamente se puede pasar a No show citas en estado de Pendiente");
    return QString();
}

QString cancelAppointment(const void* owner, const QString& negocio, const QString& numero,
                          const QString& reason) {
    const QString unit = unitKey(negocio);
    Transaction tx(0, 2, true);
    TableRef cita(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    TableRef det(owner, QStringLiteral("DET_LEA4"), QStringLiteral("DET_LEA24"));
    if (!cita || !det) return kNotFound;
    // A missing appointment and a cancelled lock wait both report kNotFound.
    if (!lockAppointment(cita.get(), negocio, numero)) return kNotFound;
    if (const QString refusal = cancelRefusal(cita.get()); !refusal.isEmpty()) return refusal;
    // Stamped with the workstation's clock.
    const QDateTime now = DataSession::current().clock();
    const QString hora = now.time().toString(QStringLiteral("HH:mm:ss"));
    const QString stamp = WORKSTATION_STAMP();
    // The status and tour staff are read before any change, because the staff release below
    // depends on the status at cancellation.
    const int status = int(cita->Num(QStringLiteral("STATUS")).toLongLong());
    const auto staff = tourStaffOf(cita.get());
    cita->FieldPut(QStringLiteral("ANULA"), 1);
    cita->FieldPut(QStringLiteral("F_ANULA"), now.date());
    cita->FieldPut(QStringLiteral("H_ANULA"), hora);
    cita->FieldPut(QStringLiteral("INFO_ANULA"), stamp);
    cita->FieldPut(QStringLiteral("TXT_ANULA"), reason.trimmed());
    bumpVersion(cita.get());
    UNLOCK_FOR_MODIFY(cita.get());

    // The appointment's DET_LEA4 lines are read in the DET_LEA24 order and gathered by record
    // number first; each is then revisited under its own lock.
    det->SetScope(unit + PADR(numero, 15));
    std::vector<long long> lines;
    for (det->GoTop(); !det->Eof(); det->Skip()) lines.push_back(det->RecNo());
    for (long long r : lines) {
        det->GoTo(r);
        if (det->Eof()) continue;
        if (!LOCK_FOR_MODIFY(det.get())) return QStringLiteral("Anulación cancelada");
        // Read again under the lock: a line used or cancelled meanwhile stays.
        const int estado = int(det->Num(QStringLiteral("ESTADO")).toLongLong());
        // Lines in state 1 or 3 are left alone. Every other line moves to 3 with the same date,
        // hour and stamp as the header.
        if (estado != 1 && estado != 3) {
            det->FieldPut(QStringLiteral("ESTADO"), 3);
            det->FieldPut(QStringLiteral("F_ANULA"), now.date());
            det->FieldPut(QStringLiteral("H_ANULA"), hora);
            det->FieldPut(QStringLiteral("INFO_ANULA"), stamp);
        }
        UNLOCK_FOR_MODIFY(det.get());
    }
    // Staff are released only when the appointment was in tour or in the sales room. A failed
    // release abandons the whole cancellation before the commit.
    if ((status == kEnTour || status == kEnSala) &&
        !RELEASE_TOUR_STAFF(owner, negocio, numero, staff))
        return QStringLiteral("Anulación cancelada");
    tx.commit();
    return QString();
}

QString noShowAppointment(const void* owner, const QString& negocio, const QString& numero,
                          const QString& reason) {
    // The appointment is locked and checked by noShowRefusal before any field changes. It then
    // moves to kNoShow with the reason and the current date and hour.
    Transaction tx(0, 2, true);
    TableRef cita(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    if (!cita || !lockAppointment(cita.get(), negocio, numero)) return kNotFound;
    if (const QString refusal = noShowRefusal(cita.get()); !refusal.isEmpty()) return refusal;
    cita->FieldPut(QStringLiteral("FEC_NOTOUR"), XDATE());
    cita->FieldPut(QStringLiteral("HOR_NOTOUR"), XTIME());
    cita->FieldPut(QStringLiteral("STATUS"), kNoShow);
    cita->FieldPut(QStringLiteral("TXT_NO_TOU"), reason.trimmed());
    bumpVersion(cita.get());
    UNLOCK_FOR_MODIFY(cita.get());
    tx.commit();
    return QString();
}

std::optional<QString> appointmentTimesCheck(const AppointmentTimes& t) {
    if (!typedDate(t.fecTour).isValid()) return QStringLiteral("La fecha es incorrecta");
    if (!validHour(t.horaTour)) return QStringLiteral("Falta digitar la hora");
    // The room entry is optional; typed, it must be a whole date and hour.
    if (!t.fSala.trimmed().isEmpty() && !typedDate(t.fSala).isValid())
        return QStringLiteral("La fecha es incorrecta");
    if (!t.hSala.trimmed().isEmpty() && !validHour(t.hSala))
        return QStringLiteral("Falta digitar la hora");
    return std::nullopt;
}

bool saveAppointmentTimes(const void* owner, const QString& negocio, const QString& numero,
                          const AppointmentTimes& t) {
    // The times are checked again here, so a bad date or hour returns false before any transaction
    // is opened.
    if (appointmentTimesCheck(t)) return false;
    Transaction tx(0, 2, true);
    TableRef cita(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    if (!cita || !lockAppointment(cita.get(), negocio, numero)) return false;
    cita->FieldPut(QStringLiteral("FEC_TOUR"), typedDate(t.fecTour));
    cita->FieldPut(QStringLiteral("HORA_TOUR"), t.horaTour.trimmed());
    // A blank room date writes the invalid QDate that typedDate gives for it, and a blank room
    // hour writes an empty text.
    cita->FieldPut(QStringLiteral("F_SALA"), typedDate(t.fSala));
    cita->FieldPut(QStringLiteral("H_SALA"), t.hSala.trimmed());
    bumpVersion(cita.get());
    UNLOCK_FOR_MODIFY(cita.get());
    tx.commit();
    return true;
}

bool saveAppointmentStaff(const void* owner, const QString& negocio, const QString& numero,
                          bool liners, const QString& first, const QString& second) {
    Transaction tx(0, 2, true);
    TableRef cita(owner, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    if (!cita || !lockAppointment(cita.get(), negocio, numero)) return false;
    // liners picks which pair is written: COD_LINER and COD_LINER2, or COD_CLOSE and COD_CLOSE2.
    // Only the lock is taken; no version or status check is made.
    cita->FieldPut(liners ? QStringLiteral("COD_LINER") : QStringLiteral("COD_CLOSE"),
                   first.trimmed());
    cita->FieldPut(liners ? QStringLiteral("COD_LINER2") : QStringLiteral("COD_CLOSE2"),
                   second.trimmed());
    bumpVersion(cita.get());
    UNLOCK_FOR_MODIFY(cita.get());
    tx.commit();
    return true;
}

}  // namespace kovario
