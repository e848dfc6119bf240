// GraphViewAdapter: following the selection and drawing the logs.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/SWToolkit/ColorPicker.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace Vaskel::Training {

namespace {

constexpr int kRed = 255;
constexpr int kDarkRed = 99;
constexpr int kWhite = 16777215;
constexpr int kLevelCaptions[5] = {1215, 1220, 1225, 1230, 1235};

// The name is the key by which a series is found again after AddSeries, so both calls must build
// it alike. Area "AREA_EPOC", infix "_PEAK_" and id 7 give "AREA_EPOC_PEAK_7".
std::string SeriesName(const std::string& area, const std::string& infix, int id)
{
    return area + infix + std::to_string(id);
}

// The log's gaps, where its samples count whole seconds.
HeartRateGaps NotedGaps(TrainingLog& log, int interval)
{
    // An interval below 1, such as -1, gives no gaps, and the callers then draw the samples
    // unbroken.
    if (interval < 1)
        return {};
    auto lock = log.Lock();
    return ReadHeartRateGaps(log);
}

// The sample type picks the rounding: an integer 1999 gives 1, a double 1999 gives 1.999. Integers
// are cut sample by sample, before the callers add them up.
template <class T>
double Seconds(T milliseconds)
{
    if constexpr (std::is_integral_v<T>)
        return static_cast<double>(milliseconds / 1000);   // whole seconds, as the stored integers count
    else
        return milliseconds * 0.001;
}

} // namespace

// One log, or an empty selection, is drawn at once; two or more are remembered and wait for
// RedrawIfNeeded. Clearing drawn first makes that later call do the work, also when DrawLogs gives
// up because an area does not exist.
void GraphViewAdapter::OnSelectedLogs(const SelectedLogsEvent& event)
{
    drawn = false;
    singleSelection = event.Value().logIds.size() < 2;
    selectedLogIds = event.Value().logIds;
    if (singleSelection)
        DrawLogs(selectedLogIds);
}

void GraphViewAdapter::RedrawIfNeeded()
{
    if (!drawn)
        DrawLogs(selectedLogIds);
}

// With a fixed step, sample i stands at i * interval: for interval 10 the third sample is at 20.
// Otherwise the samples are themselves durations in milliseconds, and x is their running sum in
// seconds.
template <class T>
void GraphViewAdapter::MakeSamplePoints(Points& points, int interval, const std::vector<T>& samples, bool fixedStep)
{
    // No labels: every label of a sample point is empty.
    points.x.assign(samples.size(), 0.0);
    points.y.assign(samples.size(), 0.0);
    points.labels.clear();
    double x = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (fixedStep) {
            points.x[i] = static_cast<double>(i) * interval;
        } else {
            // The duration is added before x is stored, so a point stands at the end of its own
            // sample: 1000.0 and 2000.0 land at 1 and 3.
            x += Seconds(samples[i]);
            points.x[i] = x;
        }
        points.y[i] = static_cast<double>(samples[i]);
    }
}

// Here x is stored before the beat's duration is added, so a point stands at the start of its
// beat: 1000.0 and 2000.0 land at 0 and 1. The y values stay in milliseconds.
template <class T>
void GraphViewAdapter::MakeBeatPoints(Points& points, const std::vector<T>& samples)
{
    points.x.assign(samples.size(), 0.0);
    points.y.assign(samples.size(), 0.0);
    points.labels.clear();
    double x = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        points.x[i] = x;
        points.y[i] = static_cast<double>(samples[i]);
        x += Seconds(samples[i]);
    }
}

// Leaves exactly one point in points, also when it returns false: with no value above 0 that point
// is (0, 0). The comparison is strict, so the first of several equal maxima wins and a NaN is
// passed over.
bool GraphViewAdapter::FindPeak(Points& points, int interval, const std::vector<double>& values, double start)
{
    points = Points{};
    double x = start;
    double maximum = 0;
    double maximumX = 0;
    for (double value : values) {
        if (value > maximum) {
            maximum = value;
            maximumX = x;
        }
        // With a start of 0, x counts seconds; another start is a date-time in days, so the step
        // is divided by the 86400 seconds of a day. For interval 10 the step is 10 or about
        // 0.000116.
        x += start == 0 ? interval : interval / 86400.0;
    }
    points.x.push_back(maximumX);
    points.y.push_back(maximum);
    points.labels.emplace_back();
    return maximum > 0;
}

// Breaks the effort values at the same gaps as the curve in DrawLogs, so that FindPeak searches
// what is drawn.
std::vector<double> GraphViewAdapter::HeardEffort(TrainingLog& log)
{
    const int interval = log.GetStoreInterval().GetValue();
    const std::vector<double> effort = log.GetEffortSamples().GetValue();
    const HeartRateGaps gaps = NotedGaps(log, interval);
    return gaps.empty() ? effort : BrokenAtGaps(effort, gaps, interval);
}

