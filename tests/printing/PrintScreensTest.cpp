// The printing layer inside the screens: the default printers' screen, the
// grids' listing and export from their context menu, the progress window of a
// job and the client notes' printout.
#include "UiFixture.h"

#include "BitacoraPrint.h"
#include "BitacoraScreens.h"
#include "UsersPrint.h"
#include "Browse.h"
#include "PredetP.h"
#include "PredetScreen.h"
#include "PrinterFunction.h"
#include "ProfileIni.h"
#include "Shell.h"
#include "ShellScreens.h"
#include "WAIT.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace kovario;

namespace {

// Each test runs with XDG_CONFIG_HOME pointed at the temporary directory; TearDown restores it.
// Every document a job would preview is copied into previewed instead of being shown.
class PrintScreensTest : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        savedXdg = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
        registerPrintingScreens();
        installBitacoraPrinter();
        installUsersPrinters();
        PrintServices::get().preview = [this](PageDocument& doc) { previewed.push_back(doc); };
    }
    void TearDown() override {
        PrintServices::get().preview = nullptr;
        qputenv("XDG_CONFIG_HOME", savedXdg);
        UiFixture::TearDown();
    }
    QString joined() const { return out.join(u'\n'); }
    ProfileIni ini() const { return ProfileIni::workstation(); }
    QString predet(const QString& key) const { return ini().read("PREDET_P", key, "<none>"); }
    // Returns the open default-printers screen, or null when none is open.
    PREDET_P* predetScreen() {
        for (WDIAG* s : openScreens())
            if (auto* p = dynamic_cast<PREDET_P*>(s)) return p;
        return nullptr;
    }

    QByteArray savedXdg;
    std::vector<PageDocument> previewed;
};

}  // namespace

