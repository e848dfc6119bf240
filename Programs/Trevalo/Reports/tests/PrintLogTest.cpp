/*
 * Prints stored logs through the log report and reads the finished PDF back as text and pictures.
 * A test stores its logs, announces them with SelectLogs, and then exports, prints or previews;
 * the report picks up the selection, the distance unit, the edition flag and the screen chart from
 * outside, not as arguments. Much of that is state shared by the whole program, as are the printer
 * hooks and the default locale, so the tests put back what they change. Printer hooks send a print
 * to a PDF file in place of the dialog.
 */
#include "Programs/Trevalo/Reports/PrintLog.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/LogManager.h"
#include "Data/tests/StoredLogs.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Graphs/GraphEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Reports/ReportAdapterLink.h"
#include "Programs/Trevalo/Reports/ReportCommands.h"
#include "Common/Ui/Print/PrintPreview.h"
#include "Formats/ReportAdapter.h"
#include "Programs/Trevalo/Reports/tests/PdfPages.h"
#include "Programs/Trevalo/Reports/tests/ReportEventStubs.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <cstring>

namespace Vaskel::Reports {
namespace {

using Distance = Units::TDistanceUnit<char>;

using Stubs::ChartAnswer;
using Stubs::SelectLogs;

// Holds the stored logs and a report that exists before the test body runs, so selections made
// later must still reach it. The distance unit is global: it is saved, set to kilometres for
// predictable text, and restored afterwards.
class PrintLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedUnit = Distance::Current();
        Distance::Current() = Distance::Kilometer;
        folder = stored.Folder().string();
    }
    void TearDown() override
    {
        // The announced selection outlives the fixture, so it is emptied here; otherwise the next
        // test would start with ids of logs from this one.
        SelectLogs({});
        Distance::Current() = savedUnit;
    }
    // Stores a one-hour log of 12345 metres, which prints as 12.345 km and 01:00:00,0, and returns
    // its id. Zero laps is allowed and stores an empty list.
    int StoreLog(const std::string& name, int laps)
    {
        return stored.Store([&](Training::TrainingLog& log) {
            log.GetLogName().SetValue(name);
            log.GetAthleteName().SetValue("Athlete " + name);
            log.GetDistance().SetValue(12345);
            log.GetDuration().SetValue(3600);
            std::vector<Training::k7LapData> list(static_cast<std::size_t>(laps));
            for (int i = 0; i < laps; ++i) {
                // Split times count from the start of the log, not from the previous lap: 60, 120,
                // 180 seconds and so on. A lap distance of 1234 metres prints as 1.23.
                list[static_cast<std::size_t>(i)].SplitTime = 60.0 * (i + 1);
                list[static_cast<std::size_t>(i)].Distance = 1234;
                std::strcpy(list[static_cast<std::size_t>(i)].Name, "lapnote");
            }
            log.GetLaps().SetValue(list);
        });
    }

    Testing::StoredLogs stored;
    std::string folder;
    Distance::unit_type savedUnit{};
    TqrPrintLog report;
};

