/*
 * A modal dialog that shows a recorded PageDocument one page at a time as an image from pageImage,
 * with buttons and keys to move between pages, zoom, mark pages, print through printPages and save
 * a PDF through writePdf. Every change goes through showPage, which clamps the page number,
 * renders the current page at 80 dots per inch times the zoom, and refreshes the status text and
 * the mark button's caption. Marks are written into the document itself, since the dialog holds it
 * by reference.
 */
#include "PrintPreview.h"

#include "FrontEnd.h"
#include "PrintRender.h"

#include "DataSession.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QScreen>
#include <QInputDialog>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace kovario {

// Example: 80 gives 0.95, 85 gives 1.05, and 120 gives 1.35.
double previewZoom(int smallest) {
    if (smallest <= 80) return 0.95;
    if (smallest <= 90) return 1.05;
    return 1.35;
}

PreviewWindow::PreviewWindow(PageDocument& doc, QWidget* parent) : QDialog(parent), doc_(doc) {
    // orient 2 is landscape, giving PREVIEW_LAND; any other value gives PREVIEW800.
    setObjectName(doc.orient == 2 ? QStringLiteral("PREVIEW_LAND") : QStringLiteral("PREVIEW800"));
    setWindowTitle(QStringLiteral("Vista Preliminar - ") + doc.name);
    zoom_ = previewZoom(doc.smallest);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [&](const QString& text, auto fn) {
        auto* b = new QPushButton(text, this);
        // Without auto-default, Enter in the dialog does not press whichever button has the focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, fn);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("|< Primera"), [this] { showPage(1); });
    // Out-of-range numbers are clamped by showPage, so "Anterior" on page 1 stays on page 1.
    button(QStringLiteral("<< Anterior"), [this] { showPage(current_ - 1); });
    button(QStringLiteral("Siguiente >>"), [this] { showPage(current_ + 1); });
    button(QStringLiteral("Última >|"), [this] { showPage(int(doc_.pages.size())); });
    // Each step multiplies or divides by 1.25, for example 1.05 to 1.3125 to 1.64; setZoom keeps
    // the result between 0.3 and 4.
    button(QStringLiteral("Acercar (+)"), [this] { setZoom(zoom_ * 1.25); });
    button(QStringLiteral("Alejar (-)"), [this] { setZoom(zoom_ / 1.25); });
    mark_ = button(QStringLiteral("Marcar Página"), [this] { toggleMark(); });
    button(QStringLiteral("Imprimir Página"), [this] { printPages(false); });
    button(QStringLiteral("Imprimir Todo"), [this] { printPages(true); });
    button(QStringLiteral("Guardar como PDF"), [this] { saveAsPdf(); });
    button(QStringLiteral("Cerrar"), [this] { accept(); });
    status_ = new QLabel(this);
    bar->addWidget(status_);
    bar->addStretch();
    layout->addLayout(bar);
    scroll_ = new QScrollArea(this);
    page_ = new QLabel;
    page_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(page_);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll_);
    new QShortcut(QKeySequence(Qt::Key_PageDown), this, [this] { showPage(current_ + 1); });
    new QShortcut(QKeySequence(Qt::Key_PageUp), this, [this] { showPage(current_ - 1); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home), this, [this] { showPage(1); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_End), this, [this] { showPage(int(doc_.pages.size())); });
    new QShortcut(QKeySequence(Qt::Key_Plus), this, [this] { setZoom(zoom_ * 1.25); });
    new QShortcut(QKeySequence(Qt::Key_Minus), this, [this] { setZoom(zoom_ / 1.25); });
    // As large as the page asks, never beyond the screen.
    QSize size = doc.orient == 2 ? QSize(1100, 800) : QSize(850, 1000);
    // Example: portrait 850x1000 on a 1366x768 available area becomes 850x720.
    if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() - QSize(16, 48));
    resize(size);
    showPage(1);
}

void PreviewWindow::showPage(int page) {
    // An empty document shows nothing, and current_ stays at 1.
    if (doc_.pages.empty()) return;
    current_ = std::clamp(page, 1, int(doc_.pages.size()));
    const Page& p = doc_.pages[size_t(current_ - 1)];
    // 80 dots per inch at zoom 1: a letter page fits the screen's height.
    page_->setPixmap(QPixmap::fromImage(pageImage(p, doc_.geometry, 80 * zoom_)));
    // Reads, for example, "Página 3 de 10  (marcada)  105%".
    status_->setText(QStringLiteral("Página %1 de %2%3  %4%")
                         .arg(current_)
                         .arg(doc_.pages.size())
                         .arg(p.marked ? QStringLiteral("  (marcada)") : QString())
                         .arg(qRound(zoom_ * 100)));
    mark_->setText(p.marked ? QStringLiteral("Desmarcar Página") : QStringLiteral("Marcar Página"));
}

void PreviewWindow::setZoom(double zoom) {
    zoom_ = std::clamp(zoom, 0.3, 4.0);
    showPage(current_);
}

void PreviewWindow::saveAsPdf() {
    // The default folder is TEMP under the data home when a session exists, otherwise the user's
    // home folder; an empty name becomes "Listado", and "/" becomes "_" so the name stays one
    // file.
    const QString dir = DataSession::hasCurrent() ? QDir(DataSession::current().home()).filePath(QStringLiteral("TEMP"))
                                                  : QDir::homePath();
    QString name = doc_.name.trimmed().isEmpty() ? QStringLiteral("Listado") : doc_.name.trimmed();
    name.replace(u'/', u'_');
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Guardar como PDF"),
                                                      QDir(dir).filePath(name + QStringLiteral(".pdf")),
                                                      QStringLiteral("Documentos PDF (*.pdf)"));
    // An empty name means the user cancelled.
    if (file.isEmpty()) return;
    if (writePdf(doc_, file))
        MESSAGE_BOX(QStringLiteral("Archivo generado: ") + QDir::toNativeSeparators(file), QStringLiteral("Aviso"), MB_INFO);
    else
        MESSAGE_BOX(QStringLiteral("No se pudo escribir el archivo ") + QDir::toNativeSeparators(file), QStringLiteral("Error"),
                    MB_ERROR);
}

void PreviewWindow::toggleMark() {
    if (doc_.pages.empty()) return;
    // current_ is always in range here, because showPage clamped it and the document is not empty.
    Page& p = doc_.pages[size_t(current_ - 1)];
    p.marked = !p.marked;
    showPage(current_);
}

void PreviewWindow::printPages(bool all) {
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        MESSAGE_BOX(QStringLiteral("Debe seleccionar una impresora válida"), QStringLiteral("Impresoras"));
        return;
    }
    bool ok = false;
    const QString printer = QInputDialog::getItem(this, QStringLiteral("Impresoras"), QStringLiteral("Impresora:"),
                                                  printers, 0, false, &ok);
    if (!ok) return;
    // One copy, either the current page or pages 1 to the last.
    const int first = all ? 1 : current_;
    const int last = all ? int(doc_.pages.size()) : current_;
    // Qualified because the member printPages hides the free function of the same name.
    if (!kovario::printPages(doc_, printer, 1, first, last))
        MESSAGE_BOX(QStringLiteral("ERROR: EndPage Error: -1"), QStringLiteral("Print Error"));
}

void showPreview(PageDocument& doc) {
    // The dialog lives on the stack, and exec() blocks until it is closed.
    PreviewWindow w(doc);
    w.exec();
}

}  // namespace kovario
