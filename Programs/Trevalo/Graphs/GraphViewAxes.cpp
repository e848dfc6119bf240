// GraphViewAdapter: the time axis' modes (seconds, dates, metres), moving
// the drawn series between them, and the texts of marks and axis labels.
#include "Programs/Trevalo/Graphs/GraphViewAdapter.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Programs/Trevalo/LogLists/LocaleDateTexts.h"

#include <cmath>
#include <cstdio>

namespace Vaskel::Training {

namespace {

// Series names start with their area's name, so a search for that part tells the kind of series.
bool Contains(const std::string& name, const char* part)
{
    return name.find(part) != std::string::npos;
}

std::string Number(double value)
{
    return SwToolkit::ToString<double>(value);
}

} // namespace

// Samples stay in metres on the chart; this is applied only when a text is made. 100 m becomes
// about 328.08 in feet.
double ConvertAltitude(const double& meters)
{
    return Units::TAltitudeUnit<char>::Current() == Units::TAltitudeUnit<char>::Foot ? meters * 3.2808398950131232
                                                                                      : meters;
}

// The mode is stored first because RetimeSeries and the label texts read it. The limits are
// adjusted after retiming, so that they fit the x values in the new unit.
void GraphViewAdapter::SetAxisMode(AxisMode mode, bool retime)
{
    axisMode = mode;
    QCPAxis* bottom = teeChart->BottomAxis();
    switch (mode) {
    // Increments are in the unit of the axis: 600 s, one minute as a fraction of a day, or 500 m.
    case Duration: teeChart->SetDesiredIncrement(bottom, 600); break;
    case Date: teeChart->SetDesiredIncrement(bottom, 60.0 / 86400); break;
    default: teeChart->SetDesiredIncrement(bottom, 500); break;
    }
    if (retime)
        RetimeSeries();
    teeChart->AdjustMaxMin();
    teeChart->replot(QCustomPlot::rpQueuedReplot);
}

// Works out x afresh from the stored logs and the series' own y values, never from the old x, so
// switching modes back and forth adds up no rounding errors. Series that are skipped keep the x
// they had.
void GraphViewAdapter::RetimeSeries()
{
    sameStartTime = true;
    // The furthest end reached by the sample series so far, in the unit of the current mode. It
    // runs on across areas, and both the training-effect series and the window zone use it.
    double maxEnd = 0;
    LogManager& logs = LogManager::Instance();
    for (int a = 0; a < chart.GetAreaCount(); ++a) {
        TArea* area = chart.GetAreaAt(a);
        if (area == nullptr)
            continue;
        double lastStart = 0;
        for (int s = 0; s < area->GetSeriesCount(); ++s) {
            TArea::TSeries* series = area->GetSeriesAt(s);
            const int id = ChartComponent::Tag(series->GetChartSeries());
            if (id == 0 || logInfos.find(id) == logInfos.end())
                continue;
            // A log that can no longer be fetched leaves its series as drawn.
            const std::shared_ptr<TrainingLog> stored = logs.GetLog(id);
            if (!stored)
                continue;
            TrainingLog& log = *stored;
            const std::string& name = series->GetName();
            const std::size_t count = series->XValues().size();
            const double start = log.GetStartTime().GetValue();
            const bool peak = Contains(name, "AREA_EPOC_PEAK_");
            const bool rr = Contains(name, "AREA_RR");
            std::vector<double> x(count);
            if (Contains(name, "AREA_TRAININGEFFECT")) {
                // A training-effect series spans the drawing with two points, from the start to
                // maxEnd. It therefore depends on sample series handled earlier; CreateAreas adds
                // heart rate and EPOC before training effect.
                const double first = axisMode == Date ? start : 0.0;
                std::fill(x.begin(), x.end(), first);
                if (count == 2)
                    x[1] = maxEnd;
                series->SetXValues(std::move(x));
                continue;
            }
            if (Contains(name, "AREA_LAPS")) {
                const std::vector<k7LapData> laps = log.GetLaps().GetValue();
                // Dates add up the lap times, while the other modes use the split stored with each
                // lap. Laps of 300 s and 280 s end at the start plus 300 s and plus 580 s.
                double lapSum = 0;
                for (std::size_t k = 0; k < count && k < laps.size(); ++k) {
                    lapSum += laps[k].LapTime;
                    x[k] = axisMode == Duration ? laps[k].SplitTime
                         : axisMode == Date     ? start + SwToolkit::SecToTime(lapSum)
                                                : laps[k].SplitDistance;
                }
                series->SetXValues(std::move(x));
                continue;
            }
            // The peak is searched again in the new unit, over the same heard seconds. The point
            // moves only if a peak is found and the series has exactly one point, so the number of
            // x values always matches.
            if (peak) {
                Points found;
                const std::vector<double> effort = HeardEffort(log);
                const bool any = axisMode == Distance
                    ? FindPeakByDistance(found, log.GetDistanceSamples().GetValue(), effort)
                    : FindPeak(found, log.GetStoreInterval().GetValue(), effort, axisMode == Date ? start : 0);
                if (any && count == 1)
                    series->SetXValues(found.x);
                continue;
            }
            // A sample series.
            const std::vector<double>& y = series->YValues();
            const int interval = log.GetStoreInterval().GetValue();
            // Beat series, and logs stored at beat times (interval -1), step by
            // their own intervals.
            const bool byBeats = rr || interval == -1;
            double position = 0;
            if (axisMode == Distance) {
                if (rr) {
                    continue;
                }
                const std::vector<double> distance = log.GetDistanceSamples().GetValue();
                // Where the distance samples run out, the last distance is repeated: samples 0,
                // 10, 20 under five points give 0, 10, 20, 20, 20. Without distance samples x
                // stays 0 throughout.
                for (std::size_t k = 0; k < count; ++k) {
                    x[k] = k < distance.size() ? distance[k] : (k > 0 ? x[k - 1] : 0.0);
                }
                position = count > 0 ? x[count - 1] : 0;
            } else {
                if (axisMode == Date) {
                    // 0 means that no start has been seen yet in this area. Two different starts
                    // within one area clear sameStartTime, which makes XValueText write dates
                    // instead of times of day.
                    if (lastStart == 0)
                        lastStart = start;
                    else if (start != lastStart)
                        sameStartTime = false;
                    lastStart = start;
                }
                position = axisMode == Date ? start : 0;
                // The order of adding and storing decides where a point lies. R-R beats of 800 and
                // 810 ms sit at 0 and 0.8 s, each at its beat's start; other series of a log with
                // interval -1 add first and sit at 0.8 and 1.61 s. A fixed interval of 10 gives 0,
                // 10, 20. In date mode each step is changed to days before it is added.
                for (std::size_t k = 0; k < count; ++k) {
                    if (byBeats && !rr)
                        position += axisMode == Date ? SwToolkit::SecToTime(y[k] * 0.001) : y[k] * 0.001;
                    x[k] = position;
                    if (rr || !byBeats) {
                        const double step = rr ? y[k] * 0.001 : interval;
                        position += axisMode == Date ? SwToolkit::SecToTime(step) : step;
                    }
                }
            }
            // With R-R and fixed steps, position is already one step past the last point, so the
            // end includes the last sample's own duration.
            maxEnd = std::max(maxEnd, position);
            series->SetXValues(std::move(x));
        }
    }
    if (windowZone != nullptr && windowZone->IsActive()) {
        TArea::TZone::ZoneValues zone;
        windowZone->GetValues(zone);
        // The window measures a single log, so it is hidden when several are compared. Otherwise
        // it is stretched to the new end and keeps the vertical bounds just read from it.
        if (logInfos.size() > 1) {
            windowZone->SetVisible(false);
        } else {
            windowZone->SetVisible(true);
            windowZone->SetBounds(0.0, maxEnd, zone.yMin, zone.yMax);
        }
    }
}

std::string GraphViewAdapter::XValueText(double x) const
{
    switch (axisMode) {
    case Date:
        // Logs with different starts are told apart by their date; for one log, or several with
        // the same start, the time of day is enough.
        if (logInfos.size() > 1 && !sameStartTime)
            return ZkTools::DateToStr(x);
        return ZkTools::TimeToStr(x);
    case Distance: {
        char text[64];
        // x is in metres and is converted to the user's unit here, so 5000 m in kilometres reads
        // 5.00 and the unit.
        std::snprintf(text, sizeof text, "%.2f %s", Units::TDistanceUnit<char>::FromMeters(x),
                      Units::TDistanceUnit<char>::UnitText());
        return text;
    }
    case Duration:
    default:
        return SwToolkit::SecToTimeText(x, true, true);
    }
}

int GraphViewAdapter::GetMarkText(TArea::TSeries::MarkTextValue& value)
{
    const std::string& name = value.seriesName;
    std::string& text = *value.text;
    if (Contains(name, "AREA_TRAININGEFFECT")) {
        const auto& t = trainingEffectTops;
        const int texts[5] = {1065, 1070, 1075, 1080, 1085};
        for (int k = 0; k < 5; ++k) {
            // The exact comparison works only if the point's y is the stored top itself. The first
            // match wins: with tops 20, 40, 50, 0, 50, a y of 50 is band 2 and reads 40 - 50, not
            // the last band.
            if (value.y != t[std::size_t(k)])
                continue;
            const std::string head = SwToolkit::FormatResString(texts[k]);
            switch (k) {
            case 0: text = head + Number(t[0]) + " )"; break;
            // The highest band has no upper limit to show, so it names the top of the band below
            // it.
            case 4: text = head + Number(t[3]) + " )"; break;
            default: text = head + Number(t[std::size_t(k - 1)]) + " - " + Number(t[std::size_t(k)]) + " )"; break;
            }
            break;
        }
        return 0;
    }
    // Stays empty for kinds without a case here, such as cadence and temperature, and the mark
    // then keeps the text it came with. The casts to int cut off decimals: 152.9 reads 152.
    std::string shown;
    if (Contains(name, "AREA_ALTITUDE"))
        shown = std::to_string(static_cast<int>(ConvertAltitude(value.y))) + " " +
                Units::TAltitudeUnit<char>::UnitText();
    else if (Contains(name, "AREA_SPEED"))
        shown = Units::TSpeedUnit<char>::FormatValue(value.y, 1) + " " + Units::TSpeedUnit<char>::UnitText();
    else if (Contains(name, "AREA_HR") || Contains(name, "AREA_V02") || Contains(name, "AREA_VENTILATION") ||
             Contains(name, "AREA_RESPIRATION") || Contains(name, "AREA_RR"))
        shown = std::to_string(static_cast<int>(value.y));
    if (!shown.empty())
        text = XValueText(value.x) + "\n" + shown;
    if (Contains(name, "AREA_LAPS"))
        text = XValueText(value.x);
    else if (Contains(name, "AREA_EPOC_PEAK_"))
        // Two decimals, as the details and the print show the log's peak.
        text = "Epoc: " + SwToolkit::ToFixedString(value.y, 2) + " ml/kg\n" + (axisMode == Distance ? "Distance: " : "Time: ") +
               XValueText(value.x);
    return 0;
}

int GraphViewAdapter::GetAxisLabel(TChart::AxisLabelValue& value)
{
    const double number = value.number;
    // Not a number can't be formatted, so the label is left as it came.
    if (std::isnan(number))
        return 0;
    std::string& text = *value.text;
    if (value.horizontal) {
        text = XValueText(number);
        return 0;
    }
    if (Contains(value.areaName, "AREA_SPEED")) {
        const auto unit = Units::TSpeedUnit<char>::Current();
        const bool pace = unit == Units::TSpeedUnit<char>::MinutesPerKilometer ||
                          unit == Units::TSpeedUnit<char>::MinutesPerMile;
        // Pace is time per distance and has no finite value at speed 0, so that label is left
        // blank. Areas other than speed and altitude keep the text the chart gave them.
        text = pace && number == 0.0 ? std::string() : Units::TSpeedUnit<char>::FormatValue(number, 1);
    } else if (Contains(value.areaName, "AREA_ALTITUDE")) {
        text = std::to_string(static_cast<int>(ConvertAltitude(number)));
    }
    return 0;
}

} // namespace Vaskel::Training
