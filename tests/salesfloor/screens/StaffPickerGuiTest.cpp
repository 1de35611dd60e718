// The liner and closer pickers under the Qt front end with real widgets and
// headless: busy members highlighted and still chosen, the other slot's code
// left out, historic mode sortable by name, "Salir" answering nothing. A test
// command "pick" opens the picker as a caller's "Seleccionar" button does.

#include "Headless.h"
#include "Installation.h"
#include "QtFrontEnd.h"
#include "ScriptOnFrontEnd.h"
#include "Setup.h"
#include "StaffPicker.h"
#include "TableLayer.h"
#include "TestRecords.h"
#include "Text.h"
#include "Uplist.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using namespace kovario;
using kovario::test::addRow;

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// pick liners|closers EXCLUDED SLOT HISTORIC: the picker's answer is printed.
const char* kScenario = R"(
pick liners - 1 0
caption
rows 700 10 colores
grid 700 row 1
press 1
pick liners L1 2 0
rows 700 10 colores
keypress 700 Enter
pick liners L1 2 1
rows 700 10 colores
grid 700 sort 2
rows 700 3
press 1
pick closers - 1 0
caption
rows 700 10 colores
press 2
)";

template <class FE>
QStringList runOn() {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    const QString unit = PADR("01", 15);
    const std::pair<const char*, const char*> liners[] = {
        {"L1", "Pedro Arias"}, {"L2", "María Soto"}, {"L3", "Jorge Vega"}, {"L4", "Ana Rojas"}};
    for (const auto& [code, name] : liners)
        addRow("LINER_TS", {{"NEGOCIO", unit},
                            {"CODIGO", code},
                            {"DESCRIP", name},
                            {"ACTIVO", code[1] == '4' ? 0 : 1}});
    addRow("CLOSR_TS",
           {{"NEGOCIO", unit}, {"CODIGO", "K1"}, {"NOMBRE", "Sofía Vargas"}, {"ACTIVO", 1}});
    EXPECT_TRUE(saveUplist(nullptr, UplistKind::Liners, "01", {"L3", "L2", "L1", "L4"}));
    EXPECT_TRUE(saveUplist(nullptr, UplistKind::Closers, "01", {"K1"}));
    // L2 in the room as liner 2 (highlighted); L3 only on a cancelled tour.
    addRow("ENC_CITA", {{"NEGOCIO", unit},
                        {"NUMERO", "C-1"},
                        {"STATUS", 2},
                        {"COD_LINER2", "L2"},
                        {"COD_CLOSE", "K1"}});
    addRow(
        "ENC_CITA",
        {{"NEGOCIO", unit}, {"NUMERO", "C-2"}, {"STATUS", 1}, {"ANULA", 1}, {"COD_LINER", "L3"}});
    FE fe;
    session->setUi(&fe);
    QStringList printed;
    ScriptRunner::registerCommand(
        QStringLiteral("pick"),
        {4, 4, [&](ScriptRunner&, const QStringList& w) {
             const QStringList excluded = w[2] == u"-" ? QStringList{QString()} : QStringList{w[2]};
             const auto kind = w[1] == u"closers" ? UplistKind::Closers : UplistKind::Liners;
             const auto c = SEL_STAFF(kind, "01", excluded, w[3].toInt(), w[4] == u"1");
             printed << (c ? QStringLiteral("ELEGIDO %1 %2").arg(c->code).arg(c->slot)
                           : QStringLiteral("NINGUNO"));
         }});
    const int errors = test::runScriptOn(fe, QString::fromUtf8(kScenario), printed);
    ScriptRunner::unregisterCommand(QStringLiteral("pick"));
    EXPECT_EQ(errors, 0) << printed.join(u'\n').toStdString();
    session->setUi(nullptr);
    return printed;
}

}  // namespace

TEST(QtStaffPicker, BusyMembersAreHighlightedAndChosenAlike) {
    const QStringList qt = runOn<QtFrontEnd>();
    const QStringList headless = runOn<HeadlessFrontEnd>();
    const std::string shown = qt.join(u'\n').toStdString();
    EXPECT_EQ(qt, headless) << shown << "\n--\n" << headless.join(u'\n').toStdString();
    const QStringList expected{
        "TITULO Liners Disponibles",
        "  Código | Nombre",
        "> L3 | Jorge Vega",
        "  L2 | María Soto  {color 1}",
        "  L1 | Pedro Arias",
        "ELEGIDO L2 1",
        // Slot 2 with L1 in slot 1; Enter takes the current row.
        "  Código | Nombre",
        "> L3 | Jorge Vega",
        "  L2 | María Soto  {color 1}",
        "ELEGIDO L3 2",
        // Historic: every other liner of the unit, inactive too, unmarked; by name.
        "  Código | Nombre",
        "> L2 | María Soto",
        "  L3 | Jorge Vega",
        "  L4 | Ana Rojas",
        "  Código | Nombre",
        "> L4 | Ana Rojas",
        "  L3 | Jorge Vega",
        "  L2 | María Soto",
        "ELEGIDO L4 2",
        "TITULO Closers Disponibles",
        "  Código | Nombre",
        "> K1 | Sofía Vargas  {color 1}",
        "NINGUNO",
    };
    EXPECT_EQ(qt, expected) << shown;
}
