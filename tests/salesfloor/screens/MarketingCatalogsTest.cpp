// The marketing catalogues driven headlessly through scripts: duplicate codes,
// renames carried into exactly their referencing fields of the unit, hashed
// keys, lists filled from other catalogues and the sales rooms' editor.
#include "UiFixture.h"

#include "DialogTemplate.h"
#include "MarketingCatalogs.h"
#include "PasswordHash.h"
#include "SalesFloorScreens.h"

#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace kovario;
using kovario::test::UiFixture;

namespace {

// Registers the sales-floor screens after the base fixture has set up the installation.
class MarketingCatalogs : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        registerSalesFloorScreens();
    }
    QStringList rowsOf(const QString& table, const QStringList& fields) {
        return UiFixture::rowsOf(table, fields, true);
    }
    // Reads the field from the first row in table order, or returns an empty string when the table
    // is empty; the tests that use it have only one row in the table.
    QString stored(const QString& table, const QString& field) {
        TableRef t(this, table);
        t->GoTop();
        return t->Eof() ? QString() : t->Str(field);
    }
};

TEST_F(MarketingCatalogs, AddingAnExistingCodeShowsTheTablesMessageAndAddsNothing) {
    struct Case {
        const char* screen;
        int screenId;
        const char* code;
        const char* message;
    };
    // Each screen name is also its table's name, and screenId + 1 is the add button. The expected
    // messages are exact texts: MRK_OP's has nothing between "Código" and "ya", and TOUR_OFI uses
    // a message of its own.
    const Case cases[] = {
        {"MRK_CPY", 5414, "MC1", "Código de MRK_CPY ya definido..."},
        {"SRC_TS", 5426, "SR1", "Código de SRC_TS ya definido..."},
        {"HOST_TS", 5438, "HOST-UNO", "Código de HOST_TS ya definido..."},
        {"OPC_TS", 5458, "OPC-UNO", "Código de OPC_TS ya definido..."},
        {"MRK_PRG", 5503, "PR1", "Código de MRK_PRG ya definido..."},
        {"MRK_OP", 5511, "OPERA", "Código  ya definido..."},
        {"TOUR_OFI", 5515, "SALA", "El código ya se encuentra asignado para otro item"},
        {"QLF_LEAD", 5533, "Q1", "Código de QLF_LEAD ya definido..."},
    };
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.screen);
        // HOST_TS and OPC_TS keep their text in NOMBRE; every other catalogue here uses DESCRIP.
        const QString text = table == u"HOST_TS" || table == u"OPC_TS" ? "NOMBRE" : "DESCRIP";
        addRow(table, {{"NEGOCIO", "01"}, {"CODIGO", c.code}, {text, "Existente"}});
        // The script adds the existing code with another text and tries to save, which is refused.
        // It then leaves with 2 and lists 700, so the error is the first of exactly three printed
        // lines.
        const QStringList printed = run(QStringLiteral("open %1\npress %2\nset 500 %3\nset 501 Otro\npress 1\npress 2\nrows 700\n")
                                            .arg(table)
                                            .arg(c.screenId + 1)
                                            .arg(QString::fromLatin1(c.code)));
        EXPECT_EQ(errors, 0) << c.screen;
        EXPECT_EQ(printed.value(0), QStringLiteral("MENSAJE [Error] ") + QString::fromUtf8(c.message)) << c.screen;
        EXPECT_EQ(printed.size(), 3) << printed.join(u'\n').toStdString();
        // The table still holds only the seeded row, with its original text.
        EXPECT_EQ(rowsOf(table, {"CODIGO", text}), QStringList{QStringLiteral("01:%1|Existente").arg(c.code)})
            << c.screen;
    }
}

