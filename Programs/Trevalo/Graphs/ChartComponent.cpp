#include "Programs/Trevalo/Graphs/ChartComponent.h"

#include "Programs/Trevalo/Graphs/AxisMarginFitter.h"
#include "Programs/Trevalo/Graphs/ChartTools.h"

#include <QFontMetrics>
#include <QToolTip>

#include <cmath>

namespace Vaskel {

namespace {

// The ticks and labels of one axis: automatic steps (at least the desired
// increment, in multiples of it), or the point labels of the series on the
// axis, or none; every label passes through the chart's hook.
class ChartTicker : public QCPAxisTicker {
public:
    ChartTicker(ChartComponent& chart, QCPAxis* axis) : m_chart(chart), m_axis(axis) {}

    ChartComponent::LabelMode mode = ChartComponent::LabelMode::Value;
    double increment = 0;

protected:
    double getTickStep(const QCPRange& range) override
    {
        double step = QCPAxisTicker::getTickStep(range);
        if (increment > 0)
            step = std::max(1.0, std::ceil(step / increment)) * increment;
        // Labels along the time axis keep a gap between them: on a narrow
        // chart or in a large font the step grows, as ticks are thinned.
        const double least = LeastHorizontalStep(range);
        if (step < least)
            step = increment > 0 ? std::ceil(least / increment) * increment : cleanMantissa(least);
        return step;
    }

    int getSubTickCount(double tickStep) override
    {
        return mode == ChartComponent::LabelMode::Text ? 0 : QCPAxisTicker::getSubTickCount(tickStep);
    }

    QVector<double> createTickVector(double tickStep, const QCPRange& range) override
    {
        if (mode != ChartComponent::LabelMode::Text)
            return QCPAxisTicker::createTickVector(tickStep, range);
        QVector<double> ticks;
        for (const auto& [value, label] : TextTicks())
            if (range.contains(value))
                ticks.push_back(value);
        return SpacedTicks(*m_axis, ticks);
    }

    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override
    {
        QString text;
        if (mode == ChartComponent::LabelMode::Text) {
            const auto ticks = TextTicks();
            const auto found = ticks.find(tick);
            if (found != ticks.end())
                text = found->second;
        } else if (mode == ChartComponent::LabelMode::Value) {
            text = QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
        }
        if (m_chart.OnGetAxisLabel)
            m_chart.OnGetAxisLabel(m_axis, text, tick);
        return text;
    }

private:
    // The smallest step whose labels stand apart on the axis (0: any).
    double LeastHorizontalStep(const QCPRange& range)
    {
        if (mode != ChartComponent::LabelMode::Value || m_axis->orientation() != Qt::Horizontal ||
            !m_axis->tickLabels() || range.size() <= 0)
            return 0;
        const int pixels = m_axis->axisRect()->width();
        if (pixels <= 0)
            return 0;
        const QFontMetrics metrics(m_axis->tickLabelFont());
        int widest = 0;
        for (double value : {range.lower, range.upper, range.center()})
            widest = std::max(widest, metrics.horizontalAdvance(getTickLabel(value, m_axis->parentPlot()->locale(),
                                                                             QLatin1Char('g'), m_axis->numberPrecision())));
        const double spacing = widest + metrics.averageCharWidth() * 2.0;
        const double fitting = std::max(1.0, std::floor(pixels / spacing));
        return range.size() / fitting;
    }

    std::map<double, QString> TextTicks() const
    {
        std::map<double, QString> ticks;
        for (int i = 0; i < m_chart.graphCount(); ++i) {
            QCPGraph* graph = m_chart.graph(i);
            if (graph->valueAxis() != m_axis && graph->keyAxis() != m_axis)
                continue;
            const auto& labels = m_chart.PointLabels(graph);
            const bool vertical = graph->valueAxis() == m_axis;
            int index = 0;
            for (auto point = graph->data()->constBegin(); point != graph->data()->constEnd(); ++point, ++index)
                if (static_cast<std::size_t>(index) < labels.size() && !labels[std::size_t(index)].isEmpty())
                    ticks[vertical ? point->value : point->key] = labels[std::size_t(index)];
        }
        return ticks;
    }

