// Saving leads: the checks in their order, what a save writes, the change
// record of an edit, a missing series, and the converter lines.

#include "Leads.h"
#include "SalesFloorFixture.h"

namespace kovario::test {
namespace {

// Each test runs once per engine from testEngines(). SetUp gives unit 01 two series and one
// converter. The lead series "LEAD" has prefix L and yields five digits (L00001). The certificate
// series "CERT" has prefix C and yields three digits (C001). Converter CENA costs 45 and draws
// from CERT.
class Leads : public SalesFloorTest {
protected:
    void SetUp() override {
        SalesFloorTest::SetUp();
        // F_SHARE.SER_LEAD chooses which SERIALES row numbers new leads;
        // MissingSeriesRefusesTheSave points it at a code that has no row.
        addRow("F_SHARE", {{"NEGOCIO", kUnit}, {"SER_LEAD", "LEAD"}});
        addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "LEAD"}, {"PREFIJO", "L"}, {"INDENT", 5}});
        addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "CERT"}, {"PREFIJO", "C"}, {"INDENT", 3}});
        // SERIAL names CERT, so each CENA line saved with a lead takes the next C number, as the
        // converter test expects C001 then C002.
        addRow("CONVERT", {{"NEGOCIO", kUnit}, {"CODIGO", "CENA"}, {"DESCRIP", "Cena"}, {"COSTO", Decimal(45)},
                           {"F_DIAS", 30}, {"SERIAL", "CERT"}});
    }
    // valid() fills exactly the fields leadSaveCheck requires. The name keeps its blanks so the
    // save's trimming shows, and one phone slot is enough for the phone check.
    static LeadData valid() {
        LeadData d;
        d.nombre = " Ana ";
        d.apellido = "Perez";
        d.telefonos[3] = "8888-0000";  // only "Otro"
        d.codSal = "S1";
        d.codOcupa = "O1";
        d.markKey = "K1";
        d.markCia = "C1";
        d.producto = "P1";
        d.promocion = "R1";
        d.markPrgma = "G1";
        d.fuente = "F1";
        return d;
    }
};

// The test starts from an empty LeadData. Each step expects the message of the next missing field
// and then fills only that field. This proves the order of the checks: a later message can appear
// only once every earlier field is set.
TEST_P(Leads, SaveChecksComeInTheirOrder) {
    LeadData d;
    const std::pair<const char*, std::function<void(LeadData&)>> steps[] = {
        {"Falta seleccionar el tipo de Ingreso", [](LeadData& x) { x.codSal = "S1"; }},
        {"Falta seleccionar el tipo de Ocupación", [](LeadData& x) { x.codOcupa = "O1"; }},
        {"Falta digitar el nombre", [](LeadData& x) { x.nombre = "Ana"; }},
        {"Falta digitar el apellido", [](LeadData& x) { x.apellido = "Perez"; }},
        {"Debe digitar al menos un número de telefono", [](LeadData& x) { x.telefonos[3] = "1"; }},
        {"Falta definir el marketing key", [](LeadData& x) { x.markKey = "K1"; }},
        {"Falta definir la compañia de marketing", [](LeadData& x) { x.markCia = "C1"; }},
        {"Falta definir el producto", [](LeadData& x) { x.producto = "P1"; }},
        {"Falta definir la promoción", [](LeadData& x) { x.promocion = "R1"; }},
        {"Falta definir el programa de marketing", [](LeadData& x) { x.markPrgma = "G1"; }},
        {"Falta seleccionar la fuente", [](LeadData& x) { x.fuente = "F1"; }},
    };
    // Trace: on the first pass nothing is set, so the income message is expected. After codSal is
    // filled, the occupation message is expected, and so on through eleven fills.
    for (const auto& [message, fill] : steps) {
        EXPECT_EQ(leadSaveCheck(d, true, false, QString()), QString::fromUtf8(message));
        fill(d);
    }
    // With the third argument false, a fully filled lead passes with no message.
    EXPECT_EQ(leadSaveCheck(d, true, false, QString()), std::nullopt);
    // A telemarketing user needs the active OPC, and the lead must carry it.
    const QString tele = "Ud esta trabajando en una sesion de Telemercadeo.\n";
    // With the third argument true and no session OPC, the telemarketing line is prefixed to the
    // refusal.
    EXPECT_EQ(leadSaveCheck(d, true, true, QString()),
              tele + "Necesita seleccionar un OPC para poder regitrar un Lead");
    d.opc = "OPC2";
    // Once a session OPC is given, a lead whose opc differs from it is refused with the second
    // telemarketing message.
    EXPECT_EQ(leadSaveCheck(d, true, true, "OPC1"),
              tele + "El opc seleccionado es distinto al opc de la sesión actual\nDebe cerrar la ventana y volver a ingresar");
    // With the second argument false, the same telemarketing case passes with an empty session
    // OPC.
    EXPECT_EQ(leadSaveCheck(d, false, true, QString()), std::nullopt);
}

