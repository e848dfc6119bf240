#include "Programs/Trevalo/Graphs/TLogBookCharter.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/Graphs/ChartTools.h"
#include "Programs/Trevalo/Graphs/K2SLineLevels.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

#include <qcustomplot.h>

#include <QDate>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <cmath>
#include <sstream>
#include <string_view>

namespace Vaskel {

namespace {

constexpr int kMaxLabels = 400;


QDate ToDate(double value)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value)));
}

double FromDate(const QDate& date)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// Ticks where the charter puts its labels, with the charter's texts.
class CharterTicker : public QCPAxisTicker {
public:
    enum Kind { Time, Value, Level };
    CharterTicker(TLogBookCharter& charter, QCPAxis* axis, Kind kind) : m_charter(charter), m_axis(axis), m_kind(kind)
    {
    }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        if (m_kind == Time && m_charter.GetGrouping() == TLogBookCharter::groupNone) {
            QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
            return;
        }
        ticks.clear();
        QVector<double> levels;
        double value = First(range.lower);
        for (int index = 0; index < kMaxLabels; ++index) {
            bool stop = false;
            if (m_kind == Level) {
                value = m_charter.NextLabel(m_axis, index, value, stop);
                if (stop)
                    break;
                levels.push_back(value);
                continue;
            }
            if (value > range.upper)
                break;
            if (value >= range.lower)
                ticks.push_back(value);
            const double next = m_charter.NextLabel(m_axis, index + 1, value, stop);
            if (stop || next <= value)
                break;
            value = next;
        }
        std::map<double, QString> names;
        if (m_kind == Level) {
            // Each band is named at its middle; bands too thin for a line
            // of their own give way to the ones above them.
            double bottom = 0;
            for (qsizetype band = 0; band < levels.size(); ++band) {
                const double middle = (bottom + levels[band]) / 2;
                const std::string name = m_charter.LevelName(static_cast<int>(band));
                if (levels[band] > bottom && !name.empty()) {
                    ticks.push_back(middle);
                    names[middle] = QString::fromStdString(name);
                }
                bottom = std::max(bottom, levels[band]);
            }
            std::sort(ticks.begin(), ticks.end());
            ticks = SpacedTicks(*m_axis, ticks);
        }
        if (subTicks != nullptr)
            subTicks->clear();
        if (tickLabels != nullptr) {
            tickLabels->clear();
            for (double tick : ticks)
                tickLabels->push_back(m_kind == Level ? names[tick]
                                                      : QString::fromStdString(m_kind == Time
                                                                                   ? m_charter.TimeLabel(tick)
                                                                                   : m_charter.ValueLabel(tick)));
            if (m_kind == Time)
                LeaveRoomBetween(ticks, *tickLabels);
            else
                SpaceLabels(*m_axis, ticks, *tickLabels);
        }
    }

private:
    double First(double lower) const
    {
        if (m_kind != Time)
            return 0;
        const double day = std::floor(lower);
        switch (m_charter.GetGrouping()) {
        case TLogBookCharter::groupWeek: return std::trunc(SwToolkit::DateToWeekMonday(day, true));
        case TLogBookCharter::groupMonth: return FromDate(ToDate(lower).addDays(1 - ToDate(lower).day()));
        case TLogBookCharter::groupYear: return FromDate(QDate(ToDate(lower).year(), 1, 1));
        case TLogBookCharter::groupOrder: return std::ceil(lower);
        default: return day;
        }
    }

    // Along the time axis a label that would come closer than two
    // characters to the one shown before it is left out, from the left on:
    // many bars side by side, or a large font, show every second or third
    // date.
    void LeaveRoomBetween(const QVector<double>& ticks, QVector<QString>& labels) const
    {
        if (m_axis->axisRect()->width() <= 0)
            return;
        const QFontMetricsF metrics(m_axis->tickLabelFont());
        const double air = metrics.averageCharWidth() * 2;
        double lastRight = -1e9;
        for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
            if (labels[i].isEmpty())
                continue;
            const double width = metrics.horizontalAdvance(labels[i]);
            const double left = m_axis->coordToPixel(ticks[i]) - width / 2;
            if (left < lastRight + air)
                labels[i].clear();
            else
                lastRight = left + width;
        }
    }

    TLogBookCharter& m_charter;
    QCPAxis* m_axis;
    Kind m_kind;
};

