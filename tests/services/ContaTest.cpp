// The ledger posting service: entries shared per type and date, line signs,
// links and their splits, balancing, and refusals that undo the whole save.

#include "Conta.h"
#include "Seriales.h"
#include "ServicesFixture.h"

using namespace kovario;
using namespace kovario::test;

namespace {

// Amounts are parsed from text, so values such as 99.85 are exact decimals rather than binary
// floating point.
Decimal dec(const char* s) { return *Decimal::parse(QString::fromLatin1(s)); }

class Conta : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // INDENT 5 gives five-digit numbers after the prefix, so the first entry drawn is AS00001.
        // DIARIO2 ties entry type "02" to this series.
        addRow("SERIALES", {{"NEGOCIO", kUnit}, {"CODIGO", "AS02"}, {"PREFIJO", "AS"}, {"INDENT", 5}});
        setUnit({{"DIARIO2", "AS02"}, {"MONEDA_CON", "CR"}});
        for (const char* c : {"1101", "4101", "2101", "5101", "ING", "INGR"})
            addRow("CUENTAS", {{"NEGOCIO", kUnit}, {"CUENTA", c}, {"DESCRIP", "Cuenta"}});
        // The arguments are the link code, its first account and type, then its second account and
        // type. In the tests below, type 1 posts a debit and type 0 a credit, and a return swaps
        // the two.
        link("CAJA", "1101", 1, "", 0);
        link("VENTA", "4101", 0, "2101", 1);
        link("ING", "", 1, "", 0);
        link("GASTO", "5101", 1, "", 0);
        // ROTA's second account, 9999, is not among the accounts added above, so any check that
        // includes it fails.
        link("ROTA", "4101", 0, "9999", 1);
        // GASTO is split 60/40 between analysis codes A and B of CC.
        addRow("DET_LIGA", {{"NEGOCIO", kUnit}, {"LIGA", "GASTO"}, {"C_ANALIZA", "CC"}, {"CODIGO", "A"},
                            {"PORCENT", 60}});
        addRow("DET_LIGA", {{"NEGOCIO", kUnit}, {"LIGA", "GASTO"}, {"C_ANALIZA", "CC"}, {"CODIGO", "B"},
                            {"PORCENT", 40}});
        // These references are kept for the whole test because CONTA_TRANSACTION receives their
        // raw table pointers.
        enc = TableRef(nullptr, QStringLiteral("ENC_AS"), QStringLiteral("ENC_AS1"));
        det = TableRef(nullptr, QStringLiteral("DET_AS"), QStringLiteral("DET_AS5"));
        det2 = TableRef(nullptr, QStringLiteral("DET_AS2"), QStringLiteral("DET_AS2"));
    }
    void TearDown() override {
        enc = TableRef();
        det = TableRef();
        det2 = TableRef();
    }
    void link(const char* code, const char* cuenta, int tipo, const char* cuenta2, int tipo2) {
        addRow("LIGAS", {{"NEGOCIO", kUnit}, {"CODIGO", code}, {"DESCRIP", QStringLiteral("Liga %1").arg(code)},
                         {"CUENTA", cuenta}, {"TIPO", tipo}, {"CUENTA2", cuenta2}, {"TIPO2", tipo2}});
    }
    // Each call reopens NEGOCIOS and seeks the unit record, because the transaction reads the unit
    // through that record. The reference is stored in neg so it outlives the transaction. The
    // default type "02" draws from DIARIO2's series.
    std::unique_ptr<CONTA_TRANSACTION> open(QDate fecha = QDate(2014, 3, 15), int modo = 0, const char* tipo = "02") {
        neg = TableRef(nullptr, QStringLiteral("NEGOCIOS"), QStringLiteral("NEGOCIOS"));
        EXPECT_TRUE(neg->Seek(kUnit));
        return std::make_unique<CONTA_TRANSACTION>(enc.get(), det.get(), det2.get(), neg.get(), tipo, fecha,
                                                   "DOC-1", QString(), modo);
    }
    // "account D|C amount" per line of the entry, in record order.
    QStringList lines(const QString& movimiento = QString()) {
        QStringList out;
        TableRef t(nullptr, QStringLiteral("DET_AS"));
        for (t->GoTop(); !t->Eof(); t->Skip()) {
            // An empty filter lists every line. The entry number is trimmed because GET_ASIENTO's
            // value may carry padding.
            if (!movimiento.isEmpty() && t->Str("MOVIMIENTO") != movimiento.trimmed()) continue;
            // A line counts as a debit when DEBITO is non-zero; otherwise its CREDITO is shown.
            const bool debit = !t->Num("DEBITO").isZero();
            out << QStringLiteral("%1 %2 %3").arg(t->Str("CUENTA"), debit ? "D" : "C",
                                                 (debit ? t->Num("DEBITO") : t->Num("CREDITO")).toString(2));
        }
        return out;
    }
    Decimal cierra(const QString& movimiento) {
        TableRef t(nullptr, QStringLiteral("ENC_AS"), QStringLiteral("ENC_AS1"));
        // Entry headers are keyed by the unit followed by the entry number padded to 15
        // characters.
        EXPECT_TRUE(t->Seek(kUnit + PADR(movimiento, 15)));
        return t->Num("CIERRA");
    }

    TableRef enc, det, det2, neg;
};

