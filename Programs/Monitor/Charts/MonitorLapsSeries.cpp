/*
 * Keeps one athlete's laps as a list of marks and draws them as small flags on a chart's lap
 * strip. The series and its plottable share one list: the series appends to it when the laps model
 * notifies, and the plottable reads it when drawing. The chart may be destroyed before the series,
 * which is why both are held through QPointer.
 */
#include "Programs/Monitor/Charts/MonitorLapsSeries.h"

#include "Programs/Monitor/Charts/MonitorChart.h"
#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/Ui/QtText.h"

namespace Vaskel::Monitor {

namespace {

constexpr double kMarkSize = 9;   // px

// With a size of 9, a mark at (100, 10) has its upper corners at (95.5, 5.5) and (104.5, 5.5) and
// its point at (100, 14.5).
QPolygonF MarkShape(QPointF at)
{
    // A small flag pointing down at the lap's time.
    return QPolygonF({at + QPointF(-kMarkSize / 2, -kMarkSize / 2), at + QPointF(kMarkSize / 2, -kMarkSize / 2),
                      at + QPointF(0, kMarkSize / 2)});
}

} // namespace

LapMarks::LapMarks(QCPAxis* keyAxis, QCPAxis* valueAxis, std::shared_ptr<const MarkList> marks)
    : QCPAbstractPlottable(keyAxis, valueAxis), m_marks(std::move(marks))
{
    setSelectable(QCP::stNone);
}

// A negative distance tells QCustomPlot that the point does not hit this plottable.
double LapMarks::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange LapMarks::getKeyRange(bool& foundRange, QCP::SignDomain) const
{
    foundRange = !m_marks->empty();
    QCPRange range;
    for (std::size_t i = 0; i < m_marks->size(); ++i) {
        const double time = (*m_marks)[i].Time;
        // The first mark replaces the default range of 0 to 0, which would otherwise pull 0 into
        // the result: times 120 and 300 give 120 to 300.
        range = i == 0 ? QCPRange(time, time) : QCPRange(std::min(range.lower, time), std::max(range.upper, time));
    }
    return range;
}

QCPRange LapMarks::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const
{
    foundRange = !m_marks->empty();
    // Levels are list positions, so three marks span 0 to 2.
    return QCPRange(0, m_marks->empty() ? 0 : double(m_marks->size() - 1));
}

void LapMarks::draw(QCPPainter* painter)
{
    if (!mKeyAxis || !mValueAxis)
        return;
    const QRectF clip = clipRect();
    painter->setPen(QPen(Qt::black, 1));
    for (const Mark& mark : *m_marks) {
        const QPointF at = coordsToPixels(mark.Time, mark.Level);
        // The slack of one mark size keeps flags that are partly inside the edge.
        if (at.x() < clip.left() - kMarkSize || at.x() > clip.right() + kMarkSize)
            continue;
        painter->setBrush(mark.Color);
        painter->drawPolygon(MarkShape(at));
    }
}

void LapMarks::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const
{
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(m_marks->empty() ? QColor(Qt::black) : m_marks->front().Color);
    painter->drawPolygon(MarkShape(rect.center()));
}

MonitorLapsSeries::MonitorLapsSeries(LapsModel& laps) : m_laps(laps)
{
    for (const MonitorLapData& lap : m_laps.GetValue())
        AddMark(lap);
    m_laps.Subscribe(this);
}

MonitorLapsSeries::~MonitorLapsSeries()
{
    // Unsubscribes first, then removes the plottable, which the chart deletes. If the chart has
    // gone already, the pointers are null and nothing is left to remove.
    m_laps.Unsubscribe(this);
    if (m_chart && m_plottable)
        m_chart->removePlottable(m_plottable.data());
}

LapMarks* MonitorLapsSeries::AddTo(MonitorChart& chart)
{
    // The series has one plottable at a time; adding it again takes the earlier one off its chart.
    if (m_chart && m_plottable)
        m_chart->removePlottable(m_plottable.data());
    m_chart = &chart;
    m_plottable = new LapMarks(chart.LapTimeAxis(), chart.LapAxis(), m_marks);
    m_plottable->setVisible(m_visible);
    // QCustomPlot puts a new plottable in the legend by default.
    m_plottable->removeFromLegend();
    chart.FitLapAxis();
    return m_plottable.data();
}

void MonitorLapsSeries::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_plottable)
        m_plottable->setVisible(visible);
}

QString MonitorLapsSeries::MarkText(const MonitorLapData& lap)
{
    const std::string text = StringManager::Text(1052) + SwToolkit::SecToTimeText(lap.LapTime, true, true) + "\n" +
                             StringManager::Text(1050) + SwToolkit::SecToTimeText(lap.SessionTime, true, true) + "\n" +
                             FieldText(lap.Text);
    return Ui::ToQString(text);
}

void MonitorLapsSeries::Notify(const LapsModel::Event&)
{
    // Every lap the marks lack, so that a change that brings no new lap adds
    // no mark twice; a shorter list is a new one.
    const std::vector<MonitorLapData> laps = m_laps.GetValue();
    // With three marks, five laps add the fourth and fifth, while two laps empty the list and
    // build both anew. Clearing in place keeps the list shared with the plottable.
    if (laps.size() < m_marks->size())
        m_marks->clear();
    for (std::size_t i = m_marks->size(); i < laps.size(); ++i)
        AddMark(laps[i]);
    if (m_chart)
        m_chart->FitLapAxis();
}

void MonitorLapsSeries::AddMark(const MonitorLapData& lap)
{
    // The level is the count before the append, so the first mark gets 0 and the next 1.
    m_marks->push_back({double(lap.SessionTime), double(m_marks->size()), ToQColor(lap.Color), MarkText(lap)});
}

} // namespace Vaskel::Monitor
