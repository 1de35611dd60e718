#pragma once
// A PDF of a job's pages written without a display: the texts in the standard
// Helvetica faces at their places, boxes and bars as lines (PdfText reads its
// text back).
#include "PageModel.h"

namespace kovario {

// Writes the document; false when the file cannot be written.
bool writeTextPdf(const PageDocument& doc, const QString& path);

}  // namespace kovario