TEST_F(PrintScreensTest, DefaultPrintersAreAddedWithTheirWindowsAndRefusedWhenIncomplete) {
    ProfileIni seed = ini();
    // The entry of unit "02" must survive everything the script does to unit "01".
    seed.write("PREDET_P", "02RECIBO", "Otra Empresa");  // another business unit
    const QStringList printed = run(QStringLiteral(R"(
open 2782
press 2305
press 2304
press 1
set 500 recibo
press 1
set 501 "Caja Recibos"
check 1011 on
set 521 25:00
set 531 06:00
press 1
set 521 22:00
press 1
set 541 Noche
check 1021 on
press 1
press 2304
set 500 RECIBO
set 503 HP
press 1
set 500 "CON TRATO"
press 1
set 500 CONTRATO
set 504 laser
press 1
)"));
    // Each press of 1 that fails adds one error message. The list below has them in script order:
    // no report chosen, no code, no printer, bad hour "25:00", window without printer, RECIBO
    // already defined, and the blank in "CON TRATO".
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(
        printed,
        (QStringList{
            "MENSAJE [Error] Debe seleccionar un reporte de la lista",
            "MENSAJE [Error] Debe digitar el código del reporte",
            "MENSAJE [Error] Debe indicar la impresora, los textos de la impresora o la estación",
            "MENSAJE [Error] Horario 1: las horas deben ser HH:MM",
            "MENSAJE [Error] Horario 1: debe indicar la impresora o la estación",
            "MENSAJE [Error] Reporte ya definido...",
            "MENSAJE [Error] El código del reporte no puede llevar espacios, \"=\" ni \"[\"",
        }))
        << joined().toStdString();
    // What the screen wrote is what the jobs read: the window wins inside its hours.
    const PredetInfo night = readPredet(ini(), "01", "RECIBO", QTime(23, 30));
    EXPECT_EQ(night.printer, "Noche");
    EXPECT_EQ(night.window, 1);
    EXPECT_TRUE(night.confirm);
    const PredetInfo day = readPredet(ini(), "01", "RECIBO", QTime(12, 0));
    EXPECT_EQ(day.printer, "Caja Recibos");
    EXPECT_FALSE(day.confirm);
    // CONTRATO kept the printer texts "HP" and "laser" typed across the refused attempts.
    // matchPrinter picks "HP Laser" out of the two installed names.
    EXPECT_EQ(
        matchPrinter(readPredet(ini(), "01", "CONTRATO", QTime(12, 0)), {"Epson", "HP Laser"}),
        "HP Laser");
    // Empty entries are not written.
    EXPECT_EQ(predet("01RECIBOESTAC"), "<none>");
    ASSERT_NE(predetScreen(), nullptr);
    // The code typed as "recibo" is listed as RECIBO. That is why typing RECIBO again was refused
    // as already defined.
    EXPECT_EQ(predetScreen()->reports(), (QStringList{"CONTRATO", "RECIBO"}));
    EXPECT_EQ(predet("02RECIBO"), "Otra Empresa");
}

TEST_F(PrintScreensTest, DefaultPrintersAreRenamedChangedAndDeletedWithAllTheirEntries) {
    ProfileIni seed = ini();
    // Keys are unit + report + suffix. HA1, HI1, HF1 and HP1 describe window 1, and ESTAC the
    // workstation.
    for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
             {"01RECIBO", "Caja"},
             {"01RECIBOHA1", "1"},
             {"01RECIBOHI1", "22:00"},
             {"01RECIBOHF1", "06:00"},
             {"01RECIBOHP1", "Noche"},
             {"01RECIBONT", "1"},  // NT belongs to another subsystem
             {"01CIERRE", "Oficina"},
             {"01CIERREESTAC", "E1"},
             {"02CIERRE", "Otra"}})
        seed.write("PREDET_P", k, v);
    const QStringList printed = run(QStringLiteral(R"(
open PREDET_P
select 600 1
press 2305
show 501
show 521
set 500 TICKET
check 1011 off
press 1
select 600 0
press 2306
answer Cancel
press 2306
answer OK
)"));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    // The show lines prove the edit fields were loaded from the seeded entries of RECIBO.
    EXPECT_TRUE(printed.contains("501 = Caja")) << joined().toStdString();
    EXPECT_TRUE(printed.contains("521 = 22:00")) << joined().toStdString();
    // The delete question appears twice because the first answer was Cancel, which deleted
    // nothing.
    EXPECT_EQ(
        printed.count("MENSAJE [Advertencia] Desea borrar la impresora predeterminada de CIERRE?"),
        2);
    // Renamed: the old report's entries are gone (its foreign ones too), the
    // switched-off window keeps its hours but no longer applies.
    EXPECT_EQ(predet("01RECIBO"), "<none>");
    EXPECT_EQ(predet("01RECIBOHP1"), "<none>");
    EXPECT_EQ(predet("01TICKET"), "Caja");
    EXPECT_EQ(predet("01TICKETNT"), "1");
    EXPECT_EQ(predet("01TICKETHA1"), "<none>");
    EXPECT_EQ(predet("01TICKETHI1"), "22:00");
    // With the window off, 23:00 no longer picks the window's printer.
    EXPECT_EQ(readPredet(ini(), "01", "TICKET", QTime(23, 0)).printer, "Caja");
    // Deleted after the confirmation; the other unit's entry stays.
    EXPECT_EQ(predet("01CIERRE"), "<none>");
    EXPECT_EQ(predet("01CIERREESTAC"), "<none>");
    EXPECT_EQ(predet("02CIERRE"), "Otra");
    ASSERT_NE(predetScreen(), nullptr);
    EXPECT_EQ(predetScreen()->reports(), QStringList{"TICKET"});
}

TEST_F(PrintScreensTest, AGridPrintsAndExportsItsRowsFromItsContextMenu) {
    for (int i = 1; i <= 3; ++i)
        addRow("PROD_TS", {{"NEGOCIO", "01"},
                           {"CODIGO", QStringLiteral("P%1").arg(i)},
                           {"DESCRIP", QStringLiteral("Producto %1").arg(i)}});
    // This row of unit "02" must appear in neither the listing nor the export.
    addRow("PROD_TS", {{"NEGOCIO", "02"}, {"CODIGO", "X9"}, {"DESCRIP", "De otra empresa"}});
    const QStringList printed = run(QStringLiteral(R"(
open PROD_TS
menu 700 "Imprimir Listado"
grid 700 down
menu 700 "Exportar a Excel"
set 502 ""
press 1
set 502 "Productos 01/02"
set 501 ""
press 1
set 501 /nonexistent/kovario
press 1
set 501 "%1"
press 1
)")
                                        .arg(dir.path()));
    EXPECT_EQ(errors, 0) << joined().toStdString();
    ASSERT_EQ(previewed.size(), 1u);
    const QString text = toPlainText(previewed[0]);
    EXPECT_TRUE(text.contains("Definición de Productos")) << qPrintable(text);
    QStringList rows;
    // Descriptions are stored upper-cased, so the rows are found by upper-case text. Matching
    // "OTRA EMPRESA" too would catch a leaked unit "02" row.
    for (const QString& l : text.split('\n'))
        if (l.contains("PRODUCTO ") || l.contains("OTRA EMPRESA"))
            rows << l.trimmed();  // upper-cased on entry
    ASSERT_EQ(rows.size(), 3) << qPrintable(text);
    EXPECT_TRUE(rows[0].startsWith("P1")) << qPrintable(rows[0]);
    EXPECT_TRUE(rows[2].endsWith("PRODUCTO 3")) << qPrintable(rows[2]);

    // The export refuses an empty file name, an empty folder and a folder that does not exist, in
    // that order, before it writes the file.
    EXPECT_TRUE(printed.contains("MENSAJE [Error] Debe definir el nombre del archivo Destino"));
    EXPECT_TRUE(printed.contains("MENSAJE [Error] Debe definir la Carpeta Destino"));
    EXPECT_TRUE(
        printed.contains("MENSAJE [Error] La Carpeta Destino no existe: /nonexistent/kovario"));
    // As in the grid export, "/" in the name becomes "_" and the extension is .XLSX.
    const QString file = QDir(dir.path()).filePath("Productos 01_02.XLSX");
    EXPECT_TRUE(printed.contains("MENSAJE [Aviso] Archivo generado: " + file))
        << joined().toStdString();
    // The whole scope, whichever row is current.
    const auto cells = test::readSheet(file);
    int heading = -1;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().value == "Código") heading = it.key().first;
    ASSERT_GE(heading, 0);
    QStringList codes;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.key().second == 0 && it.key().first > heading) codes << it.value().value.trimmed();
    // The grid was moved down before the export, yet every scoped row is written, in order, and
    // the unit "02" row is not.
    EXPECT_EQ(codes, (QStringList{"P1", "P2", "P3"}));
}