// A rename reaches exactly the fields its catalogue lists, in its unit only.
TEST_F(MarketingCatalogs, RenamesRewriteTheListedFieldsOfTheUnitOnly) {
    // A table and field that refer to the catalogue's code, and whether a rename must rewrite that
    // field.
    struct Place {
        const char* table;
        const char* field;
        bool rewritten;
    };
    struct Case {
        const char* screen;
        int screenId;
        std::vector<Place> places;
    };
    const Case cases[] = {
        // Appointments keep the old source.
        {"SRC_TS", 5426, {{"ENC_LEAD", "FUENTE", true}, {"ENC_CITA", "FUENTE", false}}},
        {"MRK_KEY", 5499, {{"ENC_LEAD", "MARK_KEY", true}, {"ENC_CITA", "MARK_KEY", true}}},
        {"NOVEN_TS", 5565, {{"ENC_CITA", "NO_VENTA", true}}},
        {"OCUP_TS", 5450,
         {{"ENC_LEAD", "COD_OCUPA", true}, {"DET_LEAD", "COD_OCUPA", true}, {"ENC_RCI", "COD_OCUPA", true},
          {"DET_CITA", "COD_OCUPA", false}}},
        {"QLF_LEAD", 5533, {{"ENC_LEAD", "COD_QLF", true}, {"ENC_CITA", "COD_QLF", false}}},
    };
    // Gives every added row a distinct key across all cases: the first case's six rows get keys 1
    // to 6, the next case continues from 7.
    int n = 0;
    for (const Case& c : cases) {
        const QString table = QString::fromLatin1(c.screen);
        addRow(table, {{"NEGOCIO", "01"}, {"CODIGO", "X"}, {"DESCRIP", "Vieja"}});
        // Each place: a row of the unit with the old code, one with another
        // code, and one of the other unit with the old code.
        for (const Place& p : c.places) {
            // ENC_RCI is keyed by CODIGO; every other table here is keyed by NUMERO.
            const QString key = QString::fromLatin1(QByteArray(p.table) == "ENC_RCI" ? "CODIGO" : "NUMERO");
            for (const auto& [unit, code] : {std::pair{"01", "X"}, std::pair{"01", "Z"}, std::pair{"02", "X"}})
                addRow(p.table, {{"NEGOCIO", unit}, {key, QString::number(++n)}, {p.field, code}});
        }
        // screenId + 2 edits the single seeded row and changes its code from X to Y.
        run(QStringLiteral("open %1\npress %2\nset 500 Y\npress 1\n").arg(table).arg(c.screenId + 2));
        EXPECT_EQ(errors, 0) << c.screen;
        // Only the code changes; the description "Vieja" is kept.
        EXPECT_EQ(rowsOf(table, {"CODIGO", "DESCRIP"}), QStringList{"01:Y|Vieja"}) << c.screen;
        // The three rows this case added are the table's last ones.
        for (const Place& p : c.places)
            EXPECT_EQ(column(p.table, p.field).mid(column(p.table, p.field).size() - 3),
                      (QStringList{p.rewritten ? "01:Y" : "01:X", "01:Z", "02:X"}))
                << c.screen << " " << p.table << "." << p.field;
    }
}

