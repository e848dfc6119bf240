/*
 * Condenses a list of logs into a summary page: averages per log, seconds in each heart rate zone,
 * chart rows and a zone pie. CreateReport does the work in a fixed order. It reads the logs into
 * athleteMap, grouped by athlete, and adds up the sums on the way; then it writes the texts, sorts
 * each athlete's logs by start time and fills the chart and the pie from the grouped data. Whether
 * a session is selected decides between two layouts that differ in headings, positions and date
 * labels.
 */
#include "Formats/SessionReportModel.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogManager.h"
#include "Data/SessionManager.h"
#include "Formats/ReportTexts.h"

#include <algorithm>
#include <cstring>

namespace Vaskel::Reports {

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Top positions of the page's components: session layout, logs layout.
struct Place {
    const char* names[2];
    int session;
    int logs;
};
// A top of this value takes a component out of a layout: it keeps its text but lies above the
// page.
constexpr int OffPage = -1000;
const Place Places[] = {
    {{"lblCoachName", "txtCoachName"}, 40, OffPage},
    {{"lblDate", "txtDate"}, 65, OffPage},
    {{"lblTime", "txtTime"}, 81, OffPage},
    {{"lblName", "txtName"}, 105, OffPage},
    {{"lblAthletes", "txtAthletes"}, 121, 104},
    {{"lblSummaryTitle", nullptr}, 164, 3},
    {{"lnSummaryTitle", nullptr}, 182, 21},
    {{"lblDuration", "txtDuration"}, 193, 40},
    {{"lblAvgHr", "txtAvgHR"}, 209, 56},
    {{"lblAvgHRofMax", "txtAvgHRofMax"}, 225, 72},
    {{"lblAvgTE", "txtAvgTE"}, 241, 88},
    {{"lblTimeInZonesTitle", nullptr}, 299, 179},
    {{"lnTimeInZones", nullptr}, 317, 197},
    {{"qrChartPie", nullptr}, 333, 208},
};

} // namespace

// The fraction is dropped, not rounded: 120 and 121 give 120.
int TSessionReportModel::AverageOf(const std::vector<int>& samples)
{
    if (samples.empty())
        return 0;
    double sum = 0;
    for (int sample : samples)
        sum += sample;
    return static_cast<int>(sum / static_cast<double>(samples.size()));
}

int TSessionReportModel::MaxOf(const std::vector<int>& samples)
{
    return samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end());
}

void TSessionReportModel::CountZoneTimes(const std::vector<int>& samples, int storeInterval,
                                         const std::array<int, 6>& limits, Athlete::Data& data)
{
    // limits[1..5] are the upper limits of zones 1 to 5; zone 6 ends at 300.
    for (int zone = 1; zone <= 6; ++zone) {
        // A zone takes its upper limit but not its lower one: with limits 120 and 140, a sample of
        // 140 counts for zone 2 and 141 for zone 3. Samples of 0 fall into no zone.
        const int lower = zone == 1 ? 0 : limits[static_cast<std::size_t>(zone - 1)];
        const int upper = zone == 6 ? HighestHr : limits[static_cast<std::size_t>(zone)];
        const auto count = std::count_if(samples.begin(), samples.end(),
                                         [&](int sample) { return lower < sample && sample <= upper; });
        // Each sample stands for one store interval, so 30 samples at an interval of 10 add 300
        // seconds.
        data.zoneSeconds[static_cast<std::size_t>(zone - 1)] += static_cast<int>(count) * storeInterval;
    }
}

