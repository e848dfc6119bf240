/*
 * Draws the wizard's selection and sample models on its labels and chart, and turns dates,
 * durations, speeds and distances into display text. Each adapter paints the current state in its
 * constructor and subscribes last, and each notification then repeats the same full redraw from
 * the model, so no partial state is kept between changes. The text functions hold no state of
 * their own.
 */
#include "Programs/Trevalo/LogTools/MergeWizard/MergeWizardAdapters.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/Graphs/ChartComponent.h"
#include "Programs/Trevalo/LogDetails/LapEditAdapter.h"

#include <QLabel>

namespace Vaskel::Training {

namespace {

const QColor StepColour(0xED, 0xEA, 0xEA);   // the program's light grey

void ShowStep(QLabel* panel, int index, bool selected)
{
    QFont font = panel->font();
    font.setPointSize(selected ? 12 : 8);
    font.setBold(selected);
    panel->setFont(font);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::WindowText, selected ? QColor(Qt::white) : StepColour);
    panel->setPalette(palette);
    panel->setProperty("Tag", index);
}

} // namespace

TControlSelectionAdapter::TControlSelectionAdapter(std::vector<QLabel*> panels, ModelToolkit::ISelectionModel* model)
    : TModelObserver(model), m_panels(std::move(panels))
{
    UpdateControls();
    SubscribeModel();
}

void TControlSelectionAdapter::UpdateControls()
{
    const int selected = m_model->GetSelection();
    // A selection that matches no index, such as -1, leaves every panel small and regular.
    for (std::size_t i = 0; i < m_panels.size(); ++i)
        ShowStep(m_panels[i], static_cast<int>(i), static_cast<int>(i) == selected);
}

TSeriesAdapter::TSeriesAdapter(Samples* model, ChartComponent* chart, QCPGraph* series, std::function<double()> step,
                               std::function<HeartRateGaps()> gaps)
    : TModelObserver(model), m_chart(chart), m_series(series), m_step(std::move(step)), m_gaps(std::move(gaps))
{
    Fill();
    SubscribeModel();
}

void TSeriesAdapter::Fill()
{
    // Read once per fill, so the gap breaking and the x values work from the same step. With a
    // step of 5, sample 3 lands at x = 15.
    const double step = m_step();
    // What the analysis drew over a silence is no heart rate: the curve breaks.
    const std::vector<double> samples = BrokenAtGaps(m_model->GetValue(), m_gaps(), static_cast<int>(step));
    QVector<double> x(static_cast<qsizetype>(samples.size()));
    QVector<double> y(x.size());
    for (qsizetype i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i) * step;
        y[i] = samples[static_cast<std::size_t>(i)];
    }
    // The last argument tells the graph that the keys are already sorted, so it doesn't sort them
    // again; x rises with i as long as the step is positive.
    m_series->setData(x, y, true);
    // Fitting comes after the new data, or the range would be that of the old curve. The replot is
    // last so it paints both.
    m_chart->AdjustMaxMin();
    m_chart->replot();
}

std::string MergeDateText(double dateTime)
{
    return DateText(dateTime);
}

std::string MergeDurationText(double seconds)
{
    // The first flag adds the tenths: 3725.5 gives "01:02:05,5". AxisTimeText passes false and
    // gets "01:02:05".
    return SwToolkit::SecToTimeText(seconds, true, true);
}

std::string MergeSpeedText(double metersPerSecond)
{
    return SwToolkit::ToFixedString(Units::ConvertSpeed(metersPerSecond), 1);
}

std::string MergeDistanceText(double meters)
{
    return SwToolkit::ToFixedString(Units::TDistanceUnit<>::FromMeters(meters), 1);
}

std::string MergeStartText(SwToolkit::time_type start)
{
    // Before a log was read there is no date to write (and none to complain about).
    return start == SwToolkit::time_type{} ? std::string() : DateTimeText(start);
}

std::string AxisTimeText(double seconds)
{
    return SwToolkit::SecToTimeText(seconds, false, true);
}

} // namespace Vaskel::Training
