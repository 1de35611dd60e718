/*
 * Drives catalogue screens through scripts run on UiFixture. Each test seeds records with addRow,
 * runs a script, and compares the printed messages and grid lines with the expected list. It then
 * checks the stored records through column, which yields values as "unit:value" in record order,
 * or through rowsOf. The last test needs no fixture and only loads dialog templates.
 */
#include "UiFixture.h"

#include "DataError.h"
#include "DialogTemplate.h"

using namespace kovario;
using kovario::test::UiFixture;

#include "Scenario.h"

TEST_F(UiFixture, ProductCatalogueAddDuplicateRenameDelete) {
    // L1 and L4 use P1 in unit 01 and L2 uses P1 in unit 02, so renaming P1 to P2 must reach only
    // L1 and L4.
    addRow("ENC_LEAD", {{"NEGOCIO", "01"}, {"NUMERO", "L1"}, {"PRODUCTO", "P1"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "02"}, {"NUMERO", "L2"}, {"PRODUCTO", "P1"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "01"}, {"NUMERO", "L3"}, {"PRODUCTO", "P3"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "01"}, {"NUMERO", "L4"}, {"PRODUCTO", "P1"}});
    const QStringList printed = run(QString::fromUtf8(kovario::test::kProductScenario));
    EXPECT_EQ(errors, 0) << printed.join(u'\n').toStdString();
    const QStringList expected{
        // "Modificar" and "Borrar" on the empty catalogue show nothing.
        QStringLiteral("MENSAJE [Error] Código de PROD_TS ya definido..."),
        QStringLiteral("  0 | Código | Descrpción"),
        QStringLiteral(">  | P1 | PRODUCTO UNO"),
        QStringLiteral("  0 | Código | Descrpción"),
        QStringLiteral(">  | P2 | PRODUCTO UNO"),
        QStringLiteral("MENSAJE [Advertencia] ¿Desea borrar el item?"),
        QStringLiteral("  0 | Código | Descrpción"),
    };
    EXPECT_EQ(printed, expected) << printed.join(u'\n').toStdString();
    EXPECT_EQ(column("ENC_LEAD", "PRODUCTO"),
              (QStringList{"01:P2", "02:P1", "01:P3", "01:P2"}));
    // One record added (the duplicate added nothing), then deleted.
    TableRef prod(this, "PROD_TS");
    // The deleted record still counts in LastRec, but GoTop finds no visible record.
    EXPECT_EQ(prod->LastRec(), 1);
    prod->GoTop();
    EXPECT_TRUE(prod->Eof());
}