double DurationStep(double maximum)
{
    if (maximum < 3600) return 600;
    if (maximum < 18000) return 1800;
    if (maximum < 36000) return 3600;
    if (maximum < 72000) return 7200;
    if (maximum < 144000) return 18000;
    if (maximum < 288000) return 36000;
    return 144000;
}

double DistanceStep(double maximum)
{
    const double m = std::trunc(maximum);
    if (m < 5000) return 500;
    if (m < 10000) return 1000;
    if (m < 25000) return 5000;
    if (m < 50000) return 10000;
    if (m < 100000) return 20000;
    if (m < 500000) return 50000;
    if (m < 1000000) return 100000;
    return 200000;
}

} // namespace

TLogBookCharter::TLogBookCharter(QCustomPlot* owner) : timeAxis(owner->xAxis), chart(owner)
{
    scrollTimer = new QTimer(this);
    scrollTimer->setInterval(100);
    connect(scrollTimer, &QTimer::timeout, this, &TLogBookCharter::OnScrollTimer);
    tipTimer = new QTimer(this);
    tipTimer->setSingleShot(true);
    tipTimer->setInterval(500);
    connect(tipTimer, &QTimer::timeout, this, &TLogBookCharter::ShowTip);
    // A replot (a resize's, say) leaves nothing to draw, and its layout is
    // where the next one starts from.
    connect(chart, &QCustomPlot::afterReplot, this, [this] {
        drawWhenShown = false;
        hiddenRects.clear();
    });
    chart->installEventFilter(this);
    chart->setMouseTracking(true);
    timeAxis->setTicker(QSharedPointer<QCPAxisTicker>(new CharterTicker(*this, timeAxis, CharterTicker::Time)));
}

TLogBookCharter::~TLogBookCharter()
{
    chart->removeEventFilter(this);
    // The time axis stays with the chart: its ticker must not call back.
    timeAxis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
    for (QCPAxis* axis : {barAxis, cumulativeAxis, levelAxis})
        if (axis != nullptr)
            axis->setTicker(QSharedPointer<QCPAxisTicker>(new QCPAxisTicker));
}

void TLogBookCharter::InstallTickers()
{
    for (QCPAxis* axis : {barAxis, cumulativeAxis})
        if (axis != nullptr && dynamic_cast<CharterTicker*>(axis->ticker().data()) == nullptr)
            axis->setTicker(QSharedPointer<QCPAxisTicker>(new CharterTicker(*this, axis, CharterTicker::Value)));
    if (levelAxis != nullptr && dynamic_cast<CharterTicker*>(levelAxis->ticker().data()) == nullptr)
        levelAxis->setTicker(QSharedPointer<QCPAxisTicker>(new CharterTicker(*this, levelAxis, CharterTicker::Level)));
}

void TLogBookCharter::SetGrouping(std::uint8_t value, const TLogBookCharter* source)
{
    InstallTickers();
    if (value == grouping)
        return;
    grouping = value;
    if (source == this && onGroupingChanged)
        onGroupingChanged();
}

double TLogBookCharter::PlotWidth() const
{
    const QMargins margins = chart->axisRect()->margins();
    return chart->width() - margins.left() - margins.right();
}

void TLogBookCharter::UpdateGrouping()
{
    const QCPRange range = timeAxis->range();
    const double days = std::trunc(range.upper - range.lower);
    if (days == 0)
        return;
    const double width = PlotWidth();
    const double perDay = width / days;
    std::uint8_t chosen = groupYear;
    if (days < 8)
        chosen = groupLog;
    else if (days * minBarWidth < width)
        chosen = groupDay;
    else if (7 * perDay > minBarWidth)
        chosen = groupWeek;
    else if (31 * perDay > minBarWidth)
        chosen = groupMonth;
    SetGrouping(chosen, this);
    Replot();
}

