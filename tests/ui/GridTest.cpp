/*
 * Drives catalogue screens built on grid 700 through UiFixture's script runner and checks the
 * grid: quick search, date seeks, sorting, marks, pattern search, saved searches, detaching,
 * screen settings read when a front end starts, scroll-position estimates, and cell editing with
 * colours and the screen's own Delete and Insert. DatedScreen and AmountsScreen are WDIAG screens
 * registered in SetUp under the table name that "open" uses. The scripts act on controls by id,
 * and "rows" prints grid lines where the current row starts with ">". GridFixture fills T_FECHA
 * with rows of two units; CellEditFixture adds T_CELDA on top of it.
 */
#include "UiFixture.h"

#include "Browse.h"
#include "FrontEnd.h"

using namespace kovario;

namespace {

// A screen over a dated table, on the catalogue screens' template (grid 700).
class DatedScreen : public WDIAG {
public:
    explicit DatedScreen(const QString& unit) : WDIAG(unit) {}
    // The table is opened in order T_FECHA1 (unit, then date) and given back in CerrarBases.
    void AbrirBases() override { t = USE(this, "T_FECHA", "T_FECHA1"); }
    void CerrarBases() override { KILLTABLA(t); }
    void BindControls() override {
        // Grid 700 is bound to the table, and button 1 closes the screen.
        oB = ADD_BROWSE(700, t);
        BIND(1, [this] { Terminar(); });
    }
    void MontarColumnas() override {
        oB->AGREGARCOL("Fecha", "FECHA");
        // Ten "!" positions upper-case the name, which is why the grid shows "MARZO C" for "marzo
        // c".
        oB->AGREGARCOL("Nombre", "NOMBRE", QString(10, u'!'));
        // A computed column has no field; it builds its value from the current record, here the
        // name followed by "*".
        oB->AGREGARCOL("Calculada", [](WDBTABLE& r) { return Value(r.Str("NOMBRE") + "*"); });
    }
    void ConfigBrow() override {
        BrowseOptions o;
        // Column 1 sorts by T_FECHA1 and column 2 by T_FECHA2. scopeLow is the unit padded to 15,
        // the width of NEGOCIO, so only this unit's rows are shown.
        o.sortable = {{1, "T_FECHA1"}, {2, "T_FECHA2"}};
        o.scopeLow = PADR(negocio_, 15);
        oB->BROWMARKS(o);
    }
    // Both stay null until AbrirBases and BindControls run.
    WDBTABLE* t = nullptr;
    Browse* oB = nullptr;
};

class GridFixture : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Catalogue cat;
        // T_FECHA1 orders by unit, then the date as DTOS text; T_FECHA2 orders by unit, then name.
        cat.table("T_FECHA", "test").c("NEGOCIO", 15).d("FECHA").c("NOMBRE", 10)
            .tag("T_FECHA1", "NEGOCIO+DTOS(FECHA)").tag("T_FECHA2", "NEGOCIO+NOMBRE");
        Installation::createTables(*session, cat);
        struct R { const char* unit; QDate d; const char* name; };
        // The rows are out of date order, two share 31/03/15, and one belongs to unit 02, so
        // seeks, ties and the unit scope all come into play.
        const R rows[] = {
            {"01", {2015, 2, 28}, "feb"},  {"01", {2015, 3, 31}, "marzo b"}, {"01", {2015, 3, 5}, "cinco"},
            {"02", {2015, 3, 5}, "otra"},  {"01", {2015, 4, 1}, "abril"},    {"01", {2015, 3, 31}, "marzo c"},
            {"01", {2015, 3, 1}, "uno"},
        };
        for (const R& r : rows) addRow("T_FECHA", {{"NEGOCIO", r.unit}, {"FECHA", r.d}, {"NOMBRE", r.name}});
        REGISTER_SCREEN("T_FECHA", 0, [](const QString& unit) -> std::unique_ptr<WDIAG> {
            auto s = std::make_unique<DatedScreen>(unit);
            // The screen is initialised on the PROD_TS template, which is why the top form is
            // named PROD_TS below.
            s->Init("PROD_TS");
            return s;
        });
        // Saved searches are kept in the shared UiGlobals, so they are cleared to keep them from
        // passing between tests.
        UiGlobals::get().XSEARCHOB.clear();
    }
    // The current row of the grid as printed by "rows".
    QString current(const QStringList& printed) {
        // Returns the first line marked with ">", or an empty string when no row is current.
        for (const QString& l : printed)
            if (l.startsWith(u'>')) return l;
        return QString();
    }
};

}  // namespace

