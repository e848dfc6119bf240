/*
 * Runs the time axis of the log book chart: the range shown, its grouping into days, weeks,
 * months, years or bars side by side, and the labels that fit. SetRange, Zoom, dragging and the
 * scroll timer move the range; zooming also picks the grouping anew from the pixels a day gets.
 * During layout the axes ask their CharterTicker for ticks, which calls back into NextLabel and
 * the label texts. While the chart is out of sight only its layout is made, and the drawing waits
 * for the show event.
 */
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/K2sdatetime.h"
#include "Programs/Trevalo/Graphs/ChartTools.h"
#include "Programs/Trevalo/Graphs/K2SLineLevels.h"
#include "Programs/Trevalo/Graphs/LogBookValueTexts.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/WallClockTexts.h"

#include <qcustomplot.h>

#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Vaskel {

namespace {

// Bounds the label loops, so that a long range with a small step cannot produce ticks without end.
constexpr int kMaxLabels = 400;


// Dates are day counts from 30 Dec 1899 with the time of day as fraction: 2.75 gives 1 Jan 1900.
// Rounding down instead of towards zero keeps negative values on their day: -0.5 gives 29 Dec
// 1899.
QDate ToDate(double value)
{
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value)));
}

// The inverse of ToDate for whole days; a time of day does not come back.
double FromDate(const QDate& date)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// Ticks where the charter puts its labels, with the charter's texts.
class CharterTicker : public QCPAxisTicker {
public:
    enum Kind { Time, Value, Level };
    // The ticker keeps a reference to the charter while the axis keeps the ticker, so the charter
    // has to put other tickers on its axes before it goes, as its destructor does.
    CharterTicker(TLogBookCharter& charter, QCPAxis* axis, Kind kind) : m_charter(charter), m_axis(axis), m_kind(kind)
    {
    }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override
    {
        // Without a grouping the time axis is left to QCustomPlot's own ticks.
        if (m_kind == Time && m_charter.GetGrouping() == TLogBookCharter::groupNone) {
            QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
            return;
        }
        // The axis reuses its vectors, so sub-ticks from an earlier pass would otherwise stay
        // between the new ticks.
        if (subTicks != nullptr)
            subTicks->clear();
        QVector<QString> labels;
        if (m_kind == Time)
            TimeTicks(range, ticks, labels);
        else if (m_kind == Value)
            ValueTicks(range, ticks, labels);
        else
            LevelTicks(ticks, labels);
        // There is no vector to fill when the axis shows no labels.
        if (tickLabels != nullptr)
            *tickLabels = std::move(labels);
    }

private:
    // Start of the period that holds the lower end of the range. It may lie before the range;
    // StepTicks then walks on from it without placing a tick. For months, 17 March moves back 16
    // days to 1 March.
    double First(double lower) const
    {
        const double day = std::floor(lower);
        switch (m_charter.GetGrouping()) {
        case TLogBookCharter::groupWeek: return std::trunc(SwToolkit::DateToWeekMonday(day, true));
        case TLogBookCharter::groupMonth: return FromDate(ToDate(lower).addDays(1 - ToDate(lower).day()));
        case TLogBookCharter::groupYear: return FromDate(QDate(ToDate(lower).year(), 1, 1));
        default: return day;
        }
    }

    // The least gap between two labels in pixels, taken from the axis font so that it grows with
    // the text.
    double Air() const { return QFontMetricsF(m_axis->tickLabelFont()).averageCharWidth() * 2; }

    double WidestLine(const QString& text) const
    {
        const QFontMetricsF metrics(m_axis->tickLabelFont());
        double widest = 0;
        // Labels can have several lines, and only the widest one decides the room needed.
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
        return widest;
    }

    // The ticks in the range from `first` on, each placed by the charter
    // after the one before.
    void StepTicks(double first, const QCPRange& range, QVector<double>& ticks) const
    {
        double value = first;
        for (int index = 0; index < kMaxLabels && value <= range.upper; ++index) {
            // Steps before the range place no tick but do count towards kMaxLabels.
            if (value >= range.lower)
                ticks.push_back(value);
            bool stop = false;
            const double next = m_charter.NextLabel(m_axis, index + 1, value, stop);
            // A step that does not advance ends the walk. NextLabel returns the value unchanged
            // where it knows no step, for instance for a valueKind other than 0 and 1.
            if (stop || next <= value)
                break;
            value = next;
        }
    }

