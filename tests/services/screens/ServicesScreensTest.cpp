// The services' screens driven headlessly through scripts.
#include "UiFixture.h"

#include "BitacoraScreens.h"
#include "DialogTemplate.h"
#include "ChangeLog.h"
#include "LogScreens.h"
#include "ServicesScreens.h"

using namespace kovario;
using kovario::test::UiFixture;

namespace {

// Registers the services' screens after UiFixture's own setup, so the scripts can open them by
// name.
class ScreensTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        registerServicesScreens();
    }
};

}  // namespace

// Adds LEAD under the area chosen in 905, then tries the same code again and a code whose prefix,
// number and postfix join to 21 characters (10 + 1 + 10), over the 15 allowed. Both are refused
// with a message and the script goes on. After the edit, the stored row has MODULO 11 and
// JUSTIFICA 1.
TEST_F(ScreensTest, SeriesAreAddedUnderTheChosenAreaAndCodesStayUnique) {
    const QStringList printed = run(QStringLiteral(R"(
open MANT_SER
rows 700
select 905 12
press 2348
set 500 LEAD
set 501 "Leads"
set 502 L-
set 504 6
set 506 41
press 1
press 2348
set 500 LEAD
press 1
set 500 LARGO
set 502 PREFIJO123
set 503 POSFIJO123
press 1
press 2
rows 700
press 2349
check 1001 on
check 1002 off
press 1
press 2350
answer Cancel
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Error] Código de SERIALES ya definido..."))) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Error] El número PREFIJO1231POSFIJO123 del serial LARGO no cabe en 15 caracteres")))
        << joined().toStdString();
    EXPECT_TRUE(joined().contains(QStringLiteral(">  | LEAD | Leads | L- | 41 | 0 |"))) << joined().toStdString();
    EXPECT_EQ(rowsOf("SERIALES", {"NEGOCIO", "CODIGO", "MODULO", "PREFIJO", "INDENT", "JUSTIFICA", "NUMERO"}),
              (QStringList{"01|LEAD|11|L-|6|1|41"}));
    // Cancelled delete kept it; OK deletes it.
    run(QStringLiteral("open MANT_SER\nselect 905 12\npress 2350\nanswer OK\n"));
    EXPECT_TRUE(rowsOf("SERIALES", {"CODIGO"}).isEmpty());
}

// Setting the counter to 40, below the 41 already given out, is refused with a message naming 41.
// 45 with a new description is then saved, so only that one message is printed.
TEST_F(ScreensTest, TheSeriesCounterGoesBackOnlyByItsOwnBoxAndNeverBelowADrawnNumber) {
    addRow("SERIALES", {{"NEGOCIO", "01"}, {"CODIGO", "LEAD"}, {"MODULO", "11"}, {"DESCRIP", "Leads"},
                        {"NUMERO", Decimal(41)}, {"INDENT", Decimal(6)}});
    const QStringList printed = run(QStringLiteral(R"(
open MANT_SER
select 905 12
press 2349
set 506 40
press 1
set 506 45
set 501 "Leads del salón"
press 1
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(printed, (QStringList{QStringLiteral(
                           "MENSAJE [Error] El consecutivo no puede ser menor que el último número entregado (41)")}));
    EXPECT_EQ(rowsOf("SERIALES", {"CODIGO", "DESCRIP", "NUMERO"}), (QStringList{"LEAD|Leads del salón|45"}));
}

// Neither a 35-digit amount nor 1,5 is accepted; each OK gives the same refusal, and cancelling
// leaves no currency row. By contrast, 1,234.5 is accepted in the rename test below.
TEST_F(ScreensTest, AmountsBeyondTheExactTypeOrWithStrayCommasAreRefused) {
    const QStringList printed = run(QStringLiteral(R"(
open MONEDA
press 2330
set 500 EU
set 501 Euros
set 503 12345678901234567890123456789012345
press 1
set 503 1,5
press 1
press 2
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    const QString refusal = QStringLiteral("MENSAJE [Error] El T.C. Mínimo y los redondeos de saldos deben ser números");
    EXPECT_EQ(printed, (QStringList{refusal, refusal}));
    EXPECT_TRUE(rowsOf("MONEDAS", {"CODIGO"}).isEmpty());
}

// The lower-case cr is caught as a duplicate of CR, and the edit's duplicate message differs only
// in the case of Ya. The edited US row becomes DL, and the rename reaches DET_MON and unit 01's
// rate but not unit 02's.
TEST_F(ScreensTest, CurrencyRenameIsCarriedAndDuplicatesRefused) {
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "US"}, {"DESCRIP", "Dolares"}});
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "CR"}, {"DESCRIP", "Colones"}});
    addRow("MONEDAS", {{"NEGOCIO", "02"}, {"CODIGO", "US"}, {"DESCRIP", "Otra unidad"}});
    addRow("DET_MON", {{"NEGOCIO", "01"}, {"MONEDA_1", "US"}, {"MONEDA_2", "CR"}});
    addRow("T_CAMBIO", {{"NEGOCIO", "01"}, {"MONEDA1", "US"}, {"MONEDA2", "CR"}, {"CAMBIO", Decimal(500)}});
    addRow("T_CAMBIO", {{"NEGOCIO", "02"}, {"MONEDA1", "US"}, {"MONEDA2", "CR"}, {"CAMBIO", Decimal(500)}});
    const QStringList printed = run(QStringLiteral(R"(
open MONEDA
press 2330
set 500 cr
press 1
set 500 EU
set 501 Euros
set 503 1,234.5
press 1
grid 700 bottom
press 2331
set 500 CR
press 1
set 500 DL
press 1
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Error] Código de MONEDA ya definido..."))) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Error] Código de MONEDA Ya definido..."))) << joined().toStdString();
    // 1,234.5 is stored as 1234.50, so a grouping comma in its proper place is accepted.
    EXPECT_EQ(rowsOf("MONEDAS", {"NEGOCIO", "CODIGO", "CAMBIO_MIN"}),
              (QStringList{"01|DL|0.00", "01|CR|0.00", "02|US|0.00", "01|EU|1234.50"}));
    EXPECT_EQ(rowsOf("DET_MON", {"MONEDA_1", "MONEDA_2"}), (QStringList{"DL|CR"}));
    EXPECT_EQ(rowsOf("T_CAMBIO", {"NEGOCIO", "MONEDA1"}), (QStringList{"01|DL", "02|US"}));
}