TEST_F(PrintLogTest, ThreeLogsPrintAPageEachAndTheChart)
{
    QCustomPlot chart;
    chart.resize(400, 300);
    chart.addGraph()->setData({0, 1, 2, 3}, {1, 3, 2, 4});
    chart.graph(0)->setPen(QPen(Qt::red, 3));
    chart.rescaleAxes();
    // A dark background that is easily told from paper, so the check after the export can show
    // that printing left the screen chart as it was.
    chart.setBackground(QBrush(QColor(10, 20, 30)));
    // From here until it goes out of scope, the stub answers the report's request for the chart
    // with this one. It is declared after the chart and so is destroyed before it.
    ChartAnswer answer(&chart);
    // The three logs cover some laps, no laps and too many laps for one page: one page, one page
    // and two pages make the four expected below.
    SelectLogs({StoreLog("First", 2), StoreLog("Second", 0), StoreLog("Third", 60)});

    const std::string pdf = folder + "/logs.pdf";
    ASSERT_TRUE(report.ExportPdf(pdf));
    const std::vector<QImage> pages = Testing::PdfPageImages(pdf, folder);
    // A page per log; the third log's 60 laps run onto a further page, where the chart follows.
    ASSERT_EQ(pages.size(), 4u);
    for (const QImage& page : pages)
        EXPECT_GT(Testing::InkShare(page), 0.003);
    EXPECT_GT(Testing::ColourShare(pages.back()), 0.001);   // the red line of the chart
    EXPECT_FALSE(report.Chart.isNull());
    // The screen chart keeps its own background.
    EXPECT_EQ(chart.toPixmap(100, 100).toImage().pixelColor(0, 0), QColor(10, 20, 30));

    const std::string text = Testing::PdfText(pdf);
    for (const char* expected : {"VASKEL TREVALO", "PAGE 1", "PAGE 4", "First", "Second", "Third", "Athlete First",
                                 "12.345 km", "HEART RATE", "lapnote", "01:00:00,0", "1.23"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(PrintLogTest, UnitsAndChartAreReadAtEveryPrint)
{
    SelectLogs({StoreLog("Only", 1)});
    {
        QCustomPlot chart;
        ChartAnswer answer(&chart);
        ASSERT_TRUE(report.ExportPdf(folder + "/first.pdf"));
        // This first print must have taken a picture, or the later check that the picture is gone
        // would prove nothing. Leaving the block removes both the chart and the stub that answers
        // for it.
        EXPECT_FALSE(report.Chart.isNull());
    }
    Distance::Current() = Distance::Mile;
    const std::string pdf = folder + "/second.pdf";
    ASSERT_TRUE(report.ExportPdf(pdf));
    // Without a chart its place stays empty: no picture of the earlier print.
    EXPECT_TRUE(report.Chart.isNull());
    const std::string text = Testing::PdfText(pdf);
    // 12345 metres divided by 1609.344 is 7.6708 miles. The next check makes sure that no
    // kilometre text is left, so a unit remembered from the first print would fail the test.
    EXPECT_NE(text.find("7.6708 mi"), std::string::npos);
    EXPECT_EQ(text.find(" km"), std::string::npos);
}

// The peak EPOC prints with the two decimals the details and the graph's
// peak mark show, not cut to a whole number (6.84 printed as 6).
TEST_F(PrintLogTest, PeakEpocPrintsWithTwoDecimals)
{
    SelectLogs({stored.Store([](Training::TrainingLog& log) {
        log.GetLogName().SetValue("Peak");
        log.GetDuration().SetValue(600);
        log.GetPeakEpoc().SetValue(6.84358);
    })});
    const std::string pdf = folder + "/peak.pdf";
    ASSERT_TRUE(report.ExportPdf(pdf));
    const std::string text = Testing::PdfText(pdf);
    EXPECT_NE(text.find("6.84 ml/kg"), std::string::npos) << text;
}

// No selected logs still gives a successful export with one page that carries its headings, not a
// failure or a file without pages.
TEST_F(PrintLogTest, EmptySelectionPrintsOneEmptyPage)
{
    SelectLogs({});
    const std::string pdf = folder + "/empty.pdf";
    ASSERT_TRUE(report.ExportPdf(pdf));
    const std::vector<QImage> pages = Testing::PdfPageImages(pdf, folder);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(Testing::PdfText(pdf).find("DETAILS"), std::string::npos);
}

TEST_F(PrintLogTest, PrintAndPreviewDrawThroughThePrinter)
{
    SelectLogs({StoreLog("Printed", 1)});
    const std::string pdf = folder + "/printed.pdf";
    // The hook plays the user who accepts the dialog. It checks the orientation already set by the
    // report and turns the output into a PDF file that can be read back.
    Ui::PrintPreview::PrinterHook previous = Ui::PrintPreview::SetPrinterHook([&](QPrinter& printer) {
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    EXPECT_TRUE(report.Print(nullptr));
    // The hook returned by this second call is the test's own and is dropped; previous still holds
    // the one from before the test, which is what gets restored.
    Ui::PrintPreview::SetPrinterHook([](QPrinter&) { return false; });
    EXPECT_FALSE(report.Print(nullptr));   // cancelled
    Ui::PrintPreview::SetPrinterHook(previous);
    EXPECT_NE(Testing::PdfText(pdf).find("Printed"), std::string::npos);

    EXPECT_EQ(Testing::PreviewPageCount([&] { report.Preview(nullptr); }), 1);
}

// Runs the same log through both values of the edition flag and checks the title in three places:
// the printer's document name, the printed page and an exported PDF. The other edition's title
// must be absent from the printed page, so a title kept from the first round would fail in the
// second.
TEST_F(PrintLogTest, TheTitleNamesTheEditionOnThePageAndThePrinter)
{
    SelectLogs({StoreLog("Titled", 1)});
    struct Case {
        bool coach;
        const char* title;
        const char* otherTitle;
    };
    const Case cases[] = {{false, "VASKEL TREVALO", "VASKEL CORVANE"}, {true, "VASKEL CORVANE", "VASKEL TREVALO"}};
    auto& edition = ZkTools::CommonModels::Instance().EditionFlag();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        edition.SetModel(std::make_unique<ModelToolkit::TValueModel<bool>>(c.coach));
        // A separate file for each edition, so that the text read in the second round cannot come
        // from the first.
        const std::string pdf = folder + (c.coach ? "/coach.pdf" : "/training.pdf");
        QString docName;
        const Ui::PrintPreview::PrinterHook previous = Ui::PrintPreview::SetPrinterHook([&](QPrinter& printer) {
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        });
        EXPECT_TRUE(report.Print(nullptr));
        Ui::PrintPreview::SetPrinterHook(previous);
        EXPECT_EQ(docName.toStdString(), c.title);
        const std::string text = Testing::PdfText(pdf);
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        EXPECT_EQ(text.find(c.otherTitle), std::string::npos);
        // A PDF file of the report carries the title too.
        const std::string exported = folder + "/exported.pdf";
        ASSERT_TRUE(report.ExportPdf(exported));
        EXPECT_NE(Testing::PdfText(exported).find(c.title), std::string::npos);
    }
    // Takes the test's model out of the shared flag again, so later tests do not run as the last
    // case's edition.
    edition.SetModel(nullptr, false);
}

TEST_F(PrintLogTest, ADownloadedLogIsNamedAndDatedOnPaperAsOnTheScreens)
{
    // A default-constructed QLocale copies the current default, so this keeps the old setting.
    // German is set because the expected date, with day first and dots, depends on the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TReportAdapterLink::Instance();
    // Downloaded on Monday 14 December 2026 at 09:05 and named by its start.
    const int id = stored.Store([](Training::TrainingLog& log) {
        log.GetLogName().SetValue("Mon Dec 14 09:05:00 2026");
        log.GetStartTime().SetValue(SwToolkit::EncodeDate(2026, 12, 14) + SwToolkit::EncodeTime(9, 5, 0, 0));
        // 3000 seconds are 50 minutes, so a start at 09:05:00 gives the end time 09:55:00 looked
        // for below.
        log.GetDuration().SetValue(3000);
    });
    SelectLogs({id});
    const std::string pdf = folder + "/downloaded.pdf";
    ASSERT_TRUE(report.ExportPdf(pdf));
    // The locale can go back before the checks because the PDF is already written and its text no
    // longer changes.
    QLocale::setDefault(previous);
    const std::string text = Testing::PdfText(pdf);
    // The tree's short date and time; the day and the times as the grids write them.
    for (const char* expected : {"14.12.26 09:05:00", "09:55:00"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " in " << text;
    EXPECT_EQ(text.find("Mon Dec"), std::string::npos) << text;
    // Only the text printed changes: the stored name stays.
    EXPECT_EQ(Training::LogManager::Instance().GetLog(id)->GetLogName().GetValue(), "Mon Dec 14 09:05:00 2026");
}

// The summary's heart-rate data; the log report asks for none.
struct NoHrData : IGetUserHrData {
    int GetUserHrData(int, std::vector<int>&) override { return 0; }
};

// Checks that a print request with its own log ids uses those logs in the given order and leaves
// the selection announced by the tree untouched.
TEST_F(PrintLogTest, TheCalendarPrintsExactlyItsLogs)
{
    const int treeLog = StoreLog("FromTheTree", 1);
    const int first = StoreLog("CalendarFirst", 1);
    const int second = StoreLog("CalendarSecond", 0);
    SelectLogs({treeLog});   // what the tree announced last
    // The form and the heart-rate source are declared before the commands so that they are
    // destroyed after them. The form is the commands' Qt parent: if it went first, it would try to
    // delete a child that lives on the stack.
    QWidget mainForm;
    NoHrData hrData;
    TReportCommands commands(&mainForm, nullptr, hrData);
    const std::string pdf = folder + "/calendar.pdf";
    Ui::PrintPreview::PrinterHook previous = Ui::PrintPreview::SetPrinterHook([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        return true;
    });
    commands.PrintRequested({first, second}, false);
    Ui::PrintPreview::SetPrinterHook(previous);
    EXPECT_EQ(commands.qrPrintLog().logDataSet.logIds, (std::vector<std::int32_t>{first, second}));
    const std::string text = Testing::PdfText(pdf);
    EXPECT_NE(text.find("CalendarFirst"), std::string::npos);
    EXPECT_NE(text.find("CalendarSecond"), std::string::npos);
    EXPECT_EQ(text.find("FromTheTree"), std::string::npos);
    // The tree's selection is what a print from the tree prints afterwards.
    EXPECT_EQ(TReportAdapter::Instance().GetSelectedLogs(), std::vector<std::int32_t>{treeLog});

    // A second request, this time for the preview, must replace the earlier ids and not add to
    // them: the list goes from two logs to one, and the preview has one page.
    EXPECT_EQ(Testing::PreviewPageCount([&] { commands.PrintRequested({second}, true); }), 1);
    EXPECT_EQ(commands.qrPrintLog().logDataSet.logIds, std::vector<std::int32_t>{second});
}

} // namespace
} // namespace Vaskel::Reports
