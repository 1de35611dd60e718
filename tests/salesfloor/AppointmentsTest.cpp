// Appointments: the save checks in their order, what a save writes and draws,
// the version counter between two workstations, the lead update from its
// newest valid appointment, companions and cards, cancellation, no-show and
// the tour times.

#include "Appointments.h"
#include "ChangeLog.h"
#include "Clock.h"
#include "SalesFloorFixture.h"

#include <QDateTime>

namespace kovario::test {
namespace {

// A fixture that runs each appointment test once per storage engine from testEngines(). SetUp pins
// the clock and seeds the unit with its lead and appointment series, one converter code and lead
// L1. The helpers wrap saveAppointment and record lookups so tests can read stored fields by
// appointment number. book always saves a new appointment for L1 in the non-full mode, while
// resave reopens a stored one by record number and opening version, which is how the tests drive
// the version counter. TearDown resets the clock so the pinned time cannot leak into other suites.
class Appointments : public SalesFloorTest {
  protected:
    void SetUp() override {
        SalesFloorTest::SetUp();
        // This pinned moment is the save time that later yields INVERSO, so changing it changes
        // the expected INVERSO value.
        at(QDateTime(QDate(2026, 3, 2), QTime(9, 0, 0)));
        // F_SHARE ties the unit to the series codes LEAD and CITA; a test later clears SER_CITA to
        // show that a save without an appointment series writes nothing.
        addRow("F_SHARE", {{"NEGOCIO", kUnit}, {"SER_LEAD", "LEAD"}, {"SER_CITA", "CITA"}});
        // Prefix L with INDENT 5 is what makes the first drawn lead number L00001, just as the
        // CITA row below yields C00001.
        addRow("SERIALES",
               {{"NEGOCIO", kUnit}, {"CODIGO", "LEAD"}, {"PREFIJO", "L"}, {"INDENT", 5}});
        addRow("SERIALES",
               {{"NEGOCIO", kUnit}, {"CODIGO", "CITA"}, {"PREFIJO", "C"}, {"INDENT", 5}});
        addRow(
            "CONVERT",
            {{"NEGOCIO", kUnit}, {"CODIGO", "CENA"}, {"DESCRIP", "Cena"}, {"COSTO", Decimal(45)}});
        // L1 already carries this phone and COD_SAL S1, so a resave repeating them must not log
        // those fields as changes.
        lead("L1", "Ana", "Perez", "01", {{"TELEFONO_1", "2222-0000"}, {"COD_SAL", "S1"}});
    }
    void TearDown() override { Clock::reset(); }
    void at(const QDateTime& when) { Clock::set(when); }
    // Holds only tour date, tour hour and names, which is exactly what the non-full check
    // requires.
    static AppointmentData minimal(const QString& nombre = "Ana",
                                   const QString& apellido = "Perez") {
        AppointmentData d;
        d.person.nombre = nombre;
        d.person.apellido = apellido;
        d.fecTour = "10/03/26";
        d.horaTour = "10:30";
        return d;
    }
    // A new appointment for lead L1 ("Aceptar").
    QString book(const AppointmentData& d, const std::vector<ConverterLine>& lines = {}) {
        AppointmentSave s;
        s.lead = "L1";
        s.data = d;
        s.converters = lines;
        // The false argument selects the plain save rather than the full processing; the returned
        // number is empty whenever the save is refused.
        return saveAppointment(nullptr, "01", s, false).numero;
    }
    long long recnoOf(const QString& numero) {
        TableRef t(nullptr, "ENC_CITA", "ENC_CITA");
        // The key is the unit followed by the number padded to 15 characters; an unknown number
        // yields record 0.
        return t->Seek(kUnit + PADR(numero, 15)) ? t->RecNo() : 0;
    }
    Value field(const QString& table, const QString& tag, const QString& key, const QString& name) {
        TableRef t(nullptr, table, tag);
        // A missed seek is reported with its key, and the Eof check returns an empty Value instead
        // of reading a field with no current record.
        EXPECT_TRUE(t->Seek(key)) << key.toStdString();
        return t->Eof() ? Value() : t->FieldGet(name);
    }
    Value cita(const QString& numero, const QString& name) {
        return field("ENC_CITA", "ENC_CITA", kUnit + PADR(numero, 15), name);
    }
    // Saves stored appointment `numero` again with `d` from version `ver`.
    AppointmentSaved resave(const QString& numero, const AppointmentData& d, int ver,
                            bool full = false) {
        AppointmentSave s;
        // Only the record number is set, so the save targets the stored appointment and not a new
        // one for a lead.
        s.recno = recnoOf(numero);
        // The save is refused unless this matches the stored VER_CONSEC, and a successful save
        // raises the stored value by one, for example from 3 to 4.
        s.verConsec = ver;
        s.data = d;
        return saveAppointment(nullptr, "01", s, full);
    }
};

TEST_P(Appointments, SaveChecksComeInTheirOrder) {
    // d starts empty, so every check fails at first; each step expects its message and then fills
    // in just that field, which proves the order.
    AppointmentData d;
    d.fecTour = "31/02/26";  // no such date: not typed
    d.horaTour = "25:00";
    // The two hour rows show that "9:30" still fails while "09:30" passes, so the hour must be
    // typed with two digits; the invalid date and hour set above are likewise treated as not
    // typed.
    const std::pair<const char*, std::function<void(AppointmentData&)>> steps[] = {
        {"Falta seleccionar el tipo de Ingreso", [](auto& x) { x.person.codSal = "S1"; }},
        {"Falta seleccionar el tipo de Ocupación", [](auto& x) { x.person.codOcupa = "O1"; }},
        {"Falta definir el marketing key", [](auto& x) { x.person.markKey = "K1"; }},
        {"Falta seleccionar la Calificación", [](auto& x) { x.codQlf = "Q1"; }},
        {"Falta seleccionar la clasificación 1",
         [](auto& x) { x.clasifica[0] = ""; }},  // "Ninguno"
        {"Falta seleccionar la clasificación 2", [](auto& x) { x.clasifica[1] = "C2"; }},
        {"Falta seleccionar la clasificación 3", [](auto& x) { x.clasifica[2] = ""; }},
        {"Falta seleccionar la clasificación 4", [](auto& x) { x.clasifica[3] = ""; }},
        {"Falta definir la compañia de marketing", [](auto& x) { x.person.markCia = "M1"; }},
        {"Falta definir el producto", [](auto& x) { x.person.producto = "P1"; }},
        {"Falta definir la promoción", [](auto& x) { x.person.promocion = "R1"; }},
        {"Falta definir el programa de marketing", [](auto& x) { x.person.markPrgma = "G1"; }},
        {"Falta seleccionar la fuente", [](auto& x) { x.person.fuente = "F1"; }},
        {"Falta digitar la fecha de la cita", [](auto& x) { x.fecTour = "10/03/26"; }},
        {"Falta digitar la hora de la cita", [](auto& x) { x.horaTour = "9:30"; }},
        {"Falta digitar la hora de la cita", [](auto& x) { x.horaTour = "09:30"; }},
        {"Falta digitar el nombre", [](auto& x) { x.person.nombre = "Ana"; }},
        {"Falta digitar el apellido", [](auto& x) { x.person.apellido = "Perez"; }},
    };
    for (const auto& [message, fill] : steps) {
        EXPECT_EQ(appointmentSaveCheck(d, true), QString::fromUtf8(message));
        fill(d);
    }
    // Once every step has filled its field, the full check passes.
    EXPECT_EQ(appointmentSaveCheck(d, true), std::nullopt);
    // "Aceptar" asks only for date, hour and names.
    EXPECT_EQ(appointmentSaveCheck(minimal(), false), std::nullopt);
    // In full mode the same minimal data stops at the first extra requirement.
    EXPECT_EQ(appointmentSaveCheck(minimal(), true), "Falta seleccionar el tipo de Ingreso");
    AppointmentData empty = minimal("", "");
    empty.fecTour.clear();
    // With date and both names empty, the date message comes first, so the date is checked before
    // the names in this mode as well.
    EXPECT_EQ(appointmentSaveCheck(empty, false), "Falta digitar la fecha de la cita");
}

TEST_P(Appointments, AceptarStoresAPendingAppointmentAndLeavesTheLead) {
    AppointmentData d = minimal("Ana María", "Pérez");
    d.person.aNombre = "Luis";
    d.person.aApell1 = "Mora";
    d.clasifica[0] = "";  // "Ninguno" stores an empty code
    // This is the first number drawn from the C series.
    ASSERT_EQ(book(d), "C00001");
    EXPECT_EQ(cita("C00001", "STATUS").toNumber(), Decimal(0));
    EXPECT_EQ(cita("C00001", "ANULA").toNumber(), Decimal(0));
    EXPECT_EQ(cita("C00001", "VER_CONSEC").toNumber(), Decimal(0));
    EXPECT_EQ(cita("C00001", "COD_LEAD").toText().trimmed(), "L1");
    // NOMBRE_C is the surname, two spaces, then the given names; the companion's A_NOMB_C below is
    // built the same way.
    EXPECT_EQ(cita("C00001", "NOMBRE_C").toText().trimmed(), "Pérez  Ana María");
    EXPECT_EQ(cita("C00001", "A_NOMB_C").toText().trimmed(), "Mora  Luis");
    EXPECT_EQ(cita("C00001", "HORA_TOUR").toText(), "10:30");
    EXPECT_EQ(cita("C00001", "FEC_TOUR").toDate(), QDate(2026, 3, 10));
    // INVERSO comes from the pinned save time, not from the tour date.
    EXPECT_EQ(cita("C00001", "INVERSO").toText(), NUM_INVERSO(QDate(2026, 3, 2), "09:00:00"));
    // A new appointment for an existing lead does not change it.
    EXPECT_EQ(field("ENC_LEAD", "ENC_LEAD", kUnit + "L1", "NOMBRE").toText().trimmed(), "Ana");
    // An unchanged lead produces no change records.
    EXPECT_EQ(count("LOG_TAB"), 0);
}

TEST_P(Appointments, CreatingTheLeadGoesWithTheAppointmentOrNotAtAll) {
    AppointmentSave s;
    s.createLead = true;
    s.data = minimal("Rosa", "Vega");
    s.data.person.opc = "OPC1";
    s.data.person.fuente = "F1";
    s.data.codQlf = "Q1";
    // With createLead set, the lead number is drawn from the L series together with the
    // appointment.
    const AppointmentSaved saved = saveAppointment(nullptr, "01", s, false);
    ASSERT_EQ(saved.numero, "C00001");
    EXPECT_TRUE(saved.leadCreated);
    EXPECT_EQ(saved.lead, "L00001");
    const QString key = kUnit + "L00001";
    EXPECT_EQ(field("ENC_LEAD", "ENC_LEAD", key, "NOMBRE_C").toText().trimmed(), "Vega  Rosa");
    EXPECT_EQ(field("ENC_LEAD", "ENC_LEAD", key, "FUENTE").toText().trimmed(), "F1");
    EXPECT_EQ(field("ENC_LEAD", "ENC_LEAD", key, "COD_QLF").toText().trimmed(), "Q1");
    EXPECT_EQ(cita("C00001", "COD_LEAD").toText().trimmed(), "L00001");
    EXPECT_EQ(count("LOG_TAB"), 0) << "a created lead has no change record";

    // Without the appointment series nothing is written: no orphan lead, no number drawn.
    setRecord("F_SHARE", "F_SHARE", kUnit, {{"SER_CITA", ""}});
    EXPECT_TRUE(saveAppointment(nullptr, "01", s, false).numero.isEmpty());
    // The two leads are L1 and L00001, and the only appointment is still C00001; the preview
    // L00002 shows that the refused save consumed no lead number.
    EXPECT_EQ(count("ENC_LEAD"), 2);
    EXPECT_EQ(count("ENC_CITA"), 1);
    EXPECT_EQ(leadNumberPreview(nullptr, "01"), "L00002");
}

TEST_P(Appointments, OfTwoWorkstationsSavingTheSameVersionOnlyTheFirstWins) {
    ASSERT_EQ(book(minimal()), "C00001");
    // The version is forced to 3 so both saves below start from the same opening version.
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00001", {{"VER_CONSEC", 3}});
    {
        // The other workstation, opened at version 3 too, saves first.
        auto other = inst->openAgain();
        AppointmentData d = minimal();
        d.comentario = "primera";
        const AppointmentSaved first = resave("C00001", d, 3);
        EXPECT_EQ(first.numero, "C00001");
        EXPECT_EQ(cita("C00001", "VER_CONSEC").toNumber(), Decimal(4));
    }
    AppointmentData d = minimal();
    d.comentario = "segunda";
    // The stored version is now 4, so the stale version 3 is refused and neither the comment nor
    // the version changes.
    const AppointmentSaved second = resave("C00001", d, 3);
    EXPECT_TRUE(second.numero.isEmpty());
    EXPECT_EQ(second.refusal,
              "La cita no se puede procesar pues fue modificada/procesada por otro usuario ");
    EXPECT_EQ(cita("C00001", "COMENTARIO").toText().trimmed(), "primera");
    EXPECT_EQ(cita("C00001", "VER_CONSEC").toNumber(), Decimal(4));
    // "Procesar e Inicio de Tour" only for a pending appointment.
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00001", {{"STATUS", 1}});
    // Full processing with status 1 is refused even though the version is current.
    EXPECT_EQ(resave("C00001", d, 4, true).refusal,
              "Esta opcion solo se puede utilizar en citas con estado Pendiente");
}

TEST_P(Appointments, TheLeadFollowsItsNewestValidAppointment) {
    ASSERT_EQ(book(minimal()), "C00001");
    // Five minutes later, so C00002 is the newer appointment for L1.
    at(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 0)));
    ASSERT_EQ(book(minimal()), "C00002");
    auto leadName = [&] {
        return field("ENC_LEAD", "ENC_LEAD", kUnit + "L1", "NOMBRE").toText().trimmed();
    };

