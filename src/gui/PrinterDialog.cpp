/*
 * Builds and runs the "Impresoras" dialog: the installed printers, a copies field, the "Cuadros
 * Grises" check and one button per output. Each output button calls choose, which fills the choice
 * and accepts the dialog. runPrinterDialog preselects the job's printer, or the system default,
 * and runs the dialog modally. On acceptance it copies the gray-boxes choice back into the shared
 * PrintGlobals before returning it. press clicks a button by its exact label, as a user would.
 */
#include "PrinterDialog.h"

#include "FrontEnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>

namespace kovario {

PrinterDialog::PrinterDialog(const QStringList& printers, const QString& selected, bool restricted, QWidget* parent)
    : QDialog(parent) {
    // A restricted dialog gets its own object name and leaves out the Excel and mail outputs
    // below.
    setObjectName(restricted ? QStringLiteral("psetgenPrv") : QStringLiteral("psetgen"));
    setWindowTitle(QStringLiteral("Impresoras"));
    auto* grid = new QGridLayout(this);
    list_ = new QListWidget(this);
    list_->addItems(printers);
    grid->addWidget(list_, 0, 0, 6, 1);
    selected_ = new QLabel(this);
    grid->addWidget(new QLabel(QStringLiteral("Impresora:"), this), 6, 0);
    grid->addWidget(selected_, 7, 0);
    // Connected before the preselection so that the label already names the preselected printer.
    connect(list_, &QListWidget::currentTextChanged, selected_, &QLabel::setText);
    // A name that is not in the list selects nothing, so OK then asks for a valid printer.
    const auto found = list_->findItems(selected, Qt::MatchExactly);
    if (!found.isEmpty()) list_->setCurrentItem(found.first());
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("Copias:"), this));
    copies_ = new QLineEdit(QStringLiteral("1"), this);
    copies_->setValidator(new QIntValidator(1, 999, copies_));
    copiesRow->addWidget(copies_);
    grid->addLayout(copiesRow, 8, 0);
    grayed_ = new QCheckBox(QStringLiteral("Cuadros Grises"), this);
    grayed_->setChecked(PrintGlobals::get().XGRAYED == 1);
    grid->addWidget(grayed_, 9, 0);

    using O = PrinterChoice::Output;
    int row = 0;
    // `row` is captured by reference, so each button takes the next row of column 1 in creation
    // order: OK row 0, Preliminar row 1, then the rest.
    auto button = [&](const QString& text, auto fn) {
        auto* b = new QPushButton(text, this);
        // Only OK is made the default, so Enter never falls to whichever button last had the
        // focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        grid->addWidget(b, row++, 1);
        return b;
    };
    button(QStringLiteral("&OK"), [this] { choose(O::Printer); })->setDefault(true);
    button(QStringLiteral("F2: Preliminar"), [this] { choose(O::Preview); });
    if (!restricted) {
        button(QStringLiteral("F3: Excel"), [this] { choose(O::Excel); });
        button(QStringLiteral("Excel && mail"), [this] { choose(O::ExcelMail); });
        button(QStringLiteral("PDF && mail"), [this] { choose(O::PdfMail); });
        new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { choose(O::Excel); });
    }
    button(QStringLiteral("Configuración"), [this] {
        // With no printer selected the button does nothing.
        if (list_->currentItem() == nullptr) return;
        QPrinter printer(QPrinterInfo::printerInfo(list_->currentItem()->text()), QPrinter::HighResolution);
        QPageSetupDialog setup(&printer, this);
        setup.exec();
    });
    button(QStringLiteral("Cancelar"), [this] { reject(); });
    new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { choose(O::Preview); });
}

void PrinterDialog::choose(PrinterChoice::Output output) {
    const QString printer = list_->currentItem() ? list_->currentItem()->text() : QString();
    // Only the printer itself needs one: previews, workbooks and PDFs are made here.
    if (output == PrinterChoice::Output::Printer && printer.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar una impresora válida"), QStringLiteral("Impresoras"));
        return;
    }
    choice_.output = output;
    choice_.printer = printer;
    // The validator still lets the field be empty, and toInt of empty text gives 0, so at least
    // one copy is kept.
    choice_.copies = std::max(1, copies_->text().toInt());
    choice_.grayed = grayed_->isChecked();
    accept();
}

bool PrinterDialog::press(const QString& label) {
    // Labels must match exactly, mnemonic included: press("&OK") finds OK but press("OK") does
    // not.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->text() == label) {
            b->click();
            return true;
        }
    return false;
}

std::optional<PrinterChoice> runPrinterDialog(PrinterFunction& job, int kind, bool restricted) {
    (void)kind;
    PrinterDialog d(QPrinterInfo::availablePrinterNames(),
                    job.PrinterName.isEmpty() ? QPrinterInfo::defaultPrinterName() : job.PrinterName, restricted);
    if (d.exec() != QDialog::Accepted) return std::nullopt;
    // The shared gray setting changes only when the dialog is accepted; cancelling leaves it as it
    // was.
    PrintGlobals::get().XGRAYED = d.choice().grayed ? 1 : 0;
    return d.choice();
}

}  // namespace kovario
