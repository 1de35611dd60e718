// Default printers from the settings file, safe file names and the mail body.
#include "Notification.h"
#include "PredetP.h"
#include "PrinterFunction.h"
#include "ProfileIni.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kovario;

// The file is written with CRLF endings, a leading comment line, a blank line and spaces around
// the value. Reads must therefore trim the value and ignore case in both the section and the key.
TEST(ProfileIni, SectionsAndKeysIgnoreCaseAndValuesStayWithinLimits) {
    QTemporaryDir tmp;
    const QString path = tmp.filePath("sub/VELLUMAR.INI");
    {
        QDir().mkpath(tmp.filePath("sub"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("; comentario\r\n[General]\r\nFont = Arial \r\n\r\n[PREDET_P]\r\n01REC=HP Laser\r\n");
    }
    ProfileIni ini(path);
    EXPECT_EQ(ini.read("general", "FONT"), "Arial");
    EXPECT_EQ(ini.read("PREDET_P", "01rec"), "HP Laser");
    // The default comes back for a missing key. Here the key is a longer one that starts with the
    // existing "01REC", so a lookup matches whole keys only, never a prefix.
    EXPECT_EQ(ini.read("PREDET_P", "01RECP1", "none"), "none");
    EXPECT_EQ(ini.read("Otra", "Font", "d"), "d");

    ASSERT_TRUE(ini.write("GENERAL", "font", "Times"));         // replaced in place
    // A 2000-character value is stored as 1023 characters, as the size check below shows.
    ASSERT_TRUE(ini.write("general", "Nuevo", QString(2000, 'x')));  // cut to 1023
    // The newline inside the value becomes a space on read-back, so a value never spreads onto a
    // second line of the file.
    ASSERT_TRUE(ini.write("Nueva", "K", "línea\nsegunda"));          // one line only
    EXPECT_EQ(ini.read("General", "Font"), "Times");
    EXPECT_EQ(ini.read("General", "NUEVO").size(), 1023);
    EXPECT_EQ(ini.read("nueva", "k"), "línea segunda");
    // Keys and sections come back in file order with their first spelling. "Font" keeps its case
    // although it was rewritten as "font", and the new section "Nueva" follows PREDET_P.
    EXPECT_EQ(ini.keys("GENERAL"), QStringList({"Font", "Nuevo"}));
    EXPECT_EQ(ini.sections(), QStringList({"General", "PREDET_P", "Nueva"}));
    ASSERT_TRUE(ini.remove("predet_p", "01REC"));
    EXPECT_TRUE(ini.keys("PREDET_P").isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw file keeps the comment line first and has LF endings. The padded "Font = Arial "
    // line was rewritten in place as "Font=Times", with no spaces around the equals sign.
    EXPECT_TRUE(f.readAll().startsWith("; comentario\n[General]\nFont=Times\nNuevo=xxx"));
}

TEST(ProfileIni, WorkstationFileLivesInTheUserConfigDirectory) {
    QTemporaryDir tmp;
    // The workstation path follows XDG_CONFIG_HOME. qputenv changes the environment for the rest
    // of the test process, not just this test.
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
    EXPECT_EQ(ProfileIni::workstationPath(), tmp.filePath("kovario/VELLUMAR.INI"));
}

namespace {
// Fills PREDET_P with the unit "01" and the function codes REC, LST and CAJ. REC's numbered keys
// describe three time windows; the cases below show that window 1 supplies printer "Nocturna" and
// station "E9". The ini lives under tmp, so tmp must outlive the returned object. The results of
// the writes are not checked.
ProfileIni predetIni(QTemporaryDir& tmp) {
    ProfileIni ini(tmp.filePath("V.INI"));
    const std::pair<const char*, const char*> entries[] = {
        {"01REC", "Principal"},    {"01RECICF", "1"},       {"01RECHA1", "1"},      {"01RECHI1", "22:00"},
        {"01RECHF1", "06:00"},     {"01RECHP1", "Nocturna"}, {"01RECEST1", "E9"},   {"01RECICF1", "0"},
        {"01RECHA2", "0"},         {"01RECHI2", "00:00"},   {"01RECHF2", "23:59"},  {"01RECHP2", "Apagada"},
        {"01RECHA3", "1"},         {"01RECHI3", "12:00"},   {"01RECHF3", "13:30"},  {"01RECHP3", "Mediodia"},
        {"01LST", ""},             {"01LSTP1", "laser"},    {"01LSTP2", "piso2"},   {"01CAJ", "X"},
        {"01CAJP3", "ticket"},     {"01CAJESTAC", "E1"},
    };
    for (const auto& [k, v] : entries) ini.write("PREDET_P", k, v);
    return ini;
}
}  // namespace

TEST(PredetP, TimeWindowsReplacePrinterStationAndSwitch) {
    QTemporaryDir tmp;
    const ProfileIni ini = predetIni(tmp);
    struct Case {
        QTime now;
        const char* printer;
        const char* station;
        bool confirm;
        int window;
    };
    // 10:00 lies in no enabled window, so the base printer wins and window is 0. 23:15 and 05:59
    // lie inside 22:00–06:00, which wraps past midnight. 06:01 is just past that end. 12:30 also
    // lies inside window 2 (00:00–23:59), but window 3 is reported. 13:30:59 still counts as
    // inside a window that ends at 13:30.
    const Case cases[] = {
        {QTime(10, 0), "Principal", "", true, 0},
        {QTime(23, 15), "Nocturna", "E9", false, 1},  // a window across midnight
        {QTime(5, 59), "Nocturna", "E9", false, 1},
        {QTime(6, 1), "Principal", "", true, 0},
        {QTime(12, 30), "Mediodia", "", false, 3},  // window 2 is not enabled
        {QTime(13, 30, 59), "Mediodia", "", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        // The unit is passed padded with spaces and still matches the "01" keys; the next test
        // passes it unpadded.
        const PredetInfo i = readPredet(ini, "01             ", "REC", c.now);
        EXPECT_EQ(i.printer, c.printer);
        EXPECT_EQ(i.station, c.station);
        EXPECT_EQ(i.confirm, c.confirm);
        EXPECT_EQ(i.window, c.window);
    }
}

TEST(PredetP, PrinterMatchingAndModes) {
    QTemporaryDir tmp;
    const ProfileIni ini = predetIni(tmp);
    const QStringList installed = {"Laser Piso1", "Laser Piso2", "Ticket Caja", "Principal"};
    const QTime ten(10, 0);
    EXPECT_EQ(matchPrinter(readPredet(ini, "01", "REC", ten), installed), "Principal");
    // LST has an empty base printer and two patterns. "Laser Piso2" is the only installed name
    // that holds both "laser" and "piso2", and the match ignores case.
    EXPECT_EQ(matchPrinter(readPredet(ini, "01", "LST", ten), installed), "Laser Piso2");  // P1 and P2 together
    // The base name "X" matches no installed printer; the third pattern "ticket" selects "Ticket
    // Caja".
    EXPECT_EQ(matchPrinter(readPredet(ini, "01", "CAJ", ten), installed), "Ticket Caja");
    // At 23:00, window 1 names "Nocturna", which is not installed. The result is empty rather than
    // a fallback to the base printer.
    EXPECT_EQ(matchPrinter(readPredet(ini, "01", "REC", QTime(23, 0)), installed), "");  // not installed
    EXPECT_EQ(matchPrinter(readPredet(ini, "01", "NADA", ten), installed), "");

    PrinterFunction job;
    // In PREDET_ASSIGN mode a match writes the printer into the job and sets T_Print to "PRINTER".
    // confirm reflects the window-0 case seen above.
    PredetResult r = SET_PREDET_INFO("01", "REC", job, PREDET_ASSIGN, ini, ten, installed);
    EXPECT_EQ(r.kind, PredetResult::Kind::Assigned);
    EXPECT_EQ(job.PrinterName, "Principal");
    EXPECT_EQ(job.T_Print, "PRINTER");
    EXPECT_TRUE(r.confirm);

    PrinterFunction other;
    // Without a match the second job's PrinterName stays empty.
    r = SET_PREDET_INFO("01", "REC", other, PREDET_ASSIGN, ini, QTime(23, 0), installed);
    EXPECT_EQ(r.kind, PredetResult::Kind::NotAssigned);
    EXPECT_EQ(other.PrinterName, "");

    // CAJ carries a station entry. PREDET_STATION reports it, PREDET_SKIP_STATION yields Skip, and
    // PREDET_ASSIGN on the same entry reports the matched printer.
    r = SET_PREDET_INFO("01", "CAJ", other, PREDET_STATION, ini, ten, installed);
    EXPECT_EQ(r.kind, PredetResult::Kind::Station);
    EXPECT_EQ(r.station, "E1");
    r = SET_PREDET_INFO("01", "CAJ", other, PREDET_SKIP_STATION, ini, ten, installed);
    EXPECT_EQ(r.kind, PredetResult::Kind::Skip);
    r = SET_PREDET_INFO("01", "CAJ", other, PREDET_ASSIGN, ini, ten, installed);
    EXPECT_EQ(r.printer, "Ticket Caja");
}

// Separators, colon, comma, the characters *?"<>| and control characters each become '_'. Leading
// dots are dropped, so "../../etc/passwd" becomes ".._.._etc_passwd" and then "_.._etc_passwd".
// Outer spaces are trimmed, and ".." reduces to empty. Accented letters are kept.
TEST(SafeFile, NamesFromDataStayInsideTheDirectory) {
    const std::pair<const char*, const char*> cases[] = {
        {"Pérez, Juan 05/03/24.PDF", "Pérez_ Juan 05_03_24.PDF"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"..", ""},
        {"a\\b:c*?\"<>|\n.xlsx", "a_b_c_______.xlsx"},
        {"  Recibo (12).PDF  ", "Recibo (12).PDF"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(safeBaseName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // A 304-character name is cut to 120 characters and keeps ".PDF" at the end, so the cut falls
    // in the stem.
    EXPECT_EQ(safeBaseName(QString(300, 'a') + ".PDF").size(), 120);
    EXPECT_TRUE(safeBaseName(QString(300, 'a') + ".PDF").endsWith(".PDF"));
}

TEST(SafeFile, CreationIsExclusiveAndNeverFollowsAnExistingName) {
    QTemporaryDir tmp;
    // The name is reduced with the same rules, and the file is created in the directory. The full
    // path is returned.
    const QString a = createExclusive(tmp.path(), "Estado 01/02.PDF");
    EXPECT_EQ(a, tmp.filePath("Estado 01_02.PDF"));
    const QString b = createExclusive(tmp.path(), "Estado 01/02.PDF");
    // On a clash, " (n)" goes before the extension, starting at 2.
    EXPECT_EQ(b, tmp.filePath("Estado 01_02 (2).PDF"));
    // A link planted under the next name is not opened: the target stays untouched.
    QFile target(tmp.filePath("victima"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("intacto");
    target.close();
    ASSERT_TRUE(QFile::link(tmp.filePath("victima"), tmp.filePath("Estado 01_02 (3).PDF")));
    // The symlink already occupies "(3)", so creation moves on to "(4)", and the link's target
    // keeps its content.
    EXPECT_EQ(createExclusive(tmp.path(), "Estado 01/02.PDF"), tmp.filePath("Estado 01_02 (4).PDF"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "intacto");
    // "/" reduces to "_", while ".." reduces to nothing, so no file is made and an empty string
    // comes back.
    EXPECT_EQ(createExclusive(tmp.path(), "/"), tmp.filePath("_"));
    EXPECT_EQ(createExclusive(tmp.path(), ".."), "");

    // Two calls in a row give distinct names: "T", seven digits and the given extension.
    const QString t1 = createFreeTName(tmp.path(), ".HTM");
    const QString t2 = createFreeTName(tmp.path(), ".HTM");
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(QFileInfo(t1).fileName().contains(QRegularExpression("^T[0-9]{7}\\.HTM$")));
}

// The date text "XFECHA" and the user name are substituted in one pass. The user name "XHOTEL"
// therefore stays literal instead of becoming the business name. The business name and the texts
// are HTML-escaped. Unset texts such as XTEXTO6 and both detail placeholders become empty while
// detail is empty.
TEST(Notification, TemplateFilledOnceAndEscaped) {
    Notification n;
    n.negocioName = "Hotel <Sol> & Mar";
    n.userName = "XHOTEL";  // a value never becomes a placeholder
    n.titles[0] = "Info:";
    n.texts[0] = "Reporte \"diario\"";
    const QString html = "<h1>XHOTEL</h1><p>XUSUARIO XFECHA</p><p>XTITULO1 XTEXTO1 XTEXTO6</p><p>XDETALLE0 XDETALLE1</p>";
    EXPECT_EQ(fillNotificationTemplate(html, n, "05/03/24/10:00:00"),
              "<h1>Hotel &lt;Sol&gt; &amp; Mar</h1><p>XHOTEL 05/03/24/10:00:00</p>"
              "<p>Info: Reporte &quot;diario&quot; </p><p> </p>");
    n.detail = "detalle";
    // Once detail is set, the two detail placeholders together produce "DETALLE: detalle". An
    // empty date text is accepted.
    EXPECT_TRUE(fillNotificationTemplate(html, n, "").endsWith("<p>DETALLE: detalle</p>"));
}