// Renaming an OPC rewrites OPC_1 and OPC_2 of ENC_LEAD independently, COD_OPC of EVENT_TS and
// CODIGO of DET_OPC, and only for unit 01.
TEST_F(MarketingCatalogs, RenamingAnOpcReachesLeadsEventsAndConverterBudgets) {
    addRow("OPC_TS", {{"NEGOCIO", "01"}, {"CODIGO", "OPC-A"}, {"NOMBRE", "Marco"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "01"}, {"NUMERO", "L1"}, {"OPC_1", "OPC-A"}, {"OPC_2", "OPC-B"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "01"}, {"NUMERO", "L2"}, {"OPC_1", "OPC-B"}, {"OPC_2", "OPC-A"}});
    addRow("ENC_LEAD", {{"NEGOCIO", "02"}, {"NUMERO", "L3"}, {"OPC_1", "OPC-A"}, {"OPC_2", "OPC-A"}});
    // Two of these rows share NUMERO "OPC-A"; only COD_OPC is checked, and its row order is kept.
    for (const char* opc : {"OPC-A", "OPC-B", "OPC-A"})
        addRow("EVENT_TS", {{"NEGOCIO", "01"}, {"NUMERO", opc}, {"COD_OPC", opc}, {"FECHA", QDate(2026, 3, 1)}});
    addRow("EVENT_TS", {{"NEGOCIO", "02"}, {"NUMERO", "E9"}, {"COD_OPC", "OPC-A"}});
    for (const char* conv : {"NOCHE", "CENA"})
        addRow("DET_OPC", {{"NEGOCIO", "01"}, {"CODIGO", "OPC-A"}, {"COD_CONVER", conv}, {"CANTIDAD", 2}});
    addRow("DET_OPC", {{"NEGOCIO", "01"}, {"CODIGO", "OPC-B"}, {"COD_CONVER", "NOCHE"}});
    addRow("DET_OPC", {{"NEGOCIO", "02"}, {"CODIGO", "OPC-A"}, {"COD_CONVER", "NOCHE"}});

    // 5460 is OPC_TS's screenId 5458 + 2, its edit button.
    run(QStringLiteral("open OPC_TS\npress 5460\nset 500 OPC-NUEVO\npress 1\n"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(rowsOf("ENC_LEAD", {"OPC_1", "OPC_2"}),
              (QStringList{"01:OPC-NUEVO|OPC-B", "01:OPC-B|OPC-NUEVO", "02:OPC-A|OPC-A"}));
    EXPECT_EQ(column("EVENT_TS", "COD_OPC"), (QStringList{"01:OPC-NUEVO", "01:OPC-B", "01:OPC-NUEVO", "02:OPC-A"}));
    // Both of OPC-A's converter rows take the new code, and their order stays NOCHE then CENA.
    EXPECT_EQ(rowsOf("DET_OPC", {"CODIGO", "COD_CONVER"}),
              (QStringList{"01:OPC-NUEVO|NOCHE", "01:OPC-NUEVO|CENA", "01:OPC-B|NOCHE", "02:OPC-A|NOCHE"}));
}

TEST_F(MarketingCatalogs, KeysAreStoredHashedAndNeverShown) {
    struct Case {
        const char* screen;
        int screenId;
    };
    // Each screen's row is added with screenId + 1 and edited with screenId + 2.
    for (const Case c : {Case{"OPC_TS", 5458}, Case{"SUP_OPC", 5706}, Case{"HOST_TS", 5438}}) {
        const QString table = QString::fromLatin1(c.screen);
        // The 16-character key is refused with an error, and the editor stays open. The second
        // key, abc1, is then saved on the same record.
        run(QStringLiteral(R"(
open %1
press %2
set 500 K1
set 501 "Persona Uno"
set 502 1234567890123456
press 1
set 502 abc1
check 1001 on
press 1
)")
                .arg(table)
                .arg(c.screenId + 1));
        EXPECT_EQ(errors, 0) << c.screen;
        EXPECT_TRUE(out.contains("MENSAJE [Error] La clave es de 15 caracteres")) << joined().toStdString();
        // The stored value must not contain the typed key, yet verifyKey accepts it with length
        // 15. A key that differs only in letter case is rejected.
        const QString first = stored(table, "CLAVE");
        EXPECT_NE(first, QStringLiteral("abc1"));
        EXPECT_FALSE(first.contains(QStringLiteral("abc1"))) << c.screen;
        EXPECT_TRUE(verifyKey(first, QStringLiteral("abc1"), 15)) << c.screen;
        EXPECT_FALSE(verifyKey(first, QStringLiteral("ABC1"), 15)) << c.screen;
        // Exactly one row: the refused first save added nothing.
        EXPECT_EQ(rowsOf(table, {"CODIGO", "ACTIVO"}), QStringList{"01:K1|1"});

        // "Modificar" shows a blank key; blank keeps it, a typed one replaces it.
        run(QStringLiteral("open %1\npress %2\nshow 502\nset 501 \"Persona Dos\"\npress 1\n")
                .arg(table)
                .arg(c.screenId + 2));
        // "502 = " with nothing after it shows that the key field opens blank.
        EXPECT_TRUE(out.contains("502 = ")) << joined().toStdString();
        // Saving with a blank key leaves the stored hash untouched.
        EXPECT_EQ(stored(table, "CLAVE"), first);
        EXPECT_EQ(stored(table, "NOMBRE"), QStringLiteral("Persona Dos"));
        run(QStringLiteral("open %1\npress %2\nset 502 nueva\npress 1\n").arg(table).arg(c.screenId + 2));
        EXPECT_TRUE(verifyKey(stored(table, "CLAVE"), QStringLiteral("nueva"), 15)) << c.screen;
    }
}

TEST_F(MarketingCatalogs, ListsStoreTheChosenCodeAndKeepTheStoredOneWhenNothingIsChosen) {
    addRow("SRC_TS", {{"NEGOCIO", "01"}, {"CODIGO", "CALL"}, {"DESCRIP", "Llamadas"}});
    addRow("SRC_TS", {{"NEGOCIO", "02"}, {"CODIGO", "AAAA"}, {"DESCRIP", "Otra unidad"}});
    addRow("MRK_CPY", {{"NEGOCIO", "01"}, {"CODIGO", "MC1"}, {"DESCRIP", "Compañía"}});
    addRow("PROD_TS", {{"NEGOCIO", "01"}, {"CODIGO", "PUNTOS"}, {"DESCRIP", "Puntos"}});
    addRow("PROMO_TS", {{"NEGOCIO", "01"}, {"CODIGO", "CENA"}, {"DESCRIP", "Cena"}});
    addRow("MRK_PRG", {{"NEGOCIO", "01"}, {"CODIGO", "GOLD"}, {"DESCRIP", "Oro"}});
    // The MRK_KEY editor takes index 0 of lists 510, 511, 512 and 514. The SRC_TS editor takes
    // index 1 of 510 and index 2 of 511. The MRK_PRG editor refuses a payment of -5 and then
    // accepts a number written with grouping commas.
    run(QStringLiteral(R"(
open MRK_KEY
press 5500
set 500 KEY1
set 501 "Llave"
select 510 0
select 511 0
select 512 0
select 514 0
press 1
open SRC_TS
press 5427
set 500 TLM
set 501 Telemercadeo
select 510 1
select 511 2
press 1
open MRK_PRG
press 5504
set 500 BASE
set 501 Basico
set 502 -5
press 1
set 502 "1,234,567.5"
press 1
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(out.contains("MENSAJE [Error] El valor de PAGO debe ser un monto positivo")) << joined().toStdString();
    // The unit's only source, company, product and program; no promotion chosen.
    EXPECT_EQ(rowsOf("MRK_KEY", {"CODIGO", "FUENTE", "MARK_CIA", "PRODUCTO", "PROMOCION", "MARK_PRGMA"}),
              QStringList{"01:KEY1|CALL|MC1|PUNTOS||GOLD"});
    // The chosen list indexes are stored as numbers (TIPO 1, TIPO_UBICA 2); rows seeded without
    // them read 0.
    EXPECT_EQ(rowsOf("SRC_TS", {"CODIGO", "TIPO", "TIPO_UBICA"}),
              (QStringList{"01:CALL|0|0", "02:AAAA|0|0", "01:TLM|1|2"}));
    // "1,234,567.5" is stored as 1234567.50, and GOLD, seeded without PAGO, reads 0.00.
    EXPECT_EQ(rowsOf("MRK_PRG", {"CODIGO", "PAGO"}), (QStringList{"01:GOLD|0.00", "01:BASE|1234567.50"}));

    // A stored code missing from its list stays when nothing is chosen.
    {
        // Writes a promotion code that has no PROMO_TS row, so the editor's list cannot show it.
        TableRef k(this, "MRK_KEY");
        k->GoTop();
        ASSERT_TRUE(LOCK_FOR_MODIFY(k.get()));
        k->FieldPut("PROMOCION", "GONE");
        UNLOCK_FOR_MODIFY(k.get());
    }
    // select 512 -1 leaves that list with no choice, and saving then keeps the stored GONE.
    run(QStringLiteral("open MRK_KEY\npress 5501\nselect 512 -1\nset 501 Cambiada\npress 1\n"));
    EXPECT_EQ(rowsOf("MRK_KEY", {"DESCRIP", "PRODUCTO", "PROMOCION"}), QStringList{"01:Cambiada|PUNTOS|GONE"});
}

TEST_F(MarketingCatalogs, SalesRoomsStoreCommissionTablesInCodeOrderAndThePositionsPeople) {
    // Only the first position has a caption in F_SHARE; the second falls back to "Puesto 2:".
    addRow("F_SHARE", {{"NEGOCIO", "01"}, {"ROT_PUES1", "Gerente de Sala:"}});
    addRow("MRK_CPY", {{"NEGOCIO", "01"}, {"CODIGO", "MC1"}, {"DESCRIP", "Compañía"}});
    // G0 is inactive; select 520 1 ends up storing the active G1 in OTRO_1.
    addRow("OTRO_COM", {{"NEGOCIO", "01"}, {"CODIGO", "G0"}, {"NOMBRE", "Retirado"}, {"ACTIVO", 0}});
    addRow("OTRO_COM", {{"NEGOCIO", "01"}, {"CODIGO", "G1"}, {"NOMBRE", "Gerente"}, {"ACTIVO", 1}});
    // No commission table yet: nothing to choose, COMISIONES stays empty.
    run(QStringLiteral(R"(
open TOUR_OFI
press 5516
set 500 S1
set 501 "Sala Uno"
show 530
show 531
check 1001 on
select 510 1
select 520 1
press 1
)"));
    // select 510 1 stores MC1, and DUPLICAR reads 1 after check 1001.
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(out.contains("530 = Gerente de Sala:")) << joined().toStdString();
    EXPECT_TRUE(out.contains("531 = Puesto 2:")) << joined().toStdString();
    EXPECT_EQ(rowsOf("TOUR_OFI", {"CODIGO", "DUPLICAR", "COMISIONES", "MRK_CPY", "OTRO_1", "OTRO_2"}),
              QStringList{"01:S1|1||MC1|G1|"});

    // Two tables added out of code order, both marked: stored in code order.
    addRow("TS_COMI", {{"NEGOCIO", "01"}, {"CODIGO", "B"}, {"DESCRIP", "Premium"}});
    addRow("TS_COMI", {{"NEGOCIO", "01"}, {"CODIGO", "A"}, {"DESCRIP", "Estándar"}});
    addRow("TS_COMI", {{"NEGOCIO", "02"}, {"CODIGO", "C"}, {"DESCRIP", "Otra unidad"}});
    // Marking row 1, moving down and marking row 2 selects both tables. S2 is then reopened from
    // the bottom of list 700 with 5517, where select 510 0 picks "Ninguna".
    run(QStringLiteral(R"(
open TOUR_OFI
press 5516
set 500 S2
set 501 "Sala Dos"
grid 600 mark
grid 600 down
grid 600 mark
press 1
grid 700 bottom
press 5517
rows 600
select 510 0
press 1
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    // COMISIONES joins the bracketed codes in code order, "[A][B]", even though B was added first,
    // and S2 ends with an empty MRK_CPY.
    EXPECT_EQ(rowsOf("TOUR_OFI", {"CODIGO", "COMISIONES", "MRK_CPY"}),
              (QStringList{"01:S1||MC1", "01:S2|[A][B]|"}));
    // "Modificar" shows the stored tables marked; "Ninguna" stores no company.
    EXPECT_TRUE(out.contains(QStringLiteral("  * | A | Estándar")) || out.contains(QStringLiteral("> * | A | Estándar")))
        << joined().toStdString();
}

// Every marketing screen finds its templates and every control it binds.
TEST(MarketingTemplates, EveryScreenFindsItsControls) {
    // Each catalogue's list screen (its dialog when set, otherwise the screen's own name) must
    // have list 700 and button 1. Its editor must carry the expected caption and controls 500,
    // 501, 1 and 2, plus each field's id and its caption id when that is nonzero.
    for (const CatalogRow& r : MARKETING_CATALOGS()) {
        const auto screen = loadDialogTemplate(r.dialog.isEmpty() ? r.screen : r.dialog);
        ASSERT_TRUE(screen.has_value()) << r.screen.toStdString();
        for (int id : {700, 1}) EXPECT_NE(screen->control(id), nullptr) << r.screen.toStdString();
        const auto editor = loadDialogTemplate(r.editor);
        ASSERT_TRUE(editor.has_value()) << r.editor.toStdString();
        EXPECT_EQ(editor->caption, r.editorCaption);
        std::vector<int> ids{500, 501, 1, 2};
        for (const CatalogField& f : r.fields) {
            ids.push_back(f.id);
            if (f.captionId) ids.push_back(f.captionId);
        }
        for (int id : ids) EXPECT_NE(editor->control(id), nullptr) << r.editor.toStdString() << " " << id;
    }
}

}  // namespace
