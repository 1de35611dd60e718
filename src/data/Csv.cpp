/*
 * Converts table records to CSV text and back. dumpCsv opens the table in the order of a tag and
 * picks columns and filter fields by position. Each field goes through render, and the rendered
 * text is both written (after quote) and compared against the filter values. loadCsv checks that
 * the name is a plain database table and reads the whole input into memory. readRecord then yields
 * the header and then each record, with a shared physical-line counter for messages. parse turns
 * each text into a typed Value that is stored in a newly appended record, and the transaction is
 * committed only after every row has been stored.
 */
#include "Csv.h"

#include "TableLayer.h"
#include "Text.h"

#include <QTextStream>

namespace kovario {

namespace {

// Only text holding a comma, quote, CR or LF is wrapped, with inner quotes doubled: a"b becomes
// "a""b", and plain text is returned unchanged.
QString quote(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Gives the text a field shows in a dump, and the text that dumpCsv's filter compares against.
// Numbers use the field's own decimals, an empty date gives an empty text, and a logical gives T
// or F.
QString render(const FieldDef& f, const Value& v) {
    switch (f.type) {
        case FieldType::Char: {
            QString t = v.toText();
            // Only trailing blanks (the field's padding) are dropped, so "AB  " becomes "AB" while
            // leading blanks stay.
            qsizetype n = t.size();
            while (n > 0 && t.at(n - 1) == u' ') --n;
            return t.left(n);
        }
        case FieldType::Memo: return v.toText();
        case FieldType::Numeric: return v.toNumber().toString(f.decimals);
        case FieldType::Date: return v.toDate().isValid() ? DTOS(v.toDate()) : QString();
        case FieldType::Logical: return v.toLogical() ? QStringLiteral("T") : QStringLiteral("F");
    }
    return QString();
}

// One CSV record, which may span lines inside quotes. False at end of input.
// `line` counts the physical lines read; a quote left open at the end of the
// input, or one in the middle of an unquoted field or right after a closing
// quote, refuses the file naming the line where the record began.
bool readRecord(QTextStream& in, QStringList& fields, long long& line) {
    // The list is cleared even when false is returned, so a caller reusing it never sees the
    // previous record.
    fields.clear();
    if (in.atEnd()) return false;
    // The record's starting line is kept for the unclosed-quote message, while a stray quote names
    // the line where it was found.
    const long long first = line + 1;
    auto stray = [&] {
        return DataError(QStringLiteral("Línea %1: comilla fuera de lugar").arg(line));
    };
    QString field;
    bool quoted = false;
    bool closed = false;  // a quoted field just ended: only a comma may follow
    bool any = false;
    while (!in.atEnd()) {
        // readLine drops the line end, so a line break inside a quoted field is put back further
        // down.
        QString text = in.readLine();
        ++line;
        any = true;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (quoted) {
                if (c == u'"') {
                    // Inside quotes a doubled quote is one literal quote: "a""b" reads as a"b.
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                    } else {
                        quoted = false;
                        closed = true;
                    }
                } else {
                    field += c;
                }
            } else if (c == u',') {
                fields << field;
                field.clear();
                closed = false;
            } else if (c == u'\r' && i + 1 == text.size()) {
                // the carriage return of a CRLF line end
            } else if (c == u'"') {
                // A quote may open a field only at its start: ab"c is refused here, and "a"x is
                // refused below once the closing quote has been seen.
                if (!field.isEmpty() || closed) throw stray();
                quoted = true;
            } else {
                if (closed) throw stray();
                field += c;
            }
        }
        // A record ends with its physical line unless a quote is still open; if one is, a newline
        // joins the next line into the same field.
        if (!quoted) break;
        field += u'\n';
    }
    if (quoted) throw DataError(QStringLiteral("Línea %1: comilla sin cerrar").arg(first));
    // The last field is always added, so a blank line comes back as one empty field, which loadCsv
    // skips.
    fields << field;
    return any;
}

// Char and Memo text is stored untrimmed. A blank number gives zero, and a blank date gives an
// empty date. `ok` turns false only for text that does not parse.
Value parse(const FieldDef& f, const QString& text, bool& ok) {
    ok = true;
    switch (f.type) {
        case FieldType::Char:
        case FieldType::Memo: return Value(text);
        case FieldType::Numeric: {
            if (text.trimmed().isEmpty()) return Value(Decimal());
            auto d = Decimal::parse(text);
            ok = d.has_value();
            return Value(d.value_or(Decimal()));
        }
        case FieldType::Date: {
            if (text.trimmed().isEmpty()) return Value(QDate());
            QDate d = STOD(text.trimmed());
            ok = d.isValid();
            return Value(d);
        }
        case FieldType::Logical: {
            const QString t = text.trimmed().toUpper();
            // Letters are accepted in either case: "s" becomes "S" and is true, "n" is false, a
            // blank gives false, and "x" gives false with ok false.
            ok = t.isEmpty() || t == u"T" || t == u"F" || t == u"S" || t == u"N" || t == u"1" || t == u"0";
            return Value(t == u"T" || t == u"S" || t == u"1");
        }
    }
    return Value();
}

}  // namespace

void dumpCsv(const QString& table, const QString& tag, QIODevice& out) {
    dumpCsv(table, tag, out, {}, {});
}

