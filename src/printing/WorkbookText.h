#pragma once
// The cells of a workbook (.XLSX) as text lines, sheet by sheet, for scripts'
// "file": "HOJA name" and then one line per row, "A3=text | C3=12.5". Dates
// show as dd/mm/yyyy. Nothing when the file is no workbook.
#include <QStringList>

#include <optional>

namespace kovario {

std::optional<QStringList> readWorkbookText(const QString& path);

}  // namespace kovario