TEST_F(PrintScreensTest, TheProgressWindowFollowsTheJobAndItsCancelStopsIt) {
    PrinterFunction job;
    // In this fixture SETUPPRINTER shows no dialog and the job goes to the preview hook.
    ASSERT_TRUE(job.SETUPPRINTER());  // no dialog here: the preview
    ASSERT_TRUE(job.START_DOC("Estado de Cuenta", true));
    ASSERT_NE(job.progress(), nullptr);
    Form* w = job.progress()->window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "Imprimiendo...");
    EXPECT_EQ(w->text(101), "Estado de Cuenta");
    job.PRINTOUT(1, 1, "uno");
    job.END_PAGE();
    job.START_PAGE();
    // Starting page 2 updates field 102 of the progress window.
    EXPECT_EQ(w->text(102), "Página: 2");
    // Pressing Cancel clears Can_Print and closes the window. The later PRINTOUT is dropped,
    // RESETPRINT fails and nothing is previewed.
    w->press(IDCANCEL);  // "Cancelar "
    job.PRINTOUT(2, 1, "dos");
    EXPECT_FALSE(job.Can_Print);
    EXPECT_EQ(job.progress(), nullptr);
    EXPECT_FALSE(pageToPlainText(job.document().pages.back()).contains("dos"));
    EXPECT_FALSE(job.RESETPRINT());
    EXPECT_TRUE(previewed.empty());

    // Finished jobs close it.
    PrinterFunction done;
    ASSERT_TRUE(done.SETUPPRINTER());
    ASSERT_TRUE(done.START_DOC("Otro", true));
    done.PRINTOUT(1, 1, "uno");
    // A job that finishes also closes its window, and its document reaches the preview exactly
    // once.
    EXPECT_TRUE(done.RESETPRINT());
    EXPECT_EQ(done.progress(), nullptr);
    EXPECT_EQ(previewed.size(), 1u);
}

