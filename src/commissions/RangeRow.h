#pragma once
// A range row of a commission table: ten values, one per bracket column, and
// the monthly range (lowest and highest monthly total) for which the row
// applies. Stored as text: 12 plain decimals ('.' as point, no thousands
// separators), each followed by one ",".
//
//   RangeRow r = readRangeRow("100,200,300,0,0,0,0,0,0,0,1,999999,");
//   r.valor[2] == 300;  r.rango2 == 999999;  r.count == 12
//
// One codec for the editors, the engine and the listings.

#include "Decimal.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace kovario {

// Range rows declared per role (F_SHARE.MAX_RANGOS is clamped to it) and
// the width of each range-row field.
constexpr int kMaxRangeRows = 10;
constexpr int kRangeRowWidth = 180;
constexpr int kDefaultRangeRows = 4;
constexpr int kOtherPositions = 8;
constexpr int kBracketColumns = 10;

struct RangeRow {
    std::array<Decimal, kBracketColumns> valor{};
    Decimal rango1;
    Decimal rango2;
    int count = 0;  // comma-terminated numbers read (12 for a whole row)

    bool whole() const { return count >= kBracketColumns + 2; }
};

// Reads up to 12 comma-terminated numbers in order; missing ones are 0 and a
// token that is not a number reads as 0. Any number of decimals is accepted.
RangeRow readRangeRow(const QString& text);

// The row's text, or nothing with `error` set when a number does not fit its
// column's picture (values 1..9 "99,999,999.9999", value 10
// "999,999,999.9999", the range "999,999,999.99"): refused, never cut.
std::optional<QString> writeRangeRow(const RangeRow& row, QString* error = nullptr);

// Plain text of a number without trailing zeros ("4.5", "300", "-0.25").
QString plainNumber(const Decimal& d);

// Whether `d` fits column `column` (0..9 values, 10 and 11 the range).
bool fitsRangeColumn(int column, const Decimal& d);

// A role of the range grid: its field prefix, kind field, totals tag and caption.
struct RangeRole {
    QString prefix;     // "LIN1_", "OPC_B", "OTRO3_"
    QString kind;       // "T_LINER1", "T_OTRO3"
    QString totalTag;   // "L1  ", "SALA" (other positions take the room's or company's)
    QString caption;    // "Liner1"; other positions: empty (F_SHARE.ROT_PUESn)
    int other = 0;      // 1..8 for other positions
    bool mode1 = true;  // the host has no rows in mode 1

    QString field(int k) const { return prefix + QString::number(k); }
};

// Liner 1, liner 2, closer 1, closer 2, OPC, supervisor, host, others 1..8.
const std::vector<RangeRole>& rangeRoles();

// Rows per role of a mode-2 table: MAX_RANGOS, 4 when 0, clamped to the fields declared.
int rangeRowsFor(const Decimal& maxRangos);

}  // namespace kovario