void TLogBookCharter::SetRange(double from, double to, bool automaticGrouping)
{
    grouping = groupNone;
    InstallTickers();
    if (from == 0 && to == 0) {
        bool found = false;
        QCPRange keys;
        for (int i = 0; i < chart->plottableCount(); ++i) {
            QCPAbstractPlottable* plottable = chart->plottable(i);
            if (!plottable->visible())
                continue;
            const QCPRange k = plottable->getKeyRange(found);
            if (found)
                keys = keys.size() == 0 && keys.lower == 0 ? k : QCPRange(std::min(keys.lower, k.lower), std::max(keys.upper, k.upper));
        }
        if (keys.size() > 0)
            timeAxis->setRange(keys);
    } else {
        timeAxis->setRange(from, to);
        if (!automaticGrouping)
            Replot();
    }
    if (automaticGrouping)
        UpdateGrouping();
}

void TLogBookCharter::Zoom(double percent)
{
    if (percent < -100 || percent > 100)
        return;
    const QCPRange range = timeAxis->range();
    const double b = (range.upper - range.lower) * percent / 100 * 0.5;
    const double width = (range.upper - b) - (range.lower + b);
    if ((width < 3 && b > 0) || (width > 5475 && b < 0))
        return;
    timeAxis->setRange(range.lower + b, range.upper - b);
    UpdateGrouping();
}

double TLogBookCharter::Center() const
{
    const QCPRange range = timeAxis->range();
    return range.lower + (range.upper - range.lower) * 0.5;
}

void TLogBookCharter::ScrollTo(double date)
{
    scrollTarget = date;
    if (date > SwToolkit::Now() + 5475 || date < SwToolkit::EncodeDate(1990, 1, 1)) {
        StopScrolling();
        return;
    }
    scrollTimer->stop();
    scrollDistance = date - Center();
    scrollStep = scrollDistance / 3;
    if (scrollDistance == 0)
        return;   // already there
    scrollTimer->start();
}

void TLogBookCharter::GoToToday()
{
    ScrollTo(SwToolkit::Now());
}

void TLogBookCharter::PageForward()
{
    PageBy(0.5);
}

void TLogBookCharter::PageBack()
{
    PageBy(-0.5);
}

void TLogBookCharter::PageBy(double share)
{
    const QCPRange range = timeAxis->range();
    const double target = Center() + (range.upper - range.lower) * share;
    if (target > SwToolkit::Now() + 5475 || target < SwToolkit::EncodeDate(1990, 1, 1))
        return;
    scrollTarget = target;
    scrollDistance = scrollTarget - Center();
    scrollStep = scrollDistance / 3;
    // A running scroll goes on towards the new target.
    if (!scrollTimer->isActive())
        ScrollTo(scrollTarget);
}

void TLogBookCharter::StopScrolling()
{
    scrollTimer->stop();
}

bool TLogBookCharter::Scrolling() const
{
    return scrollTimer->isActive();
}

void TLogBookCharter::OnScrollTimer()
{
    // A scroll of no distance has nowhere to go.
    if (scrollDistance == 0) {
        StopScrolling();
        return;
    }
    double step = scrollStep;
    const double center = Center();
    if (std::abs(center - SwToolkit::Now()) > 7300)
        StopScrolling();
    const double progress = 1 - std::abs((scrollTarget - center) / scrollDistance);
    if (progress < 0.5)
        step = step * (0.1 + progress);
    else
        step = step - step * progress;
    if (progress > 0.99)
        StopScrolling();
    const QCPRange range = timeAxis->range();
    timeAxis->setRange(range.lower + step, range.upper + step);
    Replot();
}