TEST_F(PrintScreensTest, ClientNotesPrintEachClientOnItsPagesWithJustifiedText) {
    const QString longNote =
        "El cliente solicita que se le envie el estado de cuenta por correo cada fin de mes y que "
        "las llamadas "
        "se hagan solamente en horas de la tarde porque trabaja en las mananas.\nSegundo parrafo "
        "corto.";
    addRow("BITACORA", {{"NEGOCIO", "01"},
                        {"CLIENTE", "C1"},
                        {"FECHA", QDate(2014, 3, 15)},
                        {"HORA", "10:30:15"},
                        {"DESCRIP", longNote},
                        {"USUARIO", "ANA"}});
    // This C1 note is dated after the range typed into the script, so it must not be printed.
    addRow("BITACORA", {{"NEGOCIO", "01"},
                        {"CLIENTE", "C1"},
                        {"FECHA", QDate(2014, 3, 20)},
                        {"DESCRIP", "Fuera"}});
    addRow("BITACORA", {{"NEGOCIO", "01"},
                        {"CLIENTE", "C2"},
                        {"FECHA", QDate(2014, 3, 16)},
                        {"HORA", "09:00:00"},
                        {"DESCRIP", "Llamar luego"},
                        {"USUARIO", "LUIS"}});
    // The script fills the date range and accepts, and out collects what the screen shows. The
    // runner is detached once I_BITA returns.
    ScriptRunner r(QStringLiteral("set 501 15/03/14\nset 502 16/03/14\npress 1").split('\n'),
                   [this](const QString& l) { out << l; });
    fe.setScript(&r);
    EXPECT_EQ(I_BITA(this, "01", {"C1", "C2"}), IDOK);
    fe.setScript(nullptr);
    EXPECT_EQ(r.errors(), 0) << joined().toStdString();

    ASSERT_EQ(previewed.size(), 1u);
    const PageDocument& doc = previewed[0];
    EXPECT_EQ(doc.name, "Impresión de Bitácora");
    // Each of the two clients starts on its own page; both pages repeat the report titles.
    ASSERT_EQ(doc.pages.size(), 2u);
    const QString p1 = pageToPlainText(doc.pages[0]), p2 = pageToPlainText(doc.pages[1]);
    for (const QString& p : {p1, p2}) {
        EXPECT_TRUE(p.contains("Bitácora de Clientes.")) << qPrintable(p);
        EXPECT_TRUE(p.contains("Cuenta por Cobrar.")) << qPrintable(p);
    }
    EXPECT_TRUE(p1.contains("Cliente: C1")) << qPrintable(p1);
    EXPECT_TRUE(p1.contains("Teléfonos:") && p1.contains("Apartado:") && p1.contains("Email:"))
        << qPrintable(p1);
    EXPECT_TRUE(p1.contains("Bitácora Creación: ANA 15/03/14 10:30:15  - Ultima Modificación:"))
        << qPrintable(p1);
    EXPECT_FALSE(p1.contains("Fuera"));
    EXPECT_FALSE(p1.contains("Cliente: C2"));
    EXPECT_TRUE(p2.contains("Cliente: C2")) << qPrintable(p2);
    EXPECT_TRUE(p2.contains("Bitácora Creación: LUIS 16/03/14 09:00:00")) << qPrintable(p2);
    EXPECT_TRUE(p2.contains("  Llamar luego")) << qPrintable(p2);

    // The note: two cells in, every line but a paragraph's last filled to the
    // width (92 cells of font P), the words in their order.
    const QStringList lines = p1.split('\n');
    // The note's first line is located by its two-blank indent and its first words.
    const int first = int(lines.indexOf(QRegularExpression("^  El cliente.*")));
    ASSERT_GE(first, 0) << qPrintable(p1);
    QStringList note;
    // Note lines have exactly two leading blanks; more-indented lines belong to other parts of the
    // page.
    for (int i = first;
         i < lines.size() && lines[i].startsWith("  ") && !lines[i].startsWith("   "); ++i)
        note << lines[i];
    ASSERT_GE(note.size(), 3) << qPrintable(p1);
    EXPECT_EQ(note.last(), "  Segundo parrafo corto.");
    // Lines are 2 blanks of indent + 92 cells of font P = 94 characters. The last two lines are
    // skipped because each ends a paragraph and is not stretched.
    for (int i = 0; i + 2 < note.size(); ++i) EXPECT_EQ(note[i].size(), 94) << qPrintable(note[i]);
    // The line before "Segundo parrafo corto." ends the first paragraph, so it keeps single blanks
    // between its words.
    EXPECT_FALSE(note[note.size() - 2].trimmed().contains("  "))
        << qPrintable(note[note.size() - 2]);
    QStringList words;
    for (const QString& l : note) words << l.split(' ', Qt::SkipEmptyParts);
    // Joining the words again must give back the note with its newline turned into a blank: no
    // word lost, split or reordered.
    EXPECT_EQ(words.join(' '), QString(longNote).replace('\n', ' '));
}

