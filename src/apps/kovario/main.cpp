// kovario: the application. Opens the installation (the server engine when
// ADS.DEF exists), reads the start-up settings, runs the login and then the
// main window until the user leaves.

#include "AllTables.h"
#include "Application.h"
#include "CatalogScreen.h"
#include "DataError.h"
#include "FocusStyle.h"
#include "FrontEnd.h"
#include "Gallery.h"
#include "Installation.h"
#include "MainWindow.h"
#include "OffscreenScreen.h"
#include "PredetScreen.h"
#include "UsersPrint.h"
#include "PrintRender.h"
#include "QtFrontEnd.h"
#include "InventoryScreens.h"
#include "ReceivablesScreens.h"
#include "CashScreens.h"
#include "CommissionsScreens.h"
#include "ContractsScreens.h"
#include "SalesFloorScreens.h"
#include "Screens.h"
#include "ServicesScreens.h"
#include "Setup.h"
#include "Session.h"
#include "Shell.h"
#include "Traduct.h"
#include "TxtSearch.h"
#include "ShellScreens.h"


#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QMessageBox>
#include <cstdio>
#include <sys/stat.h>

using namespace kovario;

namespace {

// --gallery DIR: the directory, or empty.
QString galleryArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--gallery") return QString::fromLocal8Bit(argv[i + 1]);
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // Installation files are for the owner and the workstations' group only.
    ::umask(::umask(0) | 007);
    const QString gallery = galleryArgument(argc, argv);
    QTemporaryDir galleryConfig;
    // The gallery draws offscreen on a 1366x768 screen unless a platform was chosen.
    // It pictures what a new user sees: its settings (remembered places and
    // column widths) are its own, thrown away at the end.
    if (!gallery.isEmpty()) {
        useOffscreenScreen(galleryConfig);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(galleryConfig.path()));
    }
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("kovario"));
    app.setApplicationVersion(QStringLiteral(KOVARIO_VERSION));
    installSpanish(app);
    installFocusStyle(app);
    QStringList args = app.arguments();
    QString homeArg;
    if (const int i = args.indexOf(QStringLiteral("--home")); i >= 0 && i + 1 < args.size())
        homeArg = args[i + 1];
    installServerEngine();
    QtFrontEnd fe;
    // A message for the user: on the terminal, and in a box unless the
    // gallery draws offscreen (nobody could answer the box there).
    auto tell = [&gallery](const QString& title, const QString& text) {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        if (gallery.isEmpty()) QMessageBox::critical(nullptr, title, text);
    };
    const QString home = Installation::resolveHome(homeArg, QCoreApplication::applicationDirPath());
    if (!Installation::exists(home)) {
        // Nothing is created here: an installation is made by kovario-admin.
        tell(
            QStringLiteral("Error"),
            QStringLiteral(
                "No hay una instalación en %1\nSe crea con kovario-admin init o kovario-admin demo")
                .arg(QDir::toNativeSeparators(home)));
        return 2;
    }
    std::unique_ptr<DataSession> session;
    try {
        session = Installation::open(home);
    } catch (const ServerUnreachable& e) {
        // Nothing opens without the server: its message and the end.
        std::fprintf(stderr, "%s\n%s\n", qPrintable(QString(e.message()).replace(u'\r', u'\n')),
                     qPrintable(e.detail()));
        if (gallery.isEmpty())
            QMessageBox::critical(nullptr, QStringLiteral("Atención"),
                                  QString(e.message()).replace(u'\r', u'\n'));
        return 1;
    } catch (const DataError& e) {
        tell(QStringLiteral("Error"), e.message());
        return 1;
    }
    session->setUi(&fe);
    START_TXT_SEARCH(*session);
    loadScreenSettings();
    // The font settings offer the families installed on this machine.
    if (const QStringList families = QFontDatabase::families(); !families.isEmpty())
        Session::current().XAVAILABLE_FONTS = families;
    registerCatalogScreens();
    registerShellScreens();
    registerServicesScreens();
    registerReceivablesScreens();
    registerSalesFloorScreens();
    registerInventoryScreens();
    registerContractsScreens();
    registerCommissionsScreens();
    registerCashScreens();
    registerPrintingScreens();
    installUsersPrinters();
    installQtPrintServices();

    if (!gallery.isEmpty()) {
        // The first business unit, as its supervisor, without a login.
        Session& s = Session::current();
        s.XU_COMP = ShellApp::LOAD_NEGOCIOS().empty() ? QStringLiteral("01") : ShellApp::LOAD_NEGOCIOS().front().first;
        s.XUSER_ABREVIA = QStringLiteral("SUP");
        s.XSUPERACCESS = 1;
        session->XU_COMP = s.XU_COMP;
        session->XUSER_ABREVIA = s.XUSER_ABREVIA;
        RELOAD_TRADUCT();
        int n = 0;
        QStringList faults;
        try {
            n = writeGallery(gallery, fe, &faults);
        } catch (const DataError& e) {
            // An installation of an older or damaged kind: said, not a crash.
            std::fprintf(stderr, "Error: %s\n", qPrintable(e.message()));
            closeAllScreens();
            session->setUi(nullptr);
            return 1;
        }
        if (n < 0) {
            std::fprintf(stderr, "No se pudo escribir en %s\n", qPrintable(gallery));
            return 1;
        }
        std::printf("%d imágenes en %s\n", n, qPrintable(QDir(gallery).filePath(QStringLiteral("index.html"))));
        // What went wrong on the way is said, and the run fails.
        for (const QString& f : faults) std::fprintf(stderr, "Error: %s\n", qPrintable(f));
        closeAllScreens();
        session->setUi(nullptr);
        return faults.isEmpty() ? 0 : 1;
    }

    ShellApp shell;
    shell.prepare();
    BORRAR_TEMPS();
    MainWindow window(shell, fe);
    if (!shell.Login()) return 0;  // abandoned or refused: the program ends here
    if (!shell.Ingresar()) return shell.exitCode();
    window.start();
    const int code = app.exec();
    closeAllScreens();
    session->setUi(nullptr);
    return code;
}
