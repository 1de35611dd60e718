/*
 * Checks the input aids of the user interface without a visible window: the numeric entry field
 * fed key by key, picture formatting of grid cells, date keys, wheel and calendar, text
 * replacement rules, the dialogs kept out of the log, the dialog template parser with its include
 * cycles, and, on a headless front end, numeric boxes, coded lists, the wait window and queued
 * message-box answers. Most tests walk a table of cases through one call and compare the resulting
 * text. The HeadlessForms fixture opens each form through a HeadlessFrontEnd with a handler whose
 * command() returns false for every command.
 */
#include "DataError.h"
#include "DialogTemplate.h"
#include "FieldAids.h"
#include "FrontEnd.h"
#include "Headless.h"
#include "LogDiag.h"
#include "NumericEntry.h"
#include "Picture.h"
#include "Traduct.h"
#include "WAIT.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kovario;

namespace {

// Types keys ("\b" for Backspace) and returns the trimmed text shown.
QString typed(ONLYNUMBER& f, const QString& keys) {
    // Each character goes through key() on its own, so a "\b" inside a sequence acts as a
    // Backspace at that point; trimming lets the expectations ignore any blanks around the number.
    for (QChar c : keys) f.key(c);
    return f.text().trimmed();
}

}  // namespace

TEST(ONLYNUMBER, EntersNumbersAsTheUserTypesThem) {
    ONLYNUMBER f;
    f.focusIn();
    EXPECT_EQ(typed(f, "123.45"), "123.45");
    // Backspace in decimal entry clears only the last decimal typed: 123.45 becomes 123.40, the
    // field stays in decimal entry and one decimal is still counted.
    EXPECT_EQ(typed(f, "\b"), "123.40");
    EXPECT_TRUE(f.decimalEntry());
    EXPECT_EQ(f.decimalsTyped(), 1);
    // The sign keys flip the number without leaving decimal entry, which is why the next Backspace
    // still clears the typed decimal.
    EXPECT_EQ(typed(f, "-"), "-123.40");
    EXPECT_EQ(typed(f, "+"), "123.40");
    EXPECT_EQ(typed(f, "\b"), "123.00");  // the last decimal typed: decimal entry ends
    EXPECT_FALSE(f.decimalEntry());
    // Outside decimal entry Backspace drops the last integer digit, so 123 becomes 12.
    EXPECT_EQ(typed(f, "\b"), "12.00");
    EXPECT_EQ(typed(f, "x9"), "129.00");  // other characters are ignored
    // New digits join the integer part on its right and thousands separators are added, until the
    // integer positions of the field's picture are full (nine here).
    EXPECT_EQ(typed(f, "456789"), "129,456,789.00");
    EXPECT_EQ(typed(f, "1"), "129,456,789.00");  // no room left in the picture

    // With the whole text selected (after the focus) any key starts again; Backspace leaves 0.
    f.focusIn();
    EXPECT_EQ(typed(f, "\b"), "0.00");
    f.focusIn();
    EXPECT_EQ(typed(f, "7"), "7.00");

    ONLYNUMBER forced;
    // ONLY_SIGN(1) fixes the sign as positive, so the "-" in "12-" has no effect.
    forced.ONLY_SIGN(1);
    EXPECT_EQ(typed(forced, "12-"), "12.00");
    // ONLY_SIGN(-1, "9,999") fixes the sign as negative and changes the picture, so the 12 already
    // entered is shown at once as -12, with no decimals.
    forced.ONLY_SIGN(-1, "9,999");
    EXPECT_EQ(forced.text().trimmed(), "-12");
    EXPECT_EQ(typed(forced, ".+"), "-12");  // no decimals in the picture, sign forced
    int notices = 0;
    forced.notify = [&] { ++notices; };
    // "3" changes the text to -123 and raises one notice; "x" is ignored and changes nothing, so
    // it raises none.
    typed(forced, "3x");
    EXPECT_EQ(notices, 1);  // only a change of the text notifies
}

