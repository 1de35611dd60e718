/*
 * Lays a BitacoraImpresa out on a PrinterFunction job. Each client starts a fresh page whose
 * header carries the client block, then each note's heading in bold and its text, wrapped and
 * justified inside an indent of kIndent columns on each side. installBitacoraPrinter stores a
 * routine in BITACORA_PRINTER that sets up the printer, draws the report and resets the job.
 */
#include "BitacoraPrint.h"

#include "BitacoraScreens.h"
#include "PrinterFunction.h"

namespace kovario {

namespace {
constexpr double kIndent = 2;

// Spreads the blanks of a line so that it fills `width` (the words keep their
// order; the extra blanks go to the leftmost gaps first).
QString justified(const QString& line, int width) {
    const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2) return line;
    int letters = 0;
    for (const QString& w : words) letters += int(w.size());
    const int gaps = int(words.size()) - 1;
    const int blanks = width - letters;
    // When the line has fewer spare blanks than gaps, it is already wider than `width` and comes
    // back unchanged. Example: "a bb c" at width 11 has 4 letters, 2 gaps and 7 blanks, so gap 1
    // gets 7/2+1 = 4 and gap 2 gets 3.
    if (blanks < gaps) return line;
    QString out = words[0];
    for (int i = 1; i <= gaps; ++i)
        out += QString(blanks / gaps + (i <= blanks % gaps ? 1 : 0), u' ') + words[i];
    return out;
}

// The note as printed lines: paragraphs wrapped to `width`, every line but the
// last of a paragraph justified.
QStringList noteLines(const QString& text, int width) {
    QStringList out;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& para : t.split(u'\n')) {
        const QStringList lines = wrapWords(para, width);
        // A paragraph that wraps to no lines still prints one blank line, which keeps the breaks
        // between paragraphs. Trailing blank lines are cut below.
        if (lines.isEmpty()) out << QString();
        for (int i = 0; i < lines.size(); ++i)
            out << (i + 1 < lines.size() ? justified(lines[i], width) : lines[i]);
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    return out;
}
}  // namespace

bool PRINT_BITACORA(const BitacoraImpresa& report, PrinterFunction& job) {
    if (!job.Can_Print) return false;
    job.TitleT2 = report.titulos.value(0);
    job.TitleT3 = report.titulos.value(1);
    const BitacoraImpresa::Cliente* cliente = nullptr;
    // Captures `cliente` by reference, so each header shows the client the loop is on. With no
    // client set, it draws only the job's own header.
    auto header = [&] {
        job.HEADER();
        if (!cliente) return;
        job.LETRAPB();
        double row = job.PRow + 0.5;
        const BitacoraImpresa::Cliente& c = *cliente;
        job.PRINTOUT(row, 0, QStringLiteral("Cliente: ") + (c.codigo + u' ' + c.nombre).trimmed());
        job.PRINTOUT(++row, 0, QStringLiteral("Teléfonos: ") + c.telefonos);
        job.PRINTOUT(row, 48, QStringLiteral("Apartado: ") + c.apartado);
        job.PRINTOUT(++row, 0, QStringLiteral("Email: ") + c.email);
        job.LETRAP();
        job.SUBRAYA(row, 0, job.Chars_per_Line);
        job.moveToRow(row + 0.5);
    };
    if (!job.START_DOC(report.titulo, true)) return false;
    job.LETRAP();
    // The text width leaves kIndent columns free on both sides, so 80 characters per line give 76.
    const int width = job.Chars_per_Line - 2 * int(kIndent);
    for (const BitacoraImpresa::Cliente& c : report.clientes) {
        if (!job.Can_Print) break;
        // Closing the open page here makes each client start on a page of its own.
        if (job.pageOpen()) job.END_PAGE();
        cliente = &c;
        job.START_PAGE();
        job.runHeader(header);
        for (const BitacoraImpresa::Nota& n : c.notas) {
            job.NEXT_PAGE(header);
            job.LETRAPB();
            job.PRINTOUT(job.PRow + 1.5, 0, n.encabezado);
            job.LETRAP();
            for (const QString& line : noteLines(n.texto, width)) {
                job.NEXT_PAGE(header);
                job.PRINTOUT(job.PRow + 1, kIndent, line);
            }
        }
    }
    if (job.pageOpen()) job.END_PAGE();
    job.END_DOC();
    return job.Can_Print;
}

void installBitacoraPrinter() {
    BITACORA_PRINTER() = [](const BitacoraImpresa& report) {
        PrinterFunction job;
        if (!job.SETUPPRINTER()) return;
        PRINT_BITACORA(report, job);
        job.RESETPRINT();
    };
}

}  // namespace kovario
