// The facade's texts across units, its choices, and the commit of log edits
// through a real log file.
#include "Programs/Trevalo/LogDetails/Model/tests/RootFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using namespace Vaskel::Testing;
using Training::TrainingLog;

using DetailsFacade = RootFixture;

TEST_F(DetailsFacade, SpeedTextsInEachUnit)
{
    struct Case {
        int unit;
        double speed;
        std::string text;
    };
    // Unit 4 is a pace, the time for 1000 m, so each speed is built backwards from the seconds
    // wanted. 299.7 s rounds to 300 and must not read as 4'60, and a speed of 0 gives 0'00
    // although no pace can be divided out of it.
    const Case cases[] = {
        {4, 1000.0 / 333.0, "5'33"},   // 333 s per km
        {4, 1000.0 / 299.7, "5'00"},   // 4 min 59.7 s: the seconds carry
        {4, 1000.0 / 303.0, "5'03"},
        {4, 0.0, "0'00"},
        {1, 1.0, "3.6"},
        {0, 2.26, "2.3"},
    };
    for (const Case& c : cases) {
        // The unit is set before the log is selected, so both the text and its label are bound
        // with it.
        Units::Select<Units::TSpeedUnit<>>(static_cast<Units::TSpeedUnit<>::unit_type>(c.unit));
        const int id = Store([&](TrainingLog& log) { log.GetMaxSpeed().SetValue(c.speed); });
        Select(id);
        EXPECT_EQ(Text(Facade().m_maxSpeedText), c.text) << c.unit << " " << c.speed;
    }
    // The last case left unit 0 selected, and this is its label.
    EXPECT_EQ(Text(Facade().m_speedUnitText), "m/s");
}

TEST_F(DetailsFacade, DistanceFollowsItsUnitAtOnceAndItsLabelAtTheNextBinding)
{
    Select(Store([](TrainingLog& log) { log.GetDistance().SetValue(5000); }));
    EXPECT_EQ(Text(Facade().m_distanceText), "5.00");
    EXPECT_EQ(Text(Facade().m_distanceUnitText), "km");
    // The log is already shown when the unit changes and nothing is refreshed in between, so the
    // two distance texts have to follow by themselves.
    Units::Select<Units::TDistanceUnit<>>(Units::TDistanceUnit<>::unit_type(7));
    EXPECT_EQ(Text(Facade().m_distanceText), "3.11");   // 5000 / 1609.344 = 3.107
    EXPECT_EQ(Text(Facade().m_editDistanceText), "3.11");
    EXPECT_EQ(Text(Facade().m_distanceUnitText), "km");
    // The label is set at a binding, so it takes this call to turn km into mi.
    Facade().Refresh();
    EXPECT_EQ(Text(Facade().m_distanceUnitText), "mi");
}

TEST_F(DetailsFacade, AverageCadenceOfAWatchWithoutCadenceIsNoValue)
{
    // A stored 0 stands for no measurement and has to give an empty text, not a 0 that looks
    // measured.
    Select(Store([](TrainingLog& log) { log.GetAvgCadence().SetValue(0); }));
    EXPECT_EQ(Text(Facade().m_avgCadenceText), "");
    Select(Store([](TrainingLog& log) { log.GetAvgCadence().SetValue(87); }));
    EXPECT_EQ(Text(Facade().m_avgCadenceText), "87");
}

// The peak EPOC with two decimals, as the graph's peak mark and the print
// write it: a peak of 2.52 reads 2.52, not the 3.00 of a whole number.
TEST_F(DetailsFacade, PeakEpocWithTwoDecimals)
{
    const struct {
        double peak;
        const char* text;
    } cases[] = {{6.84358, "6.84"}, {2.52, "2.52"}, {7, "7.00"}, {0, "0.00"}};
    // Whole numbers keep their two decimals, so 7 reads 7.00. A peak of 0 is shown as 0.00, unlike
    // a cadence of 0, which gives no text.
    for (const auto& c : cases) {
        Select(Store([&](TrainingLog& log) { log.GetPeakEpoc().SetValue(c.peak); }));
        EXPECT_EQ(Text(Facade().m_peakEpocText), c.text) << c.peak;
    }
}