TEST(Picture, FormatsCellsAsTheGridShowsThem) {
    // Numbers are right aligned in the picture's width with its separators; a number wider than
    // the picture prints one asterisk per position; "!" upper-cases text and cuts it to the
    // picture's length; with an empty picture dates print as dd/MM/yy, booleans as S or N, and
    // text as it is.
    struct Case { Value v; const char* picture; const char* out; };
    const Case cases[] = {
        {Value(Decimal::fromScaled(123456789, 2)), "999,999,999.99", "  1,234,567.89"},
        {Value(Decimal::fromScaled(-5, 1)), "999,999,999.99", "         -0.50"},
        {Value(Decimal(1000)), "999", "***"},
        {Value(Decimal(7)), "999", "  7"},
        {Value(QString::fromUtf8("año ñu")), "!!!!", "AÑO "},
        {Value(QDate(2015, 3, 5)), "", "05/03/15"},
        {Value(true), "", "S"},
        {Value(false), "", "N"},
        {Value("sin"), "", "sin"},
    };
    // The expected text is printed with a failure, so the failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(TRANSFORM(c.v, QString::fromLatin1(c.picture)), QString::fromUtf8(c.out)) << c.out;
}

TEST(DateFields, StepAndRecognise) {
    // "+" steps one day forward and "'" one day back, crossing month ends: 28/02/15 plus one day
    // is 01/03/15.
    EXPECT_EQ(dateFieldKey("28/02/15", u'+'), "01/03/15");
    EXPECT_EQ(dateFieldKey("01/03/15", u'\''), "28/02/15");
    // A wheel step of 1 on 31/12/99 goes forward one day and wraps the two-digit year from 99 to
    // 00.
    EXPECT_EQ(dateFieldWheel("31/12/99", 1), "01/01/00");
    // A key that is not a step, text that is not a date, an impossible date such as 31 February,
    // and an empty date mask all give no result.
    EXPECT_FALSE(dateFieldKey("28/02/15", u'x'));
    EXPECT_FALSE(dateFieldKey("ABC", u'+'));
    EXPECT_FALSE(dateFieldKey("31/02/15", u'+'));
    EXPECT_FALSE(dateFieldKey("  /  /  ", u'+'));
    // With dateAidsOff set, neither the step keys nor the calendar respond. The flag lives in the
    // shared UiGlobals, so it is set back to false at once to avoid affecting later tests.
    UiGlobals::get().dateAidsOff = true;
    EXPECT_FALSE(dateFieldKey("28/02/15", u'+'));
    EXPECT_FALSE(dateFieldCalendar("28/02/15"));
    UiGlobals::get().dateAidsOff = false;
    EXPECT_EQ(dateFieldCalendar("28/02/15"), QDate(2015, 2, 28));
    // Kind 2 stores the first day of the next month, so the chosen text is the day before: 1 March
    // 2016 gives 29/02/16, a leap year.
    EXPECT_EQ(dateFieldChosen({QDate(2016, 3, 1), 2}), "29/02/16");  // end of month: its last day
}

TEST(DateFields, WheelTurnsIntoDays) {
    // Eighths of a degree in turn (positive away from the user) and the days each moves.
    struct Case { std::vector<int> turns; std::vector<int> days; };
    const Case cases[] = {
        {{120}, {-1}},                // away from the user: back
        {{-240}, {2}},                // towards: forward, one day per notch
        {{60, 60, 60}, {0, -1, 0}},   // parts of a notch add up
        {{60, -60, -120}, {0, 0, 1}}, // and cancel out
    };
    for (const Case& c : cases) {
        // rest carries the part of a notch not yet turned into days from one call to the next, so
        // it starts at zero for each case. One notch is 120 eighths of a degree: in {60, 60, 60}
        // the second 60 completes a notch away from the user (one day back) and the third leaves
        // half a notch pending.
        int rest = 0;
        std::vector<int> days;
        for (int t : c.turns) days.push_back(dateFieldWheelDays(t, rest));
        EXPECT_EQ(days, c.days) << c.turns.front();
    }
}

