// The clients scenario under the Qt front end with real widgets
// (QT_QPA_PLATFORM=offscreen): the same transcript and records as headless.

#include "AllTables.h"
#include "CardVault.h"
#include "CatalogScreen.h"
#include "Headless.h"
#include "Installation.h"
#include "QtFrontEnd.h"
#include "QtScript.h"
#include "ReceivablesScreens.h"
#include "Screens.h"
#include "Script.h"
#include "ScriptOnFrontEnd.h"
#include "Setup.h"
#include "TableLayer.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

using namespace kovario;
using kovario::test::addRow;

namespace {

// A transcript that saves without a code first, sets a collection day of 40 before 15, tries a
// second C1, edits the client, and runs the grid menu's name update, a recode to C9, a cancelled
// delete and two menu entries. The messages the test expects come from these steps.
const char* kScenario = R"(
login 01 SUP
open CLIE_TS
press 5887
set 502 "Ana Mora"
press 1
set 500 C1
set 510 2222-0000
set 516 "San José"
set 520 VI
set 530 "4111 1111 1111 1111"
set 540 12/29
check 1003 on
set 563 40
press 1
set 563 15
press 1
press 5887
set 500 C1
set 502 Otra
press 1
press 2
press 5888
show 530
set 502 "Ana Mora Solis"
press 1
rows 700
show 101
menu 700 "Actualizar Nombres"
answer OK
menu 700 "Recodificar"
set 502 C9
press 1
rows 700
menu 700 "Eliminar"
answer Cancel
menu 700 "Modificar"
press 2
menu 700 "Agregar"
press 2
)";

// Collects what a run leaves behind, so the Qt and headless runs can be compared field by field.
struct Outcome {
    QStringList printed;
    QStringList records;  // client, branch and document codes
    QString sealedCard;
    int errors = 0;
};

template <class FE>
Outcome runOn(const QString& script) {
    // Each call builds its own temporary installation, so both front ends start from the same
    // rows.
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    // The card key is created and recorded in the settings file before any screen runs, so saving
    // a client can seal its card.
    const QString key = QDir(session->home()).filePath("tarjetas.key");
    CREA_LLAVE_TARJETAS(key);
    QSettings(QDir(session->home()).filePath("VELLUMAR.INI"), QSettings::IniFormat)
        .setValue("SEGURIDAD/LLAVE_TARJETAS", key);
    const QString unit = PADR("01", 15);
    addRow("F_SHARE", {{"NEGOCIO", unit}});
    addRow("PAGO_TS", {{"NEGOCIO", unit}, {"CODIGO", "VI"}, {"DESCRIP", "Visa"}});
    // A document of C1, so a recode has a document to rewrite.
    addRow(
        "ENC_DTS",
        {{"NEGOCIO", unit}, {"DOCUMENTO", "F1"}, {"CLIENTE", "C1"}, {"MONTO", 10}, {"SALDO", 10}});
    FE fe;
    session->setUi(&fe);
    registerReceivablesScreens();
    Outcome o;
    o.errors = test::runScriptOn(fe, script, o.printed);
    // Lists every row of each table as "table:field" in table order, so any row left under an old
    // code shows up.
    for (const auto& [table, field] :
         {std::pair{"CLIE_TS", "CODIGO"}, std::pair{"D_CLI_TS", "CLIENTE"},
          std::pair{"ENC_DTS", "CLIENTE"}}) {
        TableRef t(nullptr, table);
        for (t->GoTop(); !t->Eof(); t->Skip())
            o.records << QString::fromLatin1(table) + ":" + t->Str(field);
    }
    TableRef b(nullptr, "D_CLI_TS");
    b->GoTop();
    if (!b->Eof()) o.sealedCard = b->Str("NUM_TARJ");
    // Detaches the front end from the session before fe goes out of scope.
    session->setUi(nullptr);
    return o;
}

}  // namespace

TEST(QtClients, ScenarioGivesTheSameResultAsHeadless) {
    const QString script = QString::fromUtf8(kScenario);
    // The same script runs on both front ends, and both must leave the same lines and rows.
    const Outcome qt = runOn<QtFrontEnd>(script);
    const Outcome headless = runOn<HeadlessFrontEnd>(script);
    const std::string shown = qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.errors, 0) << shown;
    EXPECT_EQ(qt.printed, headless.printed) << shown;
    EXPECT_TRUE(qt.printed.contains("MENSAJE [Error] Falta definir el codigo del cliente"))
        << shown;
    EXPECT_TRUE(qt.printed.contains("MENSAJE [Error] El día de cobro debe estar entre 1 y 31"))
        << shown;
    EXPECT_TRUE(
        qt.printed.contains("MENSAJE [Error] El codigo ya se encuentra asignado a otro cliente"))
        << shown;
    EXPECT_TRUE(qt.printed.contains("530 = ************1111")) << shown;
    EXPECT_TRUE(qt.printed.contains("101 = 2222-0000")) << shown;
    EXPECT_TRUE(qt.printed.contains("MENSAJE [Informe] Fin de Proceso")) << shown;
    EXPECT_TRUE(qt.printed.contains("MENSAJE [Informe] Nombres actualizados con Éxito")) << shown;
    EXPECT_TRUE(qt.printed.contains("MENSAJE [Advertencia] Desea borrar el Cliente?")) << shown;
    // After the recode, the client, its branch and its document all carry C9.
    EXPECT_EQ(qt.records, (QStringList{"CLIE_TS:C9", "D_CLI_TS:C9", "ENC_DTS:C9"}));
    EXPECT_EQ(qt.records, headless.records);
    EXPECT_TRUE(ES_SELLADA(qt.sealedCard));
    EXPECT_FALSE(qt.sealedCard.contains("4111"));
}

int main(int argc, char** argv) {
    // An explicitly set platform is kept; otherwise offscreen is used. This must happen before
    // QApplication is constructed, since Qt picks the platform plugin there.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
