/*
 * Converts range rows between their comma-terminated text and numbers, checks each number against
 * its column's digit limits, and lists the roles of the range grid. writeRangeRow refuses the
 * whole row when any one of its twelve numbers does not fit. For numbers that fit, readRangeRow
 * reads back what writeRangeRow wrote.
 */
#include "RangeRow.h"

namespace kovario {

namespace {

// Integer digits and decimals each column's picture allows.
struct Picture {
    int digits;
    int decimals;
};

// Columns 0..8 allow 8 integer digits, column 9 allows 9, and columns 10 and 11 (the range) allow
// 9 with 2 decimals.
Picture pictureOf(int column) {
    if (column < kBracketColumns - 1) return {8, 4};
    if (column == kBracketColumns - 1) return {9, 4};
    return {9, 2};
}

}  // namespace

RangeRow readRangeRow(const QString& text) {
    RangeRow row;
    qsizetype start = 0;
    // Text after the last comma is ignored, so "1,2,3" reads two numbers and count is 2.
    for (int i = 0; i < kBracketColumns + 2; ++i) {
        const qsizetype comma = text.indexOf(u',', start);
        if (comma < 0) break;
        const Decimal d =
            Decimal::parseOrZero(QStringView(text).mid(start, comma - start).trimmed());
        if (i < kBracketColumns)
            row.valor[size_t(i)] = d;
        else if (i == kBracketColumns)
            row.rango1 = d;
        else
            row.rango2 = d;
        row.count = i + 1;
        start = comma + 1;
    }
    return row;
}

QString plainNumber(const Decimal& d) {
    QString s = d.toString();
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
}

bool fitsRangeColumn(int column, const Decimal& d) {
    const Picture p = pictureOf(column);
    // Too many decimals fails: 1.23456 in a value column rounds to 1.2346, which differs from it.
    if (d.round(p.decimals) != d) return false;
    // The sign is not counted: -12345678.5 has 8 whole digits, so it fits columns 0..8.
    const QString whole = plainNumber(d.abs().truncate(0));
    return whole.size() <= p.digits;
}

std::optional<QString> writeRangeRow(const RangeRow& row, QString* error) {
    QString text;
    for (int i = 0; i < kBracketColumns + 2; ++i) {
        const Decimal& d = i < kBracketColumns ? row.valor[size_t(i)]
                                               : (i == kBracketColumns ? row.rango1 : row.rango2);
        if (!fitsRangeColumn(i, d)) {
            if (error)
                *error = QStringLiteral("El valor %1 no cabe en la columna %2 de la tabla")
                             .arg(plainNumber(d))
                             .arg(i + 1);
            return std::nullopt;
        }
        text += plainNumber(d) + u',';
    }
    return text;
}

const std::vector<RangeRole>& rangeRoles() {
    static const std::vector<RangeRole> roles = [] {
        std::vector<RangeRole> r{{"LIN1_", "T_LINER1", "L1  ", "Liner1"},
                                 {"LIN2_", "T_LINER2", "L2  ", "Liner2"},
                                 {"CLOS1_", "T_CLOSER1", "C1  ", "Closer1"},
                                 {"CLOS2_", "T_CLOSER2", "C2  ", "Closer2"},
                                 {"OPC_B", "T_OPC", "OPC ", "Opc"},
                                 {"SUP_B", "T_SUPER", "SUP ", "Supervisor"},
                                 {"HOST_", "T_HOST", "HOST", "Host", 0, false}};
        // Other positions get no totals tag or caption here; the grid takes their caption from
        // F_SHARE.ROT_PUESn.
        for (int n = 1; n <= kOtherPositions; ++n)
            r.push_back({QStringLiteral("OTRO%1_").arg(n), QStringLiteral("T_OTRO%1").arg(n),
                         QString(), QString(), n});
        return r;
    }();
    return roles;
}

int rangeRowsFor(const Decimal& maxRangos) {
    const long long n = maxRangos.toLongLong();
    // Zero or negative gives 4 rows; anything above 10 is clamped, so 25 gives 10 and 6 gives 6.
    if (n <= 0) return kDefaultRangeRows;
    return int(std::min<long long>(n, kMaxRangeRows));
}

}  // namespace kovario
