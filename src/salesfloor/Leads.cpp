/*
 * Reads, checks and saves leads (ENC_LEAD) and their converter lines (DET_LEA4). saveLead runs
 * inside a Transaction. It either draws a new number from the unit's lead series
 * (F_SHARE.SER_LEAD) or locks the stored record. It then writes the screen data with writeLead and
 * passes the converter lines to SAVE_CONVERTER_LINES with the same SERIALES work area. For an edit
 * it records the changes through CHK_CAMB. Every failure returns an empty number before the
 * commit. leadSaveCheck and converterLinesCheck produce the refusal messages, and loadLead and
 * loadConverterLines fill the screen from stored records.
 */
#include "Leads.h"

#include "ChangeLog.h"
#include "DataSession.h"
#include "Seriales.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

// Keys in this file are the unit padded to 15 followed by a code padded to 15.
QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

// The code when it exists in `table` of the unit (tag named like the table).
QString existing(const void* owner, const QString& negocio, const QString& table,
                 const QString& code) {
    // A blank code returns empty without seeking, and a longer code is cut to the 15-character key
    // width. A code missing from its catalog loads as empty, so stale staff codes do not reach the
    // screen.
    if (code.trimmed().isEmpty()) return QString();
    TableRef t(owner, table, table);
    return t && t->Seek(unitKey(negocio) + PADR(code, 15).left(15)) ? code.trimmed() : QString();
}

QString shareField(const void* owner, const QString& negocio, const QString& field) {
    TableRef p(owner, QStringLiteral("F_SHARE"), QStringLiteral("F_SHARE"));
    // The unit's F_SHARE record holds the shared settings; a missing record or table gives an
    // empty value.
    return p && p->Seek(unitKey(negocio)) ? p->Str(field) : QString();
}

bool blank(const std::optional<QString>& code) {
    // Unset and whitespace-only codes both count as not chosen in the checks.
    return !code || code->trimmed().isEmpty();
}

Decimal typed(const QString& text, const char* field) {
    return typedNumber(text, field);
}

void writeLead(WDBTABLE* t, const LeadData& d) {
    auto put = [t](const char* field, const Value& v) {
        t->FieldPut(QString::fromLatin1(field), v);
    };
    auto putCode = [&](const char* field, const std::optional<QString>& code) {
        if (code) put(field, code->trimmed());
    };
    // COD_SAL and COD_OCUPA are always written, as empty when unset. The codes passed to putCode
    // keep their stored value when unset.
    put("COD_SAL", d.codSal.value_or(QString()).trimmed());
    put("COD_OCUPA", d.codOcupa.value_or(QString()).trimmed());
    put("COD_HOST", d.host.trimmed());
    put("OPC_1", d.opc.trimmed());
    put("SUP_OPC", d.supOpc.trimmed());
    // Every write puts the lead back to STATUS 0.
    put("STATUS", 0);
    put("TITULO", d.titulo);
    put("GENERO", d.genero);
    putCode("ESTADO", d.estado);
    putCode("PAIS", d.pais);
    putCode("IDIOMA", d.idioma);
    putCode("FUENTE", d.fuente);
    putCode("MARK_KEY", d.markKey);
    putCode("PRODUCTO", d.producto);
    putCode("MARK_CIA", d.markCia);
    putCode("PROMOCION", d.promocion);
    putCode("MARK_PRGMA", d.markPrgma);
    putCode("COMPRADOR", d.comprador);
    const QString nombre = d.nombre.trimmed(), apellido = d.apellido.trimmed(),
                  apellido2 = d.apellido2.trimmed();
    put("NOMBRE", nombre);
    put("APELLIDO", apellido);
    put("APELLIDO2", apellido2);
    // NOMBRE_C is rebuilt from the trimmed name parts on every write.
    put("NOMBRE_C", leadFullName(apellido, apellido2, nombre));
    put("CEDULA", d.cedula.trimmed());
    put("CIUDAD", d.ciudad.trimmed());
    put("EMAIL_1", d.email1.trimmed());
    put("EMAIL_2", d.email2.trimmed());
    put("DIRECCION1", d.direccion1.trimmed());
    put("DIRECCION2", d.direccion2.trimmed());
    for (int i = 0; i < 4; ++i)
        t->FieldPut(QStringLiteral("TELEFONO_%1").arg(i + 1), d.telefonos[size_t(i)].trimmed());
    put("A_NOMBRE", d.aNombre.trimmed());
    put("A_APELL1", d.aApell1.trimmed());
    put("A_APELL2", d.aApell2.trimmed());
    put("A_CEDULA", d.aCedula.trimmed());
    // Numeric text goes through typedNumber, so non-numeric input throws DataError here. EDAD,
    // HIJOS and TENANT are rounded to whole numbers (e.g. "34.6" becomes 35), while INGRESO keeps
    // its decimals.
    put("EDAD", typed(d.edad, "EDAD").round(0));
    put("HIJOS", typed(d.hijos, "HIJOS").round(0));
    put("INGRESO", typed(d.ingreso, "INGRESO"));
    put("FEC_NAC", CTOD(d.fecNac.trimmed()));
    put("E_CIVIL", d.eCivil);
    put("VIVE", d.vive);
    put("OWNER", d.owner);
    put("TENANT", typed(d.tenant, "TENANT").round(0));
}

}  // namespace

