#pragma once
// A PDF of a job's pages written without a display: the texts in the standard
// Helvetica faces at their places, boxes and bars as lines. Read back as text
// by readTextPdf (scripts print it with "file").
#include "PageModel.h"

#include <optional>

namespace kovario {

// Writes the document; false when the file cannot be written.
bool writeTextPdf(const PageDocument& doc, const QString& path);
// The text of a PDF written by writeTextPdf, page by page (pages separated by
// a form feed), texts placed on a grid of twelve characters per inch. Nothing
// when the file holds no text this reader understands.
std::optional<QString> readTextPdf(const QString& path);

}  // namespace kovario
