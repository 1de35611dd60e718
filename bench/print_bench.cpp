// A 1000-page report through the print job to PDF and to a workbook, against
// bare loops that write the same text with QPdfWriter and libxlsxwriter.
// Printed as ratios: job time / bare time, measured in the same run.
#include "PrintRender.h"
#include "PrinterFunction.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

using namespace kovario;

namespace {
// Writes a 1,000-page report of 60,000 receipt rows through PrinterFunction to PDF and to a
// workbook. It also writes the same text with bare QPdfWriter and libxlsxwriter loops, each
// benchmark running one iteration. A local ConsoleReporter subclass keeps each run's adjusted real
// time by name, and main prints job time over bare time. main sets the offscreen platform and
// creates QGuiApplication before any benchmark draws text.
constexpr int kPages = 1000;
constexpr int kRowsPerPage = 60;  // rows 1..60 under the heading: the job breaks after row 60 (90.9 %)
constexpr int kRows = kPages * kRowsPerPage;

QString code(int i) { return QStringLiteral("R-%1").arg(i, 7, 10, QChar('0')); }
QString name(int i) { return QStringLiteral("Cliente número %1").arg(i); }
// Amounts are i × 12345 at 2 decimals: i=3 gives 370.35.
Decimal amount(int i) { return Decimal::fromScaled(i * 12345LL, 2); }

// One temporary directory for every benchmark, created on first use and removed at program exit.
QTemporaryDir& tmp() {
    static QTemporaryDir d;
    return d;
}

void report(PrinterFunction& job) {
    // The heading is printed by runHeader on the first page and passed to NEXT_PAGE for later
    // pages.
    auto header = [&] {
        job.LETRAPB();
        job.PRINTOUT(0, 0, "Recibo");
        job.PRINTOUT(0, 12, "Cliente");
        job.PRINTOUT(0, 50, "Importe", "XXXXXXXXXXXX", 2);
        job.LETRAP();
    };
    job.START_DOC("Bench");
    job.runHeader(header);
    double row = 0;
    for (int i = 0; i < kRows; ++i) {
        // When NEXT_PAGE returns true, row restarts, so the first row after the heading is row 1.
        if (job.NEXT_PAGE(header)) row = 0;
        row += 1;
        job.PRINTOUT(row, 0, code(i));
        job.PRINTOUT(row, 12, name(i));
        job.PRINTOUT(row, 50, amount(i), "999,999,999.99");
    }
    job.END_PAGE();
    job.END_DOC();
}

void BM_JobToPdf(benchmark::State& state) {
    for (auto _ : state) {
        PrinterFunction job;
        job.setTarget(std::make_unique<PdfTarget>(tmp().filePath("job.pdf")));
        report(job);
        state.counters["pages"] = double(job.document().pages.size());
    }
}

void BM_BarePdf(benchmark::State& state) {
    for (auto _ : state) {
        QPdfWriter w(tmp().filePath("bare.pdf"));
        w.setResolution(600);
        w.setPageSize(QPageSize(QPageSize::Letter));
        QPainter p(&w);
        QFont f(QStringLiteral("Times New Roman"));
        f.setPixelSize(83);
        p.setFont(f);
        const double lh = 6300.0 / 66;
        int i = 0;
        for (int page = 0; page < kPages; ++page) {
            if (page) w.newPage();
            p.drawText(QPointF(150, 150 + lh), QStringLiteral("Recibo"));
            for (int r = 1; r <= kRowsPerPage; ++r, ++i) {
                const double y = 150 + (r + 1) * lh;
                p.drawText(QPointF(150, y), code(i));
                p.drawText(QPointF(750, y), name(i));
                p.drawText(QPointF(3200, y), amount(i).toString(2));
            }
            p.drawText(QPointF(4000, 150 + 64 * lh), QStringLiteral("Página %1").arg(page + 1));
        }
        p.end();
    }
}

void BM_JobToXlsx(benchmark::State& state) {
    // TMPDIR is pointed at the shared temporary directory before the jobs run; each job's
    // ResultFile is removed after its iteration.
    qputenv("TMPDIR", tmp().path().toUtf8());
    for (auto _ : state) {
        PrinterFunction job;
        job.SET_OUTPUT_TO_XLS();
        report(job);
        QFile::remove(job.ResultFile);
    }
}

void BM_BareXlsx(benchmark::State& state) {
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(QFile::encodeName(tmp().filePath("bare.xlsx")).constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* num = workbook_add_format(wb);
        format_set_num_format(num, "#,##0.00");
        worksheet_write_string(ws, 0, 0, "Recibo", nullptr);
        for (int i = 0; i < kRows; ++i) {
            worksheet_write_string(ws, lxw_row_t(i + 1), 0, code(i).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(i + 1), 1, name(i).toUtf8().constData(), nullptr);
            // The amount goes through its 2-decimal text to a double, shown with the #,##0.00
            // format.
            worksheet_write_number(ws, lxw_row_t(i + 1), 2, amount(i).toString(2).toDouble(), num);
        }
        // workbook_close writes the file and frees the workbook with its sheets and formats.
        workbook_close(wb);
    }
}

BENCHMARK(BM_BarePdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JobToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_JobToXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

// Collects the real times to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Stored names include the /iterations:1 suffix that Iterations(1) adds.
        for (const Run& r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    auto ratio = [&](const char* job, const char* bare) {
        // A name missing from times reads as 0 through operator[], and a zero bare time prints a
        // ratio of 0.
        const double b = rep.times[std::string(bare) + "/iterations:1"];
        const double j = rep.times[std::string(job) + "/iterations:1"];
        std::printf("%s / %s = %.2f\n", job, bare, b > 0 ? j / b : 0.0);
    };
    ratio("BM_JobToPdf", "BM_BarePdf");
    ratio("BM_JobToXlsx", "BM_BareXlsx");
    benchmark::Shutdown();
}