// The preview shows L00001 without drawing it, since the save then gets the same number.
// Afterwards the preview shows L00002, so only a save advances the series.
TEST_P(Leads, NewLeadTakesItsNumberAndTrimmedNames) {
    EXPECT_EQ(leadNumberPreview(nullptr, "01"), "L00001");
    // Record number 0 saves a new lead, unlike the RecNo passed when editing; the empty list means
    // no converter lines.
    ASSERT_EQ(saveLead(nullptr, "01", 0, valid(), {}), "L00001");
    TableRef t(nullptr, "ENC_LEAD", "ENC_LEAD");
    ASSERT_TRUE(t->Seek(kUnit + "L00001"));
    EXPECT_EQ(t->Str("NOMBRE"), "Ana");
    // NOMBRE_C is the surname, two blanks, then the trimmed name, the same layout the fixture's
    // lead() helper writes.
    EXPECT_EQ(t->Str("NOMBRE_C"), "Perez  Ana");
    // USR_CREA takes the session user abbreviation "SUP" that SalesFloorTest::SetUp sets.
    EXPECT_EQ(t->Str("USR_CREA"), "SUP");
    // Phone slot i is stored in TELEFONO_(i+1): index 3 lands in TELEFONO_4 here, and index 0 in
    // TELEFONO_1 in the edit test.
    EXPECT_EQ(t->Str("TELEFONO_4"), "8888-0000");
    EXPECT_TRUE(t->Date("FECHA_CREA").isValid());
    EXPECT_EQ(leadNumberPreview(nullptr, "01"), "L00002");
    // The new lead is found by its words at once.
    TXT_SRCH s("01");
    // The save itself feeds the word dictionary, so lowercase patterns find the lead with no
    // separate indexing step.
    EXPECT_EQ(s.SEARCH({"perez", "ana"}, {"ENC_LEAD"}).hits.size(), 1u);
}

// "1,234.50" reads as 1234.50, with the comma taken as a thousands separator, which equals 123450
// scaled by 2. " 41 " reads as 41 once its blanks are dropped.
TEST_P(Leads, NumbersAreReadStrictlyOrTheSaveIsRefused) {
    LeadData d = valid();
    d.ingreso = "1,234.50";
    d.edad = " 41 ";
    ASSERT_EQ(saveLead(nullptr, "01", 0, d, {}), "L00001");
    TableRef t(nullptr, "ENC_LEAD", "ENC_LEAD");
    ASSERT_TRUE(t->Seek(kUnit + "L00001"));
    EXPECT_EQ(t->Num("INGRESO"), Decimal::fromScaled(123450, 2));
    EXPECT_EQ(t->Num("EDAD"), Decimal(41));
    // "1,5" is no number (it was once read as 15): refused, nothing written, no number drawn.
    for (const char* text : {"1,5", "12,34", "4O"}) {
        // d is rebuilt from valid() each round so that hijos is the only bad field; the trailing
        // << text names the failing input in the test output.
        d = valid();
        d.hijos = QString::fromLatin1(text);
        EXPECT_THROW(saveLead(nullptr, "01", 0, d, {}), DataError) << text;
    }
    EXPECT_EQ(count("ENC_LEAD"), 1);
    EXPECT_EQ(leadNumberPreview(nullptr, "01"), "L00002");
}

TEST_P(Leads, MissingSeriesRefusesTheSave) {
    // With SER_LEAD pointing at a series that has no SERIALES row, the save returns an empty
    // number and writes no lead. It leaves at least one message in the installation's UI.
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"SER_LEAD", "NADA"}});
    EXPECT_EQ(saveLead(nullptr, "01", 0, valid(), {}), QString());
    EXPECT_EQ(count("ENC_LEAD"), 0);
    EXPECT_FALSE(inst->ui().messages.empty());
}

// The edit reloads the saved lead, changes only the first phone and saves again. LOG_TAB then
// holds exactly one row, for TELEFONO_1, so neither the creation nor the unchanged fields wrote
// log rows.
TEST_P(Leads, EditingAPhoneWritesOneChangeRecord) {
    ASSERT_FALSE(saveLead(nullptr, "01", 0, valid(), {}).isEmpty());
    TableRef t(nullptr, "ENC_LEAD", "ENC_LEAD");
    ASSERT_TRUE(t->Seek(kUnit + "L00001"));
    LeadData d = loadLead(nullptr, t.get());
    d.telefonos[0] = "2222-1111";
    // Saving with the record's RecNo edits that lead and keeps its number L00001 instead of
    // drawing a new one.
    ASSERT_EQ(saveLead(nullptr, "01", t->RecNo(), d, {}), "L00001");
    TableRef log(nullptr, "LOG_TAB");
    QStringList fields;
    for (log->GoTop(); !log->Eof(); log->Skip()) fields << log->Str("CAMPO");
    EXPECT_EQ(fields, QStringList{"TELEFONO_1"});
}

TEST_P(Leads, ConverterLinesTakeTheirSeriesAndKeepLinesUsedMeanwhile) {
    // converterDefaults copies CONVERT.COSTO into monto and returns an empty optional for an
    // unknown code.
    const auto cena = converterDefaults(nullptr, "01", "CENA");
    ASSERT_TRUE(cena);
    EXPECT_EQ(cena->monto, Decimal(45));
    EXPECT_FALSE(converterDefaults(nullptr, "01", "NOPE"));
    ASSERT_FALSE(saveLead(nullptr, "01", 0, valid(), {*cena, *cena}).isEmpty());
    auto lines = loadConverterLines(nullptr, "01", "L00001");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].consecut, "C001");
    EXPECT_EQ(lines[1].consecut, "C002");
    // Loaded lines that are already saved come back with editable false.
    EXPECT_FALSE(lines[0].editable);

    // Another screen marks the first line used while this one deletes both.
    setRecord("DET_LEA4", "DET_LEA4", kUnit + "L00001", {{"ESTADO", 1}});
    for (auto& l : lines) l.deleted = true;
    TableRef t(nullptr, "ENC_LEAD", "ENC_LEAD");
    ASSERT_TRUE(t->Seek(kUnit + "L00001"));
    // The save deletes only the line still unused and keeps the one marked meanwhile with its
    // ESTADO. So the deletion goes by the stored state, not by the copy in lines.
    ASSERT_FALSE(saveLead(nullptr, "01", t->RecNo(), loadLead(nullptr, t.get()), lines).isEmpty());
    const auto left = loadConverterLines(nullptr, "01", "L00001");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].estado, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Leads, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });

}  // namespace
}  // namespace kovario::test
