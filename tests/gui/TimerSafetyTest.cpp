// Timers die with their owners: a wait window closed while (or just before) a
// modal dialog runs fires nothing into itself afterwards, and the grid's
// listing through the preview and its export run again and again. Meant to be
// run under the sanitizer build too.

#include "Browse.h"
#include "CatalogScreen.h"
#include "DialogTemplate.h"
#include "GridReports.h"
#include "Installation.h"
#include "PredetScreen.h"
#include "PrintPreview.h"
#include "PrintRender.h"
#include "PrinterDialog.h"
#include "PrinterFunction.h"
#include "QtFrontEnd.h"
#include "Screens.h"
#include "Setup.h"
#include "SignedInDesktop.h"
#include "TableLayer.h"
#include "WAIT.h"
#include "WDIAG.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

using namespace kovario;

namespace {

// A modal dialog open for `ms`, running `inside` shortly after it opens.
void modalFor(int ms, const std::function<void()>& inside) {
    QDialog dlg;
    QTimer::singleShot(200, &dlg, inside);
    QTimer::singleShot(ms, &dlg, [&] { dlg.accept(); });
    dlg.exec();
}

}  // namespace

TEST(TimerSafety, AWaitWindowClosedAroundAModalDialogFiresNothingIntoIt) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    QtFrontEnd fe;
    session->setUi(&fe);
    // Closed from inside the dialog's loop: two of its ticks would fall afterwards.
    auto wait = std::make_unique<WAIT>();
    wait->PUT_TEXT(QStringLiteral("Imprimiendo..."), QStringLiteral("uno"), QString(), QString(),
                   true);
    modalFor(3400, [&] { wait.reset(); });
    EXPECT_EQ(wait, nullptr);
    // Closed just before the dialog opens (the preview after a print job).
    wait = std::make_unique<WAIT>();
    wait.reset();
    int ran = 0;
    modalFor(3400, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // A timer stopped from its own tick is not called again.
    int ticks = 0, id = 0;
    id = fe.startTimer(10, [&] {
        ++ticks;
        fe.stopTimer(id);
    });
    modalFor(300, [] {});
    EXPECT_EQ(ticks, 1);
    session->setUi(nullptr);
}

TEST(TimerSafety, GridListingThroughThePreviewAndItsExportRunTwentyTimes) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    {
        TableRef t(nullptr, "PROD_TS");
        Transaction tx;
        for (int i = 0; i < 120; ++i) {
            ADD_NEW_REC(t.get());
            t->FieldPut("NEGOCIO", "01");
            t->FieldPut("CODIGO", QStringLiteral("P%1").arg(i, 3, 10, QChar('0')));
            t->FieldPut("DESCRIP", QStringLiteral("Producto %1").arg(i));
            UNLOCK_NEW_REC(t.get());
        }
        tx.commit();
    }
    QtFrontEnd fe;
    session->setUi(&fe);
    registerCatalogScreens();
    registerPrintingScreens();
    installQtPrintServices();
    WDIAG* screen = OPEN_SCREEN("PROD_TS", "01");
    ASSERT_NE(screen, nullptr);
    Browse* grid = screen->form()->grid(700);
    ASSERT_NE(grid, nullptr);

    QStringList messages;
    fe.onMessage = [&](const QString&, const QString& text) { messages << text; };
    auto modal = [] { return QApplication::activeModalWidget(); };
    auto messageSays = [&](const QString& start) {
        return [&fe, &messages, start] {
            return fe.messageOpen() && !messages.isEmpty() && messages.back().startsWith(start);
        };
    };
    int previews = 0;
    for (int i = 0; i < 20; ++i) {
        // The listing: F2 in the printer dialog, then the preview, kept open
        // now and then past a tick of the wait window.
        const int keepMs = i % 7 == 0 ? 1700 : 0;
        whenOpen([&] { return dynamic_cast<PrinterDialog*>(modal()) != nullptr; },
                 [&] {
                     dynamic_cast<PrinterDialog*>(modal())->press(QStringLiteral("F2: Preliminar"));
                 });
        whenOpen([&] { return dynamic_cast<PreviewWindow*>(modal()) != nullptr; },
                 [&, keepMs] {
                     QPointer<QWidget> p = modal();
                     QTimer::singleShot(keepMs, [&, p] {
                         if (p) {
                             ++previews;
                             static_cast<PreviewWindow*>(p.data())->accept();
                         }
                     });
                 });
        GridReports::get().print(*grid);
        // The export: the folder, "Aceptar", the file's notice, no opening.
        whenOpen(
            [&] {
                Form* f = fe.topForm();
                return f && f->templ().name == u"DBF_OB" && !f->closed();
            },
            [&, i] {
                fe.topForm()->setText(501, dir.path());
                fe.topForm()->setText(502, QStringLiteral("L%1.XLSX").arg(i));
                fe.topForm()->press(IDOK);
            });
        whenOpen(messageSays(QStringLiteral("Archivo generado: ")),
                 [&] { fe.answerMessage(IDOK); });
        whenOpen(messageSays(QStringLiteral("¿Desea abrir el archivo?")),
                 [&] { fe.answerMessage(IDNO); });
        GridReports::get().exportSheet(*grid);
    }
    EXPECT_EQ(previews, 20);
    int written = 0;
    for (const QString& m : messages)
        written += m.startsWith(QStringLiteral("Archivo generado: ")) ? 1 : 0;
    EXPECT_EQ(written, 20) << messages.join(u'\n').toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.XLSX")}, QDir::Files).size(), 20);
    closeAllScreens();
    session->setUi(nullptr);
}
