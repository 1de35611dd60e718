// kovario-admin: the command-line companion of the application.

#include "AllTables.h"
#include "CardVault.h"
#include "CatalogScreen.h"
#include "Csv.h"
#include "DemoData.h"
#include "Headless.h"
#include "Installation.h"
#include "PageModel.h"
#include "PredetScreen.h"
#include "PrinterFunction.h"
#include "InventoryScreens.h"
#include "ReceivablesScreens.h"
#include "CashScreens.h"
#include "CommissionsScreens.h"
#include "ContractsScreens.h"
#include "SalesFloorScreens.h"
#include "Screens.h"
#include "Script.h"
#include "ScriptPrinting.h"
#include "ServicesScreens.h"
#include "Setup.h"
#include "ShellScreens.h"
#include "ShellScript.h"
#include "TableLayer.h"
#include "TxtSearch.h"
#include "UniqueKeys.h"
#include "UsersPrint.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cstdio>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

using namespace kovario;

namespace {

// Help text, printed for no arguments, for -h and --help, and for unknown commands.
const char* kUsage =
    "Uso: kovario-admin ORDEN [opciones]\n"
    "  init DIR [--password-file F] [--unit COD] [--unit-name NOMBRE] [--server CONEXION]\n"
    "                       crea una instalación con una unidad de negocio y su supervisor;\n"
    "                       con --server sus tablas viven en el servidor PostgreSQL de la\n"
    "                       cadena de conexión indicada (se escribe en ADS.DEF; la clave\n"
    "                       del servidor se toma de ~/.pgpass o de PGPASSWORD)\n"
    "  demo DIR [--password-file F]\n"
    "                       crea una instalación con datos de demostración\n"
    "  tables [--home DIR]  lista las tablas de BASES/\n"
    "  dump TABLA [--tag TAG] [--home DIR]\n"
    "                       escribe las filas de la tabla en CSV por la salida estándar\n"
    "  load TABLA ARCHIVO.csv [--home DIR]\n"
    "                       agrega las filas del archivo (o de \"-\": la entrada estándar)\n"
    "                       a la tabla, todo o nada\n"
    "  card-key ARCHIVO [--home DIR]\n"
    "                       crea la llave de cifrado de tarjetas (sólo su dueño la lee)\n"
    "                       y la nombra en VELLUMAR.INI\n"
    "  unique-keys [--home DIR]\n"
    "                       crea las claves únicas que falten en las tablas e informa de\n"
    "                       las que no se pueden crear por registros con la misma clave\n"
    "  run-script ARCHIVO [--home DIR]\n"
    "                       maneja pantallas sin ventanas según el guion (ver README)\n"
    "La clave del supervisor se lee del archivo indicado o se pide en la terminal.\n";

// Takes the first occurrence of name, and the argument after it, out of args, so what remains are
// the positional arguments. An absent name gives an empty string, and a name given as the last
// argument throws. For example, args [T, --tag, K] with --tag return K and leave [T].
QString option(QStringList& args, const QString& name) {
    const int i = args.indexOf(name);
    if (i < 0) return QString();
    if (i + 1 >= args.size()) throw DataError(QStringLiteral("Falta el valor de %1").arg(name));
    const QString v = args[i + 1];
    args.remove(i, 2);
    return v;
}

QString readHidden(const char* prompt) {
    std::fprintf(stderr, "%s", prompt);
    termios old{};
    // Echo is switched off only when standard input is a terminal, and the old settings are
    // restored once the line has been read.
    const bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    // fgets reads at most 255 characters, so a longer line is cut.
    char buf[256] = {0};
    const bool got = std::fgets(buf, sizeof buf, stdin) != nullptr;
    if (tty) tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // Echo was off, so the newline the user typed was not shown.
    std::fprintf(stderr, "\n");
    return got ? QString::fromLocal8Bit(buf).trimmed() : QString();
}

// From a file (first line), or typed twice at the terminal; for the demo without
// either, a random one that is shown once.
QString supervisorPassword(const QString& file, bool allowGenerated) {
    QString pw;
    // A password file takes precedence, then the terminal, then the generated password when
    // allowed; with none of them pw stays empty and fails the length check below.
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) throw DataError(QStringLiteral("No se puede leer %1").arg(file));
        pw = QString::fromUtf8(f.readLine()).trimmed();
    } else if (isatty(STDIN_FILENO)) {
        pw = readHidden("Clave del supervisor: ");
        // The password is asked twice, and a mismatch throws.
        if (readHidden("Confirme la clave: ") != pw) throw DataError(QStringLiteral("Clave distinta a Confirmación"));
    } else if (allowGenerated) {
        // The alphabet has 32 characters, so bounded(32) can pick any of them; eight picks make
        // the password.
        const char* letters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        for (int i = 0; i < 8; ++i) pw += QChar(letters[QRandomGenerator::system()->bounded(32)]);
        std::printf("Clave del supervisor (anótela, no se vuelve a mostrar): %s\n", qPrintable(pw));
    }
    if (pw.size() < 3) throw DataError(QStringLiteral("La Clave debe tener al menos 3 dígitos"));
    return pw;
}