    // The save succeeds but the lead keeps its name, because C00001 is not the newest.
    EXPECT_FALSE(resave("C00001", minimal("Older"), 0).numero.isEmpty());
    EXPECT_EQ(leadName(), "Ana") << "an older appointment leaves the lead";

    AppointmentData newer = minimal("Newer");
    newer.person.telefonos[0] = "2222-0000";
    newer.person.codSal = "S1";
    // The phone and COD_SAL repeat the lead's values, so only the name should reach the change
    // log.
    EXPECT_FALSE(resave("C00002", newer, 0).numero.isEmpty());
    EXPECT_EQ(leadName(), "Newer");
    TableRef log(nullptr, "LOG_TAB");
    QStringList fields;
    // Every change row carries the same comment; the loop collects the changed field names for the
    // checks below.
    for (log->GoTop(); !log->Eof(); log->Skip()) {
        EXPECT_EQ(log->Str("COMENTARIO").trimmed(), QString::fromUtf8("Creación de Cita"));
        fields << log->Str("CAMPO").trimmed();
    }
    EXPECT_TRUE(fields.contains("NOMBRE"));
    EXPECT_FALSE(fields.contains("COD_SAL")) << "an unchanged field is no change";

    // An empty string means the cancellation succeeded.
    ASSERT_EQ(cancelAppointment(nullptr, "01", "C00002", "duplicada"), QString());
    // Version 1 because the earlier resave raised C00001 from 0 to 1.
    EXPECT_FALSE(resave("C00001", minimal("Older"), 1).numero.isEmpty());
    EXPECT_EQ(leadName(), "Older") << "once the newer is cancelled, the older is the newest valid";
}