TEST_P(Conta, ASmallDifferenceIsAbsorbedByTheLastLineAndALargerOneLeavesTheEntryOpen) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> postings;  // debit, credit
        QStringList expected;
        int cierra;
    } cases[] = {
        {{{"100.00", "0"}, {"0", "99.85"}}, {"1101 D 100.00", "4101 C 100.00"}, 1},
        {{{"0", "99.85"}, {"100.00", "0"}}, {"1101 C 99.85", "4101 D 99.85"}, 1},
        {{{"0.30", "0"}, {"0", "0.10"}}, {"1101 D 0.30", "4101 C 0.10"}, 0},
        // Absorbing 0.15 would turn the last line negative: left for review.
        {{{"0.10", "0"}, {"0.05", "0"}}, {"1101 D 0.10", "4101 D 0.05"}, 0},
    };
    int day = 0;
    for (const Case& c : cases) {
        // Moving to a new day prevents open from reusing the previous case's entry, since the same
        // type and date share one entry.
        auto ct = open(QDate(2014, 3, ++day));  // an entry of its own
        ct->PROC_DET1("1101", dec(c.postings[0].first), dec(c.postings[0].second), "CR", 1, "uno");
        ct->PROC_DET1("4101", dec(c.postings[1].first), dec(c.postings[1].second), "CR", 1, "dos");
        // Closing succeeds even when the entry is left unbalanced. Only CIERRA tells the cases
        // apart.
        EXPECT_TRUE(ct->CLOSE_TRANSACTION());
        EXPECT_EQ(lines(ct->GET_ASIENTO()), c.expected) << day;
        EXPECT_EQ(cierra(ct->GET_ASIENTO()), Decimal(c.cierra)) << day;
    }
}

TEST_P(Conta, SignsAreNormalisedAndOneEntryServesATypeAndDate) {
    {
        auto ct = open();
        EXPECT_EQ(ct->GET_ASIENTO().trimmed(), "AS00001");
        // A debit of -100 is stored as a credit of 100.
        ct->PROC_DET1("1101", dec("-100"), 0, "CR", 1, "negativo");
        ct->PROC_DET1("4101", 0, 0, "CR", 1, "cero");  // nothing written
        ct->CLOSE_TRANSACTION();
    }
    EXPECT_EQ(lines(), QStringList({"1101 C 100.00"}));
    EXPECT_EQ(open()->GET_ASIENTO().trimmed(), "AS00001");                    // same date: reused
    EXPECT_EQ(open(QDate(2014, 3, 16))->GET_ASIENTO().trimmed(), "AS00002");  // next day: new entry
    setUnit({{"MAYORIZA", 1}});
    EXPECT_EQ(open()->GET_ASIENTO().trimmed(), "AS00003");  // the accounting side is posting
    // Three headers are expected: the one shared by the two openings on the 15th, the one for the
    // 16th, and the one drawn while MAYORIZA was set.
    EXPECT_EQ(count("ENC_AS"), 3);
}

