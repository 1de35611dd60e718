#pragma once
// The text of the PDFs the program writes: the plain writer's (standard fonts,
// text as it is) and the Qt renderer's (compressed page contents, embedded
// fonts whose characters are read through their ToUnicode maps). Scripts print
// it with "file"; reports can be compared as text.
#include <QString>
#include <optional>

namespace kovario {

// The pages' text (pages separated by a form feed): lines from the top, each
// text placed by its left edge on a grid of twelve characters per inch from the
// sheet's quarter-inch margin. Nothing when the file is no PDF this reader
// understands or holds no text.
std::optional<QString> readPdfText(const QString& path);

}  // namespace kovario
