#include "Csv.h"

#include "TableLayer.h"
#include "Text.h"

#include <QTextStream>

namespace kovario {

namespace {

QString quote(const QString& s) {
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
    QString q = s;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString render(const FieldDef& f, const Value& v) {
    switch (f.type) {
        case FieldType::Char: {
            QString t = v.toText();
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
bool readRecord(QTextStream& in, QStringList& fields) {
    fields.clear();
    if (in.atEnd()) return false;
    QString field;
    bool quoted = false;
    bool any = false;
    while (!in.atEnd()) {
        QString line = in.readLine();
        any = true;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (quoted) {
                if (c == u'"') {
                    if (i + 1 < line.size() && line[i + 1] == u'"') {
                        field += u'"';
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == u',') {
                fields << field;
                field.clear();
            } else if (c != u'\r') {
                field += c;
            }
        }
        if (!quoted) break;
        field += u'\n';
    }
    fields << field;
    return any;
}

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
    auto position = [&](const QString& name) {
        const int pos = t->FieldPos(name.trimmed());
        if (pos <= 0)
            throw DataError(QStringLiteral("%1 no tiene el campo %2").arg(t->Name, name.trimmed()));
        return pos - 1;
    };
    std::vector<int> shown;
    if (columns.isEmpty())
        for (size_t i = 0; i < fields.size(); ++i) shown.push_back(int(i));
    for (const QString& c : columns) shown.push_back(position(c));
    std::vector<std::pair<int, QString>> filter;
    for (const auto& [field, value] : where) filter.emplace_back(position(field), value.trimmed());
    QStringList header;
    for (int i : shown) header << fields[size_t(i)].name;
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
    TableRef t(nullptr, table);
    if (!t) throw DataError(QStringLiteral("No se puede abrir archivo: %1").arg(table));
    QTextStream s(&in);
    s.setEncoding(QStringConverter::Utf8);
    QStringList header;
    if (!readRecord(s, header)) return 0;
    std::vector<int> positions;
    for (const QString& h : header) {
        const int pos = t->FieldPos(h.trimmed());
        if (pos <= 0) throw DataError(QStringLiteral("%1 no tiene el campo %2").arg(t->Name, h.trimmed()));
        positions.push_back(pos);
    }
    Transaction tx;
    long long count = 0;
    long long lineNo = 1;
    QStringList fields;
    while (readRecord(s, fields)) {
        ++lineNo;
        if (fields.size() == 1 && fields[0].isEmpty()) continue;
        if (fields.size() != qsizetype(positions.size()))
            throw DataError(QStringLiteral("Línea %1: se esperaban %2 columnas y hay %3").arg(lineNo).arg(positions.size()).arg(fields.size()));
        if (!ADD_NEW_REC(t.get())) throw DataError(QStringLiteral("Carga cancelada en la línea %1").arg(lineNo));
        for (size_t i = 0; i < positions.size(); ++i) {
            const FieldDef& f = t->DBStruct()[positions[i] - 1];
            bool ok = true;
            Value v = parse(f, fields[qsizetype(i)], ok);
            if (!ok) throw DataError(QStringLiteral("Línea %1, campo %2: valor inválido \"%3\"").arg(lineNo).arg(f.name, fields[qsizetype(i)]));
            try {
                t->FieldPut(positions[i], v);
            } catch (const DataError& e) {
                throw DataError(QStringLiteral("Línea %1: %2").arg(lineNo).arg(e.message()));
            }
        }
        UNLOCK_NEW_REC(t.get());
        ++count;
    }
    tx.commit();
    return count;
}

}  // namespace kovario