std::string TLogBookCharter::TimeLabel(double value) const
{
    if (value < 0 || value > SwToolkit::Now() + 36500)
        return {};
    const QDate date = ToDate(value);
    const QLocale locale;
    switch (grouping) {
    case groupDay:
    case groupLog: {
        std::string text = locale.dayName(date.dayOfWeek(), QLocale::ShortFormat).toStdString() + "\n" +
               std::to_string(date.day()) + "." + std::to_string(date.month());
        if (date.dayOfWeek() == 1)
            text += "\n" + weekText + " " + std::to_string(date.weekNumber());
        return text;
    }
    case groupWeek: {
        std::string text = std::to_string(date.weekNumber());
        const QDate monday = ToDate(std::trunc(SwToolkit::DateToWeekMonday(std::floor(value), true)));
        if (monday.month() != monday.addDays(-7).month()) {
            text += "\n" + locale.monthName(monday.month(), QLocale::ShortFormat).toStdString();
            if (monday.month() == 1)
                text += "\n" + std::to_string(monday.year());
        }
        return text;
    }
    case groupMonth: {
        std::string text = locale.monthName(date.month(), QLocale::ShortFormat).toStdString();
        if (date.month() == 1)
            text += "\n" + std::to_string(date.year());
        return text;
    }
    case groupYear:
        return std::to_string(date.year());
    case groupOrder:
        return OrderLabel(value);
    default:
        return QString::number(value).toStdString();
    }
}

std::string TLogBookCharter::OrderLabel(double position) const
{
    // Bars side by side in the order of the logs: each names its log's day,
    // so that the time axis still tells when.
    if (barElement == nullptr)
        return {};
    const TLogBookElement::Bars& order = barElement->SeriesOf(TLogBookElement::Order);
    const TLogBookElement::Bars& logs = barElement->SeriesOf(TLogBookElement::Log);
    for (std::size_t i = 0; i < order.x.size() && i < logs.x.size(); ++i)
        if (order.x[i] == position)
            return Ui::FromQString(Ui::ShortDateText(logs.x[i]));
    return {};
}

std::string TLogBookCharter::ValueLabel(double value) const
{
    if (valueKind == 0)
        return SwToolkit::SecToTimeText(value, true, true);
    if (valueKind == 1) {
        std::ostringstream text;
        text.precision(4);
        text << Units::TDistanceUnit<char>::FromMeters(value) << " " << Units::TDistanceUnit<char>::UnitText();
        return text.str();
    }
    return QString::number(value).toStdString();
}

std::string TLogBookCharter::LevelName(int band) const
{
    if (levelsElement == nullptr || band < 0 || static_cast<std::size_t>(band) >= levelsElement->levelLabels.size())
        return {};
    std::string name = levelsElement->levelLabels[std::size_t(band)];
    // "Minor training effect. ( 0 - " names the band before its range; beside
    // the training-effect bands their first words say it.
    if (const auto range = name.find('('); range != std::string::npos)
        name.erase(range);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    constexpr std::string_view kCommon = " training effect";
    if (name.size() > kCommon.size() && name.compare(name.size() - kCommon.size(), kCommon.size(), kCommon) == 0)
        name.erase(name.size() - kCommon.size());
    return name;
}

double TLogBookCharter::NextLabel(const QCPAxis* axis, int index, double value, bool& stop)
{
    stop = false;
    if (axis == timeAxis) {
        const QDate date = ToDate(value);
        switch (grouping) {
        case groupDay:
        case groupLog: return std::trunc(value) + 1;
        case groupWeek: return std::trunc(SwToolkit::DateToWeekMonday(std::trunc(value + 7), true));
        case groupMonth: {
            const QDate next = date.addMonths(1);
            return FromDate(QDate(next.year(), next.month(), 1));
        }
        case groupYear: return FromDate(QDate(date.year() + 1, 1, 1));
        case groupOrder: return value + 1;
        default: return value;
        }
    }
    if (axis == barAxis || axis == cumulativeAxis) {
        if (index == 0)
            return value;
        const double maximum = axis->range().upper;
        if (valueKind == 0)
            return value + DurationStep(maximum);
        if (valueKind == 1)
            return value + DistanceStep(maximum);
        return value;
    }
    if (axis == levelAxis && levelsElement != nullptr) {
        if (index >= levelsElement->LevelCount()) {
            stop = true;
            return value;
        }
        K2SLineLevels::LinePoint point;
        if (levelsElement->GetLinePointAtMaximum(point) == 0 && static_cast<std::size_t>(index) < point.levels.size())
            return point.levels[std::size_t(index)].value;
        stop = true;
        return value;
    }
    return value;
}