// Drives the screens headlessly; prints every message box and what the script
// asks for. Exit code 1 when a command of the script failed.
int runScript(DataSession& session, const QString& text) {
    // Missing tables are created and every folder's screens registered before the script runs.
    Installation::createTables(session, declareAllTables());
    registerCatalogScreens();
    registerServicesScreens();
    registerReceivablesScreens();
    registerSalesFloorScreens();
    registerInventoryScreens();
    registerContractsScreens();
    registerCommissionsScreens();
    registerCashScreens();
    registerShellScreens();
    registerPrintingScreens();
    installUsersPrinters();
    HeadlessFrontEnd fe;
    // The headless front end receives every message box; the session points to it until the
    // screens are closed.
    session.setUi(&fe);
    START_TXT_SEARCH(session);
    auto print = [](const QString& line) {
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    };
    fe.onMessage = [&](const QString& title, const QString& body) {
        // A CR in a message body becomes a space, so each message prints on one line.
        print(QStringLiteral("MENSAJE [%1] %2").arg(title, QString(body).replace(u'\r', u' ')));
    };
    // Without a display a report's preview and printers print its text.
    ScriptPrinting printing(print);
    // The program around the screens: error handler, settings, menu, timers.
    ShellApp shell;
    shell.prepare();
    // The script is split into lines; ShellScript and the front end both use this runner, which
    // runAll then drives.
    ScriptRunner runner(text.split(u'\n'), print);
    ShellScript shellScript(shell, runner);
    fe.setScript(&runner);
    runner.runAll();
    // Screens are closed before the front end is detached, while fe still exists.
    closeAllScreens();
    session.setUi(nullptr);
    // Exit 0 only when no script command failed and the shell reports exit code 0.
    return runner.errors() == 0 && shell.exitCode() == 0 ? 0 : 1;
}