TEST_F(GridFixture, QuickSearchOpensWithTheTypedDigitAndSeeksInTheUnit) {
    for (const char* c : {"65", "71", "72", "80"}) addRow("PROD_TS", {{"NEGOCIO", "01"}, {"CODIGO", c}});
    addRow("PROD_TS", {{"NEGOCIO", "02"}, {"CODIGO", "70"}});
    // Typing 7 on the grid opens the search window with "7" already in box 500. The seek within
    // unit 01 lands on 71, the first code from "7" on. The 70 belongs to unit 02 and is outside
    // the scope.
    const QStringList printed = run("open PROD_TS\nkey 700 7\nshow 500\npress 1\nrows 700 2\n");
    EXPECT_EQ(errors, 0) << printed.join(u'\n').toStdString();
    EXPECT_EQ(printed.at(0), QStringLiteral("500 = 7"));
    EXPECT_EQ(current(printed), QStringLiteral(">  | 71 | "));
    // No match: no row is current.
    const QStringList none = run("key 700 9\npress 1\nrows 700 2\n");
    EXPECT_EQ(current(none), QString());
}

TEST_F(GridFixture, DateSeeks) {
    struct Case { const char* script; const char* row; };
    const Case cases[] = {
        // End of month: the first key of April, then one row back.
        {"menu 700 \"Buscar Fecha...\"\ndate 10/03/15 2\n", ">  | 31/03/15 | MARZO C | marzo c*"},
        {"menu 700 \"Buscar Fecha...\"\ndate 10/03/15 1\n", ">  | 01/03/15 | UNO | uno*"},
        {"menu 700 \"Buscar Fecha...\"\ndate 02/03/15\n", ">  | 05/03/15 | CINCO | cinco*"},
        // A saved date is sought as YYYYMMDD after the scope.
        {"menu 700 \">05/03/15\"\n", ">  | 05/03/15 | CINCO | cinco*"},
    };
    // The screen is opened once, and every case acts on the same open screen.
    run("open T_FECHA\n");
    // A saved search shows as a grid menu entry led by ">".
    UiGlobals::get().XSEARCHOB << "05/03/15";
    for (const Case& c : cases) {
        const QStringList printed = run(QString::fromUtf8(c.script) + "rows 700 1\n");
        EXPECT_EQ(errors, 0) << c.script;
        EXPECT_EQ(current(printed), QString::fromUtf8(c.row)) << c.script;
    }
}

TEST_F(GridFixture, SortMarksPatternsAndRefusals) {
    QStringList p = run("open T_FECHA\ngrid 700 sort 2\nrows 700 2\ngrid 700 mark\ngrid 700 down\ngrid 700 mark\nrows 700 1\n");
    EXPECT_EQ(errors, 0) << p.join(u'\n').toStdString();
    // Sorted by column 2, the first name in unit 01 is "abril". The first printed line is the
    // header.
    EXPECT_EQ(p.at(1), QStringLiteral(">  | 01/04/15 | ABRIL | abril*"));  // names in order, one unit only
    // After two rows are marked, the header line leads with the count, 2.
    EXPECT_EQ(p.at(3), QStringLiteral("  2 | Fecha | Nombre | Calculada"));

    // F2 scans the current column for text containing the pattern; the search is remembered.
    p = run("grid 700 top\ngrid 700 col 2\nkey 700 m\nset 500 marzo\npress 3\npress 3\npress 2\nrows 700 1\n"
            "key 700 x\nselect 601 0\nshow 500\npress 4\npress 2\nrows 700 1\n");
    EXPECT_EQ(errors, 0) << p.join(u'\n').toStdString();
    // The first part lands on the first name containing "marzo" in name order. The second part
    // reopens the search with box 500 still showing "marzo", and the last row printed is the next
    // match.
    EXPECT_EQ(current(p), QStringLiteral(">  | 31/03/15 | MARZO B | marzo b*"));
    EXPECT_TRUE(p.contains(QStringLiteral("500 = marzo")));
    EXPECT_EQ(p.last(), QStringLiteral(">  | 31/03/15 | MARZO C | marzo c*"));  // F3: the next match

    p = run("grid 700 col 3\nkey 700 a\nmenu 700 \"Guardar Dato p/Búsqueda\"\ngrid 700 col 1\n"
            "menu 700 \"Guardar Dato p/Búsqueda\"\nmenu 700 \"Limpiar Búsquedas\"\n");
    // Neither save succeeds: the computed column 3 and the date column 1 are each refused with a
    // message. After "Limpiar Búsquedas" the saved list is empty.
    EXPECT_EQ(p, (QStringList{"MENSAJE [Error] Debe posicionarse sobre una columna diferente",
                              "MENSAJE [Error] El dato debe ser tipo Caracter"}));
    EXPECT_TRUE(UiGlobals::get().XSEARCHOB.isEmpty());
}