void dumpCsv(const QString& table, const QString& tag, QIODevice& out, const QStringList& columns,
             const QList<std::pair<QString, QString>>& where) {
    TableRef t(nullptr, table, tag, UseOptions{true, true});
    if (!t) throw DataError(QStringLiteral("No se puede abrir archivo: %1").arg(table));
    QTextStream s(&out);
    s.setEncoding(QStringConverter::Utf8);
    const auto& fields = t->DBStruct();
    // FieldPos counts from 1 and gives 0 or less for an unknown name. The lambda returns the
    // 0-based index into DBStruct and refuses unknown names before anything is written.
    auto position = [&](const QString& name) {
        const int pos = t->FieldPos(name.trimmed());
        if (pos <= 0)
            throw DataError(QStringLiteral("%1 no tiene el campo %2").arg(t->Name, name.trimmed()));
        return pos - 1;
    };
    std::vector<int> shown;
    // With no columns named, every field is shown in structure order; named columns may repeat.
    if (columns.isEmpty())
        for (size_t i = 0; i < fields.size(); ++i) shown.push_back(int(i));
    for (const QString& c : columns) shown.push_back(position(c));
    std::vector<std::pair<int, QString>> filter;
    // Every condition must match. Values are trimmed here and compared with the trimmed rendered
    // text.
    for (const auto& [field, value] : where) filter.emplace_back(position(field), value.trimmed());
    QStringList header;
    for (int i : shown) header << fields[size_t(i)].name;
    // The header is written even when no record passes the filter.
    s << header.join(u',') << '\n';
    for (t->GoTop(); !t->Eof(); t->Skip()) {
        bool keep = true;
        for (const auto& [i, value] : filter)
            keep = keep && render(fields[size_t(i)], t->FieldGet(i + 1)).trimmed() == value;
        if (!keep) continue;
        QStringList line;
        for (int i : shown) line << quote(render(fields[size_t(i)], t->FieldGet(i + 1)));
        s << line.join(u',') << '\n';
    }
}

long long loadCsv(const QString& table, QIODevice& in) {
    // Only tables of BASES/: a temporary working copy or a template has no
    // place in a load.
    const QString name = table.trimmed();
    // A dot or path separator in the name is refused before anything is opened.
    if (name.isEmpty() || name.contains(u'.') || name.contains(u'/') || name.contains(u'\\'))
        throw DataError(QStringLiteral("No se puede cargar en %1: sólo tablas de la base de datos").arg(name));
    DataSession& session = DataSession::current();
    // The table is looked up in BASES by its first 8 characters in upper case: "clientes" is
    // checked as "CLIENTES".
    const QString upper = name.left(8).toUpper();
    if (!session.engine().tableExists(QStringLiteral("BASES"), upper) ||
        session.engine().structure(QStringLiteral("BASES"), upper)->isTemplate())
        throw DataError(QStringLiteral("No existe la tabla %1").arg(upper));
    TableRef t(nullptr, name);
    if (!t) throw DataError(QStringLiteral("No se puede abrir archivo: %1").arg(table));
    // Read whole first: a pipe or FIFO gives its data as the writer sends it.
    const QByteArray data = in.readAll();
    QTextStream s(data);
    s.setEncoding(QStringConverter::Utf8);
    long long lineNo = 0;
    QStringList header;
    // Empty input loads nothing and returns before a transaction is opened.
    if (!readRecord(s, header, lineNo)) return 0;
    std::vector<int> positions;
    for (const QString& h : header) {
        // Every header name must be a field of the table. An unknown one refuses the file before
        // any row is added.
        const int pos = t->FieldPos(h.trimmed());
        if (pos <= 0) throw DataError(QStringLiteral("%1 no tiene el campo %2").arg(t->Name, h.trimmed()));
        positions.push_back(pos);
    }
    // All rows or none on either engine, whatever ADS.DEF says.
    Transaction tx(0, 2, true);
    long long count = 0;
    QStringList fields;
    for (;;) {
        // The line number is taken before reading so that messages name the line where the record
        // starts, even for a multi-line record.
        const long long first = lineNo + 1;
        if (!readRecord(s, fields, lineNo)) break;
        // Blank lines are skipped rather than counted as a short record.
        if (fields.size() == 1 && fields[0].isEmpty()) continue;
        if (fields.size() != qsizetype(positions.size()))
            throw DataError(QStringLiteral("Línea %1: se esperaban %2 columnas y hay %3").arg(first).arg(positions.size()).arg(fields.size()));
        // Each row is appended before its fields are set, and a refused append stops the whole
        // load.
        if (!ADD_NEW_REC(t.get())) throw DataError(QStringLiteral("Carga cancelada en la línea %1").arg(first));
        for (size_t i = 0; i < positions.size(); ++i) {
            const FieldDef& f = t->DBStruct()[positions[i] - 1];
            bool ok = true;
            Value v = parse(f, fields[qsizetype(i)], ok);
            if (!ok) throw DataError(QStringLiteral("Línea %1, campo %2: valor inválido \"%3\"").arg(first).arg(f.name, fields[qsizetype(i)]));
            // FieldPut refusals are rethrown with the CSV line number in front of the table
            // layer's message.
            try {
                t->FieldPut(positions[i], v);
            } catch (const DataError& e) {
                throw DataError(QStringLiteral("Línea %1: %2").arg(first).arg(e.message()));
            }
        }
        // A duplicate key shows up when the new record is unlocked, so that is where it is turned
        // into a message naming the line.
        try {
            UNLOCK_NEW_REC(t.get());
        } catch (const DuplicateKey&) {
            throw DataError(QStringLiteral("Línea %1: la clave ya existe en %2").arg(first).arg(t->Name));
        }
        ++count;
    }
    // Commit is reached only when every row is stored. Any throw above leaves this point without
    // committing.
    tx.commit();
    return count;
}

}  // namespace kovario
