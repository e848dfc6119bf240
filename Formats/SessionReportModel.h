#pragma once
// TSessionReportModel: the numbers and texts of the one-page report about
// several logs grouped by athlete (CreateReport), and what its two charts
// show: one row per log with the six zone times, training effect, average
// and maximum heart rate (and the date in the logs layout), and a pie of
// the average time per athlete in each zone.
//
// Two layouts: the session layout while a session chosen in the session
// dialog is selected (the session manager's flag), the logs layout
// otherwise. The chart holds at most 42 rows; logs beyond them are named in
// `notShownInChart`, and still count in every average and in the pie.
//
// Zone times and the average and maximum heart rate of a log count only the
// samples heard (none in the log's heart-rate gaps).
//
// Zone limits come from each log's own stored zones (the athlete's present
// limits only when the log stores none); the share of maximum heart rate is
// averaged over the logs whose athlete has a maximum of at least 1.
//
// The heart-rate source is not owned. Main thread only (reads the log
// manager, the logged-in user and the session manager). Not copyable.
#include "Data/PersonalData.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Training {
class SessionManager;
}

namespace Vaskel::Reports {

class TSessionReportModel {
public:
    static constexpr int MaxChartRows = 42;
    static constexpr int HighestHr = 300;

    struct Athlete {
        struct Data {
            std::array<int, 6> zoneSeconds{};
            double te = 0;
            int avgHr = 0;
            int maxHr = 0;
            double startTime = 0;
            std::string logName;   // for the note on logs the chart cannot show
        };
        std::vector<std::shared_ptr<Data>> logs;
        std::string name;
    };
    using AthleteMap = std::map<int, std::shared_ptr<Athlete>>;

    // One row of the main chart.
    struct ChartRow {
        int row = 0;
        std::array<int, 6> zoneSeconds{};
        double te = 0;
        std::string teLabel;      // the athlete's name on its first row, else two blanks
        std::string avgHrLabel;
        std::string maxHrLabel;
        std::string dateLabel;    // the logs layout's date column
    };
    struct PieSlice {
        int value = 0;
        std::string label;   // "Zone 2: 00:12:30,0"
        int color = 0;       // platform colour value
    };

    TSessionReportModel() = default;
    TSessionReportModel(const TSessionReportModel&) = delete;
    TSessionReportModel& operator=(const TSessionReportModel&) = delete;

    // Must be set before CreateReport.
    IGetUserHrData* userHrData = nullptr;
    // The session register whose selection decides the layout (null: the
    // program's own).
    Training::SessionManager* sessions = nullptr;
    // The program's title, named in the report's note and title.
    std::string applicationTitle;

    // Entry i of the athlete lists names the athlete of log i; lists of
    // unequal length are read up to the shortest.
    void CreateReport(const std::vector<int>& logIds, const std::vector<int>& athleteIds,
                      const std::vector<std::string>& athleteNames);

    // Samples 0 and below, and above 300, fall in no zone.
    static void CountZoneTimes(const std::vector<int>& samples, int storeInterval, const std::array<int, 6>& limits,
                               Athlete::Data& data);
    static int AverageOf(const std::vector<int>& samples);
    static int MaxOf(const std::vector<int>& samples);

    // The results of the last CreateReport.
    AthleteMap athleteMap;
    std::array<int, 12> zoneTable{};   // 1-5 zone limits of the log read last, 6-11 zone colours
    double averageDuration = 0;
    bool sessionLayout = false;
    // Captions and texts by component name (lblTitle, txtAvgHR, ...).
    std::map<std::string, std::string> texts;
    // Top positions by component name; -1000 puts a component off the page.
    std::map<std::string, int> tops;
    std::vector<ChartRow> chartRows;
    std::array<PieSlice, 6> pie{};
    std::vector<std::string> notShownInChart;
    // The zone bars start at this per cent of the chart width (17 leaves
    // room for the date column of the logs layout).
    int barStartPercent() const { return sessionLayout ? 0 : 17; }

private:
    void FillSummaryTexts(bool session);
    void FillMainChart(bool session);
    void FillZonePie();
    template <class Visit>
    void Walk(Visit visit) const;
};

} // namespace Vaskel::Reports
