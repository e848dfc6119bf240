#pragma once
// MonitorLineSeries: one athlete's heart-rate line, following a model of
// samples (bpm, -1 for a second without a heart rate): sample i lies at
// i x interval seconds. It reads the samples when made and, on every change
// of the model, adds the samples it has no point for yet (a shorter series
// is a new one and is read again). A sample without a heart rate, and the
// sample after it, are not drawn, so the line has a gap there.
//
// It keeps the lowest and highest heart rate of its points, so that views
// fit their axes without going through the points again. The chart owns
// the line's plottable; the series shares its points with it. Main thread
// only; not copyable.
#include "Common/SWToolkit/ValueModel.h"

#include <qcustomplot.h>

#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Vaskel::Monitor {

class MonitorChart;

class MonitorLineSeries : private ModelToolkit::IValueModel<std::vector<int>>::Observer {
public:
    using SamplesModel = ModelToolkit::IValueModel<std::vector<int>>;
    // Heart rates of 0 bpm and above.
    struct HrRange {
        int Lowest;
        int Highest;
    };
    // Told after points were added, with the range of the new points.
    using AddedHandler = std::function<void(MonitorLineSeries& series, std::optional<HrRange> added)>;

    MonitorLineSeries(SamplesModel& samples, int interval);
    ~MonitorLineSeries();
    MonitorLineSeries(const MonitorLineSeries&) = delete;
    MonitorLineSeries& operator=(const MonitorLineSeries&) = delete;

    // Draws the line on the chart's heart-rate and time axes, 2 px wide,
    // not in the legend.
    QCPGraph* AddTo(MonitorChart& chart);
    QCPGraph* Graph() const { return m_graph.data(); }

    void SetColor(std::uint32_t color);   // 0x00BBGGRR
    std::uint32_t Color() const { return m_color; }
    void SetTitle(const QString& title);
    const QString& Title() const { return m_title; }
    void SetVisible(bool visible);
    bool Visible() const { return m_visible; }

    int Interval() const { return m_interval; }
    int PointCount() const { return m_data->size(); }
    // The time of the last point; 0 without points.
    double LargestTime() const;
    std::optional<HrRange> Range() const { return m_range; }
    const QCPGraphDataContainer& Points() const { return *m_data; }

    AddedHandler OnPointsAdded;

private:
    void Notify(const SamplesModel::Event&) override;
    void Catch(const std::vector<int>& samples);

    SamplesModel& m_samples;
    int m_interval;
    QSharedPointer<QCPGraphDataContainer> m_data{new QCPGraphDataContainer};
    int m_lastSample = 0;
    std::optional<HrRange> m_range;
    std::uint32_t m_color = 0;
    QString m_title;
    bool m_visible = true;
    QPointer<MonitorChart> m_chart;
    QPointer<QCPGraph> m_graph;
};

} // namespace Vaskel::Monitor
