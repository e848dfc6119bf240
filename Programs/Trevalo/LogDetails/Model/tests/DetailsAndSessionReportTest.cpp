// A log with a silence shows the same heart-rate figures in its details as
// on the printed session report: both count the seconds heard, the log's
// last sample among them.
#include "Data/HeartRateGaps.h"
#include "Data/SessionManager.h"
#include "Data/tests/StoredLogs.h"
#include "Formats/SessionReportModel.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using namespace Vaskel;
using Training::TrainingLog;

class NoHrData : public IGetUserHrData {
public:
    int GetUserHrData(int, std::vector<int>&) override { return 200; }
};

// Ten samples 2 s apart over 20 s, zones 100/120/140/160/180; seconds 8 to
// 11 were not heard (the analysis drew 170 there). Heard, by hand:
//   110 (zone 2), 130, 130 (zone 3), 150 (zone 4), 130 (zone 3), 90
//   (zone 1), 145, 155 (zone 4): zone 1 2 s, zone 2 2 s, zone 3 6 s,
//   zone 4 6 s; average 1040 / 8 = 130, maximum 155, as the analysis stores
//   them. The 155 is the log's last sample: the page counts it in zone 4,
//   while the details' zone times of the whole log end before a log's last
//   sample (zone 4 4 s there); their average and maximum hold it.
TEST(DetailsAndSessionReport, ALogWithASilenceLeavesItsUnheardSamplesOutOnScreenAndOnPaper)
{
    Testing::StoredLogs stored;
    const int id = stored.Store([](TrainingLog& log) {
        log.GetStoreInterval().SetValue(2);
        log.GetDuration().SetValue(20);
        log.GetLogPersonalHrZone1().SetValue(100);
        log.GetLogPersonalHrZone2().SetValue(120);
        log.GetLogPersonalHrZone3().SetValue(140);
        log.GetLogPersonalHrZone4().SetValue(160);
        log.GetLogPersonalHrZone5().SetValue(180);
        log.GetHrSamples().SetValue(std::vector<int>{110, 130, 130, 150, 170, 170, 130, 90, 145, 155});
        log.GetAvgHr().SetValue(130);
        log.GetMaxHr().SetValue(155);
        Training::WriteHeartRateGaps(log, {{8, 12}});
    });
    const std::array<int, 6> heardZones = {2, 2, 6, 6, 0, 0};
    const std::array<int, 6> shownZones = {2, 2, 6, 4, 0, 0};

    Training::TrainingLogDetailsModel details(Training::LogManager::Instance());
    Training::RefreshLogDetails record{id};
    Training::RefreshLogDetailsEvent event(record);
    Training::RefreshLogDetailsEvent::Instance();
    Training::RefreshLogDetailsEvent::Publisher().Notify(event);

    Training::SessionManager sessions(stored.Folder() / "Session.dat");
    NoHrData hrData;
    Reports::TSessionReportModel report;
    report.userHrData = &hrData;
    report.sessions = &sessions;
    report.CreateReport({id}, {4}, {"Four"});
    const Reports::TSessionReportModel::Athlete::Data& printed = *report.athleteMap.at(4)->logs.at(0);

    EXPECT_EQ(printed.zoneSeconds, heardZones);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_EQ(details.m_zoneSeconds[k].GetValue(), shownZones[k]) << "zone " << k + 1;
    EXPECT_EQ(details.m_avgHr.GetValue(), 130);
    EXPECT_EQ(printed.avgHr, 130);
    EXPECT_EQ(details.m_maxHr.GetValue(), 155);
    EXPECT_EQ(printed.maxHr, 155);
}

} // namespace