// A log whose every second lies in a gap stores 0 for its heart rates (no
// beat was heard): the details show no value there, as the lists do, while
// a heard log shows its own.
TEST_F(DetailsFacade, HeartRatesOfALogThatHeardNothingAreNoValue)
{
    struct Case {
        int max, avg, min;
        const char* maxText;
        const char* avgText;
        const char* minText;
    };
    const Case cases[] = {
        {0, 0, 0, "", "", ""},
        {78, 77, 76, "78", "77", "76"},
    };
    for (const Case& c : cases) {
        Select(Store([&](TrainingLog& log) {
            log.GetHrSamples().SetValue(std::vector<int>{77, 76, 78, 77});
            // A gap runs from its first second up to, but not including, its end, so 0 to 4 covers
            // the four samples. The samples are the same in both cases; what differs is the gap
            // and the stored figures.
            Training::WriteHeartRateGaps(log, c.max == 0 ? Training::HeartRateGaps{{0, 4}} : Training::HeartRateGaps{});
            log.GetMaxHr().SetValue(c.max);
            log.GetAvgHr().SetValue(c.avg);
            log.GetMinHr().SetValue(c.min);
        }));
        EXPECT_EQ(Text(Facade().m_maxHrText), c.maxText) << c.max;
        EXPECT_EQ(Text(Facade().m_avgHrText), c.avgText) << c.max;
        EXPECT_EQ(Text(Facade().m_minHrText), c.minText) << c.max;
    }
}

TEST_F(DetailsFacade, ASelectedMarkHoldsOnlyForTheLogItWasSelectedOn)
{
    const int first = Store([](TrainingLog&) {});
    const int second = Store([](TrainingLog&) {});
    Select(first);
    EXPECT_EQ(Facade().SelectedMarkSeconds(), std::nullopt);
    Facade().SelectMark(754.5);
    EXPECT_EQ(Facade().SelectedMarkSeconds(), 754.5);
    // Showing another log is enough to end the mark; nothing clears it by hand before the check.
    Select(second);
    EXPECT_EQ(Facade().SelectedMarkSeconds(), std::nullopt);
    // Clearing is also allowed when no mark holds, and changes nothing.
    Facade().SelectMark(std::nullopt);
    EXPECT_EQ(Facade().SelectedMarkSeconds(), std::nullopt);
}

TEST_F(DetailsFacade, ChoicesAndFormattedTexts)
{
    Select(Store([](TrainingLog& log) {
        log.GetLogNxIsMale().SetValue(true);
        // 7.5 has a place of its own in the list, index 8, and is not cut down to 7.
        log.GetLogNxActivityClass().SetValue(7.5);
        // The choices run from the best down, so a stored 4 is selection 0. Its text counts one
        // higher than the stored value, hence the 5.
        log.GetFeeling().SetValue(4);
        // 3725.46 s is 1 h 2 min 5.46 s. The text rounds to tenths, giving 5,5 with a comma.
        log.GetDuration().SetValue(3725.46);
        log.GetHrSamples().SetValue(std::vector<int>{100, 120, 140, 160, 200});
        log.GetStoreInterval().SetValue(1);
    }));
    EXPECT_EQ(Facade().m_genderSelection.GetSelection(), 1);
    EXPECT_EQ(Facade().m_activityClassSelection.GetSelection(), 8);
    EXPECT_EQ(Facade().m_feelingSelection.GetSelection(), 0);
    EXPECT_EQ(Text(Facade().m_feelingText), "5 Excellent");
    EXPECT_EQ(Text(Facade().m_durationText), "01:02:05,5");
    // Samples 100, 120, 140, 160 are counted (the last is not): 25 % each in
    // zones 1 to 4 of the athlete's limits 100/120/140/160/180... as stored.
    m_root->m_zonePercent[0].SetValue(25);
    // The share was just set directly in the model, so this checks how the text follows the value
    // and not how the share is computed.
    EXPECT_EQ(Text(Facade().m_zoneShareText[0]), "25 %");

    // 6.9 is cut down to 6, not rounded to 7.
    Select(Store([](TrainingLog& log) { log.GetLogNxActivityClass().SetValue(6.9); }));
    EXPECT_EQ(Facade().m_activityClassSelection.GetSelection(), 6);
}

