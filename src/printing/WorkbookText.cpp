/*
 * Turns an .xlsx workbook into text lines without a spreadsheet library. unzip reads the archive's
 * central directory into a map from member name to bytes. readWorkbookText then streams its XML
 * parts in a fixed order: shared strings and date styles come first, because cells refer to them
 * by index, then the sheet list, then each sheet's cells row by row as "ref=value" pairs. Any
 * fault in the archive makes the whole read give no result.
 */
#include "WorkbookText.h"

#include <zlib.h>
#include <QDate>
#include <QFile>
#include <QXmlStreamReader>
#include <map>
#include <set>

namespace kovario {

namespace {

// Reads 2 or 4 little-endian bytes at `at`, working from the last byte down: bytes 50 4B give
// 0x4B50. The caller keeps at + bytes inside d.
quint32 le(const QByteArray& d, qsizetype at, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | quint8(d[at + i]);
    return v;
}

// The members of a zip archive by name (stored or deflated), from its central directory.
std::optional<std::map<QString, QByteArray>> unzip(const QByteArray& d) {
    // The end-of-central-directory record is searched from the back, so the last one wins. Its 22
    // fixed bytes must lie inside the data.
    const qsizetype end = d.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > d.size()) return std::nullopt;
    // The entry count is at offset 10 of that record and the start of the central directory at
    // offset 16.
    const int count = int(le(d, end + 10, 2));
    qsizetype at = le(d, end + 16, 4);
    std::map<QString, QByteArray> out;
    for (int i = 0; i < count; ++i) {
        // Each central entry has 46 fixed bytes. A wrong signature stops the read with no map at
        // all.
        if (at + 46 > d.size() || le(d, at, 4) != 0x02014b50) return std::nullopt;
        const int method = int(le(d, at + 10, 2));
        const quint32 packed = le(d, at + 20, 4), size = le(d, at + 24, 4);
        const int nameLen = int(le(d, at + 28, 2)), extra = int(le(d, at + 30, 2)),
                  comment = int(le(d, at + 32, 2));
        const qsizetype local = le(d, at + 42, 4);
        const QString name = QString::fromUtf8(d.mid(at + 46, nameLen));
        // The next entry follows this one's name, extra field and comment.
        at += 46 + nameLen + extra + comment;
        if (local + 30 > d.size() || le(d, local, 4) != 0x04034b50) return std::nullopt;
        // The data starts after the local header's own name and extra lengths, which may differ
        // from those in the central entry.
        const qsizetype data = local + 30 + le(d, local + 26, 2) + le(d, local + 28, 2);
        // A member that claims more than 64 MiB unpacked, or whose data runs past the end, rejects
        // the whole archive.
        if (data + packed > d.size() || size > 64u * 1024 * 1024) return std::nullopt;
        if (method == 0) {
            out[name] = d.mid(data, packed);
            continue;
        }
        // Methods other than stored (0) and deflate (8) are skipped, so such members are simply
        // absent from the map.
        if (method != 8) continue;
        QByteArray plain(qsizetype(size), Qt::Uninitialized);
        z_stream z{};
        // Negative window bits select raw deflate, since zip members carry no zlib header.
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.constData() + data));
        z.avail_in = packed;
        z.next_out = reinterpret_cast<Bytef*>(plain.data());
        z.avail_out = size;
        // One call inflates into a buffer of exactly the declared size. A stream that does not end
        // there fails the whole archive.
        const int r = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (r != Z_STREAM_END) return std::nullopt;
        out[name] = plain;
    }
    return out;
}

}  // namespace