    void TimeTicks(const QCPRange& range, QVector<double>& ticks, QVector<QString>& labels) const
    {
        ticks.clear();
        if (m_charter.GetGrouping() == TLogBookCharter::groupOrder) {
            OrderTicks(range, ticks, labels);
        } else {
            StepTicks(First(range.lower), range, ticks);
            for (double tick : ticks)
                labels.push_back(QString::fromStdString(m_charter.TimeLabel(tick)));
            // Copied before any label is cleared, so that KeepOne can bring one back.
            const QVector<QString> all = labels;
            // The order matters: first the stride leaves evenly spaced periods, then labels that
            // still collide in pixels go, and KeepOne steps in only if nothing is left.
            ThinPeriodLabels(ticks, labels);
            LeaveRoomBetween(ticks, labels);
            KeepOne(ticks, all, labels);
            return;
        }
        LeaveRoomBetween(ticks, labels);
    }

    // A plot too narrow for the periods labelled at the stride they call
    // for keeps the label of the period nearest its middle: the time shown
    // is still told.
    void KeepOne(const QVector<double>& ticks, const QVector<QString>& all, QVector<QString>& labels) const
    {
        if (ticks.isEmpty() || std::any_of(labels.begin(), labels.end(), [](const QString& l) { return !l.isEmpty(); }))
            return;
        // Of two ticks equally far from the middle the earlier one wins, as only a smaller
        // distance replaces it.
        const double middle = m_axis->range().center();
        int nearest = 0;
        for (int i = 1; i < ticks.size(); ++i)
            if (std::abs(ticks[i] - middle) < std::abs(ticks[nearest] - middle))
                nearest = i;
        if (nearest < all.size())
            labels[nearest] = all[nearest];
    }

    // Bars side by side: a label names the day of its log in full where
    // every bar has room for that, else in the short two-line form (day
    // name over day and month); where even that is too wide for a bar, only
    // every 2nd, 5th, 10th... bar is labelled, counted from the first log.
    void OrderTicks(const QCPRange& range, QVector<double>& ticks, QVector<QString>& labels) const
    {
        const int count = m_charter.OrderCount();
        // Bars stand at 0, 1, 2 and so on, so a range from 2.4 to 9.7 over 30 bars covers
        // positions 3 to 9.
        const int first = std::max(0, static_cast<int>(std::ceil(range.lower)));
        const int last = std::min(count - 1, static_cast<int>(std::floor(range.upper)));
        if (last < first)
            return;
        const int shown = last - first + 1;
        bool shortForm = false;
        // Used as it stands only while the plot has no width to measure: it keeps the labels to
        // about a hundred, so 250 bars give 2.5 and a stride of 5.
        int stride = NiceStride(shown / 100.0);
        if (m_axis->axisRect()->width() > 0) {
            // Pixels from one bar to the next.
            const double slot = std::abs(m_axis->coordToPixel(1) - m_axis->coordToPixel(0));
            // The dates' widths differ little: a sample of them tells.
            const int sampleStep = std::max(1, shown / 48);
            double widestFull = 0;
            double widestShort = 0;
            for (int position = first; position <= last; position += sampleStep) {
                widestFull = std::max(widestFull, WidestLine(QString::fromStdString(m_charter.OrderLabel(position))));
                widestShort =
                    std::max(widestShort, WidestLine(QString::fromStdString(m_charter.OrderLabel(position, true))));
            }
            shortForm = widestFull + Air() > slot;
            // The need is label widths per bar: 50 pixels of text and air over bars 20 pixels
            // apart give 2.5, so every 5th bar is labelled. The tiny lower bound prevents a
            // division by zero.
            stride = NiceStride(((shortForm ? widestShort : widestFull) + Air()) / std::max(slot, 1e-9));
        }
        // Starts at the first multiple of the stride in the range, so the same bars keep their
        // labels while the chart scrolls: from position 7 with a stride of 5 it starts at 10.
        for (int position = (first + stride - 1) / stride * stride; position <= last; position += stride) {
            ticks.push_back(position);
            labels.push_back(QString::fromStdString(m_charter.OrderLabel(position, shortForm)));
        }
    }