// Blank text is 0. Text that does not parse throws DataError naming the trimmed text and the
// field, e.g. "abc" for EDAD.
Decimal typedNumber(const QString& text, const char* field) {
    if (text.trimmed().isEmpty()) return Decimal(0);
    if (const auto n = Decimal::parse(text)) return *n;
    throw DataError(QStringLiteral("El valor \"%1\" del campo %2 no es un número")
                        .arg(text.trimmed(), QLatin1String(field)));
}

// Writes screen converter lines into DET_LEA4 under `numero`, returning false when a table, lock,
// series draw or record append fails. A non-empty `cita` also links each line to that appointment.
// The `seriales` work area is passed to every draw.
bool SAVE_CONVERTER_LINES(const void* owner, const QString& negocio, const QString& numero,
                          const QString& cita, const QString& nombreC, const QString& opc,
                          const std::vector<ConverterLine>& lines, WDBTABLE* seriales) {
    TableRef det(owner, QStringLiteral("DET_LEA4"), QStringLiteral("DET_LEA4"));
    TableRef conv(owner, QStringLiteral("CONVERT"), QStringLiteral("CONVERT"));
    if (!det || !conv) return false;
    for (const ConverterLine& l : lines) {
        if (l.stored != 0) {
            det->GoTo(l.stored);
            // A stored line whose record no longer exists is skipped.
            if (det->Eof()) continue;
            if (!LOCK_FOR_MODIFY(det.get())) return false;
            // A line whose stored ESTADO changed to a nonzero value since loading is left
            // untouched. For example, the screen holds 0 and the record now holds 3: the line is
            // skipped. With 0 stored and 2 on screen, it is written.
            const bool changedMeanwhile = det->Num(QStringLiteral("ESTADO")) != Decimal(l.estado) &&
                                          det->Num(QStringLiteral("ESTADO")) > Decimal(0);
            if (changedMeanwhile) {
                UNLOCK_FOR_MODIFY(det.get());
                continue;
            }
            if (l.deleted) {
                det->Delete();
                UNLOCK_FOR_MODIFY(det.get());
                continue;
            }
            // Of the creation fields, only CONSECUT is rewritten on a stored line.
            det->FieldPut(QStringLiteral("CONSECUT"), l.consecut.trimmed());
        } else {
            // New lines that were deleted before saving, or that have no converter code, are not
            // created.
            if (l.deleted || l.codConver.trimmed().isEmpty()) continue;
            QString consecut = l.consecut.trimmed();
            const QString serial = conv->Seek(unitKey(negocio) + PADR(l.codConver, 15))
                                       ? conv->Str(QStringLiteral("SERIAL"))
                                       : QString();
            // A converter with a series replaces any typed consecutive with the next number drawn;
            // an empty draw aborts with false.
            if (!serial.isEmpty()) {
                consecut = GET_NXSERIAL(owner, negocio, serial, seriales);
                if (consecut.isEmpty()) return false;
            }
            if (!ADD_NEW_REC(det.get())) return false;
            det->FieldPut(QStringLiteral("NEGOCIO"), negocio);
            det->FieldPut(QStringLiteral("FECHA"), XDATE());
            det->FieldPut(QStringLiteral("HORA"), XTIME());
            det->FieldPut(QStringLiteral("INFO_CREA"), WORKSTATION_STAMP());
            det->FieldPut(QStringLiteral("CONSECUT"), consecut.trimmed());
        }
        det->FieldPut(QStringLiteral("NUMERO"), numero);
        // An empty `cita` leaves any existing COD_CITA as stored.
        if (!cita.isEmpty()) det->FieldPut(QStringLiteral("COD_CITA"), cita);
        det->FieldPut(QStringLiteral("NOMBRE_C"), nombreC);
        det->FieldPut(QStringLiteral("COD_CONVER"), l.codConver.trimmed());
        det->FieldPut(QStringLiteral("MONTO"), l.monto);
        det->FieldPut(QStringLiteral("F_ANULA"), l.fAnula);
        det->FieldPut(QStringLiteral("ESTADO"), l.estado);
        det->FieldPut(QStringLiteral("F_VENCE"), l.fVence);
        det->FieldPut(QStringLiteral("H_ANULA"), l.hAnula);
        det->FieldPut(QStringLiteral("F_DISFRUTE"), l.fDisfrute);
        det->FieldPut(QStringLiteral("H_DISFRUTE"), l.hDisfrute);
        det->FieldPut(QStringLiteral("PAX"), l.pax);
        det->FieldPut(QStringLiteral("OPC"), opc);
        UNLOCK_FOR_MODIFY(det.get());
    }
    return true;
}

