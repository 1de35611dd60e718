// Every scenario script of tests/scripts runs on the headless and on the Qt
// front end, on each engine, and must print its transcript (NAME.out) exactly.
// Lines "#!" of a script act as another workstation would:
//   #!write PATH "text"               writes a file of the installation
//   #!put TABLE F=V G=W ...           sets G=W... on the first record with F=V
//   #!load TABLE FILE.csv             appends rows (the file beside the script)
//   #!engine NAME                     the script runs on that engine only
// KOVARIO_UPDATE_SCRIPTS=1 writes the headless transcript on the embedded
// engine as the expected one (to be read before it is committed). A script
// whose transcript depends on the engine keeps the server's in
// NAME.postgresql.out, written by hand.

#include "CatalogScreen.h"
#include "Clock.h"
#include "Csv.h"
#include "Headless.h"
#include "PageModel.h"
#include "PredetScreen.h"
#include "PrinterFunction.h"
#include "QtFrontEnd.h"
#include "QtScript.h"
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
#include "Session.h"
#include "Setup.h"
#include "ShellScreens.h"
#include "ShellScript.h"
#include "StaffPicker.h"
#include "TableLayer.h"
#include "TestInstallation.h"
#include "Text.h"
#include "TxtSearch.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <tuple>

using namespace kovario;

namespace {

QString scriptsDir() {
    return QStringLiteral(KOVARIO_SCRIPTS_DIR);
}

QStringList scenarioNames() {
    QStringList names;
    for (const QString& f : QDir(scriptsDir()).entryList({"*.kvs"}, QDir::Files, QDir::Name))
        names << f.chopped(4);
    return names;
}

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

Value typed(const FieldDef& f, const QString& text) {
    if (f.type == FieldType::Numeric) return Value(Decimal::parseOrZero(text));
    if (f.type == FieldType::Date) return Value(QDate::fromString(text, QStringLiteral("dd/MM/yyyy")));
    if (f.type == FieldType::Logical) return Value(text == u"1" || text.toUpper() == u"T");
    return Value(text);
}

void directive(const QString& home, const QString& line) {
    const QStringList w = ScriptRunner::words(line);
    if (w.isEmpty()) return;
    if (w[0] == u"write" && w.size() == 3) {
        QFile f(QDir(home).filePath(w[1]));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << w[1].toStdString();
        f.write(w[2].toUtf8());
    } else if (w[0] == u"load" && w.size() == 3) {
        QFile f(QDir(scriptsDir()).filePath(w[2]));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << w[2].toStdString();
        loadCsv(w[1], f);
    } else if (w[0] == u"engine" && w.size() == 2) {
        // Read before the script runs (scriptEngine).
    } else if (w[0] == u"put" && w.size() >= 4) {
        TableRef t(nullptr, w[1]);
        const QString whereField = w[2].section(u'=', 0, 0), whereValue = w[2].section(u'=', 1);
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            if (t->FieldGet(t->FieldPos(whereField)).toText().trimmed() != whereValue) continue;
            ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
            for (int i = 3; i < w.size(); ++i) {
                const QString field = w[i].section(u'=', 0, 0);
                const int pos = t->FieldPos(field);
                ASSERT_GT(pos, 0) << field.toStdString();
                t->FieldPut(field, typed(t->DBStruct()[size_t(pos - 1)], w[i].section(u'=', 1)));
            }
            UNLOCK_FOR_MODIFY(t.get());
            return;
        }
        FAIL() << "no record for " << line.toStdString();
    } else {
        FAIL() << "unknown directive " << line.toStdString();
    }
}

// The engine a script names in "#!engine NAME" (empty: every engine).
std::string scriptEngine(const QString& name) {
    for (const QString& line : readText(QDir(scriptsDir()).filePath(name + ".kvs")).split(u'\n')) {
        const QStringList w = ScriptRunner::words(line.trimmed().mid(2));
        if (line.trimmed().startsWith(u"#!") && w.size() == 2 && w[0] == u"engine")
            return w[1].toStdString();
    }
    return {};
}

void registerEveryScreen() {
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
}

