/*
 * Test helpers that pull single entries out of a workbook archive by running the external unzip
 * program, then parse the XML with QXmlStreamReader. readSheet first builds the shared-string list
 * and then walks the first worksheet, replacing string indexes with their text and turning
 * A1-style references into 0-based (row, column) keys. boldStyles lists the cell-format indexes
 * whose font holds a bold element. Both need unzip on the PATH; empty output parses to an empty
 * result.
 */
#pragma once
// Reads the cells of the first sheet of a workbook back (through unzip), for
// comparing a written workbook with the page model.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QXmlStreamReader>

namespace kovario::test {

struct ReadCell {
    QString type;   // "s" shared string, "n" number (also dates), "b"...
    QString value;  // the string itself for shared strings
    // style is the cell's "s" attribute, and 0 when that attribute is absent.
    int style = 0;
};

inline QByteArray unzipEntry(const QString& file, const QString& entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, entry});
    // Waits up to 30 seconds. The result of the wait is not checked, so whatever output exists is
    // returned.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

// (row, column), both 0-based.
inline QMap<QPair<int, int>, ReadCell> readSheet(const QString& file) {
    QStringList shared;
    QXmlStreamReader s(unzipEntry(file, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool inSi = false;
    while (!s.atEnd()) {
        s.readNext();
        if (s.isStartElement() && s.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (s.isStartElement() && s.name() == u"t" && inSi) {
            // One si may hold several t runs, and they are joined. A string's index is the order
            // of its si element.
            current += s.readElementText();
        } else if (s.isEndElement() && s.name() == u"si") {
            inSi = false;
            shared << current;
        }
    }
    QMap<QPair<int, int>, ReadCell> cells;
    QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref;
    ReadCell cell;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            cell = ReadCell{x.attributes().value(QStringLiteral("t")).toString(), QString(), x.attributes().value(QStringLiteral("s")).toInt()};
            // A cell without a "t" attribute is a number, which also covers dates.
            if (cell.type.isEmpty()) cell.type = QStringLiteral("n");
        } else if (x.isStartElement() && x.name() == u"v") {
            cell.value = x.readElementText();
            // An index outside the shared list yields an empty string.
            if (cell.type == u"s") cell.value = shared.value(cell.value.toInt());
            int col = 0, i = 0;
            while (i < ref.size() && ref[i].isLetter()) col = col * 26 + (ref[i++].unicode() - 'A' + 1);
            cells[{ref.mid(i).toInt() - 1, col - 1}] = cell;
        }
    }
    return cells;
}

// Cell formats that are bold, by style index (from styles.xml).
inline QList<int> boldStyles(const QString& file) {
    QXmlStreamReader x(unzipEntry(file, QStringLiteral("xl/styles.xml")));
    QList<bool> fontBold;
    QList<int> bold;
    bool inFonts = false, inXfs = false;
    int xf = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"fonts") inFonts = true;
        if (x.isEndElement() && x.name() == u"fonts") inFonts = false;
        if (x.isStartElement() && x.name() == u"cellXfs") inXfs = true;
        if (x.isEndElement() && x.name() == u"cellXfs") inXfs = false;
        if (inFonts && x.isStartElement() && x.name() == u"font") fontBold << false;
        // A b element marks the most recently opened font as bold.
        if (inFonts && x.isStartElement() && x.name() == u"b") fontBold.last() = true;
        if (inXfs && x.isStartElement() && x.name() == u"xf") {
            // xf counts every xf inside cellXfs, so it matches the style index cells refer to. A
            // fontId beyond the font list counts as not bold.
            if (fontBold.value(x.attributes().value(QStringLiteral("fontId")).toInt())) bold << xf;
            ++xf;
        }
    }
    return bold;
}

}  // namespace kovario::test