// The same search as in FindPeak, with x taken from the distance at the same index. The loop stops
// at the shorter list, so surplus entries of the other are ignored.
bool GraphViewAdapter::FindPeakByDistance(Points& points, const std::vector<double>& distances,
                                          const std::vector<double>& values)
{
    points = Points{};
    double maximum = 0;
    double maximumX = 0;
    for (std::size_t i = 0; i < distances.size() && i < values.size(); ++i)
        if (values[i] > maximum) {
            maximum = values[i];
            maximumX = distances[i];
        }
    points.x.push_back(maximumX);
    points.y.push_back(maximum);
    points.labels.emplace_back();
    return maximum > 0;
}

// Returns null when the area does not exist or has no series under the name afterwards; DrawLogs
// records just the non-null results in the log's info.
template <class T>
TArea::TSeries* GraphViewAdapter::AddSampleSeries(const std::string& areaName, int id, int interval,
                                                  const std::vector<T>& samples, int color)
{
    TArea* area = chart.GetArea(areaName);
    if (area == nullptr)
        return nullptr;
    const std::string name = SeriesName(areaName, "_", id);
    area->AddSeries(name, TArea::Line);
    TArea::TSeries* series = area->GetSeries(name);
    if (series == nullptr)
        return nullptr;
    Points points;
    // In AREA_RR the samples are beat durations that define their own x, so interval is not used.
    // Elsewhere an interval of -1 makes MakeSamplePoints add the samples up.
    if (areaName == "AREA_RR")
        MakeBeatPoints(points, samples);
    else
        MakeSamplePoints(points, interval, samples, interval != -1);
    ChartComponent::SetTag(series->GetChartSeries(), id);
    series->SetMarkTextEnabled(true);
    series->SetMarkTextFunction(&markTextFunction);
    series->SetShownFunction(&logShownFunction);
    series->SetData(std::move(points.x), std::move(points.y));
    // A color of -1 asks the picker by log id, not by area; DrawLogs passes it when several logs
    // are drawn.
    series->SetColor(color == -1 ? BuilderToolkit::TColorPicker::Instance().GetColor(id) : color);
    return series;
}

// The template bodies live in this source file, so code elsewhere can link just the instantiations
// named here. Another sample type used from there needs its own lines.
template TArea::TSeries* GraphViewAdapter::AddSampleSeries<int>(const std::string&, int, int,
                                                               const std::vector<int>&, int);
template TArea::TSeries* GraphViewAdapter::AddSampleSeries<double>(const std::string&, int, int,
                                                                  const std::vector<double>&, int);
template void GraphViewAdapter::MakeSamplePoints<int>(Points&, int, const std::vector<int>&, bool);
template void GraphViewAdapter::MakeSamplePoints<double>(Points&, int, const std::vector<double>&, bool);
template void GraphViewAdapter::MakeBeatPoints<int>(Points&, const std::vector<int>&);
template void GraphViewAdapter::MakeBeatPoints<double>(Points&, const std::vector<double>&);

void GraphViewAdapter::AddPeakSeries(int id, const Points& peak, int color, bool withShownFunction)
{
    TArea* area = chart.GetArea("AREA_EPOC");
    const std::string name = SeriesName("AREA_EPOC", "_PEAK_", id);
    area->AddSeries(name, TArea::Points);
    TArea::TSeries* series = area->GetSeries(name);
    if (series == nullptr)
        return;
    ChartComponent::SetTag(series->GetChartSeries(), id);
    series->SetData(peak.x, peak.y, peak.labels);
    series->SetColor(color);
    series->SetMarkTextEnabled(true);
    series->SetMarkTextFunction(&markTextFunction);
    // DrawLogs passes true when several logs are selected and false for the peak of a single one.
    if (withShownFunction)
        series->SetShownFunction(&logShownFunction);
}

// Gives each lap one point at its split time, with a constant height because x alone carries
// information. A log without laps gets an empty series. AREA_LAPS must exist.
void GraphViewAdapter::AddLapSeries(int id, const std::vector<k7LapData>& laps)
{
    TArea* area = chart.GetArea("AREA_LAPS");
    const std::string name = SeriesName("AREA_LAPS", "_", id);
    area->AddSeries(name, TArea::Points);
    TArea::TSeries* series = area->GetSeries(name);
    if (series == nullptr)
        return;
    Points points;
    for (const k7LapData& lap : laps) {
        points.x.push_back(lap.SplitTime);
        points.y.push_back(1.0);
        points.labels.emplace_back();
    }
    ChartComponent::SetTag(series->GetChartSeries(), id);
    series->SetMarkTextEnabled(true);
    series->SetMarkLines(true);
    series->SetMarkTextFunction(&markTextFunction);
    series->SetShownFunction(&logShownFunction);
    series->SetColor(kRed);
    series->SetData(points.x, points.y, std::move(points.labels));
}

