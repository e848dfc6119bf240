// The printed log report of an interval session with 13 lap marks, looked at
// as its reader sees it: the page rendered by pdftoppm. The chart's picture
// lies whole in its box on the page (ink inside the box, a white border all
// round: no label cut at its edge), the picture is the chart whose labels
// neither cover one another nor leave it, and the log's long name is printed
// whole.
#include "Programs/Trevalo/Reports/PrintLog.h"

#include "Data/tests/StoredLogs.h"
#include "Formats/LogReportModel.h"
#include "Programs/Trevalo/Graphs/GraphEvents.h"
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"
#include "Programs/Trevalo/Graphs/tests/IntervalChartCheck.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Reports/tests/PdfPages.h"
#include "Programs/Trevalo/Reports/tests/ReportEventStubs.h"
#include "testing/FormCheck/FormCheck.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <QDir>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

namespace Vaskel::Reports {
namespace {

struct QuietListener : Training::MAdapterDataChanged {
    void DataChanged() override {}
};

using Stubs::ChartAnswer;
using Stubs::SelectLogs;

bool Ink(QRgb pixel)
{
    return qGray(pixel) < 160;
}

// The rows of the page that hold ink between columns left and right.
std::vector<bool> InkRows(const QImage& page, int left, int right)
{
    std::vector<bool> rows(static_cast<std::size_t>(page.height()));
    for (int y = 0; y < page.height(); ++y)
        for (int x = left; x < right && !rows[static_cast<std::size_t>(y)]; ++x)
            rows[static_cast<std::size_t>(y)] = Ink(page.pixel(x, y));
    return rows;
}

const char kLongName[] = "Intervals 6 x 3 min hard, 1.5 min easy, on the river loop";

TEST(PrintedGraph, ThirteenLapMarksPrintWholeInTheChartBoxAndTheLongNameWhole)
{
    Testing::StoredLogs logs;
    const int id = logs.Store([](Training::TrainingLog& log) {
        Training::ChartCheck::IntervalSession(log);
        log.GetLogName().SetValue(kLongName);
    });
    for (const double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        Vaskel::Testing::ScopedFontScale font(factor);
        ChartComponent chart;
        QuietListener listener;
        QWidget splitPanel;
        Training::GraphViewAdapter adapter(&chart, &listener, new QWidget(&splitPanel));
        chart.resize(900, 500);
        chart.show();
        TqrPrintLog report;   // takes the selection as the main form's does
        SelectLogs({id});
        Training::ChartCheck::Settle(chart);
        ChartAnswer answer(&chart);

        const std::string folder = logs.Folder().string() + "/print" + std::to_string(int(factor * 10));
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
        const std::string pdf = folder + "/intervals.pdf";
        ASSERT_TRUE(report.ExportPdf(pdf));
        // The picture the page holds is the chart at the report's size, and
        // it reads cleanly there.
        ASSERT_EQ(report.Chart.size(), QSize(1000, 600));
        chart.resize(1000, 600);
        Training::ChartCheck::Settle(chart);
        EXPECT_TRUE(Training::ChartCheck::Faults(chart).empty())
            << ::testing::PrintToString(Training::ChartCheck::Faults(chart));

        // The pages at 100 dpi, as a reader's viewer shows them.
        QProcess process;
        process.start("pdftoppm", {"-r", "100", "-png", QString::fromStdString(pdf),
                                   QString::fromStdString(folder + "/page")});
        ASSERT_TRUE(process.waitForFinished(30000)) << "pdftoppm (poppler-utils) missing: run scripts/install-deps";
        QDir dir(QString::fromStdString(folder));
        const QStringList names = dir.entryList({"page*.png"}, QDir::Files, QDir::Name);
        // A4 less 10 mm margins is 190 x 277 mm, 718 report units wide and
        // so 1046.7 high. The details (40 + 387) and 13 laps of 17 end at
        // 648; with the chart's 519 that passes the page: the chart opens
        // page 2 under its header, at 40 units.
        ASSERT_EQ(names.size(), 2);
        const QImage page = QImage(dir.filePath(names.back())).convertToFormat(QImage::Format_RGB32);
        const double pixelsPerMm = 100 / 25.4;
        const double unit = 190 * pixelsPerMm / 718;
        const QRect box = QRectF(10 * pixelsPerMm, 10 * pixelsPerMm + 40 * unit, 719 * unit, 425 * unit).toRect();
        ASSERT_TRUE(page.rect().contains(box)) << page.width() << "x" << page.height();
        int ink = 0, coloured = 0, inkOnEdge = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = page.pixelColor(x, y);
                ink += Ink(pixel.rgb());
                coloured += pixel.saturation() > 150 && pixel.value() > 100;
                const bool edge = x <= box.left() + 1 || x >= box.right() - 1 || y <= box.top() + 1 ||
                                  y >= box.bottom() - 1;
                inkOnEdge += edge && Ink(pixel.rgb());
            }
        // The chart is there: its texts and lines, its red and green curves.
        EXPECT_GT(ink, box.width() * box.height() / 200);
        EXPECT_GT(coloured, box.width() * 2);
        // Nothing of it runs to the box's edge: no label is cut by the picture.
        EXPECT_EQ(inkOnEdge, 0);
        // Between the chart and the logo line under it the page is blank.
        const int logoTop = int(10 * pixelsPerMm + (40 + 425 + 8) * unit);
        const std::vector<bool> rows = InkRows(page, box.left(), box.right());
        for (int y = box.bottom() + 1; y < logoTop - 1; ++y)
            EXPECT_FALSE(rows[static_cast<std::size_t>(y)]) << "ink under the chart at " << y;

        // The log's own name, long as it is, stands whole on the first page.
        EXPECT_NE(Testing::PdfText(pdf).find(kLongName), std::string::npos);
    }
}

} // namespace
} // namespace Vaskel::Reports
