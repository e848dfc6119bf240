#pragma once
// The merge wizard's own view adapters and texts.
//
// TControlSelectionAdapter shows a selection model on a row of step panels:
// every panel a small regular light-grey caption and its index as its "Tag"
// property, the selected one (if any) a large bold white caption.
// TSeriesAdapter draws a model of int samples as one chart series, sample i
// at i times the step the step function gives at drawing time, broken where
// the gaps function says nothing was heard, and fits the chart to it. Both show the model at once and on every change; they own
// neither control nor model. Main thread only.
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/Ui/ModelObserver.h"
#include "Data/HeartRateGaps.h"

#include <functional>
#include <string>
#include <vector>

class QCPGraph;
class QLabel;

namespace Vaskel {
class ChartComponent;
}

namespace Vaskel::Training {

class TControlSelectionAdapter final : public Ui::TModelObserver<ModelToolkit::ISelectionModel> {
public:
    TControlSelectionAdapter(std::vector<QLabel*> panels, ModelToolkit::ISelectionModel* model);

    void Notify(const ModelToolkit::ISelectionModel::Event&) override { UpdateControls(); }
    void UpdateControls();

private:
    std::vector<QLabel*> m_panels;   // not owned
};

class TSeriesAdapter final : public Ui::TModelObserver<ModelToolkit::IValueModel<std::vector<int>>> {
public:
    using Samples = ModelToolkit::IValueModel<std::vector<int>>;

    // `step`: seconds between two samples; `gaps`: where nothing was heard,
    // the curve broken there. Both read at every fill.
    TSeriesAdapter(Samples* model, ChartComponent* chart, QCPGraph* series, std::function<double()> step,
                   std::function<HeartRateGaps()> gaps);

    void Notify(const Samples::Event&) override { Fill(); }
    void Fill();

private:
    ChartComponent* m_chart;      // not owned
    QCPGraph* m_series;           // not owned
    std::function<double()> m_step;
    std::function<HeartRateGaps()> m_gaps;
};

// The date of a date-time value in the user's short date format.
std::string MergeDateText(double dateTime);
// "hh:mm:ss,t" of a number of seconds.
std::string MergeDurationText(double seconds);
// A speed in m/s in the user's speed unit, one decimal.
std::string MergeSpeedText(double metersPerSecond);
// A distance in metres in the user's distance unit, one decimal.
std::string MergeDistanceText(double meters);
// The date and time of a log's start; empty while no log was read.
std::string MergeStartText(SwToolkit::time_type start);
// A bottom-axis label of a number of seconds: "hh:mm:ss".
std::string AxisTimeText(double seconds);

} // namespace Vaskel::Training