    ChartComponent& m_chart;
    QCPAxis* m_axis;
};

ChartTicker* TickerOf(QCPAxis* axis)
{
    return dynamic_cast<ChartTicker*>(axis->ticker().data());
}

constexpr int kSideMargin = 70;

} // namespace

ChartComponent::ChartComponent(QWidget* parent) : QCustomPlot(parent), m_main(axisRect())
{
    setNoAntialiasingOnDrag(true);
    setInteractions(QCP::Interactions());
    // At least the designed side margins; texts that need more get more.
    auto* fitter = new AxisMarginFitter(this, m_main, QMargins(kSideMargin, 8, kSideMargin, 0));
    fitter->TopRow = [this] { return MarkRowHeight(); };
    // Connected after the fitter: marks are placed in the layout it settles.
    connect(this, &QCustomPlot::afterLayout, this, &ChartComponent::PlaceMarks);
    // The strips cover the plot exactly, not inside the legend's padding.
    m_main->insetLayout()->setMargins(QMargins(0, 0, 0, 0));
    m_main->axis(QCPAxis::atLeft)->setVisible(false);
    m_main->axis(QCPAxis::atBottom)->grid()->setVisible(false);
    BottomAxis()->setTicker(QSharedPointer<QCPAxisTicker>(new ChartTicker(*this, BottomAxis())));
    setMouseTracking(true);
}

ChartComponent::~ChartComponent()
{
    OnGetAxisLabel = nullptr;
    m_marks.clear();
}

void ChartComponent::SetBottomAxisPosition(double start, double end)
{
    // The time axis always spans the whole plot; the strips follow the
    // horizontal share instead.
    for (QCPLayoutElement* element : m_main->insetLayout()->elements(false)) {
        auto* rect = qobject_cast<QCPAxisRect*>(element);
        if (rect == nullptr)
            continue;
        const int index = m_main->insetLayout()->elements(false).indexOf(element);
        QRectF place = m_main->insetLayout()->insetRect(index);
        place.setLeft(start / 100);
        place.setRight(end / 100);
        m_main->insetLayout()->setInsetRect(index, place);
    }
}

QCPAxis* ChartComponent::AddCustomAxis(double start, double end)
{
    QCPAxisRect* rect = AddStripRect(*this, *m_main, start, end);
    QCPAxis* left = rect->axis(QCPAxis::atLeft);
    left->grid()->setVisible(true);
    for (QCPAxis* axis : {left, rect->axis(QCPAxis::atRight)})
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new ChartTicker(*this, axis)));
    return left;
}

void ChartComponent::SetAxisPosition(QCPAxis* axis, double start, double end)
{
    SetStripPosition(*m_main, axis, start, end);
}

QCPAxis* ChartComponent::SetOtherSide(QCPAxis* axis, bool otherSide)
{
    QCPAxisRect* rect = axis->axisRect();
    QCPAxis* target = rect->axis(otherSide ? QCPAxis::atRight : QCPAxis::atLeft);
    if (target == axis)
        return axis;
    target->setRange(axis->range());
    target->setLabel(axis->label());
    target->setVisible(axis->visible());
    target->setTickLabels(axis->tickLabels());
    target->setNumberFormat(axis->numberFormat());
    TickerOf(target)->mode = TickerOf(axis)->mode;
    TickerOf(target)->increment = TickerOf(axis)->increment;
    axis->setVisible(false);
    for (int i = 0; i < graphCount(); ++i)
        if (graph(i)->valueAxis() == axis)
            graph(i)->setValueAxis(target);
    for (int i = 0; i < itemCount(); ++i)
        for (QCPItemPosition* position : item(i)->positions())
            if (position->valueAxis() == axis)
                position->setAxes(position->keyAxis(), target);
    return target;
}