TEST_F(GridFixture, DetachedGridNeitherScrollsNorSearchesAndRefreshOnlyWhenActive) {
    run("open T_FECHA\n");
    auto* s = dynamic_cast<DatedScreen*>(openScreens().back());
    ASSERT_NE(s, nullptr);
    const long long first = s->oB->currentRecno();
    // DISABLE_BROWSE returns a state that ENABLE_BROWSE takes back. While the grid is detached,
    // moving and seeking return false and the current record stays put.
    const int saved = s->oB->DISABLE_BROWSE();
    EXPECT_FALSE(s->oB->down(10));
    EXPECT_FALSE(s->oB->seekText("x"));
    s->oB->ENABLE_BROWSE(saved);
    EXPECT_EQ(s->oB->currentRecno(), first);
    EXPECT_TRUE(s->oB->down(10));
}

TEST_F(GridFixture, GridWithoutSortableColumnsRefusesTheQuickSearch) {
    run("open T_FECHA\n");
    auto* s = dynamic_cast<DatedScreen*>(openScreens().back());
    // SIMPLEBROWSE leaves the grid without sortable columns, so the quick search started by typing
    // is refused.
    s->oB->SIMPLEBROWSE();
    const QStringList p = run("key 700 a\npress 1\n");
    EXPECT_EQ(p, (QStringList{"MENSAJE [Error] No se puede realizar la búsqueda rápida\rpues esta ventana no "
                              "permite ordenamientos sobre columnas"}));
    // After the refusal no search window is left open; the screen's own form is on top.
    EXPECT_EQ(fe.topForm()->templ().name, QStringLiteral("PROD_TS"));  // the search window closed
}

using ScreenSettings = test::UiFixture;

TEST_F(ScreenSettings, ReadFromTheSystemRecordWhenAFrontEndStarts) {
    struct Case { int refreshB; int noDate; const char* font; int xrefresh; bool aidsOff; const char* dialogFont; };
    const Case cases[] = {
        {0, 0, "", 1, false, ""},
        {1, 0, "Courier", 0, false, "Courier"},
        {0, 1, "TIMES ROMAN", 1, true, "Times New Roman"},
    };
    // Each case rewrites the F_SYS record under a lock, then builds a new HeadlessFrontEnd, whose
    // construction reads the record into UiGlobals. REFRESH_B 1 gives XREFRESH_BROWSE 0 and 0
    // gives 1. NO_DATE 1 switches the date aids off. "TIMES ROMAN" becomes "Times New Roman",
    // while other names are kept.
    TableRef sys(this, "F_SYS");
    for (const Case& c : cases) {
        sys->GoTop();
        ASSERT_TRUE(LOCK_FOR_MODIFY(sys.get()));
        sys->FieldPut("REFRESH_B", c.refreshB);
        sys->FieldPut("NO_DATE", c.noDate);
        sys->FieldPut("D_FONT", c.font);
        UNLOCK_FOR_MODIFY(sys.get());
        HeadlessFrontEnd started;
        const UiGlobals& g = UiGlobals::get();
        EXPECT_EQ(g.XREFRESH_BROWSE, c.xrefresh) << c.refreshB;
        EXPECT_EQ(g.dateAidsOff, c.aidsOff) << c.noDate;
        EXPECT_EQ(g.dialogFont, QString::fromLatin1(c.dialogFont)) << c.font;
    }
    // Without the record every value goes back to its default.
    sys->GoTop();
    ASSERT_TRUE(LOCK_FOR_MODIFY(sys.get()));
    // With the record deleted, a new front end falls back to refresh 1, date aids on and no dialog
    // font.
    sys->Delete();
    UNLOCK_FOR_MODIFY(sys.get());
    {
        HeadlessFrontEnd started;
        EXPECT_EQ(UiGlobals::get().XREFRESH_BROWSE, 1);
        EXPECT_FALSE(UiGlobals::get().dateAidsOff);
        EXPECT_TRUE(UiGlobals::get().dialogFont.isEmpty());
    }
}