bool TLogBookCharter::DragTo(QPointF point)
{
    const QCPRange range = timeAxis->range();
    const double c = (range.upper - range.lower) * 0.0001 * dragSensitivity;
    if (dragScroll) {
        const double delta = (lastMouseX - point.x()) * c;
        if ((range.upper > SwToolkit::Now() + 7263.499999999999 && delta > 0) ||
            (range.lower < SwToolkit::EncodeDate(1990, 1, 2) && delta < 0))
            return false;
        if (delta != 0)
            timeAxis->setRange(range.lower + delta, range.upper + delta);
    }
    if (dragZoom) {
        const QCPRange now = timeAxis->range();
        const double d = (point.y() - lastMouseY) * c;
        if (d != 0) {
            const double width = (now.upper + d) - (now.lower - d);
            if ((width < 3 && d < 0) || (width > 5475 && d > 0))
                return false;
            timeAxis->setRange(now.lower - d, now.upper + d);
            UpdateGrouping();
        }
    }
    lastMouseX = point.x();
    lastMouseY = point.y();
    Replot();
    return true;
}

void TLogBookCharter::Replot()
{
    if (chart->isVisible()) {
        chart->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    drawWhenShown = true;
    if (layoutQueued)
        return;
    layoutQueued = true;
    QTimer::singleShot(0, this, [this] { LayOutHidden(); });
}

void TLogBookCharter::LayOutHidden()
{
    layoutQueued = false;
    if (chart->isVisible())
        return;   // shown meanwhile: replotted as it was shown
    // What a replot does before it draws: its preparation (the bands laid
    // out), the axes' ticks and labels, the margins and the plot's place.
    QCPLayoutElement* layout = chart->plotLayout();
    hiddenRects.clear();
    hiddenRects.emplace_back(layout, layout->outerRect());
    for (QCPLayoutElement* element : layout->elements(true))
        if (element != nullptr)
            hiddenRects.emplace_back(element, element->outerRect());
    emit chart->beforeReplot();
    layout->update(QCPLayoutElement::upPreparation);
    layout->update(QCPLayoutElement::upMargins);
    layout->update(QCPLayoutElement::upLayout);
    emit chart->afterLayout();
}

bool TLogBookCharter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != chart)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPointF point = static_cast<QMouseEvent*>(event)->position();
        lastMouseX = point.x();
        lastMouseY = point.y();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::RightButton) {
            DragTo(mouse->position());
            return true;
        }
        tipPoint = mouse->position().toPoint();
        tipTimer->start();
        break;
    }
    case QEvent::Show:
        // The drawing left while the chart was not shown, before its first
        // paint: the last layout again from where it started (a value axis
        // spaces its labels by the places the layout starts from), drawn.
        if (drawWhenShown) {
            // A change not laid out yet is laid out from where the last layout ended.
            if (!layoutQueued)
                for (const auto& [element, rect] : hiddenRects)
                    if (element)
                        element->setOuterRect(rect);
            chart->replot(QCustomPlot::rpQueuedRefresh);
        }
        break;
    case QEvent::Resize:
        if (grouping != groupOrder)
            QTimer::singleShot(0, this, [this] { UpdateGrouping(); });
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TLogBookCharter::ShowTip()
{
    if (barElement == nullptr)
        return;
    const TLogBookElement::Bars& bars = barElement->Shown();
    if (bars.bars == nullptr || !bars.bars->visible())
        return;
    for (std::size_t i = 0; i < bars.x.size(); ++i) {
        const double x = bars.bars->keyAxis()->coordToPixel(bars.x[i]);
        const double top = bars.bars->valueAxis()->coordToPixel(bars.y[i]);
        const double bottom = bars.bars->valueAxis()->coordToPixel(0);
        if (std::abs(x - tipPoint.x()) <= 6 && tipPoint.y() >= top - 2 && tipPoint.y() <= bottom + 2) {
            const std::string text =
                barElement->MarkText(barElement->ShownGrouping(), static_cast<int>(i),
                                     barElement->Label(barElement->ShownGrouping(), static_cast<int>(i)));
            QToolTip::showText(chart->mapToGlobal(tipPoint), QString::fromStdString(text), chart);
            return;
        }
    }
}

} // namespace Vaskel