// Draws five flat areas from 0 to maxDuration. trainingEffectTops must be filled beforehand, as
// the tops are read from that member and not passed in.
void GraphViewAdapter::AddTrainingEffectSeries(int id, double maxDuration, logInfo& info)
{
    TArea* area = areas[2];
    // Goes from the highest band down, so that the lower ones are added later and painted over it.
    // For log 7 the names run from AREA_TRAININGEFFECT_7_5 to AREA_TRAININGEFFECT_7_1.
    for (int k = 5; k >= 1; --k) {
        const std::string name = SeriesName("AREA_TRAININGEFFECT", "_", id) + "_" + std::to_string(k);
        area->AddSeries(name, TArea::Area);
        TArea::TSeries* band = area->GetSeries(name);
        if (band == nullptr)
            continue;
        const double top = trainingEffectTops[std::size_t(k - 1)];
        ChartComponent::SetTag(band->GetChartSeries(), id);
        band->SetMarkTextEnabled(true);
        band->SetMarkTextFunction(&markTextFunction);
        band->SetData({0, maxDuration}, {top, top}, {"", ""});
        band->SetColor(k == 5 ? kDarkRed : kWhite);
        band->SetTransparency(k == 5 ? 13 : 90);
        // Behind every curve, the highest band furthest back.
        band->GetChartSeries()->setLayer(QStringLiteral("grid"));
        info.series.push_back(band);
    }
}

