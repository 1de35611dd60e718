/*
 * Builds and checks a table's structure. Fields are validated and normalised as they are added.
 * Tag expressions are compiled into key parts against the fields already present, so a field must
 * be added before any tag that names it. keyOf joins a row's values into the tag's fixed-width
 * key, and blankRow gives empty values in field order. serialize and deserialize turn the
 * structure into text lines and back, and reading it back replays addField and addTag so it passes
 * the same checks.
 */
#include "TableDef.h"

#include "DataError.h"
#include "Text.h"

#include <QRegularExpression>

namespace kovario {

// Gives an empty value that matches the field's type. A type value outside the five cases, such as
// an unknown letter read by deserialize, falls through to an empty Value().
Value FieldDef::blank() const {
    switch (type) {
        case FieldType::Char:
        case FieldType::Memo: return Value(QString());
        case FieldType::Numeric: return Value(Decimal());
        case FieldType::Date: return Value(QDate());
        case FieldType::Logical: return Value(false);
    }
    return Value();
}

void TableDef::addField(FieldDef f) {
    f.name = f.name.toUpper();
    if (f.name.isEmpty() || f.name.size() > 10)
        throw DataError(QStringLiteral("Nombre de campo inválido en %1: %2").arg(name_, f.name));
    if (fieldPos(f.name) >= 0)
        throw DataError(QStringLiteral("Campo duplicado en %1: %2").arg(name_, f.name));
    // Date, Logical and Memo widths are fixed at 8, 1 and 10 whatever the caller passed, and their
    // decimals are zeroed. Only Char and Numeric widths come from the caller and are
    // range-checked.
    switch (f.type) {
        case FieldType::Date: f.width = 8; f.decimals = 0; break;
        case FieldType::Logical: f.width = 1; f.decimals = 0; break;
        case FieldType::Memo: f.width = 10; f.decimals = 0; break;
        case FieldType::Numeric:
            // Numeric fields need a width from 1 to 18 and decimals below the width. N(10,2)
            // passes, while N(2,2) and N(19,0) throw.
            if (f.width < 1 || f.width > 18 || f.decimals < 0 || f.decimals >= f.width)
                throw DataError(QStringLiteral("Campo numérico inválido en %1: %2").arg(name_, f.name));
            break;
        case FieldType::Char:
            if (f.width < 1 || f.width > 254)
                throw DataError(QStringLiteral("Ancho inválido en %1: %2").arg(name_, f.name));
            break;
    }
    fields_.push_back(std::move(f));
}

bool TableDef::hasUniqueTag() const {
    for (const TagDef& t : tags_)
        if (t.unique) return true;
    return false;
}

void TableDef::addTag(const QString& name, const QString& expression, bool unique) {
    // compileTag throws before anything is pushed, so a bad expression leaves tags_ unchanged. The
    // stored name is upper case.
    if (tagPos(name) >= 0) throw DataError(QStringLiteral("Índice duplicado en %1: %2").arg(name_, name));
    tags_.push_back(compileTag(name.toUpper(), expression));
    tags_.back().unique = unique;
}

TagDef TableDef::compileTag(const QString& name, const QString& expression) const {
    // Matches one part written as FUNC(field[,n[,d]]) for the four functions, in any case and with
    // blanks around it. The captures are the function, the field and the two optional numbers.
    static const QRegularExpression fn(
        QStringLiteral(R"(^\s*(STR|DTOS|UPPER|OPEN)\s*\(\s*([A-Za-z_0-9]+)\s*(?:,\s*(\d+)\s*)?(?:,\s*(\d+)\s*)?\)\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    TagDef tag;
    tag.name = name;
    tag.expression = expression;
    // A part that does not match the pattern is taken as a bare field name, and its kind stays
    // Field. Example: for "NEGOCIO+STR(CODIGO,4)" with NEGOCIO a Char of width 10, there are two
    // parts and keyWidth is 10 + 4 = 14.
    for (const QString& raw : expression.split(u'+')) {
        KeyPart part;
        QString fieldName = raw.trimmed();
        auto m = fn.match(raw);
        if (m.hasMatch()) {
            QString f = m.captured(1).toUpper();
            fieldName = m.captured(2);
            part.kind = f == u"STR"    ? KeyPart::Kind::Str
                        : f == u"DTOS" ? KeyPart::Kind::Dtos
                        : f == u"OPEN" ? KeyPart::Kind::Open
                                       : KeyPart::Kind::Upper;
        }
        part.field = fieldPos(fieldName);
        if (part.field < 0)
            throw DataError(QStringLiteral("Índice %1 de %2: campo desconocido %3").arg(name, name_, fieldName));
        const FieldDef& fd = fields_[part.field];
        switch (part.kind) {
            case KeyPart::Kind::Str:
                if (fd.type != FieldType::Numeric)
                    throw DataError(QStringLiteral("Índice %1: STR de un campo no numérico").arg(name));
                // STR's width defaults to the field's width, but its decimals default to 0, not
                // the field's decimals. STR(PRECIO) on N(12,2) gives width 12 and decimals 0.
                part.width = m.captured(3).isEmpty() ? fd.width : m.captured(3).toInt();
                part.decimals = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
                break;
            case KeyPart::Kind::Dtos:
                if (fd.type != FieldType::Date)
                    throw DataError(QStringLiteral("Índice %1: DTOS de un campo que no es fecha").arg(name));
                part.width = 8;
                break;
            case KeyPart::Kind::Open:
                if (fd.type != FieldType::Numeric)
                    throw DataError(QStringLiteral("Índice %1: OPEN de un campo no numérico").arg(name));
                // OPEN always adds exactly one character, and any numbers written in the
                // expression are ignored.
                part.width = 1;
                break;
            case KeyPart::Kind::Upper:
            case KeyPart::Kind::Field:
                if (fd.type == FieldType::Memo)
                    throw DataError(QStringLiteral("Índice %1: un campo memo no puede ser llave").arg(name));
                // A bare or UPPER part over a Numeric field becomes STR with the field's width and
                // decimals. Over a Date field it becomes DTOS of width 8. Char and Logical parts
                // keep their kind and the field's width.
                if (fd.type == FieldType::Numeric) part.kind = KeyPart::Kind::Str;
                if (fd.type == FieldType::Date) part.kind = KeyPart::Kind::Dtos;
                part.width = fd.type == FieldType::Numeric ? fd.width : (fd.type == FieldType::Date ? 8 : fd.width);
                part.decimals = fd.type == FieldType::Numeric ? fd.decimals : 0;
                break;
        }
        tag.keyWidth += part.width;
        tag.parts.push_back(part);
    }
    return tag;
}

int TableDef::fieldPos(const QString& name) const {
    // Scans the fields in order, and the first case-insensitive match gives the position that rows
    // and key parts use.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

int TableDef::tagPos(const QString& name) const {
    for (size_t i = 0; i < tags_.size(); ++i)
        if (tags_[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

QString TableDef::keyOf(int tag, const std::vector<Value>& row) const {
    // The caller must pass a valid tag index and a row holding a value at every field position, as
    // blankRow produces.
    const TagDef& t = tags_[tag];
    QString key;
    key.reserve(t.keyWidth);
    for (const KeyPart& p : t.parts) {
        const Value& v = row[p.field];
        switch (p.kind) {
            case KeyPart::Kind::Field: key += PADR(v.toText(), p.width); break;
            case KeyPart::Kind::Upper: key += PADR(UPPER(v.toText()), p.width); break;
            case KeyPart::Kind::Str: key += STR(v.toNumber(), p.width, p.decimals); break;
            case KeyPart::Kind::Dtos: key += DTOS(v.toDate()); break;
            // A nonzero number gives '0' and zero gives '1'. In ascending order, records with a
            // nonzero value therefore come before those with zero when the earlier parts are
            // equal.
            case KeyPart::Kind::Open: key += v.toNumber().isZero() ? u'1' : u'0'; break;
        }
    }
    return key;
}

std::vector<Value> TableDef::blankRow() const {
    std::vector<Value> row;
    row.reserve(fields_.size());
    for (const FieldDef& f : fields_) row.push_back(f.blank());
    return row;
}

QString TableDef::serialize() const {
    QStringList out;
    // The first line is "T" or "B". Then comes one "F name type width decimals" line per field,
    // such as "F CODIGO N 6 0", and then one "U" or "I" line per tag with its name and expression.
    // Fields are written first so each tag can be compiled on reading.
    out << (template_ ? QStringLiteral("T") : QStringLiteral("B"));
    for (const FieldDef& f : fields_)
        out << QStringLiteral("F %1 %2 %3 %4").arg(f.name).arg(QChar(char(f.type))).arg(f.width).arg(f.decimals);
    for (const TagDef& t : tags_) out << QStringLiteral("%1 %2 %3").arg(QChar(t.unique ? u'U' : u'I')).arg(t.name, t.expression);
    return out.join(u'\n');
}

TableDef TableDef::deserialize(const QString& name, const QString& text) {
    TableDef def(name);
    // Unknown lines, "B" among them, are ignored. Every field and tag goes through addField and
    // addTag again, so a damaged structure throws DataError.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (line == u"T") {
            def.template_ = true;
        } else if (line.startsWith(u"F ")) {
            const QStringList p = line.split(u' ');
            if (p.size() < 5) throw DataError(QStringLiteral("Estructura dañada de %1").arg(name));
            def.addField({p[1], FieldType(p[2].at(0).toLatin1()), p[3].toInt(), p[4].toInt()});
        } else if (line.startsWith(u"I ") || line.startsWith(u"U ")) {
            // The tag name runs from position 2 up to the next blank. Everything after that blank,
            // including further blanks, is the expression.
            const int sp = line.indexOf(u' ', 2);
            def.addTag(line.mid(2, sp - 2), line.mid(sp + 1), line.startsWith(u'U'));
        }
    }
    return def;
}

}  // namespace kovario