void ChartComponent::SetLabelMode(QCPAxis* axis, LabelMode mode)
{
    if (ChartTicker* ticker = TickerOf(axis))
        ticker->mode = mode;
}

void ChartComponent::SetDesiredIncrement(QCPAxis* axis, double increment)
{
    if (ChartTicker* ticker = TickerOf(axis))
        ticker->increment = increment;
}

void ChartComponent::SetPointLabels(QCPGraph* series, std::vector<QString> labels)
{
    m_labels[series] = std::move(labels);
}

const std::vector<QString>& ChartComponent::PointLabels(QCPGraph* series) const
{
    static const std::vector<QString> none;
    const auto found = m_labels.find(series);
    return found != m_labels.end() ? found->second : none;
}

int ChartComponent::Tag(const QCPGraph* series)
{
    return series->property("Tag").toInt();
}

void ChartComponent::SetTag(QCPGraph* series, int tag)
{
    series->setProperty("Tag", tag);
}

void ChartComponent::AdjustMaxMin()
{
    QCPRange keys;
    bool anyKeys = false;
    std::map<QCPAxis*, QCPRange> values;
    for (int i = 0; i < graphCount(); ++i) {
        QCPGraph* series = graph(i);
        if (!series->visible() || series->data()->isEmpty())
            continue;
        bool found = false;
        const QCPRange k = series->getKeyRange(found);
        if (found) {
            keys = anyKeys ? QCPRange(std::min(keys.lower, k.lower), std::max(keys.upper, k.upper)) : k;
            anyKeys = true;
        }
        const QCPRange v = series->getValueRange(found);
        if (!found)
            continue;
        auto known = values.find(series->valueAxis());
        if (known == values.end())
            values.emplace(series->valueAxis(), v);
        else
            known->second = QCPRange(std::min(known->second.lower, v.lower), std::max(known->second.upper, v.upper));
    }
    if (anyKeys)
        BottomAxis()->setRange(keys.lower, keys.upper > keys.lower ? keys.upper : keys.lower + 1);
    for (auto& [axis, range] : values) {
        // A flat series still gets a visible span around it.
        const double span = range.size() > 0 ? range.size() : std::max(1.0, std::abs(range.upper));
        axis->setRange(range.lower - span * 0.05, range.upper + span * 0.05);
    }
}

int ChartComponent::CountActiveSeries() const
{
    int count = 0;
    for (int i = 0; i < graphCount(); ++i)
        if (graph(i)->visible())
            ++count;
    return count;
}

void ChartComponent::RegisterTool(TColorLineTool* tool)
{
    m_tools.emplace_back(tool);
}

void ChartComponent::SetMarkTextHook(QCPGraph* series, MarkTextHook hook)
{
    m_marks[series].hook = std::move(hook);
}

void ChartComponent::SetMarksVisible(QCPGraph* series, bool visible)
{
    m_marks[series].visible = visible;
    RefreshMarks(series);
}

bool ChartComponent::MarksVisible(QCPGraph* series) const
{
    const auto found = m_marks.find(series);
    return found != m_marks.end() && found->second.visible;
}

void ChartComponent::SetMarkLines(QCPGraph* series, bool lines)
{
    m_marks[series].lines = lines;
    RefreshMarks(series);
}

std::vector<QCPItemLine*> ChartComponent::MarkLines(QCPGraph* series) const
{
    std::vector<QCPItemLine*> lines;
    const auto found = m_marks.find(series);
    if (found != m_marks.end())
        for (const auto& line : found->second.lineItems)
            if (line)
                lines.push_back(line.data());
    return lines;
}

