/*
 * Turns a growing list of samples into plot points, adding only what is new. Construction and each
 * model change lead to Catch, which takes the number of points held as its reading position and
 * then reports the new points through OnPointsAdded. The points live here and a chart's graph
 * shares them, so a series can be filled before AddTo.
 */
#include "Programs/Monitor/Charts/MonitorLineSeries.h"

#include "Programs/Monitor/Charts/MonitorChart.h"
#include "Programs/Monitor/SessionManager/HrSamplesModel.h"

#include <cmath>
#include <limits>

namespace Vaskel::Monitor {

namespace {

// Calls `use` with the model's samples; the recording's own models are read
// in place, any other is read once into a copy.
template <class F>
void WithSamples(const ModelToolkit::IValueModel<std::vector<int>>& model, F use)
{
    if (const auto* recording = dynamic_cast<const HrSamplesModel*>(&model)) {
        use(recording->Samples());
        return;
    }
    const std::vector<int> samples = model.GetValue();
    use(samples);
}

void Widen(std::optional<MonitorLineSeries::HrRange>& range, int value)
{
    if (!range)
        range = MonitorLineSeries::HrRange{value, value};
    range->Lowest = std::min(range->Lowest, value);
    range->Highest = std::max(range->Highest, value);
}

} // namespace

MonitorLineSeries::MonitorLineSeries(SamplesModel& samples, int interval) : m_samples(samples), m_interval(interval)
{
    // Runs before OnPointsAdded can be set, so these first samples are not reported; an owner
    // takes them from Range() and LargestTime().
    WithSamples(m_samples, [this](const std::vector<int>& values) { Catch(values); });
    m_samples.Subscribe(this);
}

MonitorLineSeries::~MonitorLineSeries()
{
    m_samples.Unsubscribe(this);
    // Both pointers turn null when their object is deleted, so a chart that went first is not
    // touched.
    if (m_chart && m_graph)
        m_chart->removeGraph(m_graph.data());
}

QCPGraph* MonitorLineSeries::AddTo(MonitorChart& chart)
{
    if (m_chart && m_graph)
        m_chart->removeGraph(m_graph.data());
    m_chart = &chart;
    m_graph = chart.addGraph(chart.TimeAxis(), chart.HrAxis());
    // The container is shared, not copied: points that Catch adds later reach the graph without
    // another setData.
    m_graph->setData(m_data);
    m_graph->setPen(QPen(ToQColor(m_color), 2));
    m_graph->setName(m_title);
    m_graph->setVisible(m_visible);
    m_graph->removeFromLegend();
    return m_graph.data();
}

void MonitorLineSeries::SetColor(std::uint32_t color)
{
    m_color = color;
    if (m_graph)
        m_graph->setPen(QPen(ToQColor(color), 2));
}

void MonitorLineSeries::SetTitle(const QString& title)
{
    m_title = title;
    if (m_graph)
        m_graph->setName(title);
}

void MonitorLineSeries::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_graph)
        m_graph->setVisible(visible);
}

double MonitorLineSeries::LargestTime() const { return m_data->isEmpty() ? 0 : (m_data->constEnd() - 1)->key; }

void MonitorLineSeries::Notify(const SamplesModel::Event&)
{
    WithSamples(m_samples, [this](const std::vector<int>& values) { Catch(values); });
}

void MonitorLineSeries::Catch(const std::vector<int>& samples)
{
    std::size_t from = std::size_t(m_data->size());
    if (samples.size() < from) {
        m_data->clear();
        m_range.reset();
        from = 0;
    }
    if (samples.size() == from)
        return;
    constexpr double gap = std::numeric_limits<double>::quiet_NaN();
    QVector<QCPGraphData> points;
    points.reserve(qsizetype(samples.size() - from));
    std::optional<HrRange> added;
    // The last sample of the call before decides whether the first new one is drawn, so a gap
    // carries over between calls. A series read from its start takes 0, which counts as a heart
    // rate.
    int previous = from == 0 ? 0 : m_lastSample;
    for (std::size_t i = from; i < samples.size(); ++i) {
        const int sample = samples[i];
        if (sample >= 0)
            Widen(added, sample);
        // Samples 120, -1, 130, 131 give 120, NaN, NaN, 131, and the line breaks at NaN. The
        // undrawn 130 still counts in the range.
        const bool drawn = sample >= 0 && previous >= 0;
        points.push_back(QCPGraphData(double(i) * m_interval, drawn ? double(sample) : gap));
        previous = sample;
    }
    m_lastSample = previous;
    m_data->add(points, true);
    if (added) {
        Widen(m_range, added->Lowest);
        Widen(m_range, added->Highest);
    }
    if (OnPointsAdded)
        OnPointsAdded(*this, added);
}

} // namespace Vaskel::Monitor