TEST_P(Appointments, CompanionsAndCardsFollowTheirWorkingLists) {
    AppointmentSave s;
    s.lead = "L1";
    s.data = minimal();
    Companion hijo;
    hijo.nombre = "Pablo";
    hijo.apellido = "Perez";
    hijo.parentesco = 2;
    // Only the first card is kept, with a quantity of 2, because the second has no card type.
    hijo.cards = {{0, false, 1, "VISA", 2}, {0, false, 0, "", 1}};  // the second has no card type
    // A companion without a surname is not stored, which is why three entries give two stored
    // companions.
    Companion nameless;
    nameless.nombre = "Sin apellido";
    Companion esposa;
    esposa.nombre = "Rosa";
    esposa.apellido = "Vega";
    // Stored companions are coded 0001 and 0002 in list order, and esposa, whose parentesco was
    // left unset, gets 9.
    s.companions = {hijo, nameless, esposa};
    s.cards = {{0, false, 3, "AMEX", 1}};
    const QString numero = saveAppointment(nullptr, "01", s, false).numero;
    ASSERT_FALSE(numero.isEmpty());

    auto companions = loadCompanions(nullptr, "01", numero);
    ASSERT_EQ(companions.size(), 2u);
    EXPECT_EQ(companions[0].codigo, "0001");
    EXPECT_EQ(companions[1].codigo, "0002");
    EXPECT_EQ(companions[1].parentesco, 9) << "\"Otro\" by default";
    ASSERT_EQ(companions[0].cards.size(), 1u);
    EXPECT_EQ(companions[0].cards[0].cantidad, 2);
    EXPECT_EQ(loadCards(nullptr, "01", numero).size(), 1u);

    // Deleting the first companion deletes its cards; a new one takes the highest code + 1.
    companions[0].deleted = true;
    Companion abuelo;
    abuelo.nombre = "Juan";
    abuelo.apellido = "Perez";
    companions.push_back(abuelo);
    // Setting recno turns this into a resave of the same appointment, with the edited lists.
    s.recno = recnoOf(numero);
    s.companions = companions;
    s.cards = loadCards(nullptr, "01", numero);
    ASSERT_FALSE(saveAppointment(nullptr, "01", s, false).numero.isEmpty());
    companions = loadCompanions(nullptr, "01", numero);
    ASSERT_EQ(companions.size(), 2u);
    EXPECT_EQ(companions[0].codigo, "0002");
    // The new companion gets 0003, one above the highest remaining code, instead of reusing the
    // freed 0001.
    EXPECT_EQ(companions[1].codigo, "0003");
    // No companion cards remain, since the deleted companion held the only one, while the single
    // appointment-level card survives the reload and resave.
    EXPECT_EQ(count("DET_CIT3"), 0);
    EXPECT_EQ(count("DET_CIT2"), 1);
}