TEST(SHOW_CAL, ChoicesAndTheirKinds) {
    SHOW_CAL cal(QDate(2015, 3, 10));
    EXPECT_EQ(cal.ok().date, QDate(2015, 3, 10));  // "Ok" with no click: the initial date
    // grid() starts on a Sunday column, so for March 2015 its first cell is 1 March itself.
    const auto grid = cal.grid();
    EXPECT_EQ(grid[0], QDate(2015, 3, 1));  // 1 March 2015 was a Sunday, first column "D"
    // nextYear keeps the month, so the calls below refer to 2016.
    cal.nextYear();
    // lastDayOf returns a kind-2 choice whose date is the first of the next month; asDay turns it
    // into the last day of February, here the 29th.
    const XSEL_DATE last = cal.lastDayOf(2);
    EXPECT_EQ(last.kind, 2);
    EXPECT_EQ(last.date, QDate(2016, 3, 1));
    EXPECT_EQ(last.asDay(), QDate(2016, 2, 29));
    EXPECT_EQ(cal.firstDayOf(12).date, QDate(2016, 12, 1));
    // A clicked day is a kind-0 choice, and ok() then returns that date instead of the initial
    // one.
    EXPECT_EQ(cal.clickDay(QDate(2016, 5, 4)).kind, 0);
    EXPECT_EQ(cal.ok().date, QDate(2016, 5, 4));
}

TEST(Traduct, OneReplacementByTheFirstMatchingRule) {
    // Rules are tried in order and only the first that matches is applied, once. The rule with an
    // empty pattern never matches. The third field decides whether a pattern may sit inside a
    // word: "Lead" (false) leaves "Leads" alone, while "Tour" (true) turns "Tours" into "Visitas".
    // Matching ignores capitals.
    const std::vector<TraductRule> rules{
        {"", "nunca", true},
        {"Lead", "Prospecto", false},
        {"Tour", "Visita", true},
    };
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"Lead", "Prospecto"},                        // whole text
        {"Leads del día", "Leads del día"},           // not inside a word
        {"Clasificación de Lead", "Clasificación de Prospecto"},
        {"lead nuevo", "Prospecto nuevo"},            // capitals alike
        {"Waves para Tour y Tour", "Waves para Visita y Tour"},
        {"Tours", "Visitas"},                         // embedded
        {"Lead Tour", "Prospecto Tour"},              // one replacement only
    };
    for (const Case& c : cases) EXPECT_EQ(applyTraduct(QString::fromUtf8(c.in), rules), QString::fromUtf8(c.out)) << c.in;
}

TEST(NEW_LOG_DIAG, ExcludedDialogs) {
    for (const char* n : {"XLOGINUSR", "CHECK_DB2", "obsearch", "WAITING", "PREVIEW800X"}) EXPECT_TRUE(LOG_DIAG_EXCLUDED(n)) << n;
    // The lower-case spelling of an excluded name is not excluded, so the names are compared with
    // case.
    for (const char* n : {"xloginusr", "PROD_TS", "MODIPROD_TS"}) EXPECT_FALSE(LOG_DIAG_EXCLUDED(n)) << n;
}

