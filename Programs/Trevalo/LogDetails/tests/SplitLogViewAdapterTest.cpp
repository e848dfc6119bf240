/*
 * Checks what the split dialog's frame shows for the log it is bound to. The tests store logs
 * through the fixture and select one before the frame is built, because the frame makes its
 * adapter on construction and the curves are filled at that point. A later Select announces
 * LogChanged, which renews the labels but leaves the curves alone. The last test sends samples and
 * gaps through the split's own summary code first, so it covers the way from recorded heart rates
 * to label texts.
 */
#include "Programs/Trevalo/LogDetails/SplitLogViewAdapter.h"

#include "Programs/Trevalo/LogDetails/SplitLogFrame.h"
#include "Programs/Trevalo/LogDetails/tests/FrameFixture.h"

#include "Data/HeartRateGaps.h"
#include "LogTools/SplitPartSummary.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <qcustomplot.h>

#include <QLocale>

#include <gtest/gtest.h>

namespace Vaskel::Training {
namespace {

class SplitLogViewAdapterTest : public Testing::FrameFixture {
protected:
    // The duration follows the heart rates alone: three of them at 5 s make a 15 s log, and none
    // make a log of 0 s, whatever effort holds. The id returned is what Select takes.
    int StoreLog(int interval, const std::vector<int>& hr, const std::vector<double>& effort)
    {
        return Store([&](TrainingLog& log) {
            log.GetStoreInterval().SetValue(interval);
            log.GetDuration().SetValue(static_cast<double>(hr.size() * interval));
            log.GetHrSamples().SetValue(hr);
            log.GetEffortSamples().SetValue(effort);
        });
    }
};

TEST_F(SplitLogViewAdapterTest, CurvesPlaceSampleIAtITimesTheInterval)
{
    Select(StoreLog(5, {100, 110, 120}, {1.5, 2.5, 3.5}));
    TfraSplitLog frame(nullptr);   // makes its adapter
    const QCPGraph* hr = frame.Series1;
    ASSERT_EQ(hr->data()->size(), 3);
    // The key is in seconds: sample 2 at an interval of 5 s lies at 2 * 5 = 10.
    EXPECT_EQ((hr->data()->constBegin() + 2)->key, 10.0);
    EXPECT_EQ((hr->data()->constBegin() + 2)->value, 120.0);
    ASSERT_EQ(frame.Series2->data()->size(), 3);
    EXPECT_EQ((frame.Series2->data()->constBegin() + 1)->key, 5.0);
    EXPECT_EQ((frame.Series2->data()->constBegin() + 1)->value, 2.5);
}

TEST_F(SplitLogViewAdapterTest, ALogWithoutHeartRatesGivesAnEmptyShownSeries)
{
    Select(StoreLog(2, {}, {}));
    TfraSplitLog frame(nullptr);   // makes its adapter
    EXPECT_TRUE(frame.Series1->data()->isEmpty());
    // A curve without points must not be hidden, so emptiness and visibility are checked apart.
    EXPECT_TRUE(frame.Series1->visible());
}

TEST_F(SplitLogViewAdapterTest, ALaterLogChangeLeavesTheCurves)
{
    Select(StoreLog(1, {90, 91}, {}));
    // Stored before the frame exists, so that the selection below is the change under test. Its
    // length and values differ from the first log's: a refilled curve would have 4 points from
    // 150, not 2 from 90.
    const int other = StoreLog(1, {150, 151, 152, 153}, {});
    TfraSplitLog frame(nullptr);   // makes its adapter
    Select(other);   // the details bind it and announce LogChanged
    EXPECT_EQ(frame.Series1->data()->size(), 2);
    EXPECT_EQ(frame.Series1->data()->constBegin()->value, 90.0);
}

TEST_F(SplitLogViewAdapterTest, LabelsShowTheBoundLogAndFollowTheNextOne)
{
    // Every value passed in differs between the first two logs, so a label left over from the
    // first shows up after the second is selected.
    const auto store = [this](const char* name, double duration, int maxHr, const char* notes) {
        return Store([&](TrainingLog& log) {
            log.GetLogName().SetValue(name);
            log.GetStoreInterval().SetValue(1);
            log.GetDuration().SetValue(duration);
            log.GetMaxHr().SetValue(maxHr);
            log.GetLogNotes().SetValue(notes);
        });
    };
    const int first = store("Window", 600, 171, "hills");
    const int second = store("Rest", 2400, 123, "flat");
    Select(first);
    TfraSplitLog frame(nullptr);
    EXPECT_EQ(frame.dataLogName->text(), "Window");
    // 600 s are ten minutes; the digit after the comma is the tenths.
    EXPECT_EQ(frame.dataTotalDuration->text(), "00:10:00,0");
    EXPECT_EQ(frame.dataMaxHr->text(), "171");
    EXPECT_EQ(frame.dataNotes1->toPlainText(), "hills");
    EXPECT_EQ(frame.dataNotes2->toPlainText(), "hills");
    EXPECT_FALSE(frame.lblDistanceUnit->text().isEmpty());

    Select(second);
    EXPECT_EQ(frame.dataLogName->text(), "Rest");   // re-read on LogChanged
    EXPECT_EQ(frame.dataTotalDuration->text(), "00:40:00,0");
    EXPECT_EQ(frame.dataMaxHr->text(), "123");
    EXPECT_EQ(frame.dataNotes2->toPlainText(), "flat");

    // A log named by its download after its start shows that start as the tree does.
    const QLocale previous;
    // The default locale belongs to the whole process. It is changed before the Select that
    // rewrites the labels and put back at the end; the check between is an EXPECT, which lets the
    // test run on to that line when it fails.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The helper sets no start time; the expected text is the date and time in the name, in the
    // German short form.
    Select(store("Mon Dec 14 09:05:00 2026", 600, 150, ""));
    EXPECT_EQ(frame.dataLogName->text(), "14.12.26 09:05:00");
    QLocale::setDefault(previous);
}

// Split parts summarised as the split does, then shown in the split dialog:
// a part across a gap shows what was heard (90 92 94, then 96 98 100 102
// after the 150s drawn at 3 to 5 s: max 102, avg 672 / 7 = 96, min 90); a
// part lying wholly inside the gap heard nothing and shows no heart rate.
TEST_F(SplitLogViewAdapterTest, APartThatHeardNothingShowsNoHeartRate)
{
    // Samples are 1 s apart, so a gap's bounds are also sample indices, the end excluded: {3, 6}
    // covers samples 3, 4 and 5. An empty expected text means a blank label, not a zero.
    struct Case {
        const char* name;
        std::vector<int> hr;
        HeartRateGaps gaps;
        const char *max, *avg, *min;
    };
    const Case cases[] = {
        {"across the gap", {90, 92, 94, 150, 150, 150, 96, 98, 100, 102}, {{3, 6}}, "102", "96", "90"},
        {"wholly inside the gap", {77, 76, 78, 77, 76, 78}, {{0, 6}}, "", "", ""},
    };
    for (const Case& c : cases) {
        const int part = Store([&](TrainingLog& log) {
            log.GetStoreInterval().SetValue(1);
            log.GetDuration().SetValue(static_cast<double>(c.hr.size()));
            log.GetHrSamples().SetValue(c.hr);
            // The gaps must be in the log before the summary is computed; otherwise the 150s would
            // count and the first case's maximum would be 150 instead of 102.
            WriteHeartRateGaps(log, c.gaps);
            Split::RecomputeSummary(log, 1);
        });
        Select(part);
        TfraSplitLog frame(nullptr);
        EXPECT_EQ(frame.dataMaxHr->text().toStdString(), c.max) << c.name;
        EXPECT_EQ(frame.dataAvgHr->text().toStdString(), c.avg) << c.name;
        EXPECT_EQ(frame.dataMinHr->text().toStdString(), c.min) << c.name;
    }
}

} // namespace
} // namespace Vaskel::Training