int run(QStringList args) {
    if (args.isEmpty() || args[0] == u"--help" || args[0] == u"-h") {
        std::printf("%s", kUsage);
        // No arguments is a usage error (2); asking for help is not (0).
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args.takeFirst();
    // --home is removed before any command is handled; init and demo take their directory as a
    // positional argument instead.
    const QString homeOpt = option(args, QStringLiteral("--home"));
    const QString exeDir = QCoreApplication::applicationDirPath();

    if (command == u"init" || command == u"demo") {
        const QString pwFile = option(args, QStringLiteral("--password-file"));
        FirstUnit unit;
        const QString code = option(args, QStringLiteral("--unit"));
        const QString name = option(args, QStringLiteral("--unit-name"));
        const QString server = option(args, QStringLiteral("--server"));
        if (!code.isEmpty()) unit.code = code;
        if (!name.isEmpty()) unit.name = name;
        // Once the options are removed, exactly one argument, the directory, must remain.
        if (args.size() != 1) throw DataError(QStringLiteral("Indique el directorio de la instalación"));
        const QString home = QDir(args[0]).absolutePath();
        // An installation is made once: init never touches an existing one.
        if (Installation::exists(home))
            throw DataError(QStringLiteral("Ya existe una instalación en %1; no se cambió nada").arg(home));
        QDir().mkpath(home);
        // Only demo allows a generated password, so init with no password file and no terminal
        // fails here.
        const QString pw = supervisorPassword(pwFile, command == u"demo");
        // ADS.DEF is written before open, so open already uses the server engine hooked up by
        // installServerEngine.
        if (!server.isEmpty()) writeServerAdsDef(home, server);
        auto session = Installation::open(home);
        initInstallation(*session, unit, pw);
        if (command == u"demo") fillDemoData(*session, pw);
        // The group restriction comes last, after every file of the installation exists.
        Installation::restrictToGroup(home);
        std::printf("Instalación%s lista en %s (unidad %s, usuario %s)\n",
                    command == u"demo" ? " de demostración" : "", qPrintable(home), qPrintable(unit.code),
                    qPrintable(unit.login));
        return 0;
    }

    // Every other command works on an existing installation, found from --home or from the
    // program's folder.
    const QString home = Installation::resolveHome(homeOpt, exeDir);
    auto session = Installation::open(home);
    if (command == u"tables") {
        for (const QString& t : TABLAS_BASES()) std::printf("%s\n", qPrintable(t));
        return 0;
    }
    if (command == u"dump") {
        const QString tag = option(args, QStringLiteral("--tag"));
        if (args.size() != 1) throw DataError(QStringLiteral("Indique la tabla"));
        QFile out;
        // Wraps the process's stdout so that dumpCsv writes the CSV to it.
        out.open(stdout, QIODevice::WriteOnly);
        dumpCsv(args[0], tag, out);
        return 0;
    }
    if (command == u"load") {
        if (args.size() != 2) throw DataError(QStringLiteral("Indique la tabla y el archivo CSV"));
        // A file, a pipe or FIFO, or "-" for the standard input.
        QFile in;
        // The comma operator sets the file name and then opens the file, so both branches yield
        // the result of open.
        const bool opened = args[1] == u"-" ? in.open(stdin, QIODevice::ReadOnly)
                                             : (in.setFileName(args[1]), in.open(QIODevice::ReadOnly));
        if (!opened) throw DataError(QStringLiteral("No se puede leer %1").arg(args[1]));
        // Loaded records reach the word search at once, as any other write.
        START_TXT_SEARCH(*session);
        const long long n = loadCsv(args[0], in);
        std::printf("%lld registros cargados en %s\n", n, qPrintable(args[0].toUpper()));
        return 0;
    }
    if (command == u"card-key") {
        if (args.size() != 1) throw DataError(QStringLiteral("Indique el archivo de la llave"));
        // Exit 1 when creating the key fails.
        if (!LLAVE_TARJETAS_NUEVA(args[0])) return 1;
        std::printf("Llave de tarjetas creada en %s\n", qPrintable(QFileInfo(args[0]).absoluteFilePath()));
        return 0;
    }
    if (command == u"unique-keys") {
        // Made before the unique keys: add them, and name the stored duplicates that hold one back.
        const auto left = addMissingUniqueKeys(*session, declareAllTables());
        for (const DuplicateKeys& d : left)
            std::printf("Claves repetidas: %s\n", qPrintable(d.text()));
        if (left.empty()) std::printf("Todas las claves únicas están creadas\n");
        // Exit 1 while any unique key is still missing.
        return left.empty() ? 0 : 1;
    }
    if (command == u"run-script") {
        if (args.size() != 1) throw DataError(QStringLiteral("Indique el archivo del guion"));
        QFile in(args[0]);
        if (!in.open(QIODevice::ReadOnly)) throw DataError(QStringLiteral("No se puede leer %1").arg(args[0]));
        return runScript(*session, QString::fromUtf8(in.readAll()));
    }
    // An unknown command prints a message and the usage on stderr and exits with 2.
    std::fprintf(stderr, "Orden desconocida: %s\n%s", qPrintable(command), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Installation files are for the owner and the workstations' group only.
    ::umask(::umask(0) | 007);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    // Called before any installation opens, as Setup.h requires.
    installServerEngine();
    try {
        // ServerUnreachable is caught before DataError so that its message and detail print on
        // separate lines; every caught failure exits with 1.
        return run(args);
    } catch (const ServerUnreachable& e) {
        // The message ends its first line with CR; a terminal needs a line feed.
        std::fprintf(stderr, "%s\n%s\n", qPrintable(QString(e.message()).replace(u'\r', u'\n')),
                     qPrintable(e.detail()));
        return 1;
    } catch (const DataError& e) {
        std::fprintf(stderr, "Error: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
        return 1;
    }
}