    // The smallest of 1, 2, 5, 10, 20, 50... not below `need`.
    static int NiceStride(double need)
    {
        // A need of 12 passes over 1, 2, 5 and 10 and returns 20; a need of 1 or less returns 1.
        for (int magnitude = 1; magnitude < 100000000; magnitude *= 10)
            for (int mantissa : {1, 2, 5})
                if (mantissa * magnitude >= need)
                    return mantissa * magnitude;
        return 100000000;
    }

    // A period's number counted on the time line, so that the labels kept
    // stay on the same periods as the chart scrolls: days (Mondays at 0),
    // weeks, months, years.
    long long Ordinal(double value) const
    {
        const auto day = static_cast<long long>(std::floor(value)) - 2;   // 1 Jan 1900, a Monday, at 0
        const QDate date = ToDate(value);
        switch (m_charter.GetGrouping()) {
        // Integer division rounds towards zero, so days before the origin are shifted by 6 first:
        // day -1 belongs to week -1, not to week 0.
        case TLogBookCharter::groupWeek: return day >= 0 ? day / 7 : (day - 6) / 7;
        // January comes out as a multiple of 12, so a stride of 3 keeps January, April, July and
        // October, and one of 12 keeps only January.
        case TLogBookCharter::groupMonth: return date.year() * 12LL + date.month() - 1;
        case TLogBookCharter::groupYear: return date.year();
        default: return day;
        }
    }

    // The periods labelled when not every one has room: every 2nd day, then
    // the Mondays, every 2nd or 4th Monday...; every 2nd, 3rd, 6th month...
    int PeriodStride(double need) const
    {
        std::vector<int> strides;
        switch (m_charter.GetGrouping()) {
        case TLogBookCharter::groupWeek: strides = {1, 2, 4, 13, 26, 52, 104, 260}; break;
        case TLogBookCharter::groupMonth: strides = {1, 2, 3, 6, 12, 24, 60, 120}; break;
        case TLogBookCharter::groupYear: strides = {1, 2, 5, 10, 20, 50}; break;
        // From 7 on each stride is a whole number of weeks. As Ordinal puts Mondays at multiples
        // of 7, only Mondays can keep their labels then.
        default: strides = {1, 2, 7, 14, 28, 56, 364, 728}; break;
        }
        for (int stride : strides)
            if (stride >= need)
                return stride;
        // A need beyond the longest stride still gets that stride; LeaveRoomBetween clears what
        // collides after that.
        return strides.back();
    }

    void ThinPeriodLabels(const QVector<double>& ticks, QVector<QString>& labels) const
    {
        // Without a width or a second tick there is no gap to measure.
        if (m_axis->axisRect()->width() <= 0 || ticks.size() < 2)
            return;
        double gap = std::numeric_limits<double>::max();
        // Months and years differ in length, so the narrowest gap sets the pace for the rest.
        for (int i = 1; i < ticks.size(); ++i)
            gap = std::min(gap, std::abs(m_axis->coordToPixel(ticks[i]) - m_axis->coordToPixel(ticks[i - 1])));
        double widest = 0;
        for (const QString& label : labels)
            widest = std::max(widest, WidestLine(label));
        // For days, a widest label of 60 pixels with its air over a gap of 25 needs 2.4, which the
        // stride list turns into 7: only Mondays stay.
        const int stride = PeriodStride((widest + Air()) / std::max(gap, 1e-9));
        if (stride <= 1)
            return;
        // Only the text is cleared; the tick stays, so an unlabelled period is still marked on the
        // axis.
        for (int i = 0; i < ticks.size() && i < labels.size(); ++i)
            if (Ordinal(ticks[i]) % stride != 0)
                labels[i].clear();
    }

    void ValueTicks(const QCPRange& range, QVector<double>& ticks, QVector<QString>& labels) const
    {
        ticks.clear();
        // The walk starts at 0 whatever the range begins with, so the labels fall on multiples of
        // the step and do not shift with the range.
        StepTicks(0, range, ticks);
        for (double tick : ticks)
            labels.push_back(QString::fromStdString(m_charter.ValueLabel(tick)));
        SpaceLabels(*m_axis, ticks, labels);
    }