TEST_F(DetailsFacade, ATextThatIsNoNumberIsRefusedNotTakenAsZero)
{
    Select(Store([](TrainingLog& log) {
        log.GetLogWeight().SetValue(70.0);
        log.GetDistance().SetValue(5000);
    }));
    // 12x shows that the whole text must be a number, as reading just its first digits would give
    // 12. A weight of 12 would fail its range anyway, so it is the distance that proves this.
    for (const char* typed : {"abc", "", "-", "12x"}) {
        Facade().m_editWeightText.SetText(typed);
        Facade().m_editDistanceText.SetText(typed);
        EXPECT_EQ(m_root->m_logWeight.GetValue(), 70.0) << typed;
        EXPECT_EQ(m_root->m_distance.GetValue(), 5000.0) << typed;
    }
    // A typed 0 is a number and is taken, so the refusals above come from the text and not from a
    // rule against 0.
    Facade().m_editDistanceText.SetText("0");
    EXPECT_EQ(m_root->m_distance.GetValue(), 0.0);
    Facade().m_editWeightText.SetText("29");   // below its range
    EXPECT_EQ(m_root->m_logWeight.GetValue(), 70.0);
}

TEST_F(DetailsFacade, AnAverageHeartRateBelow20IsRefusedOnlyAfterARebind)
{
    Select(Store([](TrainingLog& log) { log.GetAvgHr().SetValue(120); }));
    // After a plain selection the lower bound is not yet in force, so even 10 goes through.
    Facade().m_editAvgHrText.SetText("10");
    EXPECT_EQ(m_root->m_avgHr.GetValue(), 10);
    // The rebind does two things: it brings the log's own 120 back in place of the 10, and it sets
    // the bound that refuses the second 10.
    Facade().Rebind();
    Facade().m_editAvgHrText.SetText("10");
    EXPECT_EQ(m_root->m_avgHr.GetValue(), 120);
}

TEST_F(DetailsFacade, CommittedEditsAreInTheFileAndShownAgain)
{
    // The second name has 250 characters, more than the log keeps: 199 of them are expected back
    // from the file.
    auto activities = std::make_unique<PluggedActivities>(Training::ActivityChoiceList{{11, "Running"}, {12, std::string(250, 'r')}});
    const int id = Store([](TrainingLog& log) {
        log.GetLogName().SetValue("Old");
        log.GetActivityId().SetValue(11);
        log.GetDuration().SetValue(1250);
    });
    Select(id);
    Facade().m_editLogNameText.SetText("Lake loop");
    Facade().m_editDistanceText.SetText("5");   // km
    // The selection is a position in the list; position 1 is the activity with the id 12, and that
    // id is what gets stored.
    Facade().m_activitySelection.SetSelection(1);
    ASSERT_TRUE(Facade().CommitLogEdits(-1, ""));
    EXPECT_EQ(Text(Facade().m_distanceText), "5.00");
    // The list is gone before the log is read again, so the activity name checked below has to
    // come from the file.
    activities.reset();
    Restart();
    auto log = m_logs->GetLog(id);
    EXPECT_EQ(log->GetLogName().GetValue(), "Lake loop");
    EXPECT_EQ(log->GetDistance().GetValue(), 5000.0);
    // The log has no distance samples, so the commit works out the average anew: 5000 m in 1250 s
    // is 4.0 m/s.
    EXPECT_EQ(log->GetAvgSpeed().GetValue(), 4.0);
    EXPECT_EQ(log->GetActivityId().GetValue(), 12);
    EXPECT_EQ(log->GetActivityName().GetValue(), std::string(199, 'r'));
}

TEST_F(DetailsFacade, CommitWithoutAChosenActivityStoresAnEmptyName)
{
    // No activity list is set up here, so there is nothing to choose. The commit then replaces the
    // old name with an empty one instead of keeping it.
    const int id = Store([](TrainingLog& log) { log.GetActivityName().SetValue("Old activity"); });
    Select(id);
    ASSERT_TRUE(Facade().CommitLogEdits(-1, ""));
    Restart();
    EXPECT_EQ(m_logs->GetLog(id)->GetActivityName().GetValue(), "");
}

} // namespace