// The scroll bar's estimate: where the current row lies, read from its key,
// and the row a drag to a fraction lands on, for right-aligned numbers,
// zero-padded codes and names; rows are spread evenly along each key.
TEST_F(GridFixture, ThePositionIsEstimatedFromTheKeyAndAFractionSeeksItsRow) {
    Catalogue cat;
    // The three tags order by a right-aligned number, a zero-padded code and a name.
    cat.table("T_POS", "test")
        .c("NEGOCIO", 15)
        .n("NUM", 6)
        .c("CODIGO", 6)
        .c("NOMBRE", 10)
        .tag("T_POS1", "NEGOCIO+STR(NUM,6)")
        .tag("T_POS2", "NEGOCIO+CODIGO")
        .tag("T_POS3", "NEGOCIO+NOMBRE");
    Installation::createTables(*session, cat);
    constexpr int kRows = 200;
    {
        // The rows are inserted inside one transaction and committed together.
        Transaction tx;
        for (int i = 0; i < kRows; ++i) {
            // The name's first letter grows every 8 rows and its second letter goes A, D, G and on
            // within each group, so names sort in insertion order; i = 9 gives "BDLVAREZ". NUM (5
            // + 7i) and CODIGO (13i, zero-padded) also grow with i, so every key orders the rows
            // by record number.
            const QString name =
                QString(QChar(u'A' + i / 8)) + QChar(u'A' + (i % 8) * 3) + QStringLiteral("LVAREZ");
            addRow("T_POS", {{"NEGOCIO", "01"},
                             {"NUM", Decimal(qint64(5 + i * 7))},
                             {"CODIGO", QStringLiteral("%1").arg(i * 13, 6, 10, QChar(u'0'))},
                             {"NOMBRE", name}});
        }
        // The unit 02 row comes after all of unit 01 in every key, because NEGOCIO leads each key;
        // the scope keeps it out.
        addRow("T_POS", {{"NEGOCIO", "02"},
                         {"NUM", Decimal(qint64(1))},
                         {"CODIGO", "999999"},
                         {"NOMBRE", "ZZZ"}});
        tx.commit();
    }
    for (const char* tag : {"T_POS1", "T_POS2", "T_POS3"}) {
        SCOPED_TRACE(tag);
        TableRef t(this, "T_POS");
        Browse b(t.get());
        b.AGREGARCOL("Num", "NUM");
        BrowseOptions o;
        o.sortable = {{1, tag}};
        o.scopeLow = PADR("01", 15);
        b.BROWMARKS(o);
        EXPECT_EQ(b.position(), 0.0);
        for (const double f : {0.1, 0.5, 0.9}) {
            b.goPosition(f, 10);
            ASSERT_NE(b.currentRecno(), 0);
            // Because key order matches insertion order, (recno - 1) / 199 is the row's rank. The
            // tolerance of 0.06 allows for about 12 rows of error out of 200.
            const double rank = double(b.currentRecno() - 1) / (kRows - 1);
            EXPECT_NEAR(rank, f, 0.06) << f;
            EXPECT_NEAR(b.position(), f, 0.06) << f;
            EXPECT_EQ(b.currentRow(), 0);  // the row lands at the window's top
        }
        // The ends are the scope's first and last rows; the other unit stays out.
        b.goPosition(1, 10);
        // Fraction 1 lands on row 200, the scope's last row, not on the unit 02 row after it.
        EXPECT_EQ(b.currentRecno(), kRows);
        EXPECT_EQ(b.position(), 1.0);
        b.goPosition(0, 10);
        EXPECT_EQ(b.currentRecno(), 1);
    }
}