void TSessionReportModel::CreateReport(const std::vector<int>& logIds, const std::vector<int>& athleteIds,
                                       const std::vector<std::string>& athleteNames)
{
    // The map and the chart lists are only added to below, so without this a second report would
    // carry the rows of the first.
    athleteMap.clear();
    averageDuration = 0;
    chartRows.clear();
    notShownInChart.clear();
    const TCoachAthleteData& user = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetLoggedUser();
    Training::SessionManager& sessionRegister = sessions != nullptr ? *sessions : Training::SessionManager::Instance();
    sessionLayout = sessionRegister.IsSessionSelected();

    double hrSum = 0, teSum = 0, durationSum = 0, shareSum = 0;
    int n = 0, sharedLogs = 0;
    // The three lists belong together by index; entries beyond the shortest list are ignored.
    const std::size_t count = std::min({logIds.size(), athleteIds.size(), athleteNames.size()});
    for (std::size_t i = 0; i < count; ++i) {
        std::vector<int> samples;
        auto data = std::make_shared<Athlete::Data>();
        std::array<int, 6> limits{};
        int storeInterval = 0;
        double duration = 0;
        // The lock is kept until the block ends, across all the reads. A log that is not found
        // keeps the defaults and still gets its entry.
        if (std::shared_ptr<Training::TrainingLog> log = Training::LogManager::Instance().GetLog(logIds[i])) {
            auto lock = log->Lock();
            data->startTime = log->GetStartTime().GetValue();
            data->te = log->GetTrainingEffect().GetValue();
            data->logName = LogNameText(log->GetLogName().GetValue());
            storeInterval = log->GetStoreInterval().GetValue();
            // Where nothing was heard the samples are the analysis' drawing:
            // the page counts what the log's details count, the heard ones.
            samples = Training::HeardSamples(log->GetHrSamples().GetValue(), Training::ReadHeartRateGaps(*log),
                                             storeInterval);
            duration = log->GetDuration().GetValue();
            limits = {0, log->GetLogPersonalHrZone1().GetValue(), log->GetLogPersonalHrZone2().GetValue(),
                      log->GetLogPersonalHrZone3().GetValue(), log->GetLogPersonalHrZone4().GetValue(),
                      log->GetLogPersonalHrZone5().GetValue()};
        }
        // The lookup adds an empty pointer for a new id, which is filled here; an athlete with
        // several logs keeps the name given with the first.
        std::shared_ptr<Athlete>& athlete = athleteMap[athleteIds[i]];
        if (!athlete) {
            athlete = std::make_shared<Athlete>();
            athlete->name = athleteNames[i];
        }
        std::vector<int> present;
        // Without a source of athlete data the maximum is 0 and present stays empty, so the log
        // has no fallback zones and adds no share of maximum.
        const int maxHr = userHrData != nullptr ? userHrData->GetUserHrData(athleteIds[i], present) : 0;
        // A log that stores no zones is measured with the athlete's present ones.
        if (std::all_of(limits.begin() + 1, limits.end(), [](int limit) { return limit == 0; }))
            for (std::size_t k = 0; k < 5 && k < present.size(); ++k)
                limits[k + 1] = present[k];
        // Slots 1 to 5 hold the zone limits and 6 to 11 the zone colours, which FillZonePie reads
        // back.
        for (std::size_t k = 1; k <= 5; ++k)
            zoneTable[k] = limits[k];
        const int colors[6] = {user.HRZone1Color, user.HRZone2Color, user.HRZone3Color,
                               user.HRZone4Color, user.HRZone5Color, user.HRZone6Color};
        for (std::size_t k = 0; k < 6; ++k)
            zoneTable[6 + k] = colors[k];

        data->avgHr = AverageOf(samples);
        data->maxHr = MaxOf(samples);
        CountZoneTimes(samples, storeInterval, limits, *data);

        hrSum += data->avgHr;
        teSum += data->te;
        durationSum += duration;
        // Only logs whose athlete has a known maximum enter this average, which is why it has its
        // own count. An average of 150 with a maximum of 200 adds 75.
        if (maxHr >= 1) {
            shareSum += static_cast<double>(data->avgHr) / maxHr * 100.0;
            ++sharedLogs;
        }
        athlete->logs.push_back(data);
        ++n;
    }

    // Heart rate and share of maximum are cut to whole numbers after averaging: a sum of 301 over
    // 2 logs gives 150. The zero for an empty list becomes "-" in the texts.
    const double averageHr = n > 0 ? static_cast<double>(static_cast<int>(hrSum / n)) : 0;
    const double averageTe = n > 0 ? teSum / n : 0;
    const double averageShare =
        sharedLogs > 0 && shareSum > 0 ? static_cast<double>(static_cast<int>(shareSum / sharedLogs)) : 0;
    averageDuration = n > 0 ? durationSum / n : 0;

    FillSummaryTexts(sessionLayout);
    const Training::SessionData& session = sessionRegister.SelectedSession();
    const double start = SwToolkit::MakeDateTime(session.Start);
    texts["txtCoachName"] = user.Name;
    texts["txtDate"] = ShortDate(start);
    texts["txtTime"] = LongTime(start);
    // The length is bounded by the array, because a name that fills it need not have a terminator.
    texts["txtName"] = std::string(session.Name, ::strnlen(session.Name, sizeof(session.Name)));
    texts["txtAthletes"] = SwToolkit::ToString<int>(static_cast<int>(athleteMap.size()));
    texts["txtAvgHR"] = averageHr > 0 ? SwToolkit::ToString<double>(averageHr) : "-";
    texts["txtAvgTE"] = averageTe > 0 ? SwToolkit::ToFixedString<double>(averageTe, 1) : "-";
    texts["txtAvgHRofMax"] = averageShare > 0 ? SwToolkit::ToString<double>(averageShare) : "-";
    texts["txtDuration"] = SwToolkit::SecToTimeText(averageDuration, true, true);

    // Sorting comes before FillMainChart, whose rows follow this order. Logs with equal start
    // times keep the order of logIds.
    for (auto& [id, athlete] : athleteMap)
        std::stable_sort(athlete->logs.begin(), athlete->logs.end(),
                         [](const auto& a, const auto& b) { return a->startTime < b->startTime; });
    FillMainChart(sessionLayout);
    FillZonePie();
}