void ChartComponent::RefreshMarks(QCPGraph* series)
{
    auto found = m_marks.find(series);
    if (found == m_marks.end())
        return;
    Marks& marks = found->second;
    for (auto& item : marks.items)
        if (item)
            removeItem(item.data());
    marks.items.clear();
    for (auto& line : marks.lineItems)
        if (line)
            removeItem(line.data());
    marks.lineItems.clear();
    if (!marks.visible)
        return;
    int index = 0;
    for (auto point = series->data()->constBegin(); point != series->data()->constEnd(); ++point, ++index) {
        QString text;
        if (marks.hook)
            marks.hook(series, index, text);
        if (text.isEmpty())
            continue;
        auto* item = new QCPItemText(this);
        item->position->setAxes(series->keyAxis(), series->valueAxis());
        item->position->setAxisRect(m_main);
        item->setText(text);
        item->setVisible(series->visible());
        if (marks.lines) {
            // The text stands over the top of the plot, in the row kept for it.
            item->setClipToAxisRect(false);
            item->position->setTypeX(QCPItemPosition::ptPlotCoords);
            item->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
            item->position->setCoords(point->key, 0);
            item->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
            auto* line = new QCPItemLine(this);
            line->setClipAxisRect(m_main);
            QPen pen(series->pen().color(), 1, Qt::DashLine);
            line->setPen(pen);
            for (QCPItemPosition* end : {line->start, line->end}) {
                end->setAxes(series->keyAxis(), series->valueAxis());
                end->setAxisRect(m_main);
                end->setTypeX(QCPItemPosition::ptPlotCoords);
                end->setTypeY(QCPItemPosition::ptAxisRectRatio);
            }
            line->start->setCoords(point->key, 0);
            line->end->setCoords(point->key, 1);
            line->setVisible(series->visible());
            marks.lineItems.emplace_back(line);
        } else {
            // Clipped to the whole plot, not the strip: a tall mark may
            // reach over a neighbouring strip but is never cut.
            item->setClipAxisRect(m_main);
            item->position->setCoords(point->key, point->value);
            item->setPositionAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        }
        marks.items.emplace_back(item);
    }
}

int ChartComponent::MarkRowHeight() const
{
    int height = 0;
    for (const auto& [series, marks] : m_marks)
        if (marks.lines && series->visible())
            for (const auto& item : marks.items)
                if (item) {
                    const QFontMetrics metrics(item->font());
                    const QMargins padding = item->padding();
                    height = std::max(height, metrics.height() + padding.top() + padding.bottom() + 2);
                }
    return height;
}

void ChartComponent::PlaceMarks()
{
    for (auto& [series, marks] : m_marks) {
        if (!marks.visible || !series->visible())
            continue;
        if (marks.lines)
            PlaceMarkRow(marks);
        else
            PlacePointMarks(series, marks);
    }
}

namespace {

int TextWidth(const QCPItemText& item)
{
    const QMargins padding = item.padding();
    return QFontMetrics(item.font()).boundingRect(QRect(), Qt::TextDontClip, item.text()).width() + padding.left() +
           padding.right();
}

} // namespace

void ChartComponent::PlaceMarkRow(Marks& marks)
{
    // In key order, each text keeps a little air to the one before it or
    // is left out; near the widget's edges it leans inwards from its line.
    constexpr double kAir = 6;
    const QRect plot = m_main->rect();
    double lastRight = -1e9;
    for (auto& item : marks.items) {
        if (!item)
            continue;
        const double pixel = item->position->keyAxis()->coordToPixel(item->position->coords().x());
        const double width = TextWidth(*item);
        double left = pixel - width / 2;
        Qt::Alignment horizontal = Qt::AlignHCenter;
        if (left < 0) {
            horizontal = Qt::AlignLeft;
            left = pixel;
        } else if (pixel + width / 2 > this->width()) {
            horizontal = Qt::AlignRight;
            left = pixel - width;
        }
        item->setPositionAlignment(horizontal | Qt::AlignBottom);
        const bool onPlot = pixel >= plot.left() && pixel <= plot.left() + plot.width();
        const bool fits = onPlot && left >= lastRight + kAir && left + width <= this->width();
        item->setVisible(fits);
        if (fits)
            lastRight = left + width;
    }
}