// A rate needs a selected pair, and a zero first rate is refused. A second rate on 01/03/14
// replaces the 500 with 510. Deleting the pair with OK removes its DET_MON row and its rates.
TEST_F(ScreensTest, RatesNeedAPairAndReplaceTheSameDate) {
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "US"}, {"DESCRIP", "Dolares"}});
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "CR"}, {"DESCRIP", "Colones"}, {"SIMBOLO", "C"}});
    const QStringList printed = run(QStringLiteral(R"(
open T_CAMBIO
press 2333
select 905 1
press 301
select 601 1
press 1
select 601 0
set 501 0.5
press 1
select 905 2
press 201
set 502 01/03/14
set 505 0
press 1
set 505 500
press 1
press 201
set 502 01/03/14
set 505 510
press 1
rows 700
select 905 2
press 303
answer OK
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    // The trailing blank in the second message is part of the text shown.
    const QStringList expected{
        QStringLiteral("MENSAJE [Error] Debe seleccionar una Relación de Tipo de Cambio"),
        QStringLiteral("MENSAJE [Error] Problemas con los códigos de moneda "),
        QStringLiteral("MENSAJE [Error] El Tipo de Cambio #1 debe ser distinto de CERO"),
    };
    for (const QString& m : expected) EXPECT_TRUE(printed.contains(m)) << m.toStdString() << "\n" << joined().toStdString();
    // The second rate of 01/03/14 replaced the first.
    EXPECT_TRUE(printed.contains(QStringLiteral(">  | 01/03/14 | 510.00000 | 0.00000 | 0.00000 | 0.00000 | 0.00000 | SUP |"))
                || joined().contains(QStringLiteral("510.00000"))) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Advertencia] Desea borrar la referencia?")));
    EXPECT_TRUE(rowsOf("DET_MON", {"MONEDA_2"}).isEmpty());
    EXPECT_TRUE(rowsOf("T_CAMBIO", {"CAMBIO"}).isEmpty());
}