void TSessionReportModel::FillSummaryTexts(bool session)
{
    texts["lblTitle"] = applicationTitle;
    texts["txtVaskelSummary"] = ReplaceAll(
        "This summary was generated from %s\n\nYou can find more information about %s and other\n"
        "Vaskel products from Vaskel web pages.",
        "%s", applicationTitle);
    texts["lblMainGraphTitle"] = SwToolkit::FormatResString(session ? 1813 : 1814);
    texts["lblSummaryTitle"] = SwToolkit::FormatResString(session ? 1815 : 1816);
    texts["lblDetails"] = session ? SwToolkit::FormatResString(1817) : std::string();
    for (const Place& place : Places)
        for (const char* name : place.names)
            if (name != nullptr)
                tops[name] = session ? place.session : place.logs;
    // Shown in the session layout only.
    tops["lblDetails"] = session ? 3 : OffPage;
    tops["lnSessionInfo"] = session ? 21 : OffPage;
}

// The row number runs on across athletes instead of starting again at 0 for each, so it counts the
// logs of the whole page.
template <class Visit>
void TSessionReportModel::Walk(Visit visit) const
{
    int row = 0;
    for (const auto& [id, athlete] : athleteMap)
        for (const auto& data : athlete->logs) {
            visit(row, *athlete, *data);
            ++row;
        }
}

void TSessionReportModel::FillMainChart(bool session)
{
    std::string previousName;
    Walk([&](int row, const Athlete& athlete, const Athlete::Data& data) {
        // Rows 0 to MaxChartRows - 1 go into the chart; later logs are listed as text with
        // athlete, log name and date.
        if (row >= MaxChartRows) {
            notShownInChart.push_back(athlete.name + ", " + data.logName + ", " + ShortDate(data.startTime));
            return;
        }
        ChartRow chartRow;
        chartRow.row = row;
        chartRow.zoneSeconds = data.zoneSeconds;
        chartRow.te = data.te;
        // The name stands only where it differs from the row before, so an athlete's later rows
        // get two blanks.
        chartRow.teLabel = athlete.name != previousName ? athlete.name : "  ";
        previousName = athlete.name;
        chartRow.avgHrLabel = SwToolkit::ToString<int>(data.avgHr);
        chartRow.maxHrLabel = SwToolkit::ToString<int>(data.maxHr);
        if (!session)
            chartRow.dateLabel = ShortDate(data.startTime);
        chartRows.push_back(std::move(chartRow));
    });
}

void TSessionReportModel::FillZonePie()
{
    std::array<long long, 6> totals{};
    for (const auto& [id, athlete] : athleteMap)
        for (const auto& data : athlete->logs)
            for (std::size_t k = 0; k < 6; ++k)
                totals[k] += data->zoneSeconds[k];
    const auto athletes = static_cast<long long>(athleteMap.size());
    for (std::size_t k = 0; k < 6; ++k) {
        // The mean is per athlete, not per log: 3600 seconds in a zone from 3 logs of 2 athletes
        // give 1800. The division drops the remainder.
        const long long value = athletes > 0 ? totals[k] / athletes : 0;
        pie[k].value = static_cast<int>(value);
        pie[k].label = "Zone " + std::to_string(k + 1) + ": " +
                       SwToolkit::SecToTimeText(static_cast<double>(value), true, true);
        pie[k].color = zoneTable[6 + k];
    }
}

} // namespace Vaskel::Reports