TEST_P(Appointments, CancellationCancelsLinesAndFreesItsStaffOnce) {
    ConverterLine cena;
    cena.codConver = "CENA";
    cena.consecut = "X1";
    // The two identical converter lines are both filed under C00001.
    ASSERT_EQ(book(minimal(), {cena, cena}), "C00001");
    ASSERT_EQ(book(minimal()), "C00002");
    // The line is looked up by appointment number, and NUMERO holds the lead.
    EXPECT_EQ(field("DET_LEA4", "DET_LEA24", kUnit + "C00001", "NUMERO").toText().trimmed(), "L1");
    {
        // Marks the first line as used under the modify lock, so cancellation must leave it alone.
        TableRef det(nullptr, "DET_LEA4", "DET_LEA24");
        det->Seek(kUnit + "C00001");
        ASSERT_TRUE(LOCK_FOR_MODIFY(det.get()));
        det->FieldPut("ESTADO", 1);  // used meanwhile
        UNLOCK_FOR_MODIFY(det.get());
    }
    // Status 2 with liner L2 and closer K1 sets up the staff that cancellation may free.
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00001",
              {{"STATUS", 2}, {"COD_LINER", "L2"}, {"COD_CLOSE", "K1"}});
    // L2 is busy on C00001, but K1 is busy on C00002, so only L2 should be released.
    addRow("LINER_TS", {{"NEGOCIO", kUnit},
                        {"CODIGO", "L2"},
                        {"ESTADO", 1},
                        {"COD_TOUR", "C00001"},
                        {"FECHA_TOUR", QDate(2026, 3, 2)},
                        {"HORA_TOUR", "09:00"}});
    addRow("CLOSR_TS",
           {{"NEGOCIO", kUnit}, {"CODIGO", "K1"}, {"ESTADO", 1}, {"COD_TOUR", "C00002"}});

    // Any assigned contract blocks cancellation, and ANULA stays 0.
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00002", {{"CONTRATO", "C100"}});
    EXPECT_EQ(cancelAppointment(nullptr, "01", "C00002", "x"),
              "No se puede anular una cita que tiene un contrato asignado ");
    EXPECT_EQ(cita("C00002", "ANULA").toNumber(), Decimal(0));

    // This clock time supplies F_ANULA and H_ANULA, the latter with seconds.
    at(QDateTime(QDate(2026, 3, 3), QTime(14, 15, 16)));
    ASSERT_EQ(cancelAppointment(nullptr, "01", "C00001", "cliente enfermo"), QString());
    EXPECT_EQ(cita("C00001", "ANULA").toNumber(), Decimal(1));
    // Cancellation sets the ANULA flag but leaves STATUS at 2.
    EXPECT_EQ(cita("C00001", "STATUS").toNumber(), Decimal(2));
    EXPECT_EQ(cita("C00001", "TXT_ANULA").toText().trimmed(), "cliente enfermo");
    EXPECT_EQ(cita("C00001", "F_ANULA").toDate(), QDate(2026, 3, 3));
    EXPECT_EQ(cita("C00001", "H_ANULA").toText(), "14:15:16");
    EXPECT_FALSE(cita("C00001", "INFO_ANULA").toText().trimmed().isEmpty());
    std::vector<int> states;
    for (const auto& l : loadConverterLines(nullptr, "01", "L1")) states.push_back(l.estado);
    // The used line keeps state 1 while the untouched one is cancelled to 3.
    EXPECT_EQ(states, (std::vector<int>{1, 3}));
    // The liner is released because its COD_TOUR pointed at the cancelled appointment.
    EXPECT_EQ(field("LINER_TS", "LINER_TS", kUnit + "L2", "ESTADO").toNumber(), Decimal(0));
    EXPECT_TRUE(
        field("LINER_TS", "LINER_TS", kUnit + "L2", "COD_TOUR").toText().trimmed().isEmpty());
    EXPECT_EQ(field("CLOSR_TS", "CLOSR_TS", kUnit + "K1", "COD_TOUR").toText().trimmed(), "C00002")
        << "a closer busy elsewhere stays busy";

    // A first cancellation is never overwritten, and a cancelled appointment never turns no-show.
    EXPECT_EQ(cancelAppointment(nullptr, "01", "C00001", "otra"),
              "No se puede anular una cita ya anulada");
    EXPECT_EQ(cita("C00001", "TXT_ANULA").toText().trimmed(), "cliente enfermo");
    // STATUS is reset to pending so that only the ANULA flag can block the no-show.
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00001", {{"STATUS", 0}});
    EXPECT_EQ(noShowAppointment(nullptr, "01", "C00001", "x"), "La cita se encuentra anulada");
    EXPECT_EQ(cita("C00001", "STATUS").toNumber(), Decimal(0));
}