TEST_F(UiFixture, CatalogueShowsOnlyItsUnitAndRefusesTakenCodes) {
    addRow("PROMO_TS", {{"NEGOCIO", "02"}, {"CODIGO", "A1"}, {"DESCRIP", "Otra unidad"}});
    addRow("PROMO_TS", {{"NEGOCIO", "01"}, {"CODIGO", "B2"}, {"DESCRIP", "Dos"}});
    addRow("PROMO_TS", {{"NEGOCIO", "01"}, {"CODIGO", "A1"}, {"DESCRIP", "Uno"}});
    // Adds "a1", then changes the current row (A1) to the taken code B2; the refused editor is
    // closed with press 2.
    const QStringList printed = run(QStringLiteral(R"(
open PROMO_TS
rows 700
press 5423
set 500 a1
press 1
press 5424
set 500 B2
press 1
press 2
)"));
    EXPECT_EQ(errors, 0);
    // Only unit 01's rows are listed, A1 before B2, and the stored descriptions appear in
    // capitals.
    const QStringList expected{
        QStringLiteral("  0 | Código | Descrpción"),
        QStringLiteral(">  | A1 | UNO"),
        QStringLiteral("   | B2 | DOS"),
        // Capitals make a different code: "a1" is added without a message.
        QStringLiteral("MENSAJE [Error] El código ya se encuentra asignado para otro item"),
    };
    EXPECT_EQ(printed, expected) << printed.join(u'\n').toStdString();
    EXPECT_EQ(column("PROMO_TS", "CODIGO"), (QStringList{"02:A1", "01:B2", "01:A1", "01:a1"}));
}

TEST_F(UiFixture, CatalogueRowsKeepTheirOwnMessages) {
    struct Case {
        const char* screen;
        const char* add;
        const char* dup;
        const char* change;
        const char* del;
    };
    const Case cases[] = {
        {"TOUR_WAV", "5520", "Código  ya definido...", "El código ya se encuentra asignado para otro item",
         "¿Desea borrar el item?"},
        {"CFAC_RTS", "5609", "Código de TCFAC_RTS ya definido...", "Código de MONEDA Ya definido...",
         "Desea borrar el conjunto?"},
    };
    for (const Case& c : cases) {
        // The three button ids are consecutive: for TOUR_WAV, 5520 adds, 5521 changes and 5522
        // deletes.
        const int id = QString::fromLatin1(c.add).toInt();
        // Adds X1 and X2, adds X1 again and closes the refused editor, moves to the bottom row
        // (X2), tries to rename it to X1, closes that editor too, then declines the delete
        // question.
        const QStringList printed = run(QStringLiteral(R"(
open %1
press %2
set 500 X1
press 1
press %2
set 500 X2
press 1
press %2
set 500 X1
press 1
press 2
grid 700 bottom
press %3
set 500 X1
press 1
press 2
press %4
answer No
press 1
)").arg(QString::fromLatin1(c.screen)).arg(id).arg(id + 1).arg(id + 2));
        EXPECT_EQ(errors, 0) << c.screen;
        // Exactly these three messages, in this order: the duplicate add, the refused rename and
        // the delete question.
        EXPECT_EQ(printed, (QStringList{QStringLiteral("MENSAJE [Error] ") + QString::fromUtf8(c.dup),
                                        QStringLiteral("MENSAJE [Error] ") + QString::fromUtf8(c.change),
                                        QStringLiteral("MENSAJE [Advertencia] ") + QString::fromUtf8(c.del)}))
            << printed.join(u'\n').toStdString();
    }
}

TEST_F(UiFixture, SetCodeRenameWalksOnlyTheOldSetOfTheUnit) {
    addRow("CFAC_RTS", {{"NEGOCIO", "01"}, {"CODIGO", "S1"}, {"DESCRIP", "Set"}});
    // Only the three S1 rows of unit 01 must follow the rename; the S0 row and unit 02's S1 row
    // stay as they are.
    for (const char* c : {"D1", "D2", "D3"}) addRow("FAC_RGTS", {{"NEGOCIO", "01"}, {"CONJUNTO", "S1"}, {"CODIGO", c}});
    addRow("FAC_RGTS", {{"NEGOCIO", "01"}, {"CONJUNTO", "S0"}, {"CODIGO", "D4"}});
    addRow("FAC_RGTS", {{"NEGOCIO", "02"}, {"CONJUNTO", "S1"}, {"CODIGO", "D5"}});
    run(QStringLiteral("open CFAC_RTS\npress 5610\nset 500 S9\npress 1\n"));
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(column("FAC_RGTS", "CONJUNTO"), (QStringList{"01:S9", "01:S9", "01:S9", "01:S0", "02:S1"}));
}

// The save's rename hook runs in the rename's transaction: when it fails, the
// code, the description and the rows already carried are all as before.
TEST_F(UiFixture, RenameHookFailureLeavesTheRenameUndone) {
    // A copy of PROD_TS's row, kept in a static vector so that it lives past this test body; it
    // gets its own screen name but keeps PROD_TS's template.
    static std::vector<CatalogRow> rows{*catalogRow("PROD_TS")};
    CatalogRow& row = rows.front();
    row.screen = "PROD_HOOK";
    row.dialog = "PROD_TS";
    bool fail = true;
    // The hook reads `fail` by reference, so clearing it later lets the same hook succeed.
    row.carryMore = [&fail](const QString&, const QString& from, const QString& to) {
        if (fail) throw DataError(QStringLiteral("No se pudo llevar %1 a %2").arg(from.trimmed(), to.trimmed()));
    };
    registerCatalogRows(rows);
    addRow("PROD_TS", {{"NEGOCIO", "01"}, {"CODIGO", "P1"}, {"DESCRIP", "Uno"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "01"}, {"NUMERO", "L1"}, {"PRODUCTO", "P1"}});
    const QString rename = "set 500 P2\nset 501 Dos\npress 1\n";
    // "windows" prints the open windows while the refused editor is still open; "press 2" then
    // closes it.
    QStringList printed = run("open PROD_HOOK\npress 5420\n" + rename + "windows\npress 2\n");
    EXPECT_EQ(printed.first(), "MENSAJE [Error] No se pudo llevar P1 a P2");
    EXPECT_TRUE(printed.contains("VENTANA MODIPROD_TS Editar Producto")) << printed.join(u'\n').toStdString();
    EXPECT_EQ(rowsOf("PROD_TS", {"CODIGO", "DESCRIP"}), QStringList{"P1|Uno"});
    EXPECT_EQ(column("ENC_LEAD", "PRODUCTO"), QStringList{"01:P1"});
    // Once the hook succeeds, the same rename goes through.
    fail = false;
    // The editor was closed, so the rename is started again from the list.
    run("press 5420\n" + rename);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(rowsOf("PROD_TS", {"CODIGO", "DESCRIP"}), QStringList{"P2|Dos"});
    EXPECT_EQ(column("ENC_LEAD", "PRODUCTO"), QStringList{"01:P2"});
}

TEST_F(UiFixture, MissingTemplateWarnsAndOpensNothing) {
    // A screen whose Init names a template that does not exist.
    REGISTER_SCREEN("NO_EXISTE", 0, [](const QString& unit) -> std::unique_ptr<WDIAG> {
        auto s = std::make_unique<WDIAG>(unit);
        s->Init("NO_EXISTE");
        return s;
    });
    const QStringList printed = run(QStringLiteral("open NO_EXISTE\n"));
    EXPECT_EQ(printed.first(), QStringLiteral("MENSAJE [Atención] No se encontró el diálogo NO_EXISTE"));
    EXPECT_TRUE(openScreens().empty());
}

TEST_F(UiFixture, ScreensCloseTheirTablesAndLogTheirOpening) {
    // Tables already open before the screen, so that only the screen's own tables are counted.
    const size_t before = session->openTables().size();
    UiGlobals::get().XID_MENU = 5418;
    WDIAG* s = OPEN_SCREEN("PROD_TS", "01", 5418);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(session->openTables().size(), before);
    s->Terminar();
    // The count is checked only after reapScreens has run following Terminar.
    reapScreens();
    EXPECT_EQ(session->openTables().size(), before);
    TableRef log(this, "LOG_DIAG");
    // The newest log record holds the template name, the menu id and the user of the session.
    log->GoBottom();
    EXPECT_EQ(log->Str("DIALOGO"), QStringLiteral("PROD_TS"));
    EXPECT_EQ(log->Num("ID_DIAG"), Decimal(5418));
    EXPECT_EQ(log->Str("USUARIO"), QStringLiteral("SUP"));
    EXPECT_EQ(UiGlobals::get().XID_MENU, 0);
}

// Every template a screen opens exists and holds every control id it binds.
TEST(DialogTemplates, EveryCatalogueScreenFindsItsControls) {
    auto check = [](const QString& name, std::vector<int> ids) {
        const auto t = loadDialogTemplate(name);
        ASSERT_TRUE(t.has_value()) << name.toStdString();
        for (int id : ids) EXPECT_NE(t->control(id), nullptr) << name.toStdString() << " " << id;
    };
    for (const CatalogRow& r : CATALOG_SCREENS()) {
        // A list screen whose `dialog` is empty uses its screen name as its template; it needs
        // grid 700 and button 1, and its editor needs fields 500 and 501 and buttons 1 and 2.
        check(r.dialog.isEmpty() ? r.screen : r.dialog, {700, 1});
        check(r.editor, {500, 501, 1, 2});
    }
    check("OBSEARCH", {500, 501, 601, 602, 603, 1, 2, 3, 4});
    check("WAIT", {100, 101, 102, 103, 104, 2});
    // Beyond the bound ids, every template name found must load.
    for (const QString& n : dialogTemplateNames()) EXPECT_TRUE(loadDialogTemplate(n).has_value()) << n.toStdString();
}