// "pick liners|closers EXCLUDED SLOT HISTORIC" opens the liner or closer
// picker of the session's unit as a caller's "Seleccionar" button does ("-"
// excludes nobody; HISTORIC 0 or 1) and prints its answer, "ELEGIDO code
// slot" or "NINGUNO": no menu option opens a picker by itself.
struct PickCommand {
    explicit PickCommand(std::function<void(const QString&)> print) {
        ScriptRunner::registerCommand(
            QStringLiteral("pick"),
            {4, 4, [print](ScriptRunner&, const QStringList& w) {
                 const auto kind = w[1] == u"closers" ? UplistKind::Closers : UplistKind::Liners;
                 const QStringList excluded{w[2] == u"-" ? QString() : w[2]};
                 const auto c = SEL_STAFF(kind, Session::current().XU_COMP, excluded, w[3].toInt(),
                                          w[4] == u"1");
                 print(c ? QStringLiteral("ELEGIDO %1 %2").arg(c->code.trimmed()).arg(c->slot)
                         : QStringLiteral("NINGUNO"));
             }});
    }
    ~PickCommand() { ScriptRunner::unregisterCommand(QStringLiteral("pick")); }
};

template <class FE>
QStringList runScenario(const std::string& engine, const QString& name, int* errors) {
    Session::current().reset();
    Clock::reset();
    installServerEngine();  // as the programs do: the server screens ask the engine
    auto inst = test::openTestInstallation(engine);
    initInstallation(inst->session(), FirstUnit{}, "super1");
    addBusinessUnit("02", "Segunda");
    addUser("01", "MGARCIA", "María García", "MG", "clave1", false);
    addUser("02", "MGARCIA", "María García", "MG", "clave3", false);
    registerEveryScreen();
    QStringList printed;
    {
        FE fe;
        inst->session().setUi(&fe);
        START_TXT_SEARCH(inst->session());
        auto print = [&](const QString& l) { printed << l; };
        fe.onMessage = [&](const QString& title, const QString& text) {
            printed
                << QStringLiteral("MENSAJE [%1] %2").arg(title, QString(text).replace(u'\r', u' '));
        };
        {
            ScriptPrinting printing(print);
            PickCommand pick(print);
            ShellApp shell;
            shell.prepare();
            ScriptRunner runner(readText(QDir(scriptsDir()).filePath(name + ".kvs")).split(u'\n'),
                                print);
            ShellScript shellScript(shell, runner);
            runner.onDirective = [&](const QString& line) { directive(inst->home(), line); };
            if constexpr (std::is_same_v<FE, QtFrontEnd>) {
                runScriptInQt(fe, runner);
            } else {
                fe.setScript(&runner);
                runner.runAll();
                fe.setScript(nullptr);
            }
            closeAllScreens();
            *errors = runner.errors();
        }
        inst->session().setUi(nullptr);
    }
    Clock::reset();
    return printed;
}

using Param = std::tuple<QString, std::string, bool>;  // script, engine, Qt

class ScenarioScripts : public ::testing::TestWithParam<Param> {};

TEST_P(ScenarioScripts, PrintTheirTranscript) {
    const auto& [name, engine, qt] = GetParam();
    KOVARIO_SKIP_WITHOUT_PG(engine);
    if (const std::string only = scriptEngine(name); !only.empty() && only != engine)
        GTEST_SKIP() << "solo en " << only;
    int errors = 0;
    const QStringList printed = qt ? runScenario<QtFrontEnd>(engine, name, &errors)
                                   : runScenario<HeadlessFrontEnd>(engine, name, &errors);
    QString expectedPath = QDir(scriptsDir()).filePath(name + ".out");
    if (const QString own =
            QDir(scriptsDir()).filePath(name + u'.' + QString::fromStdString(engine) + ".out");
        engine != "sqlite" && QFile::exists(own))
        expectedPath = own;
    const QString got = printed.join(u'\n') + u'\n';
    if (qgetenv("KOVARIO_UPDATE_SCRIPTS") == "1" && !qt && engine == "sqlite") {
        QFile f(expectedPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(got.toUtf8());
    }
    EXPECT_EQ(got.toStdString(), readText(expectedPath).toStdString());
    // Scripts that test errors say so in their name.
    if (!name.startsWith(u"errors")) {
        EXPECT_EQ(errors, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScenarioScripts,
                         ::testing::Combine(::testing::ValuesIn([] {
                                                const QStringList l = scenarioNames();
                                                return std::vector<QString>(l.begin(), l.end());
                                            }()),
                                            ::testing::ValuesIn(test::kEngines), ::testing::Bool()),
                         [](const auto& info) {
                             QString n = std::get<0>(info.param);
                             n.replace(u'-', u'_');
                             return n.toStdString() + "_" + std::get<1>(info.param) +
                                    (std::get<2>(info.param) ? "_qt" : "_headless");
                         });

}  // namespace