TEST_P(Conta, LinksPostTheirAccountsByModeWithSplitsTiedToTheirLine) {
    setUnit({{"LEE_C_ANA", 1}});
    auto ct = open(QDate(2014, 3, 15), 1);
    // The true argument marks a return, so VENTA's debit and credit are swapped in the 20.00
    // lines.
    EXPECT_TRUE(ct->PROC_LIGA("VENTA", dec("50"), "CR", 1, "venta"));
    EXPECT_TRUE(ct->PROC_LIGA("VENTA", dec("20"), "CR", 1, "devolución", true));
    // ING has both accounts blank, yet it is expected to post to ING and INGR, which the fixture
    // adds to the catalogue.
    EXPECT_TRUE(ct->PROC_LIGA("ING", dec("10"), "CR", 1, "blanca"));
    ct->SET_PROC_CONTA(0);
    EXPECT_TRUE(ct->PROC_LIGA("GASTO", dec("33.33"), "CR", 1, "gasto"));
    // 0.001 rounds to zero at two decimals, so no line is written for it.
    EXPECT_TRUE(ct->PROC_LIGA("CAJA", dec("0.001"), "CR", 1, "redondea a cero"));
    EXPECT_TRUE(ct->CLOSE_TRANSACTION());
    EXPECT_EQ(lines(), QStringList({"4101 C 50.00", "2101 D 50.00", "4101 D 20.00", "2101 C 20.00", "ING D 10.00",
                                    "INGR C 10.00", "5101 D 33.33"}));
    TableRef t(nullptr, QStringLiteral("DET_AS"));
    QList<long long> indexes;
    for (t->GoTop(); !t->Eof(); t->Skip()) indexes << t->Num("INDEX_N").toLongLong();
    EXPECT_EQ(indexes, QList<long long>({1, 2, 3, 4, 5, 6, 7}));
    TableRef a(nullptr, QStringLiteral("DET_AS2"));
    QStringList splits;
    for (a->GoTop(); !a->Eof(); a->Skip())
        splits << QStringLiteral("%1 %2 %3").arg(a->Str("CODIGO"), a->Num("DEBITO").toString(2)).arg(a->Num("INDEX_N").toLongLong());
    // 60% of 33.33 is 19.998, which rounds to 20.00, and 40% is 13.332, which rounds to 13.33.
    // Together they give back 33.33, and both splits carry INDEX_N 7, GASTO's line.
    EXPECT_EQ(splits, QStringList({"A 20.00 7", "B 13.33 7"}));
}

TEST_P(Conta, AMissingSeriesOrLinkRefusesTheWholeSave) {
    auto save = [&](const char* tipo, const char* liga) {
        Transaction tr;
        // The extra account is written inside the transaction so that a refused save can be seen
        // undoing it.
        addRow("CUENTAS", {{"NEGOCIO", kUnit}, {"CUENTA", "NEGOCIO"}});  // the business record
        auto ct = open(QDate(2014, 3, 15), 0, tipo);
        // On any failure the function returns without commit. The Transaction is then expected to
        // undo everything written since it began.
        if (!ct->ok() || !ct->PROC_LIGA(liga, dec("10"), "CR", 1, "x") || !ct->CLOSE_TRANSACTION()) return false;
        tr.commit();
        return true;
    };
    const int accounts = count("CUENTAS");
    EXPECT_FALSE(save("03", "CAJA"));  // DIARIO3 is blank
    EXPECT_EQ(messages().back().text, "Error de Transacción Contable: No Movimiento.");
    EXPECT_FALSE(save("11", "CAJA"));  // no CLAS_CON for type 11
    EXPECT_FALSE(save("02", "NADA"));
    EXPECT_EQ(messages().back().text, "La Liga Contable NADA no está definida en la Tabla de Ligas Contables");
    // After three refusals, nothing remains: not the added accounts, not the headers, not the
    // lines.
    EXPECT_EQ(count("CUENTAS"), accounts);
    EXPECT_EQ(count("ENC_AS"), 0);
    EXPECT_EQ(count("DET_AS"), 0);
    EXPECT_EQ(GET_CURRENTSERIAL(nullptr, kUnit, "AS02").trimmed(), "AS00001");  // the draw was undone
    // A valid save still works afterwards. CAJA has no second account, so it writes one line.
    EXPECT_TRUE(save("02", "CAJA"));
    EXPECT_EQ(count("DET_AS"), 1);
}