TEST(DialogTemplate, ParsesAndRefusesBadTemplates) {
    // Lines starting with # are skipped, quoted text takes backslash escapes, and the name is
    // upper-cased. The label has no id, so ids() lists only 500 and 1, in the order they are
    // declared.
    const auto t = parseDialogTemplate("x", "# c\ncaption \"Buscar \\\"algo\\\"\"\nlabel \"Entre:\"\nedit 500 width=30\nbutton 1 \"Aceptar\"\n");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "X");
    EXPECT_EQ(t->caption, "Buscar \"algo\"");
    EXPECT_EQ(t->control(500)->width, 30);
    EXPECT_EQ(t->ids(), (std::vector<int>{500, 1}));
    QString err;
    // A repeated id is refused with a message that contains "repetido". An unknown control kind, a
    // button without an id and an unclosed quote are also refused.
    EXPECT_FALSE(parseDialogTemplate("x", "edit 500\nedit 500\n", &err));
    EXPECT_TRUE(err.contains("repetido"));
    EXPECT_FALSE(parseDialogTemplate("x", "slider 3\n", &err));
    EXPECT_FALSE(parseDialogTemplate("x", "button \"sin id\"\n", &err));
    EXPECT_FALSE(parseDialogTemplate("x", "label \"abierta\n", &err));
    // A name with a parent-directory part yields no template.
    EXPECT_FALSE(loadDialogTemplate("../CMakeLists"));

    // Pictures, the dialog's font, rows of buttons and font sizes.
    const auto k = parseDialogTemplate(
        "k", "font \"Times New Roman\"\npicture 301 \"ART1.BMP\"\nedit 501 points=18\nbutton 201 \"1\" newrow points=20\n");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->font, "Times New Roman");
    EXPECT_EQ(k->control(301)->kind, ControlDef::Kind::Picture);
    EXPECT_EQ(k->control(301)->text, "ART1.BMP");
    EXPECT_EQ(k->control(501)->points, 18);
    EXPECT_TRUE(k->control(201)->newRow);
    EXPECT_EQ(k->control(201)->points, 20);
    EXPECT_FALSE(k->control(501)->newRow);
    // A font size must be above zero, and a font name must be quoted.
    EXPECT_FALSE(parseDialogTemplate("x", "edit 500 points=0\n", &err));
    EXPECT_FALSE(parseDialogTemplate("x", "font Times\n", &err));
}

class HeadlessForms : public ::testing::Test {
protected:
    struct Null : FormHandler {
        // Every command is left unhandled, so the forms opened here react only to what each test
        // does.
        bool command(Form&, int) override { return false; }
    } handler;
    HeadlessFrontEnd fe;
};