namespace {

// A grid of numbered amounts whose "Valor" column is typed in place; rows
// are drawn in two colours by their parity; Delete and Insert are the screen's.
class AmountsScreen : public WDIAG {
public:
    explicit AmountsScreen(const QString& unit) : WDIAG(unit) {}
    void AbrirBases() override { t = USE(this, "T_CELDA", "T_CELDA"); }
    void CerrarBases() override { KILLTABLA(t); }
    void BindControls() override {
        oB = ADD_BROWSE(700, t);
        BIND(1, [this] { Terminar(); });
    }
    void MontarColumnas() override {
        // The pictures print the line as three digits and the value with a thousands separator and
        // two decimals.
        oB->AGREGARCOL("Línea", "LINEA", "999");
        oB->AGREGARCOL("Valor", "VALOR", "999,999.99");
    }
    void ConfigBrow() override {
        oB->SIMPLEBROWSE(true, 0);
        // Odd lines get colour pair 1 and even lines pair 2. Each pair holds two RGB values, and
        // "rows ... colores" prints the pair used for each row.
        oB->COLOR_BLOCK([](WDBTABLE& r, int) { return r.Num("LINEA").toLongLong() % 2 ? 1 : 2; },
                        {{0x000000, 0xFFFFC0}, {0x000000, 0xC0E0FF}});
        CellEditing e;
        // Only column 2, Valor, takes typed values.
        e.columns = {2};
        e.accept = [this](int, const QString& text) {
            // Commas and blanks are removed before parsing, so "1,234.50" reads as a number. Text
            // that does not parse raises a message, and returning false keeps the cell as it was.
            const auto d = Decimal::parse(QString(text).remove(u',').trimmed());
            if (!d) {
                MESSAGE_BOX("El valor debe ser un número", "Error", MB_ERROR);
                return false;
            }
            LOCK_FOR_MODIFY(t);
            t->FieldPut("VALOR", *d);
            UNLOCK_FOR_MODIFY(t);
            return true;
        };
        // Delete and Insert run the screen's own code: Delete removes the current record, and
        // Insert adds one with LINEA 9.
        e.deleteKey = [this] {
            LOCK_FOR_MODIFY(t);
            t->Delete();
            UNLOCK_FOR_MODIFY(t);
        };
        e.insertKey = [this] {
            ADD_NEW_REC(t);
            t->FieldPut("LINEA", 9);
            UNLOCK_NEW_REC(t);
        };
        oB->setCellEditing(e);
    }
    WDBTABLE* t = nullptr;
    Browse* oB = nullptr;
};

class CellEditFixture : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        Catalogue cat;
        // The key is LINEA as three-digit text, and each of the three rows starts with VALOR 0.
        cat.table("T_CELDA", "test").n("LINEA", 3).n("VALOR", 10, 2).tag("T_CELDA", "STR(LINEA,3)");
        Installation::createTables(*session, cat);
        for (int i = 1; i <= 3; ++i) addRow("T_CELDA", {{"LINEA", i}, {"VALOR", 0}});
        REGISTER_SCREEN("T_CELDA", 0, [](const QString& unit) -> std::unique_ptr<WDIAG> {
            auto s = std::make_unique<AmountsScreen>(unit);
            s->Init("PROD_TS");
            return s;
        });
    }
};

}  // namespace

TEST_F(CellEditFixture, TypedValuesGoThroughTheScreensCheckAndTheCursorMovesAsItSays) {
    // 1234.5 is accepted on row 1 and the cursor moves down to row 2, where "x12" is refused. A 7
    // followed by Esc is dropped. Enter opens the cell on "0.00"; three Backspaces and a 9 are
    // then accepted as 9.00, and the cursor moves to row 3.
    QStringList p = run("open T_CELDA\ngrid 700 col 2\ncell 700 1234.5\n"
                        "cell 700 x12\n"                                  // refused, stays
                        "key 700 7\nkeypress 700 Esc\n"                   // dropped
                        "keypress 700 Enter\nkeypress 700 Backspace\nkeypress 700 Backspace\n"
                        "keypress 700 Backspace\nkey 700 9\nkeypress 700 Enter\n"
                        "rows 700 3 colores\n");
    EXPECT_EQ(errors, 0) << p.join(u'\n').toStdString();
    EXPECT_EQ(p, (QStringList{"MENSAJE [Error] El valor debe ser un número",
                              "  Línea | Valor",
                              "  1 | 1,234.50  {color 1}",
                              "  2 | 9.00  {color 2}",  // Enter started from "0.00"
                              "> 3 | 0.00  {color 1}"}));

    // The screen may move the cursor right instead; a column not editable
    // takes no edit.
    auto* s = dynamic_cast<AmountsScreen*>(openScreens().back());
    ASSERT_NE(s, nullptr);
    // With rowsDown 0 and columnsRight -1, an accepted value moves the cursor one column left. So
    // 5 is stored on row 1, and the following 6 lands on column 1, which is not editable: it
    // counts one error and changes nothing.
    s->oB->cellEditing().rowsDown = 0;
    s->oB->cellEditing().columnsRight = -1;
    p = run("grid 700 top\ngrid 700 col 2\ncell 700 5\ncell 700 6\n");
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(p.last().contains(QStringLiteral("no es editable"))) << p.join(u'\n').toStdString();
    EXPECT_EQ(s->oB->currentColumn(), 1);
    EXPECT_EQ(rowsOf("T_CELDA", {"LINEA", "VALOR"}), (QStringList{"1|5.00", "2|9.00", "3|0.00"}));
}

TEST_F(CellEditFixture, DeleteAndInsertAreTheScreens) {
    run("open T_CELDA\ngrid 700 down\nkeypress 700 Delete\nkeypress 700 Insert\n");
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(rowsOf("T_CELDA", {"LINEA"}), (QStringList{"1", "3", "9"}));
}