TEST_P(Conta, LinkChecksNameTheMissingPiece) {
    EXPECT_TRUE(CHECK_LIGA(nullptr, kUnit, "VENTA", 1).ok);
    EXPECT_TRUE(CHECK_LIGA(nullptr, kUnit, "ING", 1).ok);  // ING and INGR
    EXPECT_FALSE(CHECK_LIGA(nullptr, kUnit, "NADA").ok);
    EXPECT_TRUE(CHECK_LIGA(nullptr, kUnit, "ROTA", 0).ok);
    // Level 0 passes because it ignores ROTA's second account; level 2 fails on account 9999.
    const LigaCheck rota = CHECK_LIGA(nullptr, kUnit, "ROTA", 2);  // the second account is posted too
    EXPECT_FALSE(rota.ok);
    EXPECT_EQ(messages().back().text,
              "La Cuenta Contable (9999) asociada a la liga contable\rLiga ROTA no está definida en el catálogo de cuentas");
}

TEST_P(Conta, TheAccountingPeriodDecidesWhichDatesMayBePosted) {
    addRow("SALDOS", {{"NEGOCIO", kUnit}, {"ANO", 2014}, {"MES", 2}});
    addRow("SALDOS", {{"NEGOCIO", kUnit}, {"ANO", 2014}, {"MES", 3}});
    // The SALDOS rows make March 2014 the current period, as the message below shows. Dates in
    // March and after may be posted.
    EXPECT_TRUE(CHECK_MAYORIZAR(kUnit, QDate(2014, 3, 10)));
    EXPECT_TRUE(CHECK_MAYORIZAR(kUnit, QDate(2014, 4, 1)));
    EXPECT_FALSE(CHECK_MAYORIZAR(kUnit, QDate()));
    EXPECT_EQ(messages().back().text, "La fecha digitada es inválida");
    // December 2013 lies before every SALDOS row and gives Error 2. February 2014 has a row but
    // precedes March, so it gives Error 3, a closed period.
    EXPECT_FALSE(CHECK_MAYORIZAR(kUnit, QDate(2013, 12, 31)));
    EXPECT_EQ(messages().back().title, "Error 2");
    EXPECT_FALSE(CHECK_MAYORIZAR(kUnit, QDate(2014, 2, 28)));
    EXPECT_EQ(messages().back().title, "Error 3");
    EXPECT_EQ(messages().back().text, "La Fecha de la Operación contablemente se encuentra cerrada\r"
                                      "Periodo Contable Actual Mes:         3 Año:      2014\r"
                                      "Periodo Operación Mes:         2 Año:      2014");
    setUnit({{"MAYORIZA", 1}});
    // With MAYORIZA set on the unit, even a March date is refused with Error 1.
    EXPECT_FALSE(CHECK_MAYORIZAR(kUnit, QDate(2014, 3, 10)));
    EXPECT_EQ(messages().back().title, "Error 1");
}

TEST_P(Conta, AccountCodesAreShownWithTheUnitsMask) {
    // Without a mask, the code is only padded to 15 characters.
    EXPECT_EQ(TRANS_CUENTA(kUnit, "1101"), PADR("1101", 15));
    setUnit({{"FORMATO", "9-999-99"}, {"DEFAULT_CH", "0"}});
    // The leading space is dropped. The digits 1, 1, 0, 1 fill the mask's first four 9s, and
    // DEFAULT_CH fills the last one, giving 1-101-00.
    EXPECT_EQ(TRANS_CUENTA(kUnit, " 1101"), "1-101-00");
}

// Every test of this fixture runs once on each engine that testEngines returns.
INSTANTIATE_TEST_SUITE_P(Engines, Conta, ::testing::ValuesIn(testEngines()), engineName);

}  // namespace