TEST_F(HeadlessForms, ANumericFieldTakesOnlyRealNumbersAsText) {
    const auto t = parseDialogTemplate("N", "edit 501\n");
    auto form = fe.openWindow(*t, handler);
    ONLYNUMBER field;
    // Box 501 is tied to field. Text set on the box that reads as a number with comma thousands
    // separators is reformatted and becomes the field's value; empty text gives 0.00. Text that
    // does not read that way, such as "1,5", stays in the box as typed, and the field keeps its
    // last value, 7.00.
    form->setNumericEntry(501, &field);
    struct Case {
        const char* text;
        const char* shown;  // the box's text after it
        long long cents;    // the field's value after it
    };
    const Case cases[] = {
        {"1,234.5", "1,234.50", 123450},
        {"", "0.00", 0},
        {"7", "7.00", 700},
        {"1,5", "1,5", 700},
        {"12,34", "12,34", 700},
        {"1,2345", "1,2345", 700},  // not numbers: kept as typed
    };
    for (const Case& c : cases) {
        form->setText(501, QString::fromLatin1(c.text));
        EXPECT_EQ(form->text(501).trimmed(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(field.value(), Decimal::fromScaled(c.cents, 2)) << c.text;
    }
    // field is declared after form and so is destroyed first; detaching it here means form no
    // longer refers to it.
    form->setNumericEntry(501, nullptr);
}

TEST_F(HeadlessForms, ListsWithCodes) {
    const auto t = parseDialogTemplate("L", "combo 300\n");
    auto form = fe.openWindow(*t, handler);
    CCOMBOBOX box(*form, 300);
    box.Add("Uno", Value("A1  "));
    box.Add("Dos", Value("b2"));
    box.Add("Cero", Value("Z"), 0);
    // Right after the entries are added, nothing is current, so there is no code.
    EXPECT_FALSE(box.CurCargo());
    // Codes are compared without regard to capitals, so "B2" finds "b2".
    EXPECT_TRUE(box.SeekCargo(Value("B2")));  // capitals alike
    EXPECT_EQ(box.CurCargo()->toText(), "b2");
    // Trailing blanks count, so "A1" does not match "A1  ". A failed seek also leaves no entry
    // current.
    EXPECT_FALSE(box.SeekCargo(Value("A1")));  // trailing blanks count
    EXPECT_FALSE(box.CurCargo());                // the stored code is absent: nothing
    // With true as the second argument the same code finds the "A1  " entry, and the list's
    // current entry reads "Uno".
    EXPECT_TRUE(box.SeekCargo(Value("A1"), true));
    EXPECT_EQ(form->listEntry(300, form->listIndex(300)), "Uno");
    // Seek goes by the shown text, also without regard to capitals, and makes that entry's code
    // current.
    EXPECT_TRUE(box.Seek("cero"));
    EXPECT_EQ(box.CurCargo()->toText(), "Z");
    box.CLEAR_COMBO();
    EXPECT_EQ(form->listCount(300), 0);
    EXPECT_TRUE(box.GET_CARGOS().empty());
}

TEST_F(HeadlessForms, WaitWindowDisablesItsOwnerAndCancels) {
    const auto t = parseDialogTemplate("O", "edit 500\n");
    auto owner = fe.openWindow(*t, handler);
    {
        // While the wait window exists its owner stays disabled. cancel() makes CANPRINT false,
        // and TERMINAR enables the owner again.
        WAIT w(owner.get());
        EXPECT_FALSE(owner->windowEnabled());
        w.PUT_TEXT("Cabecera", "uno");
        EXPECT_TRUE(w.CANPRINT());
        w.cancel();
        EXPECT_FALSE(w.CANPRINT());
        w.TERMINAR();
        EXPECT_TRUE(owner->windowEnabled());
    }
    // Elapsed milliseconds print as minutes:seconds in six positions, dropping the fraction:
    // 61,500 ms is "  1:01". Minutes keep counting past an hour: 7,205,000 ms is "120:05".
    EXPECT_EQ(WAIT::elapsedText(61'500), "  1:01");
    EXPECT_EQ(WAIT::elapsedText(3'600'000 * 2 + 5000), "120:05");
}

TEST_F(HeadlessForms, MessageBoxesTakeQueuedAnswersWithinTheirButtons) {
    QStringList shown;
    // Each box's title and text are recorded in the order the boxes appear.
    fe.onMessage = [&](const QString& title, const QString& text) { shown << title + ":" + text; };
    fe.answers = {IDCANCEL, IDYES, IDNO};
    EXPECT_EQ(MESSAGE_BOX("¿Seguro?", "Advertencia", MB_WARNING_OKCANCEL), IDCANCEL);
    // IDYES is taken from the queue but is not a button of an information box, which returns IDOK
    // instead. The third box then gets the next answer, IDNO.
    EXPECT_EQ(MESSAGE_BOX("Listo", "Informe", MB_INFO), IDOK);   // Yes is not a button of it
    EXPECT_EQ(MESSAGE_BOX("¿Sí?", "Atención", MB_QUESTION_YESNO), IDNO);
    EXPECT_EQ(shown, (QStringList{"Advertencia:¿Seguro?", "Informe:Listo", "Atención:¿Sí?"}));
}

TEST(DialogTemplates, IncludesThatLeadBackAreRefusedNamingBoth) {
    QTemporaryDir dir;
    // The ASSERT inside this lambda returns only from the lambda, not from the test.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name + ".dlg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write("UNO", "caption \"Uno\"\npage \"A\" include=DOS\nbutton 1 \"&Aceptar\"\n");
    write("DOS", "caption \"Dos\"\npage \"B\" include=TRES\nedit 500\n");
    write("TRES", "caption \"Tres\"\npage \"C\" include=DOS\nedit 600\n");
    // The dialog directory is a global setting, so it is pointed at the temporary directory here
    // and set back to empty at the end.
    kovario::setDialogDirectory(dir.path());
    try {
        // UNO includes DOS, DOS includes TRES, and TRES includes DOS again. Loading must throw a
        // DataError that names TRES and DOS; reaching ADD_FAILURE means the cycle loaded.
        kovario::loadDialogTemplate("UNO");
        ADD_FAILURE() << "el ciclo se cargó";
    } catch (const kovario::DataError& e) {
        EXPECT_EQ(e.message(), "TRES.dlg incluye DOS.dlg, que lo incluye a su vez");
    }
    kovario::setDialogDirectory(QString());
}