namespace {

bool saveConverterLines(const void* owner, const QString& negocio, const QString& numero,
                        WDBTABLE* lead, const std::vector<ConverterLine>& lines,
                        WDBTABLE* seriales) {
    // Lead-screen lines carry no appointment. Their name and OPC are read from the lead record
    // writeLead has just filled, so they match the saved NOMBRE_C and OPC_1.
    return SAVE_CONVERTER_LINES(owner, negocio, numero, QString(),
                                lead->Str(QStringLiteral("NOMBRE_C")),
                                lead->Str(QStringLiteral("OPC_1")), lines, seriales);
}

}  // namespace

QString& XOPC() {
    // A single function-local value shared by every caller in the process; it is empty until
    // someone assigns it.
    static QString code;
    return code;
}

bool isTelemarketingUser(const QString& negocio) {
    const DataSession& s = DataSession::current();
    TableRef users(nullptr, QStringLiteral("USUARIOS"), QStringLiteral("USUARIO3"));
    // True only when the current user's record exists (unit plus user number in 4 characters, on
    // tag USUARIO3) and its T_SESION is 1.
    return users && users->Seek(unitKey(negocio) + STR(Decimal(s.XUSER_NUMBER), 4)) &&
           users->Num(QStringLiteral("T_SESION")) == Decimal(1);
}

QString leadFullName(const QString& apellido, const QString& apellido2, const QString& nombre) {
    // Surnames come first, separated by single spaces. An empty second surname leaves a double
    // space: "Rojas", "", "Ana" gives "Rojas  Ana".
    return apellido.trimmed() + u' ' + apellido2.trimmed() + u' ' + nombre.trimmed();
}

QString leadNumberPreview(const void* owner, const QString& negocio) {
    // Reads the current value of the unit's lead series without drawing from it; the stored number
    // is drawn in saveLead.
    return GET_CURRENTSERIAL(owner, negocio, shareField(owner, negocio, QStringLiteral("SER_LEAD")))
        .trimmed();
}