    // At the EPOC levels of the log nearest the right end, each with its value.
    void LevelTicks(QVector<double>& ticks, QVector<QString>& labels) const
    {
        ticks.clear();
        double value = 0;
        for (int index = 0; index < kMaxLabels; ++index) {
            bool stop = false;
            // On the level axis NextLabel picks by index and does not step from the value passed,
            // hence the loop from index 0 instead of StepTicks.
            value = m_charter.NextLabel(m_axis, index, value, stop);
            if (stop)
                break;
            // Levels outside the range are skipped, and so is one not above the tick before it,
            // which keeps the ticks ascending and free of duplicates.
            if (m_axis->range().contains(value) && (ticks.isEmpty() || value > ticks.back()))
                ticks.push_back(value);
        }
        ticks = SpacedTicks(*m_axis, ticks);
        for (double tick : ticks)
            labels.push_back(QString::number(static_cast<long long>(tick)));
        SpaceLabels(*m_axis, ticks, labels);
    }

    // Along the time axis a label that would come closer than two
    // characters to the one shown before it is left out, from the left on.
    void LeaveRoomBetween(const QVector<double>& ticks, QVector<QString>& labels) const
    {
        if (m_axis->axisRect()->width() <= 0)
            return;
        const double air = Air();
        // Far left of any pixel in the plot, so the first label is not refused for lack of room.
        double lastRight = -1e9;
        for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
            if (labels[i].isEmpty())
                continue;
            const double width = WidestLine(labels[i]);
            // Labels are centered on their tick.
            const double left = m_axis->coordToPixel(ticks[i]) - width / 2;
            // A label left out does not move lastRight, so the next is measured against the last
            // label kept.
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

// The step grows with the axis maximum to keep the labels few. A maximum of 3599 gets steps of
// 600, so six labels from 0 to 3000; at 3600 the step becomes 1800.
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

// The same idea for distances: a maximum of 30000 gets steps of 10000, with labels at 0, 10000,
// 20000 and 30000.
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
    // Each mouse move restarts this timer, so the tip appears only once the mouse has rested for
    // half a second.
    tipTimer->setSingleShot(true);
    tipTimer->setInterval(500);
    connect(tipTimer, &QTimer::timeout, this, &TLogBookCharter::ShowTip);
    // A replot (a resize's, say) leaves nothing to draw, and its layout is
    // where the next one starts from.
    connect(chart, &QCustomPlot::afterReplot, this, [this] {
        drawWhenShown = false;
        hiddenRects.clear();
    });
    // The labels are chosen for the plot's size at the last layout, before
    // the new one is made: a plot that changed size (shown for the first
    // time after being filled out of sight, say) is laid out once more, so
    // that its labels are thinned for the room they really have.
    connect(chart, &QCustomPlot::afterLayout, this, [this] {
        const QSize size = chart->axisRect()->rect().size();
        // This ends the round: the layout made by the extra replot finds the size unchanged and
        // asks for no further one.
        if (size == laidOutSize)
            return;
        laidOutSize = size;
        // Once the layout in hand is done; by then the chart may be in sight.
        QTimer::singleShot(0, this, [this] { Replot(); });
    });
    chart->installEventFilter(this);
    // Without tracking Qt reports moves only while a button is held, and the tip timer would not
    // start on a plain hover.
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
    // May be called repeatedly: axes not set yet are passed over, and an axis that already has a
    // CharterTicker keeps it. SetGrouping and SetRange both call this, so an axis set later gets
    // its ticker then.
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
    // Only a change this charter made itself is announced. A grouping handed in with another
    // source is taken over silently, which keeps charters that follow each other from answering
    // back and forth.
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
    // A range shorter than one day keeps the grouping it has, and the division below is spared a
    // zero.
    if (days == 0)
        return;
    const double width = PlotWidth();
    const double perDay = width / days;
    // The finest grouping whose bars still get more than minBarWidth wins, and years remain when
    // none does. With a width of 700 and a minBarWidth of 10, 30 days need 300 and are grouped by
    // day; 100 days leave 7 pixels a day, so by week; 1000 days leave 0.7, so by month.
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
    // Set directly, so no callback runs for it. A grouping chosen by UpdateGrouping then counts as
    // a change and is announced even if it is the one used before.
    grouping = groupNone;
    InstallTickers();
    // Two zeros ask for the extent of what is visible, gathered over all shown plottables.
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
        // Nothing found, or a single key, has no size and leaves the axis where it was.
        if (keys.size() > 0)
            timeAxis->setRange(keys);
    } else {
        timeAxis->setRange(from, to);
        // UpdateGrouping replots by itself, so this is needed only when it is not called.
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
    // Half the change comes off each end, so the middle stays: 50 percent of 100 days takes 25
    // from either side and leaves 50. A negative percent widens the range in the same way.
    const double b = (range.upper - range.lower) * percent / 100 * 0.5;
    const double width = (range.upper - b) - (range.lower + b);
    // A zoom past either limit is dropped whole, not cut to fit. Testing the direction as well
    // lets a range already beyond a limit zoom back.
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
    // A target outside the permitted dates also ends a scroll that is already running.
    if (date > SwToolkit::Now() + 5475 || date < SwToolkit::EncodeDate(1990, 1, 1)) {
        StopScrolling();
        return;
    }
    // Stopped before the distance is checked, so that no earlier scroll runs on when the target is
    // already in the middle.
    scrollTimer->stop();
    scrollDistance = date - Center();
    // The base step; OnScrollTimer scales it at each tick by how far the scroll has come.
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
    // Paging past the permitted dates is ignored and leaves a running scroll alone, whereas
    // ScrollTo would stop it.
    if (target > SwToolkit::Now() + 5475 || target < SwToolkit::EncodeDate(1990, 1, 1))
        return;
    scrollTarget = target;
    // Measured from the present middle, so a running scroll counts its progress from zero again on
    // the way to the new target.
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
    // 0 at the start and 1 at the target.
    const double progress = 1 - std::abs((scrollTarget - center) / scrollDistance);
    // The scroll gathers speed in the first half and slows down in the second. Over 30 days the
    // base step is 10: the first tick moves 1 day, the one at progress 0.5 moves 5 and one at 0.9
    // moves 1.
    if (progress < 0.5)
        step = step * (0.1 + progress);
    else
        step = step - step * progress;
    // In the second half each tick covers a third of what is left and so would not quite arrive;
    // 99 percent counts as there. The step of this last tick is still made below.
    if (progress > 0.99)
        StopScrolling();
    const QCPRange range = timeAxis->range();
    // Both ends move alike, so the width stays and the grouping needs no new choice.
    timeAxis->setRange(range.lower + step, range.upper + step);
    Replot();
}

std::string TLogBookCharter::TimeLabel(double value) const
{
    // Values before day 0 or too far ahead get an empty label.
    if (value < 0 || value > SwToolkit::Now() + 36500)
        return {};
    const QDate date = ToDate(value);
    const QLocale locale;
    switch (grouping) {
    case groupDay:
    case groupLog:
        return DayText(value, true);
    case groupWeek: {
        std::string text = std::to_string(date.weekNumber());
        // The Monday of the value's week, so that the month test below does not depend on which
        // weekday the value falls on.
        const QDate monday = ToDate(std::trunc(SwToolkit::DateToWeekMonday(std::floor(value), true)));
        // The month is named only under its first Monday, the one whose predecessor lies in
        // another month: Monday the 3rd gets it, Monday the 10th does not. The year is added under
        // the first Monday of January.
        if (monday.month() != monday.addDays(-7).month()) {
            text += "\n" + locale.monthName(monday.month(), QLocale::ShortFormat).toStdString();
            if (monday.month() == 1)
                text += "\n" + std::to_string(monday.year());
        }
        return text;
    }
    case groupMonth: {
        std::string text = locale.monthName(date.month(), QLocale::ShortFormat).toStdString();
        // The year stands only under January, so the other months keep to one line.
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

int TLogBookCharter::OrderCount() const
{
    return barElement == nullptr ? 0 : static_cast<int>(barElement->SeriesOf(TLogBookElement::Order).x.size());
}

std::string TLogBookCharter::OrderLabel(double position, bool shortForm) const
{
    // Bars side by side in the order of the logs: each names its log's day,
    // so that the time axis still tells when.
    if (barElement == nullptr)
        return {};
    // The two series run side by side: entry i of the one gives the bar's position, entry i of the
    // other the date of the same log.
    const TLogBookElement::Bars& order = barElement->SeriesOf(TLogBookElement::Order);
    const TLogBookElement::Bars& logs = barElement->SeriesOf(TLogBookElement::Log);
    const auto text = [&](std::size_t i) {
        return shortForm ? DayText(logs.x[i], false) : Ui::FromQString(Ui::ShortDateText(logs.x[i]));
    };
    // Positions count from 0 in order; any other layout is searched.
    const double rounded = std::round(position);
    // The position has to match exactly. 2.4 rounds to 2 but differs from it, so it goes on to the
    // search and, matching no bar, gets no label.
    if (rounded >= 0 && rounded < static_cast<double>(order.x.size()) && order.x[std::size_t(rounded)] == position &&
        std::size_t(rounded) < logs.x.size())
        return text(std::size_t(rounded));
    for (std::size_t i = 0; i < order.x.size() && i < logs.x.size(); ++i)
        if (order.x[i] == position)
            return text(i);
    return {};
}

std::string TLogBookCharter::DayText(double value, bool withWeek) const
{
    const QDate date = ToDate(value);
    std::string text = QLocale().dayName(date.dayOfWeek(), QLocale::ShortFormat).toStdString() + "\n" +
                       std::to_string(date.day()) + "." + std::to_string(date.month());
    // The week number appears under Mondays only, and the short labels of bars side by side go
    // without it to stay at two lines.
    if (withWeek && date.dayOfWeek() == 1)
        text += "\n" + weekText + " " + std::to_string(date.weekNumber());
    return text;
}

std::string TLogBookCharter::ValueLabel(double value) const
{
    // valueKind decides the text here and the step in NextLabel, so the two must be extended
    // together; other kinds show the bare number.
    if (valueKind == 0)
        return LogBookDurationText(value);
    if (valueKind == 1)
        return LogBookDistanceText(value);
    return QString::number(value).toStdString();
}

// Works in two ways. On the time and value axes it steps from the given value to the next label,
// while on the level axis it returns the level at the index and ignores the value. Setting stop
// ends the caller's loop, and so does a value that has not moved on in StepTicks.
double TLogBookCharter::NextLabel(const QCPAxis* axis, int index, double value, bool& stop)
{
    stop = false;
    if (axis == timeAxis) {
        const QDate date = ToDate(value);
        switch (grouping) {
        case groupDay:
        case groupLog: return std::trunc(value) + 1;
        // Going 7 days on and back to that week's Monday also works from the middle of a week:
        // Wednesday leads to the next Wednesday and from there to its Monday.
        case groupWeek: return std::trunc(SwToolkit::DateToWeekMonday(std::trunc(value + 7), true));
        case groupMonth: {
            // addMonths shortens the day where the month is too short, so 31 January leads to the
            // end of February, and the next line then takes its first day.
            const QDate next = date.addMonths(1);
            return FromDate(QDate(next.year(), next.month(), 1));
        }
        case groupYear: return FromDate(QDate(date.year() + 1, 1, 1));
        case groupOrder: return value + 1;
        default: return value;
        }
    }
    if (axis == barAxis || axis == cumulativeAxis) {
        // Index 0 stands for the start value itself; StepTicks begins with index 1 and so gets a
        // step at once.
        if (index == 0)
            return value;
        // The step follows the upper end of the axis, so it stays the same for the labels of one
        // pass.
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
        // A result of 0 is taken as a point found. The index is checked once more against that
        // point's own levels, which may be fewer than LevelCount.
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
    // Days per pixel as a share of the range, so a drag moves the picture alike at each zoom: 100
    // days at a sensitivity of 10 give 0.1 day per pixel.
    const double c = (range.upper - range.lower) * 0.0001 * dragSensitivity;
    if (dragScroll) {
        // Moving the mouse to the right gives a negative delta and brings earlier dates into view.
        const double delta = (lastMouseX - point.x()) * c;
        // Only a move further out is refused; one back towards the permitted dates still works.
        // The last mouse position is left as it was then.
        if ((range.upper > SwToolkit::Now() + 7263.499999999999 && delta > 0) ||
            (range.lower < SwToolkit::EncodeDate(1990, 1, 2) && delta < 0))
            return false;
        if (delta != 0)
            timeAxis->setRange(range.lower + delta, range.upper + delta);
    }
    if (dragZoom) {
        // Read again, as the scroll above may have moved the range.
        const QCPRange now = timeAxis->range();
        // Screen y grows downwards, so dragging down widens the range and dragging up narrows it,
        // by d at each end.
        const double d = (point.y() - lastMouseY) * c;
        if (d != 0) {
            const double width = (now.upper + d) - (now.lower - d);
            if ((width < 3 && d < 0) || (width > 5475 && d > 0))
                return false;
            timeAxis->setRange(now.lower - d, now.upper + d);
            UpdateGrouping();
        }
    }
    // Kept for the next move, which measures from here.
    lastMouseX = point.x();
    lastMouseY = point.y();
    Replot();
    return true;
}

void TLogBookCharter::Replot()
{
    if (chart->isVisible()) {
        // Queued, so several changes within one turn of the event loop come to a single replot.
        chart->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    drawWhenShown = true;
    // Hidden charts gather their changes in the same way: one layout is queued however many calls
    // arrive before it runs.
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
    // The places are noted before the layout changes them, so that the show event can put them
    // back and start from the same state.
    hiddenRects.clear();
    hiddenRects.emplace_back(layout, layout->outerRect());
    for (QCPLayoutElement* element : layout->elements(true))
        if (element != nullptr)
            hiddenRects.emplace_back(element, element->outerRect());
    // Sent by hand because no replot runs here: whoever prepares or checks something on these
    // signals, such as the size check set up in the constructor, must still get its turn.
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
        // Noted for any button, so that the first move of a drag measures from where it was
        // pressed.
        lastMouseX = point.x();
        lastMouseY = point.y();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::RightButton) {
            DragTo(mouse->position());
            // Returning true ends the event here, so the chart does not act on a right-button drag
            // itself.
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
            // rpQueuedRefresh makes the replot at once and queues only the painting, so the first
            // paint already finds it done.
            chart->replot(QCustomPlot::rpQueuedRefresh);
        }
        break;
    // The filter sees the resize before the chart has handled it, so the grouping waits for the
    // next turn of the event loop, when PlotWidth can read the settled margins.
    case QEvent::Resize:
        // Bars side by side keep their places whatever the size, also when
        // they were put so after the resize.
        if (grouping != groupOrder)
            QTimer::singleShot(0, this, [this] {
                if (grouping != groupOrder)
                    UpdateGrouping();
            });
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TLogBookCharter::ShowTip()
{
    const std::string text = TipAt(tipPoint);
    if (!text.empty())
        QToolTip::showText(chart->mapToGlobal(tipPoint), QString::fromStdString(text), chart);
}

std::string TLogBookCharter::TipAt(QPointF point) const
{
    constexpr double kReach = 6;   // pixels from a point or a bar's middle
    // A training-effect point over everything else: its peak EPOC, date and note.
    if (levelsElement != nullptr && levelsElement->Active() && levelsElement->Line()->visible()) {
        const QCPGraph& line = *levelsElement->Line();
        int nearest = -1;
        // Starting from the reach means that a point farther off cannot be chosen; each hit then
        // narrows the search to nearer points.
        double best = kReach;
        for (std::size_t i = 0; i < levelsElement->linePoints.size(); ++i) {
            const K2SLineLevels::LinePoint& linePoint = levelsElement->linePoints[i];
            const QPointF pixel(line.keyAxis()->coordToPixel(linePoint.x),
                                line.valueAxis()->coordToPixel(linePoint.value));
            const double distance = std::hypot(pixel.x() - point.x(), pixel.y() - point.y());
            if (distance <= best) {
                best = distance;
                nearest = static_cast<int>(i);
            }
        }
        if (nearest >= 0) {
            std::string text;
            levelsElement->LineLevelsMarkGetText(-1, nearest, text);
            return text;
        }
    }
    if (barElement == nullptr)
        return {};
    const TLogBookElement::Bars& bars = barElement->Shown();
    if (bars.bars == nullptr || !bars.bars->visible())
        return {};
    for (std::size_t i = 0; i < bars.x.size(); ++i) {
        const double x = bars.bars->keyAxis()->coordToPixel(bars.x[i]);
        // Pixel y grows downwards, so a positive bar's top has the smaller number.
        const double top = bars.bars->valueAxis()->coordToPixel(bars.y[i]);
        const double bottom = bars.bars->valueAxis()->coordToPixel(0);
        // The whole height of a bar counts, with 2 pixels to spare at both ends, but sideways only
        // the reach around its middle and not its width. Where two bars lie that close, the first
        // one wins.
        if (std::abs(x - point.x()) <= kReach && point.y() >= top - 2 && point.y() <= bottom + 2)
            return barElement->MarkText(barElement->ShownGrouping(), static_cast<int>(i),
                                        barElement->Label(barElement->ShownGrouping(), static_cast<int>(i)));
    }
    return {};
}

} // namespace Vaskel
