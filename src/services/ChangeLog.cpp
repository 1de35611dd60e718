/*
 * Records in LOG_TAB the fields a save changed, and adds or edits client notes in BITACORA.
 * CHK_CAMB snapshots a record before and after a change, compares the two snapshots field by
 * field, and writes one log row per differing field, with each value turned into text by
 * LOG_VALUE_TEXT. Each note carries an INVERSO order key from NUM_INVERSO, and FIX_INVERSO fills
 * the key in for notes stored without one.
 */
#include "ChangeLog.h"

#include "DataSession.h"
#include "TableLayer.h"
#include "Text.h"

namespace kovario {

namespace {

// Formats the absolute value and adds the sign back at the end, so the minus never joins a digit
// group. Example: -1234567.5 with 2 decimals gives "1234567.50"; the whole part "1234567" gets
// commas at positions 4 then 1, giving "1,234,567"; the result is "-1,234,567.50".
QString withThousands(const Decimal& n, int decimals) {
    const QString plain = n.abs().toString(decimals);
    const qsizetype point = plain.indexOf(u'.');
    QString whole = point < 0 ? plain : plain.left(point);
    const QString frac = point < 0 ? QString() : plain.mid(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u',');
    return (n.sign() < 0 ? QStringLiteral("-") : QString()) + whole + frac;
}

QString user() { return DataSession::current().XUSER_ABREVIA; }

}  // namespace

QString LOG_VALUE_TEXT(const Value& v, const FieldDef& f) {
    switch (f.type) {
    case FieldType::Char: return v.toText();
    case FieldType::Date: return DTOC(v.toDate());
    case FieldType::Numeric: return withThousands(v.toNumber().round(f.decimals), f.decimals);
    default: return QString();
    }
}

CHK_CAMB::CHK_CAMB(const void* owner, WDBTABLE* table, const QString& negocio, const QString& documento,
                   const QString& tabla, const QString& comentario)
    : owner_(owner), table_(table), negocio_(negocio), documento_(documento), tabla_(tabla),
      comentario_(comentario) {}

void CHK_CAMB::SET_DATOS_INICIO() { inicio_ = COPY_REC1(table_); }
void CHK_CAMB::SET_DATOS_FINAL() { final_ = COPY_REC1(table_); }

// Only positions present in both snapshots are compared. If either snapshot was never taken, the
// result is empty.
const std::vector<int>& CHK_CAMB::ENCONTRAR_DIFERENCIAS() {
    diferencias_.clear();
    for (size_t i = 0; i < inicio_.size() && i < final_.size(); ++i)
        if (!(inicio_[i] == final_[i])) diferencias_.push_back(int(i));
    return diferencias_;
}

bool CHK_CAMB::GUARDAR_CAMBIOS() {
    // With no differences, nothing is opened and the save counts as done. ENCONTRAR_DIFERENCIAS
    // must run first, because diferencias_ holds only what its last call found.
    if (diferencias_.empty()) return true;
    const auto& fields = table_->DBStruct();
    TableRef log(owner_, QStringLiteral("LOG_TAB"), QStringLiteral("LOG_TAB"));
    if (!log) return false;
    // Date, time and workstation stamp are read once, so every row of one save carries the same
    // moment.
    const QDate fecha = XDATE();
    const QString hora = XTIME();
    const QString stamp = WORKSTATION_STAMP();
    for (int i : diferencias_) {
        const FieldDef& f = fields[size_t(i)];
        // A failed add returns false at once; rows already written for earlier fields stay.
        if (!ADD_NEW_REC(log.get())) return false;
        log->FieldPut("NEGOCIO", negocio_);
        log->FieldPut("DOCUMENTO", PADR(documento_, 15));
        log->FieldPut("TABLA", PADR(UPPER(tabla_), 20));
        log->FieldPut("CAMPO", UPPER(f.name));
        log->FieldPut("FECHA", fecha);
        log->FieldPut("HORA", hora);
        log->FieldPut("VAL_OLD", PADR(LOG_VALUE_TEXT(inicio_[size_t(i)], f), 254));
        log->FieldPut("VAL_NEW", PADR(LOG_VALUE_TEXT(final_[size_t(i)], f), 254));
        log->FieldPut("VAL_TIPO", QString(QChar(char(f.type))));
        log->FieldPut("USUARIO", PADR(user(), 10));
        log->FieldPut("INFO_USER", PADR(stamp, 80));
        log->FieldPut("COMENTARIO", PADR(comentario_, 80));
        UNLOCK_NEW_REC(log.get());
    }
    return true;
}

QString NUM_INVERSO(const QDate& fecha, const QString& hora) {
    const long long days = fecha.daysTo(QDate(2090, 1, 1));
    // hora is read as "hh:mm:ss". Example: for 09:15:30 the parts become 15, 45 and 30, so a later
    // time gives smaller numbers and sorts first.
    const int h = hora.mid(0, 2).toInt(), m = hora.mid(3, 2).toInt(), s = hora.mid(6, 2).toInt();
    return STR(days, 10) + STR(24 - h, 10) + STR(60 - m, 10) + STR(60 - s, 10);
}

namespace {

// DESCRIP2 keeps only the note's first line, with carriage returns removed, padded to 80.
QString firstLine(const QString& nota) { return PADR(nota.section(u'\n', 0, 0).remove(u'\r'), 80); }

}  // namespace

long long ADD_BITACORA_NOTA(const void* owner, const QString& negocio, const QString& cliente,
                            const QString& documento, const QString& nota) {
    TableRef t(owner, QStringLiteral("BITACORA"), QStringLiteral("BITACORA"));
    if (!t || !ADD_NEW_REC(t.get())) return 0;
    const QDate fecha = XDATE();
    const QString hora = XTIME();
    t->FieldPut("NEGOCIO", negocio);
    t->FieldPut("CLIENTE", PADR(cliente, 15));
    t->FieldPut("DOCUMENTO", PADR(documento, 15));
    t->FieldPut("FECHA", fecha);
    t->FieldPut("HORA", hora);
    t->FieldPut("DESCRIP", nota);
    t->FieldPut("DESCRIP2", firstLine(nota));
    t->FieldPut("USUARIO", PADR(user(), 10));
    t->FieldPut("INFO_USER", PADR(WORKSTATION_STAMP(), 80));
    t->FieldPut("INVERSO", NUM_INVERSO(fecha, hora));
    // The record number is read while the new record is still current, before it is unlocked.
    const long long recno = t->RecNo();
    UNLOCK_NEW_REC(t.get());
    return recno;
}

bool MOD_BITACORA_NOTA(const void* owner, long long recno, const QString& documento, const QString& nota) {
    TableRef t(owner, QStringLiteral("BITACORA"), QStringLiteral("BITACORA"));
    if (!t) return false;
    t->GoTo(recno);
    if (t->Eof() || !LOCK_FOR_MODIFY(t.get())) return false;
    t->FieldPut("ULT_USUARI", PADR(user(), 10));
    t->FieldPut("ULT_FECHA", XDATE());
    t->FieldPut("ULT_HORA", XTIME());
    t->FieldPut("ULT_INFO", PADR(WORKSTATION_STAMP(), 80));
    t->FieldPut("DOCUMENTO", PADR(documento, 15));
    t->FieldPut("DESCRIP", nota);
    t->FieldPut("DESCRIP2", firstLine(nota));
    UNLOCK_FOR_MODIFY(t.get());
    return true;
}

void FIX_INVERSO(const void* owner) {
    TableRef t(owner, QStringLiteral("BITACORA"), QStringLiteral("BITA_INV"));
    if (!t) return;
    // Notes without a key sort first on BITA_INV: walk them from the top,
    // each one leaving the blank range once keyed.
    for (;;) {
        // Returning to the top on each pass works because a note, once keyed, leaves the blank
        // range. A failed lock ends the walk instead of retrying the same record forever.
        t->GoTop();
        if (t->Eof() || !t->Str(QStringLiteral("INVERSO")).isEmpty()) return;
        if (!LOCK_FOR_MODIFY(t.get())) return;
        t->FieldPut("INVERSO", NUM_INVERSO(t->Date(QStringLiteral("FECHA")), t->Str(QStringLiteral("HORA"))));
        UNLOCK_FOR_MODIFY(t.get());
    }
}

}  // namespace kovario
