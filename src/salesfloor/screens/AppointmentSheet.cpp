/*
 * Prints one appointment as a sheet. PRINT_APPOINTMENT_SHEET opens the printer dialog, chooses the
 * language from the lead's IDIOMA and calls DRAW_APPOINTMENT_SHEET. That function seeks the
 * appointment, picks one of the two Words tables and prints labelled lines for the person and
 * partner. It then prints sections for companions, cards and converter lines, each only when it
 * has rows. Catalogue codes become descriptions through describe, and numeric fields become texts
 * through pick. The English sheet ends with the declarations and two signature lines.
 */
#include "AppointmentSheet.h"

#include "Appointments.h"
#include "PrinterFunction.h"
#include "TableLayer.h"
#include "Text.h"
#include "WDBTABLE.h"

namespace kovario {

namespace {

QString unitKey(const QString& negocio) {
    return PADR(negocio, 15);
}

// The description of a four-character catalogue code (the code itself when unknown).
QString describe(const QString& negocio, const QString& table, const QString& code) {
    // An empty code prints nothing instead of being looked up.
    if (code.trimmed().isEmpty()) return QString();
    TableRef t(nullptr, table, table);
    // The code is padded to 4 after the unit prefix. When the table cannot be opened or the code
    // is unknown, the trimmed code itself is printed.
    return t && t->Seek(unitKey(negocio) + PADR(code.trimmed(), 4))
               ? t->Str(QStringLiteral("DESCRIP")).trimmed()
               : code.trimmed();
}

// The texts of one language.
struct Words {
    // Fields are filled by position in kSpanish and kEnglish, so a field added here needs its text
    // at the same place in both tables.
    const char* title;
    const char* cita;
    const char* lead;
    const char* fecha;
    const char* persona;
    const char* acompanante;
    const char* cedula;
    const char* edad;
    const char* ocupacion;
    const char* civil;
    const char* ingreso;
    const char* telefonos;
    const char* direccion;
    const char* email;
    const char* fuente;
    const char* vivienda;
    const char* otros;
    const char* tarjetas;
    const char* convertidores;
    // These array sizes must match the counts passed to pick below: 2, 6, 4 and 4.
    const char* titulos[2];
    const char* civiles[6];
    const char* viviendas[4];
    const char* clases[4];
};

const Words kSpanish = {"Datos de Lead",
                        "Cita:",
                        "Lead:",
                        "Fecha:",
                        "Cliente:",
                        "Acompañante:",
                        "Cédula:",
                        "Edad:",
                        "Ocupación:",
                        "Estado Civil:",
                        "Tipo Ingreso:",
                        "Teléfonos:",
                        "Dirección:",
                        "Email:",
                        "Fuente:",
                        "Vivienda:",
                        "Otros Acompañantes",
                        "Tarjetas",
                        "Convertidores",
                        {"Sr.", "Sra."},
                        {"Otro", "Casado", "Soltero", "Unión Libre", "Separado", "Divorciado"},
                        {"No responde", "Hab. Propia", "Hab. Alquilada", "Con los Padres"},
                        {"Débito", "Crédito", "Gold", "Platinum"}};
const Words kEnglish = {"GUEST QUALIFICATION SURVEY",
                        "Appointment:",
                        "Lead:",
                        "Date:",
                        "Guest:",
                        "Partner:",
                        "ID:",
                        "Age:",
                        "Occupation:",
                        "Marital Status:",
                        "Income:",
                        "Phones:",
                        "Address:",
                        "Email:",
                        "Source:",
                        "Housing:",
                        "Other Guests",
                        "Cards",
                        "Certificates",
                        {"Mr.", "Mrs."},
                        {"Other", "Married", "Single", "Common Law", "Separated", "Divorced"},
                        {"No answer", "Owner", "Renter", "With Parents"},
                        {"Debit", "Credit", "Gold", "Platinum"}};

// Printed only on the English sheet, one PRINT_MEMO block each.
const char* const kDeclarations[] = {
    "I declare that the information given above is true and complete.",
    "I am between 28 and 70 years of age and I have a valid credit card.",
    "If married or living together, I attend this presentation with my partner.",
    "I understand that this presentation is a sales presentation of vacation ownership.",
};

// An index outside 0..size-1 falls back to the first entry; for example, TITULO 5 or -1 prints
// "Sr." or "Mr.".
QString pick(const char* const* list, int size, int index) {
    return QString::fromUtf8(index >= 0 && index < size ? list[index] : list[0]);
}

}  // namespace

// Returns false, so Spanish, when a table cannot be opened or either seek fails. A blank IDIOMA or
// "ES" in any letter case also gives Spanish. Any other value, for example "EN", gives English.
bool appointmentSheetInEnglish(const QString& negocio, const QString& numero) {
    TableRef cita(nullptr, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    TableRef lead(nullptr, QStringLiteral("ENC_LEAD"), QStringLiteral("ENC_LEAD"));
    if (!cita || !lead || !cita->Seek(unitKey(negocio) + PADR(numero, 15))) return false;
    if (!lead->Seek(unitKey(negocio) + PADR(cita->Str(QStringLiteral("COD_LEAD")), 15)))
        return false;
    const QString idioma = lead->Str(QStringLiteral("IDIOMA")).trimmed().toUpper();
    return !idioma.isEmpty() && idioma != u"ES";
}

bool DRAW_APPOINTMENT_SHEET(PrinterFunction& job, const QString& negocio, const QString& numero,
                            bool english) {
    TableRef cita(nullptr, QStringLiteral("ENC_CITA"), QStringLiteral("ENC_CITA"));
    // A missing appointment returns false before any document is started.
    if (!cita || !cita->Seek(unitKey(negocio) + PADR(numero, 15))) return false;
    const Words& w = english ? kEnglish : kSpanish;
    auto tx = [](const char* s) { return QString::fromUtf8(s); };
    // s reads a text field trimmed; n reads a numeric field through toLongLong and truncates it to
    // int.
    auto s = [&cita](const char* f) { return cita->Str(QString::fromLatin1(f)).trimmed(); };
    auto n = [&cita](const char* f) { return int(cita->Num(QString::fromLatin1(f)).toLongLong()); };
    TableRef unit(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
    job.TitleT2 = tx(w.title);
    // The unit's description is the second title, empty when the unit is not found.
    job.TitleT3 = unit && unit->Seek(unitKey(negocio))
                      ? unit->Str(QStringLiteral("DESCRIP")).trimmed()
                      : QString();
    // A refused start, such as a cancelled job, returns false before any page is opened.
    if (!job.START_DOC(job.TitleT2)) return false;
    job.START_PAGE();
    // Passed to runHeader and to every NEXT_PAGE call, and resets the plain font after the header.
    auto header = [&] {
        job.HEADER();
        job.LETRAP();
    };
    job.runHeader(header);
    // Calls NEXT_PAGE with the header, then prints the label in bold at col and the value in the
    // plain font 18 columns further.
    auto line = [&](const QString& label, const QString& value, double col = 0) {
        job.NEXT_PAGE(header);
        job.LETRAPB();
        job.PRINTOUT(job.PRow, col, label);
        job.LETRAP();
        job.PRINTOUT(job.PRow, col + 18, value);
    };
    // Calls NEXT_PAGE twice before the bold title, and underlines it 90 wide half a row below.
    auto heading = [&](const QString& text) {
        job.NEXT_PAGE(header);
        job.NEXT_PAGE(header);
        job.LETRAPB();
        job.PRINTOUT(job.PRow, 0, text);
        job.SUBRAYA(job.PRow + 0.5, 0, 90);
        job.LETRAP();
    };
    // An invalid creation date prints as empty.
    const QString fecha = cita->Date(QStringLiteral("FECHA_CREA")).isValid()
                              ? DTOC(cita->Date(QStringLiteral("FECHA_CREA")))
                              : QString();
    line(tx(w.cita), s("NUMERO"));
    line(tx(w.lead), s("COD_LEAD"));
    line(tx(w.fecha), fecha);
    job.NEXT_PAGE(header);
    line(tx(w.persona), pick(w.titulos, 2, n("TITULO")) + u' ' + s("NOMBRE") + u' ' +
                            s("APELLIDO") + u' ' + s("APELLIDO2"));
    line(tx(w.cedula), s("CEDULA"));
    // An age of zero or less prints blank.
    line(tx(w.edad), n("EDAD") > 0 ? QString::number(n("EDAD")) : QString());
    line(tx(w.ocupacion), describe(negocio, QStringLiteral("OCUP_TS"), s("COD_OCUPA")));
    line(tx(w.acompanante), pick(w.titulos, 2, n("A_TITULO")) + u' ' + s("A_NOMBRE") + u' ' +
                                s("A_APELL1") + u' ' + s("A_APELL2"));
    line(tx(w.cedula), s("A_CEDULA"));
    line(tx(w.edad), n("A_EDAD") > 0 ? QString::number(n("A_EDAD")) : QString());
    line(tx(w.ocupacion), describe(negocio, QStringLiteral("OCUP_TS"), s("A_COD_OCUP")));
    line(tx(w.civil), pick(w.civiles, 6, n("E_CIVIL")));
    line(tx(w.ingreso), describe(negocio, QStringLiteral("SALAR_TS"), s("COD_SAL")));
    QStringList phones;
    // Up to four phones; empty ones are skipped, so filled phones 1 and 3 print as "p1 / p3".
    for (int i = 1; i <= 4; ++i)
        if (const QString p = cita->Str(QStringLiteral("TELEFONO_%1").arg(i)).trimmed();
            !p.isEmpty())
            phones << p;
    line(tx(w.telefonos), phones.join(QStringLiteral(" / ")));
    line(tx(w.direccion), (s("DIRECCION1") + u' ' + s("DIRECCION2")).trimmed());
    line(tx(w.email), s("EMAIL_1"));
    line(tx(w.fuente), describe(negocio, QStringLiteral("SRC_TS"), s("FUENTE")));
    line(tx(w.vivienda), pick(w.viviendas, 4, n("VIVE")));

    // Loaded once here and reused for the card section below.
    const std::vector<Companion> companions = loadCompanions(nullptr, negocio, numero);
    if (!companions.empty()) {
        heading(tx(w.otros));
        for (const Companion& c : companions) {
            job.NEXT_PAGE(header);
            job.PRINTOUT(job.PRow, 0,
                         (c.nombre + u' ' + c.apellido + u' ' + c.apellido2).simplified());
            job.PRINTOUT(job.PRow, 45, parentescoNames().value(c.parentesco));
            job.PRINTOUT(job.PRow, 60, describe(negocio, QStringLiteral("OCUP_TS"), c.codOcupa));
        }
    }
    // The main person's cards come first and are labelled with NOMBRE; each companion's cards
    // follow under that companion's first name.
    std::vector<std::pair<QString, CardLine>> cards;
    for (const CardLine& c : loadCards(nullptr, negocio, numero))
        cards.emplace_back(s("NOMBRE"), c);
    for (const Companion& c : companions)
        for (const CardLine& k : c.cards) cards.emplace_back(c.nombre, k);
    if (!cards.empty()) {
        heading(tx(w.tarjetas));
        for (const auto& [who, c] : cards) {
            job.NEXT_PAGE(header);
            job.PRINTOUT(job.PRow, 0, who);
            job.PRINTOUT(job.PRow, 30, describe(negocio, QStringLiteral("TARJ_TS"), c.codTarj));
            job.PRINTOUT(job.PRow, 60, pick(w.clases, 4, c.tipTarj));
            // The quantity is printed with the picture "999".
            job.PRINTOUT(job.PRow, 80, Decimal(c.cantidad), QStringLiteral("999"));
        }
    }
    // Only the appointment's own lines (tag DET_LEA24); each description is cut to 40 characters.
    const auto lines = loadConverterLines(nullptr, negocio, numero, QStringLiteral("DET_LEA24"));
    if (!lines.empty()) {
        heading(tx(w.convertidores));
        for (const ConverterLine& l : lines) {
            job.NEXT_PAGE(header);
            job.PRINTOUT(job.PRow, 0, l.codConver.trimmed());
            job.PRINTOUT(job.PRow, 17, l.descrip.trimmed().left(40));
            job.PRINTOUT(job.PRow, 60, l.consecut.trimmed());
            job.PRINTOUT(job.PRow, 90, l.monto, QStringLiteral("999,999.99"));
        }
    }
    if (english) {
        job.NEXT_PAGE(header);
        for (const char* d : kDeclarations) {
            job.NEXT_PAGE(header);
            job.PRINT_MEMO(job.PRow, 0, tx(d), 90);
        }
        // Three rows of space are left for signing, then two 35-wide lines at columns 0 and 50
        // with their captions below.
        for (int i = 0; i < 3; ++i) job.NEXT_PAGE(header);
        job.SUBRAYA(job.PRow, 0, 35);
        job.SUBRAYA(job.PRow, 50, 35);
        job.NEXT_PAGE(header);
        job.PRINTOUT(job.PRow, 0, QStringLiteral("Guest Signature"));
        job.PRINTOUT(job.PRow, 50, QStringLiteral("Partner Signature"));
    }
    job.END_PAGE();
    job.END_DOC();
    // The result is the job's Can_Print after the document is ended.
    return job.Can_Print;
}

void PRINT_APPOINTMENT_SHEET(const QString& negocio, const QString& numero) {
    PrinterFunction job;
    // A cancelled dialog prints nothing. After drawing, RESETPRINT runs whatever
    // DRAW_APPOINTMENT_SHEET returned.
    if (!job.SETUPPRINTER()) return;
    DRAW_APPOINTMENT_SHEET(job, negocio, numero, appointmentSheetInEnglish(negocio, numero));
    job.RESETPRINT();
}

}  // namespace kovario
