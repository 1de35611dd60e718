#pragma once
// Printing in a script, on either front end: jobs go through the printer
// dialog (answered by "printer"), the preview and the printers print the pages'
// text, a PDF is written without a display, and "file" reads workbooks and
// PDFs as what they hold. Installed for the life of the object.
//
// The printers of a script: "TEXTO" prints the pages' text after a line
// "IMPRESORA TEXTO copias N"; "APAGADA" never starts.
#include "PrinterFunction.h"

#include <functional>

namespace kovario {

class ScriptPrinting {
  public:
    explicit ScriptPrinting(std::function<void(const QString&)> out);
    ~ScriptPrinting();
    ScriptPrinting(const ScriptPrinting&) = delete;
    ScriptPrinting& operator=(const ScriptPrinting&) = delete;

  private:
    PrintServices saved_;
};

}  // namespace kovario
