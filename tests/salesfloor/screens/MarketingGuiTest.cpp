// The marketing editors under the Qt front end with real widgets
// (QT_QPA_PLATFORM=offscreen): a grid of marks, lists and a numeric entry field
// inside modal editors give the same transcript and records as headless.

#include "AllTables.h"
#include "Headless.h"
#include "Installation.h"
#include "PasswordHash.h"
#include "QtFrontEnd.h"
#include "QtScript.h"
#include "SalesFloorScreens.h"
#include "Screens.h"
#include "Script.h"
#include "ScriptOnFrontEnd.h"
#include "Setup.h"
#include "TableLayer.h"
#include "TestRecords.h"
#include "Text.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

using namespace kovario;
using kovario::test::addRow;

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The room S1 marks the second commission row, which in code order is B, so it stores "[B]". The
// room is then reopened with 5517 and left with 2. The program's payment "1,234.50" is shown and
// saved. The OPC O1 is saved with key "secreto" and TIPO 1, then reopened with 5460 to show that
// its key field is blank.
const char* kScenario = R"(
login 01 SUP
open TOUR_OFI
press 5516
set 500 S1
set 501 "Sala Uno"
show 530
show 532
grid 600 down
grid 600 mark
select 510 1
select 520 1
press 1
press 5517
rows 600
press 2
open MRK_PRG
press 5504
set 500 BASE
set 501 Basico
set 502 "1,234.50"
show 502
press 1
rows 700
open OPC_TS
press 5459
set 500 O1
set 501 Marco
set 502 secreto
select 510 1
press 1
press 5460
show 502
press 2
)";

// Besides the transcript and error count, each table's rows are flattened into records, and the
// flag tells whether the OPC's stored key accepts "secreto".
struct Outcome {
    QStringList printed;
    QStringList records;
    bool keyVerifies = false;
    int errors = 0;
};

template <class FE>
Outcome runOn(const QString& script) {
    QTemporaryDir dir;
    auto session = Installation::open(dir.path());
    initInstallation(*session, FirstUnit{}, "clave123");
    // Records are seeded with the unit code padded by PADR to width 15.
    const QString unit = PADR("01", 15);
    addRow("F_SHARE", {{"NEGOCIO", unit}, {"ROT_PUES1", "Gerente:"}});
    addRow("TS_COMI", {{"NEGOCIO", unit}, {"CODIGO", "B"}, {"DESCRIP", "Premium"}});
    addRow("TS_COMI", {{"NEGOCIO", unit}, {"CODIGO", "A"}, {"DESCRIP", "Estándar"}});
    addRow("MRK_CPY", {{"NEGOCIO", unit}, {"CODIGO", "MC1"}, {"DESCRIP", "Compañía"}});
    addRow("OTRO_COM", {{"NEGOCIO", unit}, {"CODIGO", "G1"}, {"NOMBRE", "Gerente"}, {"ACTIVO", 1}});
    FE fe;
    session->setUi(&fe);
    registerSalesFloorScreens();
    Outcome o;
    o.errors = test::runScriptOn(fe, script, o.printed);
    TableRef room(nullptr, "TOUR_OFI");
    for (room->GoTop(); !room->Eof(); room->Skip())
        o.records << room->Str("CODIGO") + "|" + room->Str("COMISIONES") + "|" + room->Str("MRK_CPY") + "|" +
                         room->Str("OTRO_1");
    TableRef prg(nullptr, "MRK_PRG");
    for (prg->GoTop(); !prg->Eof(); prg->Skip()) o.records << prg->Str("CODIGO") + "|" + prg->Num("PAGO").toString();
    TableRef opc(nullptr, "OPC_TS");
    for (opc->GoTop(); !opc->Eof(); opc->Skip()) {
        o.records << opc->Str("CODIGO") + "|" + opc->Num("TIPO").toString();
        // Holds the result for the last OPC row; the script creates only O1.
        o.keyVerifies = verifyKey(opc->Str("CLAVE"), "secreto", 15);
    }
    session->setUi(nullptr);
    return o;
}

}  // namespace

TEST(QtMarketing, EditorsGiveTheSameResultAsHeadless) {
    const QString script = QString::fromUtf8(kScenario);
    const Outcome qt = runOn<QtFrontEnd>(script);
    const Outcome headless = runOn<HeadlessFrontEnd>(script);
    const std::string shown = qt.printed.join(u'\n').toStdString();
    EXPECT_EQ(qt.errors, 0) << shown;
    // On failure, both transcripts are printed, separated by "--", so that a divergence can be
    // located.
    EXPECT_EQ(qt.printed, headless.printed) << shown << "\n--\n" << headless.printed.join(u'\n').toStdString();
    EXPECT_TRUE(qt.printed.contains("530 = Gerente:")) << shown;
    EXPECT_TRUE(qt.printed.contains("532 = Puesto 3:")) << shown;
    // The numeric field shows the amount with grouping, padded on the left; the bare "502 = " is
    // the OPC's key shown blank on reopening.
    EXPECT_TRUE(qt.printed.contains("502 =       1,234.50")) << shown;
    EXPECT_TRUE(qt.printed.contains("502 = ")) << shown;
    // The three tables are read in order: room, then program, then OPC. BASE's payment is stored
    // as 1234.50 and O1's TIPO as 1.
    EXPECT_EQ(qt.records, (QStringList{"S1|[B]|MC1|G1", "BASE|1234.50", "O1|1"}));
    EXPECT_EQ(qt.records, headless.records);
    EXPECT_TRUE(qt.keyVerifies);
}
