// kovario: the application. Opens the installation (the server engine when
// ADS.DEF exists), reads the start-up settings, runs the login and then the
// main window until the user leaves.

#include "AllTables.h"
#include "Application.h"
#include "CatalogScreen.h"
#include "DataError.h"
#include "FrontEnd.h"
#include "Installation.h"
#include "MainWindow.h"
#include "PredetScreen.h"
#include "PrintRender.h"
#include "QtFrontEnd.h"
#include "ReceivablesScreens.h"
#include "SalesFloorScreens.h"
#include "Screens.h"
#include "ServicesScreens.h"
#include "Setup.h"
#include "Shell.h"
#include "TxtSearch.h"
#include "ShellScreens.h"


#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <sys/stat.h>

using namespace kovario;

int main(int argc, char** argv) {
    // Installation files are for the owner and the workstations' group only.
    ::umask(::umask(0) | 007);
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("kovario"));
    QStringList args = app.arguments();
    QString homeArg;
    if (const int i = args.indexOf(QStringLiteral("--home")); i >= 0 && i + 1 < args.size())
        homeArg = args[i + 1];
    installServerEngine();
    QtFrontEnd fe;
    std::unique_ptr<DataSession> session;
    try {
        session = Installation::open(
            Installation::resolveHome(homeArg, QCoreApplication::applicationDirPath()));
    } catch (const ServerUnreachable& e) {
        // Nothing opens without the server: its message and the end.
        std::fprintf(stderr, "%s\n%s\n", qPrintable(QString(e.message()).replace(u'\r', u'\n')),
                     qPrintable(e.detail()));
        QMessageBox::critical(nullptr, QStringLiteral("Atención"),
                              QString(e.message()).replace(u'\r', u'\n'));
        return 1;
    } catch (const DataError& e) {
        std::fprintf(stderr, "Error: %s\n", qPrintable(e.message()));
        QMessageBox::critical(nullptr, QStringLiteral("Error"), e.message());
        return 1;
    }
    session->setUi(&fe);
    START_TXT_SEARCH(*session);
    loadScreenSettings();
    registerCatalogScreens();
    registerShellScreens();
    registerServicesScreens();
    registerReceivablesScreens();
    registerSalesFloorScreens();
    registerPrintingScreens();
    installQtPrintServices();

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
