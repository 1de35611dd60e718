/*
 * Builds a one-sheet workbook from the texts a print job places on the page. Headings passed to
 * registerColumn fix the columns by their rounded horizontal position. put keeps only texts at one
 * of those exact positions and types each as a date, a number or plain text. Cells are stored by
 * sheet row and position rather than by column index, so a column registered later shifts the
 * indexes without moving any cell. save maps positions back to indexes, writes the cells through
 * libxlsxwriter, and then adds the titles and the logo.
 */
#include "XlsxOutput.h"

#include "Text.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace kovario {

namespace {
// Positions are compared after rounding to whole device units: 120.4 and 119.6 both key as 120.
long long positionKey(double x) { return std::llround(x); }
}  // namespace

void XlsxOutput::registerColumn(double row, double x, const QString& text, Align align, bool bold) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    const long long key = positionKey(x);
    // columns_ stays sorted by key. A heading at a key that already exists adds no column but
    // still writes its cell.
    auto it = std::lower_bound(columns_.begin(), columns_.end(), key,
                               [](const Column& c, long long k) { return c.x < k; });
    if (it == columns_.end() || it->x != key) columns_.insert(it, Column{row, key, t, align});
    Cell c;
    c.text = t;
    c.bold = bold;
    setCell(sheetRow(row), key, c);
}

// Searches for the exact key. The result is the column's place in sorted order, so it changes when
// a column with a smaller key is registered.
int XlsxOutput::columnIndex(double x) const {
    const long long key = positionKey(x);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].x == key) return int(i);
    return -1;
}

// Print row 2.4 gives sheet row 3, and print row 0 lands on sheet row 1.
int XlsxOutput::sheetRow(double row) { return int(std::lround(row)) + 1; }