// Rebuilds the whole chart: the old series go, a loop adds curves and laps log by log, then a lone
// log gets its bands, effort curve, peak and captions. If an area is absent, nothing is changed
// and drawn is not set, so RedrawIfNeeded can try again.
void GraphViewAdapter::DrawLogs(const std::vector<int>& ids)
{
    if (!AllAreasExist())
        return;
    std::map<int, std::shared_ptr<logInfo>> infos;
    logInfos.clear();
    firstLogId = 0;
    // A drawing replaces the last one's series rather than empty them: kept,
    // every log ever shown would leave a set of series (and their room)
    // behind in every area.
    for (TArea* area : areas)
        area->RemoveSeries();
    double maxDuration = 0;
    int maxHr = 0;
    int minHr = 0;
    const int color = ids.size() <= 1 ? kRed : -1;
    LogManager& logs = LogManager::Instance();
    for (std::size_t n = 0; n < ids.size(); ++n) {
        const int id = ids[n];
        auto info = std::make_shared<logInfo>();
        // Entered before the lookup, so that an id whose log is not found still has an entry,
        // though an empty one.
        infos[id] = info;
        const std::shared_ptr<TrainingLog> stored = logs.GetLog(id);
        if (!stored)
            continue;
        TrainingLog& log = *stored;
        const int interval = log.GetStoreInterval().GetValue();
        if (n == 0) {
            firstLogId = id;
            firstLogStart = log.GetStartTime().GetValue();
            info->storeInterval = interval;
        }
        const HeartRateGaps gaps = NotedGaps(log, interval);
        // The series the analysis draws from the beats break where none
        // were heard; those of other sensors go on.
        const auto drawSamples = [&](const std::string& area, const auto& samples, int withColor) {
            return gaps.empty() ? AddSampleSeries(area, id, interval, samples, withColor)
                                : AddSampleSeries(area, id, interval, BrokenAtGaps(samples, gaps, interval), withColor);
        };
        const std::vector<double> effort = log.GetEffortSamples().GetValue();
        // A single log's effort curve and peak are added further down, after the training-effect
        // bands.
        if (!singleSelection) {
            if (TArea::TSeries* epoc = drawSamples("AREA_EPOC", effort, color))
                info->series.push_back(epoc);
            Points peak;
            if (FindPeak(peak, interval, HeardEffort(log), 0))
                AddPeakSeries(id, peak, kDarkRed, true);
        }
        const auto record = [&](TArea::TSeries* series) {
            if (series != nullptr)
                info->series.push_back(series);
        };
        record(drawSamples("AREA_HR", log.GetHrSamples().GetValue(), color));
        record(drawSamples("AREA_VENTILATION", log.GetVentilationSamples().GetValue(), color));
        record(drawSamples("AREA_RESPIRATION", log.GetRespirationSamples().GetValue(), color));
        record(drawSamples("AREA_V02", log.GetVo2Samples().GetValue(), color));
        record(AddSampleSeries("AREA_CADENCE", id, interval, log.GetCadenceSamples().GetValue(), color));
        record(AddSampleSeries("AREA_SPEED", id, interval, log.GetSpeedSamples().GetValue(), color));
        record(AddSampleSeries("AREA_ALTITUDE", id, interval, log.GetAltitudeSamples().GetValue(), color));
        record(drawSamples("AREA_ENERGYCONS", log.GetEnergySamples().GetValue(), color));
        // Beats are not evenly spaced, so no interval applies; MakeBeatPoints takes x from the
        // beats themselves.
        record(AddSampleSeries("AREA_RR", id, -1, log.GetCorrectedSamples().GetValue(), color));
        record(AddSampleSeries("AREA_TEMP", id, interval, log.GetTempSamples().GetValue(), color));
        info->distance = log.GetDistanceSamples().GetValue();
        AddLapSeries(id, log.GetLaps().GetValue());
        maxDuration = std::max(maxDuration, log.GetDuration().GetValue());
        maxHr = std::max(maxHr, log.GetMaxHr().GetValue());
        minHr = std::max(minHr, log.GetMinHr().GetValue());
    }
    // Every drawing starts with no window received: the first one counts.
    SetDrawnLogs(firstLogId, firstLogStart, std::move(infos));

    // The zone is optional. With several logs it is hidden and keeps its former bounds.
    if (windowZone != nullptr) {
        windowZone->SetVisible(ids.size() <= 1);
        if (ids.size() <= 1)
            windowZone->SetBounds(0, maxDuration, minHr, maxHr);
    }
    if (ids.size() == 1 && ids.front() != -1) {
        const int id = ids.front();
        if (const std::shared_ptr<TrainingLog> stored = logs.GetLog(id)) {
            TrainingLog& log = *stored;
            // infos was moved into SetDrawnLogs, so the entry is now reached through logInfos;
            // at() throws if the id has none.
            logInfo& info = *logInfos.at(id);
            // Must come before AddTrainingEffectSeries and the captions, which both read
            // trainingEffectTops.
            ComputeTrainingEffectTops(trainingEffectTops.data(), log.GetLogPersonalEpocLevel1().GetValue(),
                                      log.GetLogPersonalEpocLevel2().GetValue(),
                                      log.GetLogPersonalEpocLevel3().GetValue(),
                                      log.GetLogPersonalEpocLevel4().GetValue(), log.GetPeakEpoc().GetValue());
            AddTrainingEffectSeries(id, maxDuration, info);
            const int interval = log.GetStoreInterval().GetValue();
            const std::vector<double> effort = log.GetEffortSamples().GetValue();
            const HeartRateGaps gaps = NotedGaps(log, interval);
            TArea::TSeries* epoc = gaps.empty()
                                       ? AddSampleSeries("AREA_EPOC", id, interval, effort, kRed)
                                       : AddSampleSeries("AREA_EPOC", id, interval, BrokenAtGaps(effort, gaps, interval), kRed);
            if (epoc != nullptr)
                info.series.push_back(epoc);
            Points peak;
            if (FindPeak(peak, interval, HeardEffort(log), 0)) {
                AddPeakSeries(id, peak, kRed, false);
                // Fetched again by the name AddPeakSeries built, since that method returns
                // nothing. This relies on areas[1] being AREA_EPOC.
                if (TArea::TSeries* series = areas[1]->GetSeries(SeriesName("AREA_EPOC", "_PEAK_", id)))
                    info.series.push_back(series);
            }
            const std::string captionName = SeriesName("AREA_TRAININGEFFECT", "_CAPTION_", id);
            areas[2]->AddSeries(captionName, TArea::Line);
            if (TArea::TSeries* captions = areas[2]->GetSeries(captionName)) {
                Points points;
                // A level whose top is 0 is skipped, except the last, which is captioned in either
                // case. The caption stands at half the top: a top of 80 puts it at 40.
                for (int level = 0; level < 5; ++level)
                    if (level == 4 || trainingEffectTops[std::size_t(level)] != 0) {
                        points.x.push_back(0);
                        points.y.push_back(trainingEffectTops[std::size_t(level)] / 2);
                        points.labels.push_back(SwToolkit::FormatResString(kLevelCaptions[level]));
                    }
                ChartComponent::SetTag(captions->GetChartSeries(), id);
                captions->SetData(points.x, points.y, std::move(points.labels));
                // Without a pen the series draws no line, and its points just carry the caption
                // texts.
                captions->GetChartSeries()->setPen(Qt::NoPen);
                info.series.push_back(captions);
            }
        }
    }
    ApplyAreaVisibility();
    SetAreaTitles();
    teeChart->AdjustMaxMin();
    teeChart->replot(QCustomPlot::rpQueuedReplot);
    if (dataChangedListener != nullptr)
        dataChangedListener->DataChanged();
    // Set last, so an exception on the way leaves the drawing marked as not done.
    drawn = true;
}

} // namespace Vaskel::Training
