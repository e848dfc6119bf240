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
        // Labels keep a gap between them on every axis: on a short strip, a
        // narrow chart or in a large font the step grows, as ticks are thinned.
        const double least = LeastStep(range);
        if (step < least)
            step = increment > 0 ? std::ceil(least / increment) * increment : NiceStepAtLeast(least);
        // On a strip a few lines high that step may leave no tick whose label
        // stays inside the strip: a finer one gives at least one, and labels
        // crowding it are left out.
        if (increment <= 0 && mode == ChartComponent::LabelMode::Value && m_axis->orientation() == Qt::Vertical) {
            const auto [low, high] = LabelledSpan(range);
            if (high > low && std::ceil(low / step) * step > high)
                step = NiceStepAtMost(high - low);
            // One value alone tells no scale: where the strip has room for
            // two labels a line and a little apart, a finer step gives two.
            const int pixels = m_axis->axisRect()->height();
            if (high > low && pixels > 0 && Multiples(step, low, high) < 2) {
                const double line = QFontMetricsF(m_axis->tickLabelFont()).height();
                const double apart = (line + 3) * range.size() / pixels;
                for (double finer = NiceStepAtMost(high - low); finer >= apart; finer = NiceStepAtMost(finer * 0.999))
                    if (Multiples(finer, low, high) >= 2) {
                        step = finer;
                        break;
                    }
            }
        }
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

    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar formatChar,
                                       int precision) override
    {
        // A value label stays inside its own strip, so that it never meets a
        // label of the strip above or below, nor the row over the plot; its
        // tick and grid line stay.
        QVector<QString> labels = QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
        SpaceLabels(*m_axis, ticks, labels);
        return labels;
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
    // The smallest step whose labels stand apart on the axis (0: any): along
    // the time axis the widest label and two characters, up a value axis a
    // line and a half.
    double LeastStep(const QCPRange& range)
    {
        if (mode != ChartComponent::LabelMode::Value || !m_axis->tickLabels() || range.size() <= 0)
            return 0;
        const bool horizontal = m_axis->orientation() == Qt::Horizontal;
        const int pixels = horizontal ? m_axis->axisRect()->width() : m_axis->axisRect()->height();
        if (pixels <= 0)
            return 0;
        const QFontMetrics metrics(m_axis->tickLabelFont());
        double spacing = metrics.height() * 1.5;
        if (horizontal) {
            int widest = 0;
            for (double value : {range.lower, range.upper, range.center()})
                widest = std::max(widest, metrics.horizontalAdvance(getTickLabel(
                                              value, m_axis->parentPlot()->locale(), QLatin1Char('g'),
                                              m_axis->numberPrecision())));
            spacing = widest + metrics.averageCharWidth() * 2.0;
        }
        const double fitting = std::max(1.0, std::floor(pixels / spacing));
        return range.size() / fitting;
    }

    // The values whose labels stay whole inside the strip of a vertical axis.
    std::pair<double, double> LabelledSpan(const QCPRange& range) const
    {
        const int pixels = m_axis->axisRect()->height();
        if (pixels <= 0)
            return {0, 0};
        const double half = (QFontMetricsF(m_axis->tickLabelFont()).height() / 2 + 1) * range.size() / pixels;
        return {range.lower + half, range.upper - half};
    }

    // How many multiples of `step` lie from `low` to `high`.
    static double Multiples(double step, double low, double high)
    {
        return std::floor(high / step) - std::ceil(low / step) + 1;
    }

    // The last of 1, 2, 2.5 and 5 times a power of ten not above `most`.
    static double NiceStepAtMost(double most)
    {
        const double magnitude = std::pow(10.0, std::floor(std::log10(most)));
        for (double mantissa : {5.0, 2.5, 2.0})
            if (mantissa * magnitude <= most)
                return mantissa * magnitude;
        return magnitude;
    }

    // The first of 1, 2, 2.5 and 5 times a power of ten not below `least`.
    static double NiceStepAtLeast(double least)
    {
        const double magnitude = std::pow(10.0, std::floor(std::log10(least)));
        for (double mantissa : {1.0, 2.0, 2.5, 5.0})
            if (mantissa * magnitude >= least)
                return mantissa * magnitude;
        return 10 * magnitude;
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
constexpr const char* kTitleProperty = "fullTitle";
constexpr const char* kFittedRangeProperty = "fittedRange";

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
    target->setProperty(kTitleProperty, axis->property(kTitleProperty));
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

void ChartComponent::SetAxisTitle(QCPAxis* axis, const QString& title)
{
    axis->setProperty(kTitleProperty, title);
    axis->setLabel(title);
}

QString ChartComponent::AxisTitle(const QCPAxis* axis)
{
    const QVariant title = axis->property(kTitleProperty);
    return title.isValid() ? title.toString() : axis->label();
}

void ChartComponent::FitTitles()
{
    for (QCPAxisRect* rect : axisRects())
        for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
            const QVariant full = axis->property(kTitleProperty);
            if (!full.isValid() || rect->height() <= 0)
                continue;
            const QString title = full.toString();
            const QFontMetrics metrics(axis->labelFont());
            const int room = rect->height() - 2;
            QString shown = title;
            if (metrics.horizontalAdvance(shown) > room) {
                const int unit = title.indexOf(QStringLiteral(" ("));
                if (unit > 0)
                    shown = title.left(unit);
            }
            if (metrics.horizontalAdvance(shown) > room) {
                shown = metrics.elidedText(shown, Qt::ElideRight, room);
                // One letter and "…" say nothing.
                if (shown.size() < 3)
                    shown.clear();
            }
            axis->setLabel(shown);
        }
}

void ChartComponent::SetDesiredIncrement(QCPAxis* axis, double increment)
{
    if (ChartTicker* ticker = TickerOf(axis))
        ticker->increment = increment;
}

void ChartComponent::RemoveSeries(QCPGraph* series)
{
    const auto marks = m_marks.find(series);
    if (marks != m_marks.end()) {
        RemoveMarkItems(marks->second);
        m_marks.erase(marks);
    }
    m_labels.erase(series);
    removeGraph(series);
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
        axis->setProperty(kFittedRangeProperty, QVariant());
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

void ChartComponent::RemoveMarkItems(Marks& marks)
{
    for (auto& item : marks.items)
        if (item)
            removeItem(item.data());
    marks.items.clear();
    for (auto& line : marks.lineItems)
        if (line)
            removeItem(line.data());
    marks.lineItems.clear();
}

void ChartComponent::RefreshMarks(QCPGraph* series)
{
    auto found = m_marks.find(series);
    if (found == m_marks.end())
        return;
    Marks& marks = found->second;
    RemoveMarkItems(marks);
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
    FitTitles();
    // Ticks and labels were chosen for the strips' sizes before this layout;
    // strips that changed size (a resize, a strip shown or hidden), and room
    // made over a mark, which moves every point of its strip, have the
    // layout made once more at once, so that a single picture (a print)
    // shows it right.
    if (!m_relayingOut) {
        std::map<const QCPAxisRect*, QSize> sizes;
        for (const QCPAxisRect* rect : axisRects())
            sizes[rect] = rect->visible() ? rect->size() : QSize();
        bool moved = sizes != m_stripSizes;
        m_stripSizes = std::move(sizes);
        for (auto& [series, marks] : m_marks)
            if (marks.visible && !marks.lines && series->visible())
                for (auto& item : marks.items)
                    if (item)
                        moved |= MakeRoomAbove(series, item->position->coords().y(), PointMarkHeight(*item)).moved;
        if (moved) {
            m_relayingOut = true;
            updateLayout();
            m_relayingOut = false;
            return;
        }
    }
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
    // Over its point, centred on it unless that would reach past the plot's
    // side; the strip of the series bounds it upwards.
    const QRect plot = m_main->rect();
    for (auto& item : marks.items) {
        if (!item)
            continue;
        // Over the curves and the mark lines, on the chart's own ground.
        item->setLayer(QStringLiteral("axes"));
        item->setBrush(mBackgroundBrush.style() == Qt::NoBrush ? QBrush(Qt::white) : mBackgroundBrush);
        const QPointF pixel = item->position->pixelPosition();
        const double width = TextWidth(*item);
        Qt::Alignment horizontal = Qt::AlignHCenter;
        if (pixel.x() - width / 2 < plot.left())
            horizontal = Qt::AlignLeft;
        else if (pixel.x() + width / 2 > plot.left() + plot.width())
            horizontal = Qt::AlignRight;
        item->setPositionAlignment(horizontal | Qt::AlignBottom);
        const bool room = MakeRoomAbove(series, item->position->coords().y(), PointMarkHeight(*item)).fits;
        item->setVisible(series->visible() && room);
    }
}

namespace {

// The range the axis was last fitted to its points, before any room made
// for marks; the current one when the range was set otherwise since.
QCPRange FittedRange(const QCPAxis& axis)
{
    const QVariant fitted = axis.property(kFittedRangeProperty);
    if (!fitted.isValid())
        return axis.range();
    const QPointF bounds = fitted.toPointF();
    const QCPRange range(bounds.x(), bounds.y());
    return axis.range().lower == range.lower && axis.range().upper >= range.upper ? range : axis.range();
}

} // namespace

ChartComponent::Room ChartComponent::MakeRoomAbove(QCPGraph* series, double value, double room)
{
    QCPAxis* own = series->valueAxis();
    const QRect strip = own->axisRect()->rect();
    if (strip.height() <= 0)
        return {false, false};
    // A top t over the fitted range [l, u] leaves (t - v) / (t - l) of the
    // strip over the value v: the text needs q = room / height of it, so
    // t = (v - q l) / (1 - q). A text needing most of the strip is not worth
    // a curve squeezed flat: the fitted range stays and the text goes.
    const QCPRange fitted = FittedRange(*own);
    const double wanted = room / strip.height();
    const bool fits = wanted < 0.75 && fitted.size() > 0;
    double top = fitted.upper;
    if (fits)
        top = std::max(fitted.upper, (value - wanted * fitted.lower) / (1 - wanted));
    const double grown = fitted.size() > 0 ? (top - fitted.lower) / fitted.size() : 1;
    bool changed = false;
    // Strips lying on this one keep their scale in step with it.
    for (QCPAxisRect* rect : axisRects())
        if (rect->rect() == strip)
            for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
                const QCPRange base = FittedRange(*axis);
                const QCPRange wantedRange(base.lower, base.lower + base.size() * grown);
                axis->setProperty(kFittedRangeProperty, QPointF(base.lower, base.upper));
                if (std::abs(axis->range().upper - wantedRange.upper) > 1e-9 * std::max(1.0, base.size())) {
                    axis->setRange(wantedRange);
                    changed = true;
                }
            }
    return {fits, changed};
}

double ChartComponent::PointMarkHeight(const QCPItemText& item)
{
    // The text and a little air over its point.
    constexpr double kAir = 3;
    const QMargins padding = item.padding();
    return QFontMetrics(item.font()).boundingRect(QRect(), Qt::TextDontClip, item.text()).height() + padding.top() +
           padding.bottom() + kAir;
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
