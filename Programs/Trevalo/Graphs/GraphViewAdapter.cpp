/*
 * Builds the stacked areas of the compare chart and keeps them, the window zone and the split
 * markers in step with the drawn logs. The constructor hooks up the axis labels and creates and
 * configures the areas; the visibility flags then pass through ApplyAreaVisibility to LayoutAreas,
 * which shares out the height. SetDrawnLogs supplies the records that the window and visibility
 * methods look up by log id, so a window move publishes nothing while there are none. Zone moves
 * arrive by callback, are turned into seconds of the first log and leave as a TimeWindowEvent.
 */
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"

#include <QWidget>

#include <cmath>

namespace Vaskel::Training {

namespace {

// Initial strips of the areas, percent of the chart height from the top.
constexpr int kInitialPositions[GraphViewAdapter::AreaCount][2] = {
    {2, 10}, {12, 20}, {12, 20}, {21, 29}, {30, 38}, {39, 47}, {48, 56},
    {57, 65}, {66, 74}, {75, 83}, {84, 92}, {93, 99}, {99, 100}};

// Indices into areaNames, not series kinds. Training effect has an area but no kind of its own, so
// from ventilation on an area's index is one above its kind: altitude is area 7 but kind 6.
constexpr int kHr = 0, kEpoc = 1, kTrainingEffect = 2, kAltitude = 7, kSpeed = 8, kLaps = 12;

} // namespace

const std::array<std::string, GraphViewAdapter::AreaCount> GraphViewAdapter::areaNames = {
    "AREA_HR", "AREA_EPOC", "AREA_TRAININGEFFECT", "AREA_VENTILATION", "AREA_V02", "AREA_RESPIRATION",
    "AREA_ENERGYCONS", "AREA_ALTITUDE", "AREA_SPEED", "AREA_CADENCE", "AREA_TEMP", "AREA_RR", "AREA_LAPS"};

// The same kind number indexes seriesVisible, so a change of order here must be matched there and
// in ApplyAreaVisibility.
const std::array<std::string, GraphViewAdapter::SeriesKindCount> GraphViewAdapter::seriesKindAreas = {
    "AREA_HR", "AREA_EPOC", "AREA_VENTILATION", "AREA_V02", "AREA_RESPIRATION", "AREA_ENERGYCONS",
    "AREA_ALTITUDE", "AREA_SPEED", "AREA_CADENCE", "AREA_TEMP", "AREA_RR", "AREA_LAPS"};

GraphViewAdapter::GraphViewAdapter(ChartComponent* chartComponent, MAdapterDataChanged* listener, QWidget* button)
    : chart(chartComponent),
      selectedLogsObserver(this, &GraphViewAdapter::OnSelectedLogs),
      showLogSeriesObserver(this, &GraphViewAdapter::OnShowLogSeries),
      zoneValuesFunction(this, &GraphViewAdapter::OnChartWindow),
      logShownFunction(this, &GraphViewAdapter::IsLogShown),
      windowMovedFunction(this, &GraphViewAdapter::OnMarkersMoved),
      markTextFunction(this, &GraphViewAdapter::GetMarkText),
      axisLabelFunction(this, &GraphViewAdapter::GetAxisLabel),
      dataChangedListener(listener),
      teeChart(chartComponent),
      splitButton(button)
{
    // These are series kinds: heart rate, EPOC (which brings training effect along) and laps start
    // shown. Area 11 would be R-R, kind 11 is laps.
    seriesVisible[0] = seriesVisible[1] = seriesVisible[11] = true;
    chart.SetAxisLabelFunction(&axisLabelFunction);
    CreateAreas();
}

GraphViewAdapter::~GraphViewAdapter()
{
    // The chart component lives on, and axisLabelFunction is a member about to be destroyed, so
    // the chart has to let go of it first.
    chart.SetAxisLabelFunction(nullptr);
    // The zone outlives the adapter with the chart: it must not call back.
    if (windowZone != nullptr) {
        windowZone->SetValuesFunction(nullptr);
        windowZone->SetMarkerFunction(nullptr);
    }
}

void GraphViewAdapter::CreateAreas()
{
    for (int i = 0; i < AreaCount; ++i)
        chart.AddArea(areaNames[std::size_t(i)], 0, 100, kInitialPositions[i][0], kInitialPositions[i][1]);
    // The pointers are fetched by name once the areas have been added. A name that isn't found
    // leaves a null entry, which is why later code tests areas[i] before use.
    for (int i = 0; i < AreaCount; ++i)
        areas[std::size_t(i)] = chart.GetArea(areaNames[std::size_t(i)]);
    if (TArea* altitude = areas[kAltitude]) {
        altitude->GetVerticalAxis()->setNumberFormat(QStringLiteral("f"));   // whole metres or feet
        altitude->GetVerticalAxis()->setNumberPrecision(0);
    }
    ConfigureAreas();
}

void GraphViewAdapter::ConfigureAreas()
{
    for (int i = 0; i < AreaCount; ++i) {
        TArea* area = areas[std::size_t(i)];
        if (area == nullptr)
            continue;
        // Training effect lies over EPOC in the same strip, so it gets text labels and no grid or
        // sub ticks that would clash with EPOC's. The continue also keeps it from being moved to
        // the other side like the rest.
        if (i == kTrainingEffect) {
            area->SetLabelStyle(TArea::Text);
            area->GetVerticalAxis()->grid()->setVisible(false);
            area->GetVerticalAxis()->setSubTicks(false);
            continue;
        }
        area->SetOtherSide(true);
        if (i == kHr || i == kEpoc)
            area->SetHorizontalTitle("");
        if (i == kHr) {
            area->AddZone(areaNames[kHr] + "_ZONE");
            windowZone = area->GetZone(areaNames[kHr] + "_ZONE");
            if (windowZone != nullptr) {
                // The window starts without extent; its later moves reach OnChartWindow through
                // this callback.
                windowZone->SetBounds(0, 0, 0, 0);
                windowZone->SetValuesFunction(&zoneValuesFunction);
            }
        }
        if (i == kSpeed)
            teeChart->SetDesiredIncrement(area->GetVerticalAxis(), 0.556);
        if (i == kLaps) {
            area->SetAxisLabels(true, false);
            area->HideVerticalAxis();
        }
    }
    SetAreaTitles();
}

void GraphViewAdapter::SetAreaTitles()
{
    using SwToolkit::FormatResString;
    const bool metricTemperature = Units::TTempUnit<char>::Current() == Units::TTempUnit<char>::Celsius;
    const std::string titles[AreaCount] = {
        "HR (bpm)", "EPOC (ml/kg)", "", "VE (l/min)", "V02 (ml/kg/min)",
        FormatResString(1255) + " (bpm)", FormatResString(1250) + " (kcal/min)",
        FormatResString(1245) + " (" + Units::TAltitudeUnit<char>::UnitText() + ")",
        FormatResString(1240) + " (" + Units::TSpeedUnit<char>::UnitText() + ")", "Cadence (rpm)",
        FormatResString(1310) + (metricTemperature ? " (\u00B0C)" : " (\u00B0F)"), "R-R (ms)", ""};
    // Training effect and laps have empty titles and are skipped.
    for (int i = 0; i < AreaCount; ++i)
        if (areas[std::size_t(i)] != nullptr && !titles[i].empty())
            areas[std::size_t(i)]->SetVerticalTitle(titles[i]);
}

bool GraphViewAdapter::AllAreasExist() const
{
    for (TArea* area : areas)
        if (area == nullptr)
            return false;
    return true;
}

void GraphViewAdapter::ApplyAreaVisibility()
{
    if (!AllAreasExist())
        return;
    // EPOC and training effect share flag 1. From area 3 on, area i follows flag i - 1, so area 12
    // (laps) follows flag 11.
    areas[0]->SetVisible(seriesVisible[0]);
    areas[1]->SetVisible(seriesVisible[1]);
    areas[2]->SetVisible(seriesVisible[1]);
    for (int i = 3; i < AreaCount; ++i)
        areas[std::size_t(i)]->SetVisible(seriesVisible[std::size_t(i - 1)]);
    LayoutAreas();
}

void GraphViewAdapter::LayoutAreas()
{
    if (!AllAreasExist())
        return;
    const auto shown = [&](int i) { return areas[std::size_t(i)]->IsVisible(); };
    // Counts the strips to share out. EPOC and training effect take one between them, and laps is
    // left out because it keeps its initial strip at the bottom.
    int slotCount = shown(0) ? 1 : 0;
    if (shown(1) || shown(2))
        ++slotCount;
    for (int i = 3; i <= 11; ++i)
        if (shown(i))
            ++slotCount;
    if (slotCount == 0)
        return;
    // Takes one percent per gap off the 99 available and divides the rest, rounding down. Three
    // strips give (99 - 2) / 3 = 32, placed at 0-32, 33-65 and 66-98; a single strip gets 0-99.
    // The early return above prevents a division by zero.
    const int height = (99 - (slotCount - 1)) / slotCount;
    int position = 0;
    for (int i = 0; i <= 11; ++i) {
        if (i == kTrainingEffect || !shown(i))
            continue;
        areas[std::size_t(i)]->SetPosition(0, 100, position, position + height);
        if (i == kEpoc)
            areas[kTrainingEffect]->SetPosition(0, 100, position, position + height);
        position += height + 1;
    }
}

bool GraphViewAdapter::HasSeriesData(const char& kind) const
{
    // The range check must come before the cast to size_t, which would turn a negative kind into a
    // huge index.
    if (kind < 0 || kind >= SeriesKindCount)
        return false;
    TArea* area = const_cast<TChart&>(chart).GetArea(seriesKindAreas[std::size_t(kind)]);
    return area != nullptr && area->HasValues();
}

void GraphViewAdapter::SetDrawnLogs(int firstId, double firstStart, std::map<int, std::shared_ptr<logInfo>> infos)
{
    firstLogId = firstId;
    firstLogStart = firstStart;
    logInfos = std::move(infos);
    // Otherwise the first window of the new logs would be compared with the last one of the old
    // logs.
    lastWindow = TArea::TZone::ZoneValues{};
}

int GraphViewAdapter::DistanceToSeconds(const std::vector<double>& distances, double distance, int storeInterval)
{
    // Takes the first sample that reaches the distance. With samples at 0, 12 and 25 m every 10 s,
    // 20 m gives index 2 and so 20 s; 30 m is past the end and also gives 20 s.
    for (std::size_t k = 0; k < distances.size(); ++k)
        if (distances[k] >= distance)
            return static_cast<int>(k) * storeInterval;
    // Beyond the last sample the window ends with the log.
    return distances.empty() ? 0 : static_cast<int>(distances.size() - 1) * storeInterval;
}

int GraphViewAdapter::OnChartWindow(TArea::TZone::ZoneValues& w)
{
    // A window with nothing drawn has nothing to measure.
    if (logInfos.empty() || logInfos.find(firstLogId) == logInfos.end())
        return 0;
    // A repeated report of an unchanged window is not published again.
    if (w.xMin == lastWindow.xMin && w.xMax == lastWindow.xMax && w.yMin == lastWindow.yMin &&
        w.yMax == lastWindow.yMax)
        return 0;
    double start = w.xMin;
    double end = w.xMax;
    if (w.xMin >= 0.0) {
        lastWindow.xMin = w.xMin;
        lastWindow.xMax = w.xMax;
        switch (axisMode) {
        case Date:
            // Date positions are in days, so the log's start is taken off before the change to
            // seconds: 0.01 day after the start is about 864 s.
            start = SwToolkit::TimeToSec(w.xMin - firstLogStart);
            end = SwToolkit::TimeToSec(w.xMax - firstLogStart);
            // A window of no width still spans one second.
            if (start >= end)
                end = start + 1;
            break;
        case Distance: {
            // With several logs drawn, metres are translated by the first log's samples alone. The
            // at() cannot throw, since the id was looked up on entry.
            const logInfo& first = *logInfos.at(firstLogId);
            start = DistanceToSeconds(first.distance, w.xMin, first.storeInterval);
            end = DistanceToSeconds(first.distance, w.xMax, first.storeInterval);
            break;
        }
        case Duration:
            break;
        }
    }
    lastWindow.yMin = w.yMin;
    lastWindow.yMax = w.yMax;
    // TimeWindow takes each upper bound before its lower one: end, start, yMax, yMin.
    const TimeWindowEvent event(TimeWindow{end, start, w.yMax, w.yMin});
    TimeWindowEvent::Instance();
    TimeWindowEvent::Publisher().Notify(event);
    return 0;
}

void GraphViewAdapter::OnShowLogSeries(const ValueEvents::ShowLogSeriesEvent& event)
{
    const int id = event.Value().id;
    const bool show = event.Value().shown;
    for (int a = 0; a < chart.GetAreaCount(); ++a) {
        TArea* area = chart.GetAreaAt(a);
        if (area == nullptr || !area->IsVisible())
            continue;
        for (int s = 0; s < area->GetSeriesCount(); ++s) {
            // The tag of a chart series is the id of its log, so one event reaches that log's
            // series in each visible area.
            TArea::TSeries* series = area->GetSeriesAt(s);
            if (ChartComponent::Tag(series->GetChartSeries()) != id)
                continue;
            // The record is updated along with the series because IsLogShown answers from it.
            auto info = logInfos.find(id);
            if (info != logInfos.end())
                info->second->shown = show;
            series->SetVisible(show);
        }
    }
}

void GraphViewAdapter::ShowSplitMarkers(std::optional<double> splitAt)
{
    TArea* hr = areas[kHr];
    if (hr == nullptr)
        return;
    windowZone = hr->GetZone(areaNames[kHr] + "_ZONE");
    if (windowZone == nullptr)
        return;
    // Set before the markers are placed, so that a move reported during placement already reaches
    // OnMarkersMoved.
    windowZone->SetMarkerFunction(&windowMovedFunction);
    const double end = hr->GetHorizontalMaximum();
    // The mark must lie strictly inside the axis. On an axis ending at 3600, a mark at 1200 puts
    // the markers at 0 and 1200; no mark, or one at 4000, puts the second at 1800.
    const bool onAxis = splitAt && *splitAt > 0.0 && *splitAt < end;
    windowZone->SetMarkers(0.0, onAxis ? *splitAt : end * 0.5);
    windowZone->ShowMarkers(true);
    if (splitButton != nullptr)
        splitButton->setVisible(true);
}

double GraphViewAdapter::GetSplitStart() const
{
    return windowZone != nullptr ? windowZone->GetFirstMarker() : 0;
}

double GraphViewAdapter::GetSplitEnd() const
{
    return windowZone != nullptr ? windowZone->GetSecondMarker() : 0;
}

void GraphViewAdapter::OnMarkersMoved(double left, double right)
{
    // Skips positions already handled and a left marker that lies off to the left.
    if ((left == lastMarkerPixels[0] && right == lastMarkerPixels[1]) || left < 0.0)
        return;
    lastMarkerPixels[0] = left;
    lastMarkerPixels[1] = right;
    if (splitButton == nullptr)
        return;
    QRect place = splitButton->geometry();
    // The left edge goes first: setLeft keeps the right edge and so alters the width, which
    // setWidth then corrects. Markers at 40 and 240 give a button at 40, 200 wide, with its height
    // and vertical place unchanged.
    place.setLeft(static_cast<int>(left));
    place.setWidth(static_cast<int>(right - left));
    splitButton->setGeometry(place);
}

bool GraphViewAdapter::IsLogShown(int logId)
{
    const auto info = logInfos.find(logId);
    return info != logInfos.end() && info->second->shown;
}

// Expects the levels in ascending order, as the climb stops at the first one above the peak.
// Levels 20, 40, 70, 110 with peak 50 give tops 20, 40, 50, 0, 50; with peak 150 they give 20, 40,
// 70, 110, 150. The last top is the peak in either case, and bands not reached stay 0.
void ComputeTrainingEffectTops(double tops[5], double level1, double level2, double level3, double level4,
                               double peak)
{
    const double levels[4] = {level1, level2, level3, level4};
    for (int i = 0; i < 5; ++i)
        tops[i] = 0;
    int i = 0;
    while (i < 4 && peak >= levels[i]) {
        tops[i] = levels[i];
        ++i;
    }
    if (i < 4)
        tops[i] = peak;
    tops[4] = peak;
}

} // namespace Vaskel::Training