LeadData loadLead(const void* owner, WDBTABLE* t) {
    LeadData d;
    auto s = [t](const char* f) { return t->Str(QString::fromLatin1(f)); };
    auto n = [t](const char* f) { return t->Num(QString::fromLatin1(f)); };
    d.nombre = s("NOMBRE");
    d.apellido = s("APELLIDO");
    d.apellido2 = s("APELLIDO2");
    d.cedula = s("CEDULA");
    d.ciudad = s("CIUDAD");
    d.email1 = s("EMAIL_1");
    d.email2 = s("EMAIL_2");
    d.direccion1 = s("DIRECCION1");
    d.direccion2 = s("DIRECCION2");
    d.aNombre = s("A_NOMBRE");
    d.aApell1 = s("A_APELL1");
    d.aApell2 = s("A_APELL2");
    d.aCedula = s("A_CEDULA");
    for (int i = 0; i < 4; ++i)
        d.telefonos[size_t(i)] = t->Str(QStringLiteral("TELEFONO_%1").arg(i + 1));
    // Zero numbers load as empty text, so the screen shows a blank field instead of 0.
    d.edad = n("EDAD").isZero() ? QString() : n("EDAD").toString();
    d.hijos = n("HIJOS").isZero() ? QString() : n("HIJOS").toString();
    // INGRESO and IDIOMA are read only when the table has those fields; otherwise the LeadData
    // defaults stay.
    if (t->HasField(QStringLiteral("INGRESO"))) d.ingreso = n("INGRESO").toString();
    d.fecNac = t->Date(QStringLiteral("FEC_NAC")).isValid()
                   ? DTOC(t->Date(QStringLiteral("FEC_NAC")))
                   : QString();
    d.titulo = int(n("TITULO").toLongLong());
    d.genero = int(n("GENERO").toLongLong());
    d.eCivil = int(n("E_CIVIL").toLongLong());
    d.vive = int(n("VIVE").toLongLong());
    d.owner = int(n("OWNER").toLongLong());
    d.tenant = n("TENANT").isZero() ? QString() : n("TENANT").toString();
    // These codes load as set optionals, even when empty, so writeLead writes them back unchanged.
    d.codSal = s("COD_SAL");
    d.codOcupa = s("COD_OCUPA");
    d.pais = s("PAIS");
    d.estado = s("ESTADO");
    if (t->HasField(QStringLiteral("IDIOMA"))) d.idioma = s("IDIOMA");
    d.comprador = s("COMPRADOR");
    d.fuente = s("FUENTE");
    d.markKey = s("MARK_KEY");
    d.markCia = s("MARK_CIA");
    d.producto = s("PRODUCTO");
    d.promocion = s("PROMOCION");
    d.markPrgma = s("MARK_PRGMA");
    const QString unit = s("NEGOCIO");
    // Host, OPC and supervisor load as empty when they are no longer in their catalogs.
    d.host = existing(owner, unit, QStringLiteral("HOST_TS"), s("COD_HOST"));
    d.opc = existing(owner, unit, QStringLiteral("OPC_TS"), s("OPC_1"));
    d.supOpc = existing(owner, unit, QStringLiteral("SUP_OPC"), s("SUP_OPC"));
    return d;
}