TEST_P(Appointments, NoShowOnlyFromPending) {
    ASSERT_EQ(book(minimal()), "C00001");
    // Any status other than pending blocks a no-show.
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00001", {{"STATUS", 1}});
    EXPECT_EQ(noShowAppointment(nullptr, "01", "C00001", "x"),
              "Solamente se puede pasar a No show citas en estado de Pendiente");
    setRecord("ENC_CITA", "ENC_CITA", kUnit + "C00001", {{"STATUS", 0}});
    // This time fills HOR_NOTOUR with seconds and FEC_NOTOUR with the date.
    at(QDateTime(QDate(2026, 3, 10), QTime(10, 45, 5)));
    ASSERT_EQ(noShowAppointment(nullptr, "01", "C00001", "No llegó"), QString());
    // Status 4 marks the no-show.
    EXPECT_EQ(cita("C00001", "STATUS").toNumber(), Decimal(4));
    EXPECT_EQ(cita("C00001", "HOR_NOTOUR").toText(), "10:45:05");
    EXPECT_EQ(cita("C00001", "FEC_NOTOUR").toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(cita("C00001", "TXT_NO_TOU").toText().trimmed(), QString::fromUtf8("No llegó"));
    EXPECT_EQ(cita("C00001", "VER_CONSEC").toNumber(), Decimal(1))
        << "an open appointment screen sees the change";
}

TEST_P(Appointments, TourTimesAreCheckedAndSaved) {
    // Each entry holds a tour date, a tour hour, a second date and a second hour that ends in
    // H_SALA. An empty or impossible date fails, an empty tour hour fails, and the fourth case
    // shows that the second date is also validated, while a one-digit hour such as "7" counts as
    // missing.
    const std::pair<AppointmentTimes, const char*> bad[] = {
        {{"", "10:00", "", ""}, "La fecha es incorrecta"},
        {{"30/02/26", "10:00", "", ""}, "La fecha es incorrecta"},
        {{"10/03/26", "", "", ""}, "Falta digitar la hora"},
        {{"10/03/26", "10:00", "1/13/26", ""}, "La fecha es incorrecta"},
        {{"10/03/26", "10:00", "10/03/26", "7"}, "Falta digitar la hora"},
    };
    for (const auto& [times, message] : bad)
        EXPECT_EQ(appointmentTimesCheck(times), QString::fromUtf8(message));
    ASSERT_EQ(book(minimal()), "C00001");
    // true means the times were stored; the save also raises VER_CONSEC from 0 to 1.
    ASSERT_TRUE(
        saveAppointmentTimes(nullptr, "01", "C00001", {"11/03/26", "11:00", "11/03/26", "11:40"}));
    EXPECT_EQ(cita("C00001", "FEC_TOUR").toDate(), QDate(2026, 3, 11));
    EXPECT_EQ(cita("C00001", "H_SALA").toText(), "11:40");
    EXPECT_EQ(cita("C00001", "VER_CONSEC").toNumber(), Decimal(1));
}

// Each instantiation is named after its engine, so failures show which engine they ran on.
INSTANTIATE_TEST_SUITE_P(Engines, Appointments, ::testing::ValuesIn(testEngines()),
                         [](const auto& i) { return i.param.toStdString(); });

}  // namespace
}  // namespace kovario::test
