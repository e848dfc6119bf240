#include "Analysis/Worker/ActivityClassHistory.h"

#include "Analysis/Engine/trainingEffect.h"
#include "Data/tests/HistoryRows.h"
#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vaskel {
namespace {

using Testing::HistoryLog;

const double Start = 40000.25;

class ActivityClassHistoryTest : public Testing::TrDataLogsFixture {};

TEST_F(ActivityClassHistoryTest, ClassEarnedFromTheLastFourWeeks)
{
    struct Log {
        double daysBefore;
        double peakEpoc;
        int sampleInterval;
        double logClass;
    };
    struct Case {
        const char* name;
        std::vector<Log> logs;
        double previous;   // the class the update starts from
        int days;          // span of the history, whole days
    };
    const Case cases[] = {
        {"the oldest log of the last week with a sample interval gives the class",
         {{20, 100, 1, 4}, {6.5, 80, 1, 3}, {2, 90, 1, 6}}, 3, 20},
        {"a log without a sample interval gives no class", {{20, 100, 1, 4}, {6.5, 80, 0, 3}, {2, 90, 1, 6}}, 6, 20},
        {"without a log in the last week the profile's class counts", {{20, 100, 1, 4}, {10, 80, 1, 3}}, 5, 20},
        {"a log at the very start gives no class", {{9.5, 100, 1, 4}, {0, 80, 1, 3}}, 5, 9},
    };
    for (const Case& c : cases) {
        const int athlete = NewTestAthlete("Athlete");
        m_data->Cnn.Execute("UPDATE Athlete SET ActivityClass = 5 WHERE ID = ?", {athlete});
        double sum = 0;
        for (const Log& log : c.logs) {
            Testing::InsertHistoryLog(m_data->Cnn, m_user,
                                      {athlete, Start - log.daysBefore, log.peakEpoc, log.sampleInterval, log.logClass});
            sum += log.peakEpoc;
        }
        const double expected = activityClass(c.days, static_cast<int>(c.logs.size()), sum).update(c.previous);
        EXPECT_DOUBLE_EQ(Analysis::ComputeActivityClass(*m_data, athlete, Start), expected) << c.name;
    }
}

// Peaks weigh as the whole numbers logs once stored (half to even). From
// class 0 over 27 whole days: row 1 needs 2 sessions and a peak sum of 24 in
// 28 days, that is 2 x 28 / 27 = 2 (whole) sessions and a sum of at least
// 23.14; the class then moves up one step to 1, else it stays 0.
TEST_F(ActivityClassHistoryTest, ARestWhosePeakRoundsToZeroIsNoSession)
{
    struct Case {
        const char* name;
        double trainingPeak;   // 27.5 days before
        double otherPeak;      // 1 day before
        double expected;
    };
    const Case cases[] = {
        {"a rest peaking at 0.46 is no session: one session", 30, 0.46, 0},
        {"a peak of 0.5 rounds to 0", 30, 0.5, 0},
        {"a peak of 0.6 rounds to 1: two sessions, sum 31", 30, 0.6, 1},
        {"two peaks of 11.5 weigh 12 each: 24", 11.5, 11.5, 1},
        {"two peaks of 11.4 weigh 11 each: 22", 11.4, 11.4, 0},
    };
    for (const Case& c : cases) {
        const int athlete = NewTestAthlete("Athlete");
        m_data->Cnn.Execute("UPDATE Athlete SET ActivityClass = 0 WHERE ID = ?", {athlete});
        Testing::InsertHistoryLog(m_data->Cnn, m_user, {athlete, Start - 27.5, c.trainingPeak});
        Testing::InsertHistoryLog(m_data->Cnn, m_user, {athlete, Start - 1, c.otherPeak});
        EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, athlete, Start), c.expected) << c.name;
    }
}

TEST_F(ActivityClassHistoryTest, TooShortAHistoryOrNoProfileEarnsNothing)
{
    const int athlete = NewTestAthlete("Anna");
    EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, athlete, Start), -2);   // no logs at all
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {athlete, Start - 7, 100});
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {athlete, Start - 1, 100});
    EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, athlete, Start), -2);   // 7 days exactly
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {athlete, Start - 30, 100});
    EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, athlete, Start), -2);   // beyond the four weeks

    // Logs of an athlete without a profile row, and classes that are no class value.
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {987654, Start - 20, 100});
    EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, 987654, Start), -1);
    const int odd = NewTestAthlete("Ben");
    m_data->Cnn.Execute("UPDATE Athlete SET ActivityClass = 3.3 WHERE ID = ?", {odd});
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {odd, Start - 20, 100});
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {odd, Start - 10, 100});
    EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, odd, Start), -1);   // the profile's
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {odd, Start - 3, 100, 1, 5});
    EXPECT_GE(Analysis::ComputeActivityClass(*m_data, odd, Start), 0);
    Testing::InsertHistoryLog(m_data->Cnn, m_user, {odd, Start - 5, 100, 1, 7.2});
    EXPECT_EQ(Analysis::ComputeActivityClass(*m_data, odd, Start), -1);   // the last week's oldest log's
}

} // namespace
} // namespace Vaskel