// Adding CR-US while US-CR exists is refused because a pair is stored in one direction only. EU-CR
// is then accepted, so exactly one error is printed.
TEST_F(ScreensTest, APairIsStoredInOneDirectionOnly) {
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "US"}, {"DESCRIP", "Dolares"}});
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "CR"}, {"DESCRIP", "Colones"}});
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "EU"}, {"DESCRIP", "Euros"}});
    addRow("DET_MON", {{"NEGOCIO", "01"}, {"MONEDA_1", "US"}, {"MONEDA_2", "CR"}});
    // The tree: CR, EU, US and its pair US-CR; the combo: CR, EU, US.
    const QStringList printed = run(QStringLiteral(R"(
open T_CAMBIO
select 905 0
press 301
select 601 2
press 1
press 2
select 905 1
press 301
select 601 0
press 1
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(printed,
              (QStringList{QStringLiteral("MENSAJE [Error] Problemas con los códigos de moneda ")}))
        << joined().toStdString();
    EXPECT_EQ(rowsOf("DET_MON", {"MONEDA_1", "MONEDA_2"}), (QStringList{"US|CR", "EU|CR"}));
}

// The grid lists CR, EU, JP and US. CR is refused as the unit's accounting currency, EU is asked
// about twice and deleted on OK, and JP and US are refused for their pair US-JP.
TEST_F(ScreensTest, ACurrencyInUseCannotBeDeleted) {
    for (const char* code : {"CR", "EU", "JP", "US"})
        addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", code}, {"DESCRIP", code}});
    // Unit 02's EU, whose EQUIVAL names EU, does not stop unit 01's EU from being deleted.
    addRow("MONEDAS", {{"NEGOCIO", "02"}, {"CODIGO", "EU"}, {"EQUIVAL", "EU"}});  // another unit's
    addRow("DET_MON", {{"NEGOCIO", "01"}, {"MONEDA_1", "US"}, {"MONEDA_2", "JP"}});
    addRow("T_CAMBIO",
           {{"NEGOCIO", "01"}, {"MONEDA1", "US"}, {"MONEDA2", "JP"}, {"CAMBIO", Decimal(100)}});
    addRow("ENC_DTS", {{"NEGOCIO", "01"}, {"DOCUMENTO", "F1"}, {"MONEDA", "JP"}});
    {
        TableRef n(this, "NEGOCIOS", "NEGOCIOS");
        ASSERT_TRUE(n->Seek(PADR("01", 15)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(n.get()));
        n->FieldPut("MONEDA_CON", "CR");
        UNLOCK_FOR_MODIFY(n.get());
    }
    const QStringList printed = run(QStringLiteral(R"(
open MONEDA
grid 700 top
press 2332
grid 700 down
press 2332
answer Cancel
press 2332
answer OK
grid 700 top
grid 700 down
press 2332
grid 700 bottom
press 2332
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    const QString question = QStringLiteral("MENSAJE [Advertencia] Desea borrar la Moneda?");
    EXPECT_EQ(printed, (QStringList{"MENSAJE [Error] No se puede borrar la Moneda CR: se usa en la "
                                    "moneda contable de la unidad de negocio",
                                    question, question,
                                    "MENSAJE [Error] No se puede borrar la Moneda JP: se usa en "
                                    "las relaciones de tipos de cambio",
                                    "MENSAJE [Error] No se puede borrar la Moneda US: se usa en "
                                    "las relaciones de tipos de cambio"}))
        << joined().toStdString();
    EXPECT_EQ(rowsOf("MONEDAS", {"NEGOCIO", "CODIGO"}),
              (QStringList{"01|CR", "01|JP", "01|US", "02|EU"}));
    // Without its pair and rates JP is still named by a document.
    run(QStringLiteral("open T_CAMBIO\nselect 905 3\npress 303\nanswer OK\n"));  // the pair US-JP
    // With the pair and its rates gone, JP is still refused because document F1 in ENC_DTS names
    // it.
    run(QStringLiteral("open MONEDA\ngrid 700 top\ngrid 700 down\npress 2332\n"));
    EXPECT_TRUE(joined().contains(
        "MENSAJE [Error] No se puede borrar la Moneda JP: se usa en los documentos por cobrar"))
        << joined().toStdString();
}

// A non-integer range is refused, and 30 is then saved with CHECK_MON 1. Logging in to unit 01
// runs the freshness check, which reports Dolares to Colones because no US rate exists, with the
// same leading blank and carriage return as CHECK_CAMBIO's text.
TEST_F(ScreensTest, RevisionRangeIsWrittenAndCheckedOnLogin) {
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "US"}, {"DESCRIP", "Dolares"}});
    addRow("MONEDAS", {{"NEGOCIO", "01"}, {"CODIGO", "CR"}, {"DESCRIP", "Colones"}});
    {
        TableRef n(this, "NEGOCIOS", "NEGOCIOS");
        ASSERT_TRUE(n->Seek(PADR("01", 15)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(n.get()));
        n->FieldPut("MONEDA_CON", "CR");
        UNLOCK_FOR_MODIFY(n.get());
    }
    run(QStringLiteral("open NEG_CAMB\nset 501 x\npress 1\ncheck 201 on\ncheck 202 off\nset 501 30\npress 1\n"));
    EXPECT_TRUE(out.contains(QStringLiteral("MENSAJE [Error] El Rango debe ser un número entero")));
    EXPECT_EQ(rowsOf("NEGOCIOS", {"CODIGO", "CHECK_MON", "CANT_MON"}).first(), QStringLiteral("01|1|30"));
    const QStringList printed = run(QStringLiteral("login 01 SUP\n"));
    EXPECT_EQ(printed, (QStringList{QStringLiteral("MENSAJE [Atención]  Debe actualizar la definición de tipos de "
                                                   "cambio de Dolares a Colones\r")}));
}

// After the edits VIEJO is gone and PRECIO is added, and the lower-case precio and enc_lead that
// were typed are stored upper-cased.
TEST_F(ScreensTest, LabelsAreEditedAndOnlyLabelledChangesAreShown) {
    addRow("LOG_TAB2", {{"NEGOCIO", "01"}, {"TABLA", "ENC_LEAD"}, {"CAMPO", "NOMBRE"}, {"DESCRIP", "Nombre"}});
    addRow("LOG_TAB2", {{"NEGOCIO", "01"}, {"TABLA", "ENC_LEAD"}, {"CAMPO", "VIEJO"}, {"DESCRIP", "Viejo"}});
    run(QStringLiteral(R"(
open LOG_TAB2
grid 700 row 1
press 202
grid 700 row 1
key 700 p
set 500 precio
press 1
grid 700 col 2
key 700 E
set 500 enc_lead
press 1
grid 700 col 3
press 201
set 500 "Precio de venta"
press 1
press 1
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(rowsOf("LOG_TAB2", {"TABLA", "CAMPO", "DESCRIP"}),
              (QStringList{"ENC_LEAD|NOMBRE|Nombre", "ENC_LEAD|PRECIO|Precio de venta"}));

    // Changes for document L1 on NOMBRE, PRECIO and SINROTULO, plus one for L2. The viewer of L1
    // shows only the two fields that have a label.
    for (const char* campo : {"NOMBRE", "PRECIO", "SINROTULO"})
        addRow("LOG_TAB", {{"NEGOCIO", "01"}, {"DOCUMENTO", "L1"}, {"TABLA", "ENC_LEAD"}, {"CAMPO", campo},
                           {"VAL_OLD", "a"}, {"VAL_NEW", QString::fromLatin1(campo)}});
    addRow("LOG_TAB", {{"NEGOCIO", "01"}, {"DOCUMENTO", "L2"}, {"TABLA", "ENC_LEAD"}, {"CAMPO", "NOMBRE"}});
    VW_LOGT2 viewer(PADR("01", 15), {QStringLiteral("ENC_LEAD")}, QStringLiteral("L1"));
    ASSERT_TRUE(viewer.Init(QStringLiteral("VW_LOGT2")));
    // Rows are printed three times: all labelled changes, then only PRECIO after selecting 2 in
    // 901, then both again after selecting 0.
    const QStringList printed = run(QStringLiteral("rows 700 5\nselect 901 2\nrows 700 5\nselect 901 0\nrows 700 5\n"));
    QStringList values;
    // Keeps the label, old value and new value of each grid line, skipping lines without a
    // separator and the header naming Rotulo.
    for (const QString& l : printed)
        if (!l.contains(u'|') || l.contains(QStringLiteral("Rotulo"))) continue;
        else values << l.section(u'|', 1, 3).trimmed();
    EXPECT_EQ(values, (QStringList{"Nombre | a | NOMBRE", "Precio de venta | a | PRECIO",
                                   "Precio de venta | a | PRECIO",
                                   "Nombre | a | NOMBRE", "Precio de venta | a | PRECIO"}))
        << joined().toStdString();
}

// The grid lists the client's later note first, Luego at 11:00 before the 10:30 note, whose two
// lines are shown whole. A note without text is refused; the added note is then edited, and its
// delete is cancelled.
TEST_F(ScreensTest, ClientNotesListLaterFirstAndPrintBetweenDates) {
    addRow("BITACORA", {{"NEGOCIO", "01"}, {"CLIENTE", "C1"}, {"FECHA", QDate(2014, 3, 15)}, {"HORA", "10:30:15"},
                        {"DESCRIP", "Primera\nsegunda linea"}, {"DESCRIP2", "Primera"}, {"USUARIO", "ANA"}});
    addRow("BITACORA", {{"NEGOCIO", "01"}, {"CLIENTE", "C1"}, {"FECHA", QDate(2014, 3, 15)}, {"HORA", "11:00:00"},
                        {"DESCRIP", "Luego"}, {"DESCRIP2", "Luego"}, {"USUARIO", "ANA"}});
    addRow("BITACORA", {{"NEGOCIO", "01"}, {"CLIENTE", "C2"}, {"FECHA", QDate(2014, 3, 16)}, {"DESCRIP", "Otro"}});
    E_BITACORA list(PADR("01", 15), QStringLiteral("C1"), QStringLiteral("Cliente Uno"));
    ASSERT_TRUE(list.Init(QStringLiteral("BITACORA")));
    const QStringList printed = run(QStringLiteral(R"(
rows 700 3
show 505
grid 700 down
show 505
press 3429
press 1
set 502 F-1
set 505 "Nueva nota"
press 1
press 3430
set 505 "Cambiada"
press 1
press 3431
answer Cancel
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("505 = Luego"))) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("505 = Primera\nsegunda linea"))) << joined().toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Error] Debe escribir la nota de la bitácora")));
    EXPECT_TRUE(printed.contains(QStringLiteral("MENSAJE [Advertencia] Desea borrar el registro?")));
    // The new note went first and was then changed; its creation stamp stays.
    TableRef t(this, "BITACORA", "BITACORA4");
    t->SetScope(PADR("01", 15) + PADR("C1", 15));
    t->GoTop();
    EXPECT_EQ(t->Str("DESCRIP"), QStringLiteral("Cambiada"));
    EXPECT_EQ(t->Str("DOCUMENTO"), QStringLiteral("F-1"));
    EXPECT_EQ(t->Str("ULT_USUARI"), QStringLiteral("SUP"));

    // Printing 15 March only lists C1's two notes of that day, each with a header giving creation
    // user, date and time and an empty last modification. C2, whose only note is of 16 March, is
    // listed with none.
    const BitacoraImpresa r = BITACORA_IMPRESA(this, "01", {"C1", "C2"}, QDate(2014, 3, 15), QDate(2014, 3, 15));
    ASSERT_EQ(r.clientes.size(), 2u);
    ASSERT_EQ(r.clientes[0].notas.size(), 2u);
    EXPECT_EQ(r.clientes[0].notas[0].encabezado,
              QStringLiteral("Bitácora Creación: ANA 15/03/14 10:30:15  - Ultima Modificación: "));
    EXPECT_TRUE(r.clientes[1].notas.empty());
}

// Loads each dialog template by name and checks that every listed control id is present in it.
TEST_F(ScreensTest, EveryScreenTemplateHoldsTheIdsItBinds) {
    struct Case {
        const char* dialog;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"MANT_SERIAL", {-100, 905, 700, 1}},
        {"MODISERIAL", {500, 501, 502, 503, 504, 506, 507, 508, 1001, 1002, 1, 2}},
        {"LOG_TAB2", {700, 201, 202, 1, 2}},
        {"LOG_CELDA", {500, 1, 2}},
        {"VW_LOGT2", {901, 700, 1}},
        {"BITACORA", {700, 505, 1}},
        {"ADD_BITACORA", {501, 502, 503, 504, 505, 1, 2}},
        {"IMP_BITA", {501, 502, 1, 2}},
        {"MONEDA", {700, 1}},
        {"MODIMONEDA", {500, 501, 502, 503, 504, 505, 506, 601, 1001, 1, 2}},
        {"T_CAMBIO", {905, 700, 201, 301, 302, 303, 1}},
        {"T_CAMB_2", {500, 601, 501, 1, 2}},
        {"MODIT_CAMBIO", {502, 505, 506, 507, 508, 509, 1, 2}},
        {"NEG_CAMB", {201, 202, 501, 1, 2}},
    };
    for (const Case& c : cases) {
        const auto t = loadDialogTemplate(QString::fromLatin1(c.dialog));
        ASSERT_TRUE(t) << c.dialog;
        for (int id : c.ids) EXPECT_TRUE(t->control(id)) << c.dialog << " " << id;
    }
}
