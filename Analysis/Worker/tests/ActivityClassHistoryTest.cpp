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