std::vector<ConverterLine> loadConverterLines(const void* owner, const QString& negocio,
                                              const QString& numero, const QString& tag) {
    std::vector<ConverterLine> lines;
    // The caller picks the tag; the scope is the unit plus the padded number.
    TableRef det(owner, QStringLiteral("DET_LEA4"), tag);
    TableRef conv(owner, QStringLiteral("CONVERT"), QStringLiteral("CONVERT"));
    if (!det || !conv) return lines;
    det->SetScope(unitKey(negocio) + PADR(numero, 15));
    for (det->GoTop(); !det->Eof(); det->Skip()) {
        ConverterLine l;
        l.stored = det->RecNo();
        l.codConver = det->Str(QStringLiteral("COD_CONVER"));
        l.descrip = conv->Seek(unitKey(negocio) + PADR(l.codConver, 15))
                        ? conv->Str(QStringLiteral("DESCRIP"))
                        : QString();
        l.consecut = det->Str(QStringLiteral("CONSECUT"));
        l.monto = det->Num(QStringLiteral("MONTO"));
        l.fVence = det->Date(QStringLiteral("F_VENCE"));
        l.pax = int(det->Num(QStringLiteral("PAX")).toLongLong());
        l.estado = int(det->Num(QStringLiteral("ESTADO")).toLongLong());
        l.fAnula = det->Date(QStringLiteral("F_ANULA"));
        l.hAnula = det->Str(QStringLiteral("H_ANULA"));
        l.fDisfrute = det->Date(QStringLiteral("F_DISFRUTE"));
        l.hDisfrute = det->Str(QStringLiteral("H_DISFRUTE"));
        // Only lines with no consecutive and ESTADO 0 can be edited on the screen.
        l.editable = l.consecut.isEmpty() && l.estado == 0;
        lines.push_back(l);
    }
    return lines;
}

std::optional<ConverterLine> converterDefaults(const void* owner, const QString& negocio,
                                               const QString& code) {
    TableRef conv(owner, QStringLiteral("CONVERT"), QStringLiteral("CONVERT"));
    // A blank or unknown code gives nullopt.
    if (code.trimmed().isEmpty() || !conv ||
        !conv->Seek(unitKey(negocio) + PADR(code.trimmed(), 15)))
        return std::nullopt;
    ConverterLine l;
    l.codConver = code.trimmed();
    l.descrip = conv->Str(QStringLiteral("DESCRIP"));
    l.monto = conv->Num(QStringLiteral("COSTO"));
    // The expiry is today plus the converter's F_DIAS: 30 days gives a date 30 days after XDATE.
    l.fVence = XDATE().addDays(conv->Num(QStringLiteral("F_DIAS")).toLongLong());
    return l;
}

std::optional<QString> converterLinesCheck(const void* owner, const QString& negocio,
                                           const std::vector<ConverterLine>& lines) {
    TableRef conv(owner, QStringLiteral("CONVERT"), QStringLiteral("CONVERT"));
    // When CONVERT cannot be opened no line is refused, and unknown converters are also skipped.
    if (!conv) return std::nullopt;
    for (const ConverterLine& l : lines) {
        if (l.deleted || l.codConver.trimmed().isEmpty()) continue;
        if (!conv->Seek(unitKey(negocio) + PADR(l.codConver, 15))) continue;
        // A consecutive is required only for CHK_SERIAL 1 converters without a series; those with
        // a series draw theirs in SAVE_CONVERTER_LINES.
        if (conv->Num(QStringLiteral("CHK_SERIAL")) == Decimal(1) &&
            l.consecut.trimmed().isEmpty() && conv->Str(QStringLiteral("SERIAL")).isEmpty())
            return QStringLiteral("El convertidor %1 requiere de un consecutivo")
                .arg(conv->Str(QStringLiteral("DESCRIP")));
    }
    return std::nullopt;
}