std::optional<Decimal> XlsxOutput::readNumber(const QString& text) {
    // Accepts digits with thousands commas, an optional fraction and a sign before or after, or a
    // bare fraction such as ".5". For example, "1,234.00-" becomes -1234.00.
    static const QRegularExpression number(QStringLiteral("^-?[0-9][0-9,]*(\\.[0-9]+)?-?$|^-?\\.[0-9]+$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    QString plain = t;
    plain.remove(u',');
    if (plain.endsWith(u'-')) plain = u'-' + plain.chopped(1);  // "1,234.00-"
    return Decimal::parse(plain);
}

std::optional<QDate> XlsxOutput::readDate(const QString& text) {
    // Only the dd/mm/yy or dd/mm/yyyy shape gets this far. CTOD decides the actual date, and an
    // invalid result is refused.
    static const QRegularExpression date(QStringLiteral("^[0-9]{2}/[0-9]{2}/([0-9]{2}|[0-9]{4})$"));
    const QString t = text.trimmed();
    if (!date.match(t).hasMatch()) return std::nullopt;
    const QDate d = CTOD(t);
    if (!d.isValid()) return std::nullopt;
    return d;
}

void XlsxOutput::put(double row, double x, const QString& text, Align align, bool bold, const Value& value) {
    // Texts at unregistered positions are dropped entirely.
    if (columnIndex(x) < 0) return;
    const QString t = text.trimmed();
    if (t.isEmpty()) return;
    Cell c;
    c.text = t;
    c.bold = bold;
    // A date value wins. Otherwise date-shaped text becomes a date, and only right-aligned text
    // may become a number, rounded to 2 places. Anything else stays text.
    if (value.isDate() && value.toDate().isValid()) {
        c.kind = Cell::Kind::Date;
        c.date = value.toDate();
    } else if (auto d = readDate(t)) {
        c.kind = Cell::Kind::Date;
        c.date = *d;
    } else if (align == Align::Right) {
        if (auto n = readNumber(t)) {
            c.kind = Cell::Kind::Number;
            c.number = n->round(2);
        }
    }
    setCell(sheetRow(row), positionKey(x), c);
}

void XlsxOutput::setCell(int row, long long x, Cell c) {
    // The width at each position tracks the longest text seen there, headings included, in
    // characters.
    int& w = widths_[x];
    w = std::max(w, int(c.text.size()));
    // A second text at the same row and position replaces the first.
    cells_[{row, x}] = std::move(c);
}

const XlsxOutput::Cell* XlsxOutput::cell(int row, int column) const {
    if (column < 0 || column >= int(columns_.size())) return nullptr;
    auto it = cells_.find({row, columns_[size_t(column)].x});
    return it == cells_.end() ? nullptr : &it->second;
}

int XlsxOutput::rowCount() const {
    int n = 0;
    // Returns one past the highest sheet row that has a cell, or 0 when there are no cells.
    for (const auto& [rc, cell] : cells_) n = std::max(n, rc.first + 1);
    return n;
}

int XlsxOutput::columnWidth(int column) const {
    if (column < 0 || column >= int(columns_.size())) return 0;
    auto it = widths_.find(columns_[size_t(column)].x);
    return it == widths_.end() ? 0 : it->second;
}

bool XlsxOutput::save(const QString& path, const QString& sheetTitle, const QStringList& titles,
                      const QString& logo) const {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // Titles and the logo are written after the cells, at low rows and out of row order, which
    // constant-memory mode would not accept.
    options.constant_memory = LXW_FALSE;
    lxw_workbook* wb = workbook_new_opt(file.constData(), &options);
    if (!wb) return false;
    QString name = sheetTitle.trimmed();
    // Characters a sheet name may not hold become spaces, and the name is cut to 31 characters. If
    // the name is still refused, the sheet falls back to the default name.
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    name.replace(forbidden, QStringLiteral(" "));
    name = name.left(31).trimmed();
    const QByteArray sheetName = name.toUtf8();
    lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!ws) ws = workbook_add_worksheet(wb, nullptr);

    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* num = workbook_add_format(wb);
    format_set_num_format(num, "#,##0.00");
    lxw_format* numBold = workbook_add_format(wb);
    format_set_num_format(numBold, "#,##0.00");
    format_set_bold(numBold);
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateBold = workbook_add_format(wb);
    format_set_num_format(dateBold, "dd/mm/yyyy");
    format_set_bold(dateBold);

    for (const auto& [rc, cell] : cells_) {
        const lxw_row_t r = lxw_row_t(rc.first);
        // The stored position maps back to the column's current index.
        const lxw_col_t c = lxw_col_t(columnIndex(double(rc.second)));
        switch (cell.kind) {
        case Cell::Kind::Number:
            // The file format stores numbers as doubles; the exact value is
            // converted once, from its decimal text.
            worksheet_write_number(ws, r, c, cell.number.toString(2).toDouble(), cell.bold ? numBold : num);
            break;
        case Cell::Kind::Date: {
            // Only the date is set, so the time stays at midnight.
            lxw_datetime dt{};
            dt.year = cell.date.year();
            dt.month = cell.date.month();
            dt.day = cell.date.day();
            worksheet_write_datetime(ws, r, c, &dt, cell.bold ? dateBold : date);
            break;
        }
        case Cell::Kind::Text:
            worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), cell.bold ? bold : nullptr);
            break;
        }
    }
    // Each column is as wide as its longest text plus 2, and at least 6: a 10-character text gives
    // 12.
    for (int column = 0; column < int(columns_.size()); ++column)
        worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), std::max(columnWidth(column), 4) + 2, nullptr);
    // Titles go to the first rows of the first column where nothing else is.
    for (int i = 0; i < titles.size(); ++i) {
        // Title i goes to row i only where the first column has no cell there. The first title is
        // bold.
        if (titles[i].trimmed().isEmpty() || cell(i, 0)) continue;
        worksheet_write_string(ws, lxw_row_t(i), 0, titles[i].trimmed().toUtf8().constData(), i == 0 ? bold : nullptr);
    }
    if (!logo.isEmpty() && QFileInfo(logo).isFile()) {
        lxw_image_options io{};
        // The logo is anchored at row 0, column 3, moved 400 pixels to the right and drawn at half
        // size.
        io.x_offset = 400;
        io.x_scale = io.y_scale = 0.5;
        worksheet_insert_image_opt(ws, 0, 3, QFile::encodeName(logo).constData(), &io);
    }
    // Nothing reaches the file until close, so write errors only show up here.
    const lxw_error err = workbook_close(wb);
    return err == LXW_NO_ERROR;
}

}  // namespace kovario
