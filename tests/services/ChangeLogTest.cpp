// Change records of a save, their value texts, and the order of client notes.

#include "ChangeLog.h"
#include "ServicesFixture.h"

using namespace kovario;
using namespace kovario::test;

namespace {

TEST(ChangeLogText, ValuesKeepTheFieldsDecimalsAndDatesAreShort) {
    const FieldDef n2{"M", FieldType::Numeric, 12, 2}, n0{"N", FieldType::Numeric, 10, 0},
        n4{"R", FieldType::Numeric, 14, 4}, d{"F", FieldType::Date, 8, 0}, l{"L", FieldType::Logical, 1, 0},
        c{"C", FieldType::Char, 10, 0};
    // Numeric values take the field's own decimal count (2, 0 or 4) with thousands separators,
    // whatever the value's scale. For example, 1500.5 in a two-decimal field prints as 1,500.50,
    // and 0.5 in a four-decimal field prints as 0.5000.
    EXPECT_EQ(LOG_VALUE_TEXT(Decimal(1500), n2), "1,500.00");
    EXPECT_EQ(LOG_VALUE_TEXT(Decimal::fromScaled(15005, 1), n2), "1,500.50");
    EXPECT_EQ(LOG_VALUE_TEXT(Decimal(-1234567), n0), "-1,234,567");
    EXPECT_EQ(LOG_VALUE_TEXT(Decimal::fromScaled(5, 1), n4), "0.5000");
    // Dates print in the short dd/MM/yy form, so 15 March 2014 becomes 15/03/14.
    EXPECT_EQ(LOG_VALUE_TEXT(QDate(2014, 3, 15), d), "15/03/14");
    // A logical value prints as empty text, even when it is true.
    EXPECT_EQ(LOG_VALUE_TEXT(true, l), "");
    EXPECT_EQ(LOG_VALUE_TEXT(QStringLiteral("Dólar"), c), "Dólar");
}

// The day part is the number of days from the date to 01/01/2090. Each part of the time also
// counts down, so 10:30:15 gives 24-10=14, 60-30=30 and 60-15=45.
TEST(ChangeLogText, NumInversoCountsDownFrom2090) {
    const long long days = QDate(2014, 3, 15).daysTo(QDate(2090, 1, 1));
    EXPECT_EQ(NUM_INVERSO(QDate(2014, 3, 15), "10:30:15"),
              STR(days, 10) + STR(14, 10) + STR(30, 10) + STR(45, 10));
}

using ChangeLog = ServicesTest;

TEST_P(ChangeLog, ASaveRecordsEachChangedFieldOnceAndAnUnchangedSaveNothing) {
    const long long recno = addRow("MONEDAS", {{"NEGOCIO", kUnit}, {"CODIGO", "US"}, {"DESCRIP", "Dólar"},
                                               {"CAMBIO_MIN", 1500}});
    TableRef t(nullptr, QStringLiteral("MONEDAS"));
    // Each save follows the order that CHK_CAMB needs. The first snapshot is taken before the
    // fields change and the second after, and only then are the differences found and written
    // inside a committed transaction, while the record is still locked.
    auto save = [&](const std::vector<std::pair<QString, Value>>& fields) {
        t->GoTo(recno);
        ASSERT_TRUE(LOCK_FOR_MODIFY(t.get()));
        CHK_CAMB chk(nullptr, t.get(), kUnit, "US", "monedas", QStringLiteral("Cambio de prueba"));
        chk.SET_DATOS_INICIO();
        for (const auto& [f, v] : fields) t->FieldPut(f, v);
        chk.SET_DATOS_FINAL();
        chk.ENCONTRAR_DIFERENCIAS();
        {
            Transaction tr;
            ASSERT_TRUE(chk.GUARDAR_CAMBIOS());
            tr.commit();
        }
        UNLOCK_FOR_MODIFY(t.get());
    };
    // SIGLAS was never set on this record, so putting "" there is expected to log no row.
    save({{"CAMBIO_MIN", Decimal::fromScaled(15005, 1)}, {"DESCRIP", "Dólar EEUU"}, {"SIGLAS", ""}});
    // DESCRIP already holds this text, so this second save must add no row.
    save({{"DESCRIP", "Dólar EEUU"}});

    TableRef log(nullptr, QStringLiteral("LOG_TAB"), QStringLiteral("LOG_TAB"));
    QStringList rows;
    for (log->GoTop(); !log->Eof(); log->Skip()) {
        EXPECT_EQ(log->Str("TABLA"), "MONEDAS");
        EXPECT_EQ(log->Str("USUARIO"), "SUP");
        EXPECT_EQ(log->Str("COMENTARIO"), "Cambio de prueba");
        EXPECT_EQ(log->Date("FECHA"), XDATE());
        // HORA is stored as an eight-character time text.
        EXPECT_EQ(log->Str("HORA").size(), 8);
        rows << log->Str("CAMPO") + ':' + log->Str("VAL_TIPO") + ':' + log->Str("VAL_OLD") + "->" +
                    log->Str("VAL_NEW");
    }
    // Only the two fields that really changed are logged, each once. VAL_TIPO holds the field's
    // type letter, and the values are formatted as LOG_VALUE_TEXT would format them.
    EXPECT_EQ(rows, QStringList({"CAMBIO_MIN:N:1,500.00->1,500.50", "DESCRIP:C:Dólar->Dólar EEUU"}));
}

TEST_P(ChangeLog, TheLaterNoteOfADayIsListedFirst) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "la hora del servidor no se puede fijar";
    QDateTime now(QDate(2014, 3, 15), QTime(9, 0, 0));
    // The lambda captures now by reference, so moving now forward changes the time of every later
    // call.
    inst->session().clock = [&] { return now; };
    const long long first = ADD_BITACORA_NOTA(nullptr, kUnit, "C1", "", "Primera línea\nsegunda");
    now = now.addSecs(3600);
    const long long second = ADD_BITACORA_NOTA(nullptr, kUnit, "C1", "D-1", "Llamó el cliente");
    // The modification runs at 10:00, the same hour the second note was created.
    ASSERT_TRUE(MOD_BITACORA_NOTA(nullptr, first, "D-2", "Cambiada"));

    TableRef t(nullptr, QStringLiteral("BITACORA"), QStringLiteral("BITACORA4"));
    // The scope key is the unit followed by the client code padded to 15 characters.
    t->SetScope(kUnit + PADR("C1", 15));
    // In BITACORA4 order, the note created at 10:00 comes before the one created at 9:00, even
    // though the first note was also modified at 10:00.
    t->GoTop();
    EXPECT_EQ(t->RecNo(), second);
    t->Skip();
    EXPECT_EQ(t->RecNo(), first);
    EXPECT_EQ(t->Str("DESCRIP2"), "Cambiada");
    EXPECT_EQ(t->Str("HORA"), "09:00:00");  // creation stays
    EXPECT_EQ(t->Str("ULT_HORA"), "10:00:00");
    EXPECT_EQ(t->Str("ULT_USUARI"), "SUP");
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeLog, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
