#include "TextPdf.h"

#include <QFile>
#include <map>

namespace kovario {

namespace {

// Points of a length in device units.
double points(double units, int dpi) {
    return units / std::max(1, dpi) * 72.0;
}

QByteArray number(double v) {
    return QByteArray::number(v, 'f', 2);
}

// A PDF string of the standard encoding: Latin-1, with its three escapes.
QByteArray pdfString(const QString& text) {
    QByteArray out = "(";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char ch = u < 256 ? char(u) : '?';
        if (ch == '(' || ch == ')' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + ')';
}

QByteArray pageContent(const Page& page, const PageGeometry& g, double sheetHeight) {
    QByteArray c;
    auto x = [&](double units) { return number(points(units + g.marginX, g.dpi)); };
    auto y = [&](double units) { return number(sheetHeight - points(units + g.marginY, g.dpi)); };
    for (const Page::Item& item : page.order) {
        switch (item.kind) {
            case Page::Kind::Text: {
                const PageText& t = page.texts[size_t(item.index)];
                const QString s = t.align == Align::Left ? t.text : t.text.trimmed();
                if (s.trimmed().isEmpty()) break;
                const double cell = t.cellWidth > 0 ? t.cellWidth : 1;
                double left = t.x;
                if (t.align == Align::Right) left = t.x + t.width - s.size() * cell;
                if (t.align == Align::Center) left = t.x + (t.width - s.size() * cell) / 2;
                c += "BT /" + QByteArray(t.font.bold ? "F2 " : "F1 ") + number(t.font.points) +
                     " Tf 1 0 0 1 " + x(left) + ' ' + y(t.y + 0.8 * t.lineHeight) + " Tm " +
                     pdfString(s) + " Tj ET\n";
                break;
            }
            case Page::Kind::Box: {
                const PageBox& b = page.boxes[size_t(item.index)];
                c += x(b.x) + ' ' + y(b.y + b.h) + ' ' + number(points(b.w, g.dpi)) + ' ' +
                     number(points(b.h, g.dpi)) + " re S\n";
                break;
            }
            case Page::Kind::Bar: {
                const PageBar& b = page.bars[size_t(item.index)];
                c += x(b.x) + ' ' + y(b.y + b.h) + ' ' + number(points(b.w, g.dpi)) + ' ' +
                     number(points(b.h, g.dpi)) + " re f\n";
                break;
            }
            case Page::Kind::Image:
                break;  // bitmaps need the Qt renderer
        }
    }
    return c;
}

}  // namespace

bool writeTextPdf(const PageDocument& doc, const QString& path) {
    const PageGeometry& g = doc.geometry;
    const double w = points(g.width + 2 * g.marginX, g.dpi),
                 h = points(g.height + 2 * g.marginY, g.dpi);
    QByteArray out = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    auto object = [&](const QByteArray& body) {
        offsets.push_back(out.size());
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    const int pages = std::max<int>(1, int(doc.pages.size()));
    // 1 catalogue, 2 page tree, 3 and 4 the fonts, then a page and its content each.
    QByteArray kids;
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(5 + 2 * i) + " 0 R ";
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    object("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    object(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    for (int i = 0; i < pages; ++i) {
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(w) + ' ' + number(h) +
               "] /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " +
               QByteArray::number(6 + 2 * i) + " 0 R >>");
        const QByteArray content =
            size_t(i) < doc.pages.size() ? pageContent(doc.pages[size_t(i)], g, h) : QByteArray();
        object("<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "endstream");
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) +
           " /Root 1 0 R /Info << /Title " + pdfString(doc.name) +
           " /Creator (KOVARIO) >> >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(out) == out.size();
}

}  // namespace kovario
