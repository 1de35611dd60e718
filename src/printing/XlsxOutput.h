#pragma once
// Spreadsheet output of a print job. Texts drawn inside the header register
// columns by their horizontal position; later texts drawn at exactly one of
// those positions fill that column's cell on the row of the print row. The
// whole report lands on one sheet.
#include "PageModel.h"
#include "Value.h"

#include <map>
#include <optional>

namespace kovario {

class XlsxOutput {
public:
    struct Column {
        double row = 0;
        long long x = 0;  // position in device units
        QString text;
        Align align = Align::Left;
    };
    struct Cell {
        enum class Kind { Text, Number, Date } kind = Kind::Text;
        QString text;
        Decimal number;
        QDate date;
        bool bold = false;
    };

    // A heading drawn inside the header.
    void registerColumn(double row, double x, const QString& text, Align align, bool bold);
    // A text drawn outside the header; ignored unless at a registered position.
    // `value` is what the report printed (a date stays a date).
    void put(double row, double x, const QString& text, Align align, bool bold, const Value& value);

    // Sheet row of a print row: rounded to the nearest whole row, plus 1.
    static int sheetRow(double row);
    // A text that reads as a number once thousands commas are removed.
    static std::optional<Decimal> readNumber(const QString& text);
    // "dd/mm/yy" or "dd/mm/yyyy"; two-digit years follow the system's rule.
    static std::optional<QDate> readDate(const QString& text);

    const std::vector<Column>& columns() const { return columns_; }
    // The cell at a sheet row and column index (0-based), if any.
    const Cell* cell(int row, int column) const;
    int rowCount() const;  // last sheet row used + 1
    int columnIndex(double x) const;  // -1 when not registered
    int columnWidth(int column) const;

    // Writes the workbook (titles in the first rows of the first column, the
    // logo when its file exists). Returns false when the file cannot be written.
    bool save(const QString& path, const QString& sheetTitle, const QStringList& titles,
              const QString& logo = QString()) const;

private:
    void setCell(int row, long long x, Cell c);
    std::vector<Column> columns_;  // ordered by position
    // Cells by sheet row and column position: a column registered later
    // keeps the cells of the others where they are.
    std::map<std::pair<int, long long>, Cell> cells_;
    std::map<long long, int> widths_;
};

}  // namespace kovario
