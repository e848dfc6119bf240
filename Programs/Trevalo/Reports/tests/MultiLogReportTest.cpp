/*
 * Stores made-up training logs, builds the multi-log report from them and checks the result in two
 * places: the plottables on the form's chart, and the text and pixels of an exported PDF.
 * CreateReport takes three parallel lists, where position i gives a log id, its athlete's id and
 * that athlete's name. The layout also depends on the session manager's selected flag, which is
 * shared by the whole program and has to be set before CreateReport is called.
 */
#include "Programs/Trevalo/Reports/MultiLogReport.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Data/SessionManager.h"
#include "Data/tests/StoredLogs.h"
#include "Programs/Trevalo/Reports/tests/PdfPages.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <qcustomplot.h>

#include <gtest/gtest.h>

namespace Vaskel::Reports {
namespace {

// Stands in for the user's heart-rate settings with the same answer for any user. Five zone limits
// divide the range into six zones, which is why the tests look for Zone 1 to Zone 6.
class FixedHrData : public IGetUserHrData {
public:
    int GetUserHrData(int, std::vector<int>& zones) override
    {
        zones.insert(zones.end(), {100, 120, 140, 160, 180});
        return 190;
    }
};

class MultiLogReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = stored.Folder().string();
        // The session manager outlives the fixture, so the flag is cleared both before and after a
        // test; a leftover true would switch a later test to the session layout.
        Training::SessionManager::Instance().SetSessionSelected(false);
        form.userHrData = &hr;
    }
    void TearDown() override { Training::SessionManager::Instance().SetSessionSelected(false); }
    // Stores a half-hour log on the given day of the month and returns its id. The 900 samples
    // climb from level to level + 89 and start again, ten times over, so level 95 gives rates from
    // 95 to 184 and touches several zones.
    int Log(int day, int level)
    {
        return stored.Store([&](Training::TrainingLog& log) {
            log.GetStartTime().SetValue(SwToolkit::EncodeDate(2009, 6, day) + 0.4);
            log.GetTrainingEffect().SetValue(2.5);
            log.GetDuration().SetValue(1800);
            log.GetLogName().SetValue("Day " + std::to_string(day));
            std::vector<int> samples;
            for (int i = 0; i < 900; ++i)
                samples.push_back(level + i % 90);
            log.GetHrSamples().SetValue(samples);
        });
    }
    // Names in chart order with neighbouring repeats merged, because one row is drawn as several
    // plottables of the same name: 18 plottables in runs of six give three names.
    std::vector<QString> SeriesNames() const
    {
        std::vector<QString> names;
        for (int i = 0; i < form.chartMain->plottableCount(); ++i)
            if (names.empty() || names.back() != form.chartMain->plottable(i)->name())
                names.push_back(form.chartMain->plottable(i)->name());
        return names;
    }

    Testing::StoredLogs stored;
    std::string folder;
    FixedHrData hr;
    TfrmMultiLogReport form;
};

TEST_F(MultiLogReportTest, TwoAthletesPageShowsTextsBarsAndPie)
{
    const int a = Log(3, 95), b = Log(1, 110), c = Log(2, 130);
    form.CreateReport({a, b, c}, {7, 3, 7}, {"Anna", "Bert", "Anna"});
    EXPECT_EQ(SeriesNames(), (std::vector<QString>{"series_0", "series_1", "series_2"}));
    EXPECT_EQ(form.chartMain->plottableCount(), 18);   // six zone pieces per row

    const std::string pdf = folder + "/summary.pdf";
    ASSERT_TRUE(form.ExportPdf(pdf));
    const std::vector<QImage> pages = Testing::PdfPageImages(pdf, folder);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height());   // landscape
    EXPECT_GT(Testing::InkShare(pages[0]), 0.005);
    EXPECT_GT(Testing::ColourShare(pages[0]), 0.01);   // bars and pie slices
    const std::string text = Testing::PdfText(pdf);
    for (const char* expected : {"Logs summary", "Logs by athlete", "Athletes", "Time in target zones", "Zone 1:",
                                 "Zone 6:", "Bert", "Anna", "Avg HR", "00:30:00,0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("Coach name"), std::string::npos);   // off the page in the logs layout
}

TEST_F(MultiLogReportTest, SessionLayoutInThePreview)
{
    Training::SessionManager::Instance().SetSessionSelected(true);
    form.CreateReport({Log(1, 100), Log(2, 120)}, {1, 2}, {"One", "Two"});
    EXPECT_TRUE(form.Model().sessionLayout);
    EXPECT_EQ(Testing::PreviewPageCount([&] { form.Preview(); }), 1);

    const std::string pdf = folder + "/session.pdf";
    ASSERT_TRUE(form.ExportPdf(pdf));
    const std::string text = Testing::PdfText(pdf);
    for (const char* expected : {"Session info", "Coach name", "Session summary", "Session by athlete"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(MultiLogReportTest, LogsBeyondTheChartAreNamed)
{
    std::vector<int> ids, athletes;
    std::vector<std::string> names;
    for (int i = 0; i < 45; ++i) {
        // The remainder keeps the day between 1 and 28, valid in June; the log with i = 28 falls
        // on day 1 again.
        ids.push_back(Log(1 + i % 28, 100));
        athletes.push_back(1);
        names.push_back("Many");
    }
    form.CreateReport(ids, athletes, names);
    // The chart stops at 42 rows, so three of the 45 logs are left for the note checked below.
    EXPECT_EQ(SeriesNames().size(), 42u);
    const std::string pdf = folder + "/many.pdf";
    ASSERT_TRUE(form.ExportPdf(pdf));
    const std::string text = Testing::PdfText(pdf);
    EXPECT_NE(text.find("Not shown in the chart"), std::string::npos);
}

// Three empty lists are valid input: the chart has no plottables, yet the page is still written,
// with zone times of zero.
TEST_F(MultiLogReportTest, NoLogs)
{
    form.CreateReport({}, {}, {});
    EXPECT_EQ(form.chartMain->plottableCount(), 0);
    const std::string pdf = folder + "/none.pdf";
    ASSERT_TRUE(form.ExportPdf(pdf));
    EXPECT_NE(Testing::PdfText(pdf).find("Zone 3: 00:00:00,0"), std::string::npos);
}

} // namespace
} // namespace Vaskel::Reports
