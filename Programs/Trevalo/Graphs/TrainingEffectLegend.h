#pragma once
// TrainingEffectLegend: the row over the log-book chart that names the five
// training-effect bands while the training effect is shown, each beside a
// swatch of its colour and with the limits of the log nearest the right end
// of the time axis ("Minor training effect. ( 0 - 25 )" ... "Overreaching
// training effect ( Over 150 )"). The names stand in as many columns as the
// chart's width allows, lowest band first; where one column is too narrow for
// a name and its limits, or the rows would take more than a fifth of the
// chart's height, the limits go under the name, and where that is still too
// much, the limits stand alone ("( 0 - 25 )"; the bands' tips name them).
//
// The legend belongs to the chart; this object only drives it and must not
// outlive the chart or the training element. Main thread only.
#include <QMetaObject>
#include <QString>

#include <vector>

class QCPLegend;
class QCustomPlot;

namespace Vaskel {

class TTrainingElement;

class TrainingEffectLegend {
public:
    TrainingEffectLegend(QCustomPlot* chart, TTrainingElement* levels);
    ~TrainingEffectLegend();
    TrainingEffectLegend(const TrainingEffectLegend&) = delete;
    TrainingEffectLegend& operator=(const TrainingEffectLegend&) = delete;

    void SetShown(bool shown);
    bool Shown() const { return m_shown; }
    // The texts as they stand now, lowest band first.
    std::vector<QString> Texts() const;
    QCPLegend* Legend() const { return m_legend; }

private:
    // Texts and columns for the chart as it is about to be drawn.
    void Update();

    QCustomPlot* m_chart;
    TTrainingElement* m_levels;
    QCPLegend* m_legend;
    QMetaObject::Connection m_updates;
    bool m_shown = false;
};

} // namespace Vaskel