void ChartComponent::PlacePointMarks(QCPGraph* series, Marks& marks)
{
    // Over its point when there is room in its strip, else under it;
    // centred on it unless that would reach past the plot's side.
    const QRect plot = m_main->rect();
    for (auto& item : marks.items) {
        if (!item)
            continue;
        const QPointF pixel = item->position->pixelPosition();
        const QMargins padding = item->padding();
        const QRect box = QFontMetrics(item->font()).boundingRect(QRect(), Qt::TextDontClip, item->text());
        const double width = box.width() + padding.left() + padding.right();
        const double height = box.height() + padding.top() + padding.bottom();
        Qt::Alignment horizontal = Qt::AlignHCenter;
        if (pixel.x() - width / 2 < plot.left())
            horizontal = Qt::AlignLeft;
        else if (pixel.x() + width / 2 > plot.left() + plot.width())
            horizontal = Qt::AlignRight;
        // The strip of the series bounds it upwards: a mark does not reach
        // into the strip above.
        const QRect strip = series->valueAxis()->axisRect()->rect();
        const Qt::Alignment vertical =
            pixel.y() - height < std::max(plot.top(), strip.top()) ? Qt::AlignTop : Qt::AlignBottom;
        item->setPositionAlignment(horizontal | vertical);
        item->setVisible(series->visible());
    }
}

std::vector<QString> ChartComponent::MarkTexts(QCPGraph* series) const
{
    std::vector<QString> texts;
    const auto found = m_marks.find(series);
    if (found != m_marks.end())
        for (const auto& item : found->second.items)
            if (item)
                texts.push_back(item->text());
    return texts;
}

QString ChartComponent::TipAt(QPointF point) const
{
    for (int i = graphCount() - 1; i >= 0; --i) {
        QCPGraph* series = graph(i);
        const QRect clip = series->keyAxis()->axisRect()->rect() & series->valueAxis()->axisRect()->rect();
        if (!series->visible() || !clip.contains(point.toPoint()))
            continue;
        QVariant details;
        if (series->selectTest(point, false, &details) < 0 || series->selectTest(point, false) > 5)
            continue;
        const QCPDataSelection selection = details.value<QCPDataSelection>();
        if (selection.isEmpty())
            continue;
        const auto data = series->data()->at(selection.dataRange().begin());
        return QString::number(data->key) + QLatin1Char(' ') + QString::number(data->value);
    }
    return {};
}

void ChartComponent::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = event->position();
    TColorLineTool* nearest = nullptr;
    double distance = 5;
    for (const auto& tool : m_tools)
        if (tool && tool->AllowDrag()) {
            const double d = tool->PixelDistance(point);
            if (d < distance) {
                distance = d;
                nearest = tool.data();
            }
        }
    m_dragging = nearest;
    if (m_dragging == nullptr)
        QCustomPlot::mousePressEvent(event);
}

void ChartComponent::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging) {
        m_dragging->DragTo(event->position());
        if (m_dragging && m_dragging->OnDragLine)
            m_dragging->OnDragLine(m_dragging.data());
        replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const QString tip = TipAt(event->position());
    if (!tip.isEmpty())
        QToolTip::showText(event->globalPosition().toPoint(), tip, this);
    QCustomPlot::mouseMoveEvent(event);
}

void ChartComponent::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging) {
        QPointer<TColorLineTool> tool = m_dragging;
        m_dragging = nullptr;
        tool->DragTo(event->position());
        if (tool && tool->OnEndDragLine)
            tool->OnEndDragLine(tool.data());
        replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void ChartComponent::wheelEvent(QWheelEvent* event)
{
    event->ignore();   // the wheel scrolls the page, never the chart
}

} // namespace Vaskel