// Returns the first failing message in the order below, or nullopt when all pass.
std::optional<QString> leadSaveCheck(const LeadData& d, bool isNew, bool telemarketing,
                                     const QString& activeOpc) {
    const QString tele = QStringLiteral("Ud esta trabajando en una sesion de Telemercadeo.\n");
    if (blank(d.codSal)) return QStringLiteral("Falta seleccionar el tipo de Ingreso");
    if (blank(d.codOcupa)) return QStringLiteral("Falta seleccionar el tipo de Ocupación");
    if (d.nombre.trimmed().isEmpty()) return QStringLiteral("Falta digitar el nombre");
    if (d.apellido.trimmed().isEmpty()) return QStringLiteral("Falta digitar el apellido");
    bool phone = false;
    // At least one of the four phones must be non-blank.
    for (const QString& t : d.telefonos) phone = phone || !t.trimmed().isEmpty();
    if (!phone) return QStringLiteral("Debe digitar al menos un número de telefono");
    if (blank(d.markKey)) return QStringLiteral("Falta definir el marketing key");
    if (blank(d.markCia)) return QStringLiteral("Falta definir la compañia de marketing");
    if (blank(d.producto)) return QStringLiteral("Falta definir el producto");
    if (blank(d.promocion)) return QStringLiteral("Falta definir la promoción");
    if (blank(d.markPrgma)) return QStringLiteral("Falta definir el programa de marketing");
    if (blank(d.fuente)) return QStringLiteral("Falta seleccionar la fuente");
    // The telemarketing rules apply only to new leads: the session's OPC must be chosen and equal
    // the lead's OPC, both compared trimmed.
    if (isNew && telemarketing && activeOpc.trimmed().isEmpty())
        return tele + QStringLiteral("Necesita seleccionar un OPC para poder regitrar un Lead");
    if (isNew && telemarketing && d.opc.trimmed() != activeOpc.trimmed())
        return tele +
               QStringLiteral("El opc seleccionado es distinto al opc de la sesión actual\n") +
               QStringLiteral("Debe cerrar la ventana y volver a ingresar");
    return std::nullopt;
}

// Returns the lead's trimmed number, or empty when any step fails; `recno` 0 creates the lead.
QString saveLead(const void* owner, const QString& negocio, long long recno, const LeadData& d,
                 const std::vector<ConverterLine>& lines) {
    const QString unit = unitKey(negocio);
    Transaction tx;
    TableRef lead(owner, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
    // One work area for every draw: the series stay locked until the commit.
    TableRef seriales(owner, QStringLiteral("SERIALES"), QStringLiteral("SERIALES"));
    if (!lead || !seriales) return QString();
    QString numero;
    std::optional<CHK_CAMB> changes;
    if (recno == 0) {
        // The number is drawn before the record is appended, so an empty series value stops the
        // save before anything is added.
        numero = GET_NXSERIAL(
            owner, negocio, shareField(owner, negocio, QStringLiteral("SER_LEAD")), seriales.get());
        if (numero.trimmed().isEmpty()) return QString();
        if (!ADD_NEW_REC(lead.get())) return QString();
        // Creation user, date, time and stamp are written only for a new lead.
        lead->FieldPut(QStringLiteral("USR_CREA"), DataSession::current().XUSER_ABREVIA);
        lead->FieldPut(QStringLiteral("FECHA_CREA"), XDATE());
        lead->FieldPut(QStringLiteral("HORA_CREA"), XTIME());
        lead->FieldPut(QStringLiteral("INFO_CREA"), WORKSTATION_STAMP());
        lead->FieldPut(QStringLiteral("NEGOCIO"), unit);
        lead->FieldPut(QStringLiteral("NUMERO"), numero.trimmed());
    } else {
        lead->GoTo(recno);
        // The stored record must exist and be locked before anything is written.
        if (lead->Eof() || !LOCK_FOR_MODIFY(lead.get())) return QString();
        numero = lead->Str(QStringLiteral("NUMERO"));
        // Created on the locked record. SET_DATOS_INICIO runs before writeLead so the record's
        // prior values are captured for the comparison after the converter lines.
        changes.emplace(owner, lead.get(), negocio, numero, QStringLiteral("ENC_LEAD"),
                        QStringLiteral("Mantenimiento de Leads"));
        changes->SET_DATOS_INICIO();
    }
    writeLead(lead.get(), d);
    // The lead is unlocked once written; the converter lines then read its NOMBRE_C and OPC_1 from
    // this same work area.
    UNLOCK_FOR_MODIFY(lead.get());
    if (!saveConverterLines(owner, unit, numero.trimmed(), lead.get(), lines, seriales.get()))
        return QString();
    if (changes) {
        changes->SET_DATOS_FINAL();
        changes->ENCONTRAR_DIFERENCIAS();
        if (!changes->GUARDAR_CAMBIOS()) return QString();
    }
    // Reached only when the lead, its converter lines and, for an edit, its change record have all
    // been saved.
    tx.commit();
    return numero.trimmed();
}

}  // namespace kovario