TEST_F(PrintScreensTest, TheUsersScreenPrintsTheUserListAndAUsersRightsByArea) {
    registerShellScreens();
    ShellApp shell;
    shell.prepare();
    addUser("01", "MGARCIA", "María García", "MG", "clave1", false);
    {
        // MGARCIA: blocked, may use the currencies and add one, nothing else.
        TableRef users(this, "USUARIOS", "USUARIOS");
        // USUARIOS is keyed by the unit padded to 15 characters and the user padded to 20.
        ASSERT_TRUE(users->Seek(PADR("01", 15) + PADR("MGARCIA", 20)));
        ASSERT_TRUE(LOCK_FOR_MODIFY(users.get()));
        users->FieldPut("BLOQUEADO", 1);
        users->FieldPut("DIAS_CLAVE", 30);
        UNLOCK_FOR_MODIFY(users.get());
        const int code = int(users->Num("CODIGO").toLongLong());
        TableRef menus(this, "MENUS", "MENUS");
        for (int id : {2783, 2330}) {
            // MENUS is keyed by the padded unit and the user code and menu id, each written 8 wide
            // with STR. CHECK_ID grants that entry.
            ASSERT_TRUE(menus->Seek(PADR("01", 15) + STR(Decimal(code), 8) + STR(Decimal(id), 8)));
            ASSERT_TRUE(LOCK_FOR_MODIFY(menus.get()));
            menus->FieldPut("CHECK_ID", true);
            UNLOCK_FOR_MODIFY(menus.get());
        }
    }
    // Users in login order: MGARCIA first.
    const QStringList printed =
        run("login 01 SUPERVISOR clave123\nopen USUARIOS\npress 221\ngrid 700 top\npress 220\nshow 500\n"
            "press 201\npress 1\npress 1");
    EXPECT_EQ(errors, 0) << joined().toStdString();
    EXPECT_EQ(printed, QStringList{"500 = MG - María García"});
    // The script previews two documents: first the user list, then the selected user's rights.
    ASSERT_EQ(previewed.size(), 2u);

    const QString list = toPlainText(previewed[0]);
    EXPECT_EQ(previewed[0].name, "REPORTE DE USUARIOS");
    const QStringList lines = list.split('\n');
    auto lineWith = [&](const QString& text) {
        for (const QString& l : lines)
            if (l.contains(text)) return l.simplified();
        return QString();
    };
    EXPECT_EQ(lineWith("Nombre Usuario"), "Usuario Nombre Usuario Abrevia S A Renov Ultimo Cambio");
    const QString today = DTOC(XDATE());
    // MGARCIA's row carries a blocked mark, 30 renewal days and today's date as the last change,
    // computed the same way through DTOC(XDATE()).
    EXPECT_EQ(lineWith("MGARCIA"), "MGARCIA María García MG X 30 " + today);
    EXPECT_TRUE(lineWith("SUPERVISOR").startsWith("SUPERVISOR ")) << qPrintable(list);
    EXPECT_TRUE(lineWith("SUPERVISOR").contains(" X 0 ")) << qPrintable(lineWith("SUPERVISOR"));

    EXPECT_EQ(previewed[1].name, "DERECHOS DE ACCESO");
    const QString tree = toPlainText(previewed[1]);
    EXPECT_TRUE(tree.contains("Usuario: MG - María García")) << qPrintable(tree);
    // Areas, their submenus, the options and the screens' operations, indented.
    const QStringList rights = tree.split('\n');
    auto position = [&](const QString& text) {
        for (int i = 0; i < rights.size(); ++i)
            if (rights[i].contains(text)) return i;
        return -1;
    };
    // Entries are found by text. Each must come after its parent area, and the whole order follows
    // the menu tree.
    const int archivo = position("Archivo"), monedas = position("[X] 2783 Definición de Monedas");
    const int agregar = position("[X] 2330 Agregar Moneda"), modificar = position("[ ] 2331 Modificar Moneda");
    const int leads = position("Manejo de Leads Y Citas"), opc = position("[ ] 5462 Seleccionar Opc");
    EXPECT_TRUE(archivo >= 0 && archivo < monedas && monedas < agregar && agregar < modificar) << qPrintable(tree);
    EXPECT_TRUE(modificar < leads && leads < opc) << qPrintable(tree);
    // A deeper entry has its "[X]" further right, which is how indentation is checked without
    // counting blanks.
    EXPECT_GT(rights[agregar].indexOf("[X]"), rights[monedas].indexOf("[X]"));  // one level deeper
    EXPECT_EQ(position("Salir"), -1);  // no right, no entry
    EXPECT_GE(position("[X] 2904 Cambio de Clave de Acceso"), 0);  // granted by PERMISO1
    // The session's printout font (F_SYS.P_FONT) is the printouts' face.
    ASSERT_FALSE(previewed[1].pages[0].texts.empty());
    EXPECT_EQ(Session::current().XPRINT_FONT, "Calibri");  // the installation's F_SYS
    EXPECT_EQ(previewed[1].pages[0].texts.back().font.face, "Calibri");
    // Session::current() is shared, so it is reset before the next test.
    Session::current().reset();
}
