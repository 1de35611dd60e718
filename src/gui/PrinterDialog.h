#pragma once
// The printer dialog "Impresoras": installed printers, copies, "Cuadros Grises"
// and the outputs (printer, preview, workbook, workbook or PDF by mail).
#include "PrinterFunction.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QLabel;

namespace kovario {

class PrinterDialog : public QDialog {
public:
    PrinterDialog(const QStringList& printers, const QString& selected, bool restricted, QWidget* parent = nullptr);
    // The choice made; valid after the dialog was accepted.
    const PrinterChoice& choice() const { return choice_; }
    // Presses the button with this label (as the user or a test would).
    bool press(const QString& label);

private:
    void choose(PrinterChoice::Output output);
    PrinterChoice choice_;
    QListWidget* list_ = nullptr;
    QLabel* selected_ = nullptr;
    QLineEdit* copies_ = nullptr;
    QCheckBox* grayed_ = nullptr;
};

// Runs the dialog for a job; nothing when cancelled.
std::optional<PrinterChoice> runPrinterDialog(PrinterFunction& job, int kind, bool restricted);

}  // namespace kovario