std::optional<QStringList> readWorkbookText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const auto files = unzip(f.readAll());
    if (!files || !files->count(QStringLiteral("xl/workbook.xml"))) return std::nullopt;
    // Missing parts other than xl/workbook.xml read as empty bytes, so a workbook without shared
    // strings or styles still gives lines.
    auto member = [&](const char* name) {
        const auto it = files->find(QString::fromLatin1(name));
        return it == files->end() ? QByteArray() : it->second;
    };

    QStringList shared;
    // Each si starts a new shared string and every t inside it is appended, so rich-text runs join
    // into one string. A t before any si is dropped, and cell index 0 means the first si.
    for (QXmlStreamReader x(member("xl/sharedStrings.xml")); !x.atEnd();) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"si")
            shared << QString();
        else if (x.name() == u"t" && !shared.isEmpty())
            shared.last() += x.readElementText();
    }
    // Styles whose number format is a date (built-in 14..22, or a format with d, m and y).
    std::set<int> dateFormats = {14, 15, 16, 17, 22};
    std::vector<bool> dateStyle;
    {
        // Custom formats must be read before the cellXfs list, because each xf looks up its format
        // id at that moment. A format counts as a date when its lowercase code has d, m and y, as
        // "dd/mm/yyyy" does.
        QXmlStreamReader x(member("xl/styles.xml"));
        bool inXfs = false;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            // Only xf elements inside cellXfs are counted, so dateStyle[i] answers for a cell
            // whose style attribute s is i.
            if (t == QXmlStreamReader::EndElement && x.name() == u"cellXfs") inXfs = false;
            if (t != QXmlStreamReader::StartElement) continue;
            const auto a = x.attributes();
            if (x.name() == u"numFmt") {
                const QString code = a.value(QLatin1String("formatCode")).toString().toLower();
                if (code.contains(u'd') && code.contains(u'm') && code.contains(u'y'))
                    dateFormats.insert(a.value(QLatin1String("numFmtId")).toInt());
            } else if (x.name() == u"cellXfs") {
                inXfs = true;
            } else if (inXfs && x.name() == u"xf") {
                dateStyle.push_back(dateFormats.count(a.value(QLatin1String("numFmtId")).toInt()) >
                                    0);
            }
        }
    }
    QStringList sheets;
    // Sheet names are kept in workbook order. The i-th sheet is read from sheet<i+1>.xml by that
    // position alone.
    for (QXmlStreamReader x(member("xl/workbook.xml")); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
            sheets << x.attributes().value(QLatin1String("name")).toString();

    QStringList out;
    for (int i = 0; i < sheets.size(); ++i) {
        out << QStringLiteral("HOJA ") + sheets[i];
        QXmlStreamReader x(
            member(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toLatin1().constData()));
        QStringList row;
        QString ref, type;
        int style = 0;
        while (!x.atEnd()) {
            const auto t = x.readNext();
            // A row produces a line only when at least one of its cells gave text.
            if (t == QXmlStreamReader::EndElement && x.name() == u"row") {
                if (!row.isEmpty()) out << QStringLiteral("  ") + row.join(QStringLiteral(" | "));
                row.clear();
            }
            if (t != QXmlStreamReader::StartElement) continue;
            const auto a = x.attributes();
            if (x.name() == u"c") {
                ref = a.value(QLatin1String("r")).toString();
                type = a.value(QLatin1String("t")).toString();
                style = a.value(QLatin1String("s")).toInt();
            } else if (x.name() == u"v" || (x.name() == u"t" && type == u"inlineStr")) {
                const QString v = x.readElementText();
                QString shown = v;
                if (type == u"s") {
                    // A shared index out of range gives an empty string, and the cell is then left
                    // out.
                    shown = shared.value(v.toInt());
                } else if (type.isEmpty() || type == u"n") {
                    // A number with a date style counts days from 30/12/1899, with the fraction
                    // dropped: 2 gives 01/01/1900, and 45000.75 counts as 45000.
                    if (size_t(style) < dateStyle.size() && dateStyle[size_t(style)])
                        shown = QDate(1899, 12, 30)
                                    .addDays(qint64(v.toDouble()))
                                    .toString(u"dd/MM/yyyy");
                }
                // Cells whose shown text is empty are left out of the row.
                if (!shown.isEmpty()) row << ref + u'=' + shown;
            }
        }
    }
    return out;
}

}  // namespace kovario
