#include "PrinterSetup.h"

#include "FrontEnd.h"

#include <algorithm>

namespace kovario {

std::optional<PrinterChoice> PRINTER_SETUP(PrinterFunction& job, int kind, bool restricted) {
    (void)kind;
    const PrintServices& services = PrintServices::get();
    const QStringList printers =
        services.installedPrinters ? services.installedPrinters() : QStringList();
    QString proposed = job.PrinterName;
    if (proposed.isEmpty() && services.defaultPrinter) proposed = services.defaultPrinter();
    std::optional<PrinterChoice> chosen;

    const DialogProc handler = [&](Form& f, int msg, int id, int) -> int {
        auto selected = [&] {
            const int i = f.listIndex(PSET_PRINTERS);
            return i < 0 ? QString() : f.listEntry(PSET_PRINTERS, i);
        };
        if (msg == WM_INITDIALOG) {
            f.clearList(PSET_PRINTERS);
            for (const QString& p : printers) f.addListEntry(PSET_PRINTERS, p);
            f.setListIndex(PSET_PRINTERS, int(printers.indexOf(proposed)));
            f.setText(PSET_SELECTED, selected());
            f.setText(PSET_COPIES, QStringLiteral("1"));
            f.setChecked(PSET_GRAYED, PrintGlobals::get().XGRAYED == 1);
            f.setFocus(PSET_PRINTERS);
            return 1;
        }
        if (msg != WM_COMMAND) return 0;
        using O = PrinterChoice::Output;
        std::optional<O> output;
        switch (id) {
            case PSET_PRINTERS:
                f.setText(PSET_SELECTED, selected());
                return 1;
            case IDCANCEL:
                EndDialog(f, IDCANCEL);
                return 1;
            case PSET_SETUP:
                if (!selected().isEmpty() && services.configure) services.configure(selected());
                return 1;
            case IDOK:
                output = O::Printer;
                break;
            case PSET_PREVIEW:
                output = O::Preview;
                break;
            case PSET_EXCEL:
                output = O::Excel;
                break;
            case PSET_EXCEL_MAIL:
                output = O::ExcelMail;
                break;
            case PSET_PDF_MAIL:
                output = O::PdfMail;
                break;
            default:
                return 0;
        }
        // The reduced dialog has no workbook or mail outputs.
        if (restricted && *output != O::Printer && *output != O::Preview) return 1;
        // Only the printer itself needs one: previews, workbooks and PDFs are made here.
        if (*output == O::Printer && selected().isEmpty()) {
            MESSAGE_BOX(QStringLiteral("Debe seleccionar una impresora válida"),
                        QStringLiteral("Impresoras"));
            return 1;
        }
        // Copies are a whole number from 1 to 999 (the box's three digits).
        const QString copies = f.text(PSET_COPIES).trimmed();
        bool whole = !copies.isEmpty() && std::all_of(copies.begin(), copies.end(),
                                                      [](QChar ch) { return ch.isDigit(); });
        const int count = whole ? copies.toInt(&whole) : 0;
        if (!whole || count < 1 || count > 999) {
            MESSAGE_BOX(QStringLiteral("Debe indicar un número de copias válido (de 1 a 999)"),
                        QStringLiteral("Impresoras"));
            f.setFocus(PSET_COPIES);
            return 1;
        }
        PrinterChoice c;
        c.output = *output;
        c.printer = selected();
        c.copies = count;
        c.grayed = f.isChecked(PSET_GRAYED);
        chosen = c;
        EndDialog(f, IDOK);
        return 1;
    };
    if (DIALOG_BOX(restricted ? QStringLiteral("PSETGENPRV") : QStringLiteral("PSETGEN"),
                   handler) != IDOK ||
        !chosen)
        return std::nullopt;
    // "Cuadros Grises" holds for the rest of the session.
    PrintGlobals::get().XGRAYED = chosen->grayed ? 1 : 0;
    return chosen;
}

}  // namespace kovario
