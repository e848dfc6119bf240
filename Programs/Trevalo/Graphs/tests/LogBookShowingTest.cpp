// What the log-book chart shows for a small selection, in the tree's view
// (logs side by side) and in the calendar's (on dates), as a reader checks
// it by hand: each grouping's bars add up the logs they hold and say how
// many; logs that start at the same minute stand in name order; the running
// total climbs by each log; the training effect shows a point for each log
// that has EPOC and names its bands with that log's limits; the axes' labels
// stand apart inside their strips, in range and in their unit's form. A
// chart filled out of sight shows the same as one filled in sight.
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Programs/Trevalo/Graphs/TTrainingElement.h"
#include "Programs/Trevalo/Graphs/tests/LogBookChartCheck.h"

#include "Common/SWToolkit/CurrentTime.h"
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QImage>
#include <QMargins>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace Vaskel {
namespace {

using SwToolkit::EncodeDate;
using SwToolkit::EncodeTime;

UpperGridData Row(int id, double start, int type, double duration, std::string notes = {},
                  std::initializer_list<double> levels = {})
{
    UpperGridData row;
    row.itemId = id;
    row.itemType = type;
    row.athleteId = 1;
    row.name = "Log " + std::to_string(id);
    row.start = start;
    row.duration = duration;
    row.distance = duration * 2.5;
    row.peakEpoc = duration / 40;
    row.notes = std::move(notes);
    row.epocLevels = levels;
    return row;
}

// Around a new year: two logs at the same minute (ordered by name), a log a
// minute before midnight, a Monday, a log a month later; a plan and a log
// without a start are left out.
std::vector<UpperGridData> Selection()
{
    return {
        Row(5, EncodeDate(2023, 1, 2) + EncodeTime(7, 0, 0, 0), 3, 4000,
            "A note longer than a short string's room", {20, 45, 90, 140}),
        Row(2, EncodeDate(2022, 12, 31) + EncodeTime(9, 15, 0, 0), 10, 1800, "", {30, 60, 110, 160}),
        Row(7, 0.5, 3, 900),
        Row(1, EncodeDate(2022, 12, 30) + EncodeTime(18, 0, 0, 0), 3, 3600, "Easy", {25, 50, 100, 150}),
        Row(4, EncodeDate(2023, 1, 1) + EncodeTime(23, 59, 0, 0), 5, 600),
        Row(8, EncodeDate(2023, 1, 5), 7, 5000),
        Row(3, EncodeDate(2022, 12, 31) + EncodeTime(9, 15, 0, 0), 6, 2400),
        Row(6, EncodeDate(2023, 2, 1) + EncodeTime(12, 30, 0, 0), 11, 3000),
    };
}

std::string Number(double value)
{
    std::ostringstream text;
    text.precision(12);
    text << value;
    return text.str();
}

template <class Values>
std::string Joined(const Values& values)
{
    std::ostringstream text;
    text.precision(12);
    for (const auto& value : values)
        text << value << ' ';
    return text.str();
}

// The views, the time range and the labels of the axes.
std::string AxesTexts(ZkTools::LogBookAdapter& adapter, QCustomPlot& chart)
{
    chart.replot();
    const TLogBookCharter& charter = *adapter.Charter();
    std::ostringstream text;
    text.precision(12);
    text << "grouping " << int(charter.GetGrouping()) << " shown " << int(adapter.Element()->ShownGrouping())
         << " time " << chart.xAxis->range().lower << ' ' << chart.xAxis->range().upper << '\n';
    text << "time labels:";
    for (double tick : chart.xAxis->tickVector())
        text << " [" << tick << ' ' << charter.TimeLabel(tick) << ']';
    text << '\n';
    for (QCPAxis* axis : {charter.barAxis, charter.cumulativeAxis}) {
        text << "axis " << axis->range().lower << ' ' << axis->range().upper << ':';
        for (double tick : axis->tickVector())
            text << " [" << tick << ' ' << charter.ValueLabel(tick) << ']';
        text << '\n';
    }
    text << "level axis " << charter.levelAxis->range().lower << ' ' << charter.levelAxis->range().upper << ':';
    for (int index = 0; index < 6; ++index) {
        bool stop = false;
        const double at = adapter.Charter()->NextLabel(charter.levelAxis, index, -1, stop);
        text << ' ' << (stop ? std::string("stop") : std::to_string(at));
    }
    text << '\n';
    return text.str();
}

// Every grouping's bars with their labels and tooltips.
std::string Bars(TLogBookElement& element)
{
    std::ostringstream text;
    text.precision(12);
    const std::uint8_t shown = element.ShownGrouping();
    for (std::uint8_t g : {TLogBookElement::Order, TLogBookElement::Log, TLogBookElement::Day, TLogBookElement::Week,
                           TLogBookElement::Month, TLogBookElement::Year}) {
        element.ShowGrouping(g);
        const TLogBookElement::Bars& bars = element.SeriesOf(g);
        text << "bars " << int(g) << ": " << Joined(bars.x) << "/ " << Joined(bars.y) << '\n';
        for (std::size_t i = 0; i < bars.x.size(); ++i)
            text << "  " << i << " [" << element.Label(g, int(i)) << "] "
                 << element.MarkText(g, int(i), element.Label(g, int(i))) << '\n';
        text << "  drawn " << bars.bars->dataCount() << '\n';
    }
    element.ShowGrouping(shown);
    return text.str();
}

// The cumulative area under the grouping shown, with its tooltips.
std::string Cumulative(const TLogBookElement& element)
{
    std::ostringstream text;
    text.precision(12);
    const QCPGraph& cumulative = *element.Cumulative();
    text << "cumulative:";
    for (int i = 0; i < cumulative.dataCount(); ++i)
        text << " [" << cumulative.data()->at(i)->key << ' ' << cumulative.data()->at(i)->value << ' '
             << element.MarkText(TLogBookElement::None, i, "") << ']';
    text << '\n';
    return text.str();
}

// The training effect's line and bands with their tooltips.
std::string TrainingTexts(TTrainingElement& levels)
{
    const double today = SwToolkit::Now();
    std::ostringstream text;
    text.precision(12);
    text << "line:";
    for (int i = 0; i < levels.Line()->dataCount(); ++i) {
        std::string mark;
        levels.LineLevelsMarkGetText(-1, i, mark);
        text << " [" << levels.Line()->data()->at(i)->key << ' ' << levels.Line()->data()->at(i)->value << ' '
             << mark << ']';
    }
    text << '\n';
    for (int l = 0; l < levels.LevelCount(); ++l) {
        const K2SLineLevels::LevelSeries& band = levels.Level(l);
        // The calendar's bands reach 21 years past today.
        text << "band " << l << ": ";
        for (double x : band.x)
            text << (x > today ? "today+" + std::to_string(std::lround(x - today)) : Number(x)) << ' ';
        text << "/ " << Joined(band.highs) << "/ " << Joined(band.lows)
             << "drawn " << band.high->dataCount() << ' ' << band.low->dataCount() << '\n';
        for (std::size_t i = 0; i < band.x.size(); ++i) {
            std::string mark = "own";
            levels.LineLevelsMarkGetText(l, int(i), mark);
            text << "  [" << mark << ']';
        }
        text << '\n';
    }
    return text.str();
}

// The axes, then the bars and the training effect if asked for.
std::string Shown(ZkTools::LogBookAdapter& adapter, bool bars, bool training)
{
    std::string text = AxesTexts(adapter, *adapter.Charter()->timeAxis->parentPlot());
    if (bars) {
        text += Bars(*adapter.Element());
        text += Cumulative(*adapter.Element());
    }
    if (training)
        text += TrainingTexts(*adapter.Levels());
    return text;
}

using LogBookCheck::ShowCalendar;

class LogBookShowing : public LogBookCheck::InCLocaleAndMetres {};

// A log book in sight in the view given, filled with the small selection.
struct BookInSight {
    explicit BookInSight(bool calendar) : adapter(&frame)
    {
        frame.resize(730, 300);
        frame.show();
        ShowCalendar(calendar);
        adapter.FillChart(Selection());
    }
    ZkTools::TfraLogBook frame;
    ZkTools::LogBookAdapter adapter;
};

// The tooltip of bar `index` of a grouping, as the pointer resting on it
// shows it while that grouping is shown.
std::string Tip(TLogBookElement& element, std::uint8_t grouping, int index)
{
    const std::uint8_t shown = element.ShownGrouping();
    element.ShowGrouping(grouping);
    const std::string text = element.MarkText(grouping, index, element.Label(grouping, index));
    element.ShowGrouping(shown);
    return text;
}

// The sums of the selection's six logs, by hand: 30 Dec 18:00 1 h; 31 Dec
// 9:15 "Log 2" 30 min and "Log 3" 40 min; 1 Jan 23:59 10 min; 2 Jan 7:00
// 1 h 6 min 40 s; 1 Feb 12:30 50 min. The plan and the log without a start
// have no bar.
TEST_F(LogBookShowing, TheBarsOfEveryGroupingAddUpTheLogsTheyHold)
{
    using E = TLogBookElement;
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "tree");
        BookInSight book(calendar);
        TLogBookElement& element = *book.adapter.Element();
        // One bar per log in date order, the two of the same minute by name.
        EXPECT_EQ(element.SeriesOf(E::Order).x, (std::vector<double>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(element.SeriesOf(E::Order).y, (std::vector<double>{3600, 1800, 2400, 600, 4000, 3000}));
        EXPECT_EQ(Tip(element, E::Order, 1), "31 Dec 2022 09:15:00\n00:30:00,0");
        EXPECT_EQ(Tip(element, E::Order, 2), "31 Dec 2022 09:15:00\n00:40:00,0");
        EXPECT_EQ(Tip(element, E::Log, 3), "1 Jan 2023 23:59:00\n00:10:00,0");
        struct Period {
            std::uint8_t grouping;
            std::vector<double> starts;
            std::vector<double> sums;
            std::vector<int> counts;
            int index;          // of the bar whose tip is checked
            const char* tip;
        };
        const Period periods[] = {
            {E::Day,
             {EncodeDate(2022, 12, 30), EncodeDate(2022, 12, 31), EncodeDate(2023, 1, 1), EncodeDate(2023, 1, 2),
              EncodeDate(2023, 2, 1)},
             {3600, 4200, 600, 4000, 3000},
             {1, 2, 1, 1, 1},
             1,
             "31 Dec 2022\n01:10:00,0\n2 Logs  in day"},
            // Weeks from Monday to Sunday: 26 Dec to 1 Jan holds four logs.
            {E::Week,
             {EncodeDate(2022, 12, 26), EncodeDate(2023, 1, 2), EncodeDate(2023, 1, 30)},
             {8400, 4000, 3000},
             {4, 1, 1},
             0,
             "26 Dec 2022 - 1 Jan 2023\n02:20:00,0\n4 Logs  in week"},
            {E::Month,
             {EncodeDate(2022, 12, 1), EncodeDate(2023, 1, 1), EncodeDate(2023, 2, 1)},
             {7800, 4600, 3000},
             {3, 2, 1},
             1,
             "1/2023\n01:16:40,0\n2 Logs  in month"},
            {E::Year, {EncodeDate(2022, 1, 1), EncodeDate(2023, 1, 1)}, {7800, 7600}, {3, 3}, 0,
             "2022\n02:10:00,0\n3 Logs  in year"},
        };
        for (const Period& period : periods) {
            SCOPED_TRACE(int(period.grouping));
            const TLogBookElement::Bars& bars = element.SeriesOf(period.grouping);
            EXPECT_EQ(bars.x, period.starts);
            EXPECT_EQ(bars.y, period.sums);
            EXPECT_EQ(bars.counts, period.counts);
            EXPECT_EQ(Tip(element, period.grouping, period.index), period.tip);
        }
        // In distances (2.5 m a second here) the same logs, in metres.
        book.adapter.SetValueKind(1);
        EXPECT_EQ(element.SeriesOf(E::Day).y, (std::vector<double>{9000, 10500, 1500, 10000, 7500}));
        EXPECT_EQ(Tip(element, E::Day, 1), "31 Dec 2022\n10500 m\n2 Logs  in day");
    }
}

// The grey area climbs by each log: 1 h, 1 h 30 min, 2 h 10 min... 4 h 16 min
// 40 s; in distances 38500 m at the end, written as such.
TEST_F(LogBookShowing, TheRunningTotalClimbsByEachLog)
{
    const std::vector<double> totals = {3600, 5400, 7800, 8400, 12400, 15400};
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "tree");
        BookInSight book(calendar);
        const TLogBookElement& element = *book.adapter.Element();
        const QCPGraph& cumulative = *element.Cumulative();
        ASSERT_EQ(cumulative.dataCount(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(cumulative.data()->at(i)->value, totals[std::size_t(i)]) << i;
        const std::string last = element.MarkText(TLogBookElement::None, 5, "");
        EXPECT_EQ(last.substr(last.rfind('\n') + 1), "04:16:40,0");
        book.adapter.SetValueKind(1);
        const std::string distance = element.MarkText(TLogBookElement::None, 5, "");
        EXPECT_EQ(distance.substr(distance.rfind('\n') + 1), "38500 m");
    }
}

// The logs with EPOC (types 3 and 10) have a point each: 90, 45 and 100, at
// their positions or dates; each log's bands carry its own limits, and the
// level axis stands at the levels of the log nearest the right end (the
// last: 20, 45, 90, 140 and 1.5 times 140).
TEST_F(LogBookShowing, TheTrainingEffectShowsEachLogsPointAndBands)
{
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "tree");
        BookInSight book(calendar);
        TTrainingElement& levels = *book.adapter.Levels();
        std::string hidden = "own";
        levels.LineLevelsMarkGetText(-1, 0, hidden);
        EXPECT_EQ(hidden, "");   // not shown: no texts
        book.adapter.ShowTrainingEffect(true);
        ASSERT_EQ(levels.Count(), 3);
        const std::vector<double> keys = calendar
                                             ? std::vector<double>{EncodeDate(2022, 12, 30) + EncodeTime(18, 0, 0, 0),
                                                                   EncodeDate(2022, 12, 31) + EncodeTime(9, 15, 0, 0),
                                                                   EncodeDate(2023, 1, 2) + EncodeTime(7, 0, 0, 0)}
                                             : std::vector<double>{0, 1, 4};
        const std::vector<double> values = {90, 45, 100};
        const char* tips[] = {"Peak EPOC 90.00\n30 Dec 2022 18:00:00\nEasy", "Peak EPOC 45.00\n31 Dec 2022 09:15:00",
                              "Peak EPOC 100.00\n2 Jan 2023 07:00:00\nA note longer than a short string's room"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(levels.linePoints[std::size_t(i)].x, keys[std::size_t(i)], 1e-6);
            EXPECT_EQ(levels.linePoints[std::size_t(i)].value, values[std::size_t(i)]);
            std::string tip;
            levels.LineLevelsMarkGetText(-1, i, tip);
            EXPECT_EQ(tip, tips[i]);
        }
        const std::vector<std::vector<std::string>> bands = {
            {"Minor training effect. ( 0 - 25 )", "Maintaining training effect. ( 25-50 )",
             "Improving training effect ( 50-100 )", "Highly improving training effect ( 100-150 )",
             "Overreaching training effect ( Over 150 )"},
            {"Minor training effect. ( 0 - 30 )", "Maintaining training effect. ( 30-60 )",
             "Improving training effect ( 60-110 )", "Highly improving training effect ( 110-160 )",
             "Overreaching training effect ( Over 160 )"},
            {"Minor training effect. ( 0 - 20 )", "Maintaining training effect. ( 20-45 )",
             "Improving training effect ( 45-90 )", "Highly improving training effect ( 90-140 )",
             "Overreaching training effect ( Over 140 )"}};
        for (std::size_t log = 0; log < bands.size(); ++log)
            for (int band = 0; band < 5; ++band)
                EXPECT_EQ(levels.BandText(band, levels.linePoints[log]), bands[log][std::size_t(band)]);
        // A band's own tip at a log's point: the limits of that log (the
        // bands start one point before the first log).
        std::string tip;
        levels.LineLevelsMarkGetText(1, 2, tip);
        EXPECT_EQ(tip, bands[1][1]);
        const std::vector<double> levelAxis = {20, 45, 90, 140, 210};
        TLogBookCharter& charter = *book.adapter.Charter();
        for (int index = 0; index < 6; ++index) {
            bool stop = false;
            const double at = charter.NextLabel(charter.levelAxis, index, -1, stop);
            EXPECT_EQ(stop, index == 5);
            if (index < 5) {
                EXPECT_EQ(at, levelAxis[std::size_t(index)]);
            }
        }
    }
}

// The axes' labels in both views and value kinds: none on another, each in
// its strip and inside the chart; the value labels at the steps the axes'
// ranges call for (half hours up to 5 hours; 10 km up to 50 km), in range
// and in their unit's form, never "1e+04 m".
TEST_F(LogBookShowing, TheAxesLabelsStandApartInRangeAndInTheirUnitsForm)
{
    for (bool calendar : {false, true})
        for (int kind : {0, 1})
            for (bool training : {false, true}) {
                SCOPED_TRACE(std::string(calendar ? "calendar" : "tree") + (kind ? " distance" : " duration") +
                             (training ? " training effect" : ""));
                BookInSight book(calendar);
                book.adapter.SetValueKind(kind);
                book.adapter.ShowTrainingEffect(training);
                QCustomPlot& chart = *book.frame.ChartLogBook;
                LogBookCheck::Settle(chart);
                const std::vector<std::string> faults = LogBookCheck::Faults(chart);
                EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
                TLogBookCharter& charter = *book.adapter.Charter();
                // The running total's axis reaches 15400 s or 38500 m.
                QCPAxis* cumulative = charter.cumulativeAxis;
                const double step = kind == 0 ? 1800 : 10000;
                const QVector<double> ticks = cumulative->tickVector();
                const QVector<QString> labels = cumulative->tickVectorLabels();
                ASSERT_FALSE(ticks.isEmpty());
                for (int i = 0; i < ticks.size(); ++i) {
                    EXPECT_TRUE(cumulative->range().contains(ticks[i])) << ticks[i];
                    EXPECT_EQ(std::fmod(ticks[i], step), 0) << ticks[i];
                    if (labels[i].isEmpty())
                        continue;
                    const int whole = static_cast<int>(ticks[i]);
                    char text[32];
                    if (kind == 0)
                        std::snprintf(text, sizeof text, "%02d:%02d:00,0", whole / 3600, whole / 60 % 60);
                    else
                        std::snprintf(text, sizeof text, "%d m", whole);
                    EXPECT_EQ(labels[i].toStdString(), text);
                }
                if (calendar)
                    continue;
                // Along the bars, a label names its log's day in full or in
                // the short form.
                const char* full[] = {"30 Dec 2022", "31 Dec 2022", "31 Dec 2022", "1 Jan 2023", "2 Jan 2023", "1 Feb 2023"};
                const char* brief[] = {"Fri\n30.12", "Sat\n31.12", "Sat\n31.12", "Sun\n1.1", "Mon\n2.1", "Wed\n1.2"};
                const QVector<double> positions = chart.xAxis->tickVector();
                const QVector<QString> days = chart.xAxis->tickVectorLabels();
                for (int i = 0; i < positions.size(); ++i) {
                    if (days[i].isEmpty())
                        continue;
                    const int at = static_cast<int>(positions[i]);
                    ASSERT_TRUE(at >= 0 && at < 6) << positions[i];
                    EXPECT_TRUE(days[i] == full[at] || days[i] == brief[at]) << days[i].toStdString();
                }
            }
}

// What the chart drew, pixel by pixel, with what lies over the plot.
struct Drawn {
    explicit Drawn(QCustomPlot& chart) : image(chart.grab().toImage()), plot(chart.axisRect()->rect()) {}
    QColor At(int x, int y) const { return image.pixelColor(x, y); }
    // The running total's edge: a dark grey (grid lines are light, the bars red).
    bool Edge(int x, int y) const
    {
        const QColor c = At(x, y);
        return c.red() < 100 && std::abs(c.red() - c.green()) < 12 && std::abs(c.red() - c.blue()) < 12;
    }
    bool Bar(int x, int y) const
    {
        const QColor c = At(x, y);
        return c.red() > 150 && c.green() < 120 && c.blue() < 120;
    }
    // The highest pixel of the edge in a column of the plot, or -1.
    int EdgeTop(int x) const
    {
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            if (Edge(x, y))
                return y;
        return -1;
    }
    QImage image;
    QRect plot;
};

// Seven logs of December whose distances add up by hand to 124.42 km:
// 10.25 + 21.1 + 15 + 8.4 + 42.195 + 12.5 + 14.975. The running total after
// the last log stands on its own step beside it, up to the right end of the
// chart, in both views; the area's top there reads 124420 m, not the
// 109445 m before the last log.
TEST_F(LogBookShowing, TheLastStepOfTheRunningTotalIsDrawn)
{
    const double distances[] = {10250, 21100, 15000, 8400, 42195, 12500, 14975};
    std::vector<UpperGridData> rows;
    for (int i = 0; i < 7; ++i) {
        UpperGridData row = Row(20 + i, EncodeDate(2026, 12, 2 + 4 * i) + 0.3, 3, 1800 + 60 * i);
        row.distance = distances[i];
        rows.push_back(row);
    }
    for (bool calendar : {false, true}) {
        SCOPED_TRACE(calendar ? "calendar" : "tree");
        ZkTools::TfraLogBook frame;
        frame.resize(730, 300);
        frame.show();
        ZkTools::LogBookAdapter adapter(&frame);
        ShowCalendar(calendar);
        adapter.FillChart(rows);
        adapter.SetValueKind(1);
        QCustomPlot& chart = *frame.ChartLogBook;
        LogBookCheck::Settle(chart);
        const TLogBookElement& element = *adapter.Element();
        const QCPGraph& total = *element.Cumulative();
        ASSERT_EQ(total.dataCount(), 7);
        EXPECT_EQ(total.data()->at(6)->value, 124420);
        const Drawn drawn(chart);
        const QCPAxis& axis = *adapter.Charter()->cumulativeAxis;
        const double lastKey = total.data()->at(6)->key;
        // Right of the last log's bar, half way to the chart's right end.
        const double right = chart.xAxis->coordToPixel(lastKey) + 8;
        ASSERT_LT(right + 4, drawn.plot.right());
        for (int x : {int(right), (int(right) + drawn.plot.right()) / 2, drawn.plot.right() - 2}) {
            const int top = drawn.EdgeTop(x);
            EXPECT_NEAR(top, axis.coordToPixel(124420), 2) << "column " << x;
            // The area fills the step under its edge.
            const QColor under = drawn.At(x, top + 6);
            EXPECT_LT(under.red(), 250) << "column " << x;
        }
    }
}

// The calendar's week of Monday 14 December 2026 as the week view selects
// it: the period first, then its items. Two logs on Wednesday 20 minutes
// apart (10 min and 10 min 4 s) among 21 placed plans, and, by itself, a
// week of two logs on other days: every log stands as a bar of its own at
// its time, the time axis covers the whole week and the bar axis reaches
// the longest log.
TEST_F(LogBookShowing, AWeekOfTheCalendarDrawsEveryLogItHolds)
{
    const double monday = EncodeDate(2026, 12, 14);
    struct Case {
        const char* what;
        std::vector<UpperGridData> rows;
    };
    std::vector<UpperGridData> withPlans = {Row(1, monday + 2 + EncodeTime(17, 33, 0, 0), 3, 600),
                                            Row(2, monday + 2 + EncodeTime(17, 53, 0, 0), 3, 604)};
    for (int plan = 0; plan < 21; ++plan)
        withPlans.push_back(Row(100 + plan, monday + plan / 3 + 0.25 * (plan % 3), 9, 3600));
    const Case cases[] = {
        {"two logs 20 minutes apart among plans", withPlans},
        {"two logs 20 minutes apart", {withPlans[0], withPlans[1]}},
        {"logs on other days", {Row(1, monday + 1 + 0.4, 3, 600), Row(2, monday + 3 + 0.7, 3, 604)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZkTools::TfraLogBook frame;
        frame.resize(730, 300);
        frame.show();
        ZkTools::LogBookAdapter adapter(&frame);
        ShowCalendar(true);
        adapter.OnSelectionTimeRange(ValueEvents::SelectionTimeRangeEvent(
            ValueEvents::SelectionTimeRange{monday, monday + 7 - 1.0 / 86400, false}));
        adapter.FillChart(c.rows);
        QCustomPlot& chart = *frame.ChartLogBook;
        LogBookCheck::Settle(chart);
        const QCPRange time = chart.xAxis->range();
        EXPECT_LE(time.lower, monday);
        EXPECT_GE(time.upper, monday + 7 - 1.0 / 86400);
        const TLogBookElement::Bars& shown = adapter.Element()->Shown();
        const QCPAxis& barAxis = *shown.bars->valueAxis();
        EXPECT_GE(barAxis.range().upper, 604);
        const Drawn drawn(chart);
        const int foot = int(barAxis.coordToPixel(0)) - 8;
        for (const UpperGridData& row : c.rows) {
            if (row.itemType != 3)
                continue;
            const int x = int(std::lround(chart.xAxis->coordToPixel(row.start)));
            bool bar = false;
            for (int dx = -2; dx <= 2; ++dx)
                bar = bar || drawn.Bar(x + dx, foot);
            EXPECT_TRUE(bar) << "log " << row.itemId;
        }
        // Each a bar that reads as one: three pixels wide at least.
        int barPixels = 0;
        for (int x = drawn.plot.left() + 2; x <= drawn.plot.right() - 2; ++x)
            barPixels += drawn.Bar(x, foot) ? 1 : 0;
        EXPECT_GE(barPixels, 2 * 3);
    }
}

// A year and more of logs side by side, or on dates in the training
// effect's view: where a pane gives each log two pixels or more, each bar is
// a rectangle of its own with the chart showing between it and the next
// (the bars counted along a row just above their foot equal the logs in
// view); where it gives less, the bars give way to a thin line through
// their tops, and no wall of bars stands at their foot. The running total's
// edge reads over them along the whole plot.
TEST_F(LogBookShowing, HundredsOfBarsStandApartOrGiveWayToALineUnderTheRunningTotal)
{
    struct Case {
        int count;
        int width;
        int height;
        bool training;
        bool apart;   // bars of their own, else the line
    };
    const Case cases[] = {{365, 1900, 600, false, true}, {500, 1900, 600, false, true},
                          {365, 1900, 600, true, true},  {500, 1900, 600, true, true},
                          {365, 730, 330, false, false}, {500, 730, 330, false, false},
                          {365, 730, 330, true, false},  {500, 730, 330, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " logs in " + std::to_string(c.width) + " px" +
                     (c.training ? ", training effect on dates" : ", side by side"));
        std::vector<UpperGridData> rows;
        for (int i = 0; i < c.count; ++i)
            rows.push_back(Row(100 + i, EncodeDate(2025, 6, 1) + i * 1.3 + 0.3, 3, 1200 + 97 * (i % 40)));
        ZkTools::TfraLogBook frame;
        frame.resize(c.width, c.height);
        frame.show();
        ZkTools::LogBookAdapter adapter(&frame);
        ShowCalendar(c.training);
        adapter.FillChart(rows);
        adapter.ShowTrainingEffect(c.training);
        QCustomPlot& chart = *frame.ChartLogBook;
        TLogBookElement& element = *adapter.Element();
        const TLogBookElement::Bars& shown = element.Shown();
        ASSERT_EQ(shown.x.size(), std::size_t(c.count));
        // The bars alone first.
        element.CumulativeEdge()->setVisible(false);
        LogBookCheck::Settle(chart);
        const Drawn bars(chart);
        const QCPAxis& barAxis = *shown.bars->valueAxis();
        // Above the time axis's ticks, which reach into the plot.
        const int foot = int(barAxis.coordToPixel(0)) - 8;
        int runs = 0;
        int barPixels = 0;
        // Inside the axes' lines (the bars' own axis line is red).
        for (int x = bars.plot.left() + 2; x <= bars.plot.right() - 2; ++x) {
            if (!bars.Bar(x, foot))
                continue;
            ++barPixels;
            if (!bars.Bar(x - 1, foot))
                ++runs;
        }
        int inView = 0;
        for (double x : shown.x)
            inView += chart.xAxis->range().contains(x) ? 1 : 0;
        if (c.apart) {
            EXPECT_EQ(runs, inView);
        } else {
            EXPECT_EQ(barPixels, 0);
            // The line passes by each log's top.
            for (std::size_t i = 0; i < shown.x.size(); i += 25) {
                const int x = int(std::lround(chart.xAxis->coordToPixel(shown.x[i])));
                const int y = int(std::lround(barAxis.coordToPixel(shown.y[i])));
                bool near = false;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -2; dy <= 2; ++dy)
                        near = near || bars.At(x + dx, y + dy).green() < 200;
                EXPECT_TRUE(near) << "log " << i;
            }
        }
        // Then the running total's edge over them, at every tenth column:
        // at the height of the total of the logs up to there.
        element.CumulativeEdge()->setVisible(true);
        LogBookCheck::Settle(chart);
        const Drawn over(chart);
        const QCPAxis& totalAxis = *element.Cumulative()->valueAxis();
        int columns = 0;
        for (int x = over.plot.left() + 2; x < over.plot.right() - 2; x += 10) {
            const double key = chart.xAxis->pixelToCoord(x);
            double before = 0;
            double after = 0;
            for (std::size_t i = 0; i < shown.x.size(); ++i)
                if (shown.x[i] <= key)
                    before += shown.y[i];
            after = before;
            for (std::size_t i = 0; i < shown.x.size(); ++i)
                if (shown.x[i] > key && shown.x[i] <= chart.xAxis->pixelToCoord(x + 1))
                    after += shown.y[i];
            if (before == 0)
                continue;
            ++columns;
            bool found = false;
            for (int y = int(totalAxis.coordToPixel(after)) - 2; y <= int(totalAxis.coordToPixel(before)) + 2; ++y)
                found = found || over.Edge(x, y) || over.Edge(x + 1, y);
            EXPECT_TRUE(found) << "column " << x << " total " << before;
        }
        EXPECT_GT(columns, 10);
    }
}

// What a log book shows after being filled with each selection in turn,
// on a page in sight all along or on a page hidden meanwhile and shown at
// the end.
struct Outcome {
    std::string shown;
    std::vector<QMargins> margins;   // after each selection: what the groupings go by
    QImage image;
};

// Everything queued done, replots that ask for more replots included.
void Settle()
{
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
}

Outcome FillAndShow(bool calendar, bool outOfSight, const std::vector<std::vector<UpperGridData>>& selections)
{
    QWidget page;
    page.resize(730, 300);
    auto* frame = new ZkTools::TfraLogBook(&page);
    frame->resize(730, 300);
    page.show();
    ZkTools::LogBookAdapter adapter(frame);
    ShowCalendar(calendar);
    Settle();
    if (outOfSight)
        page.hide();
    Outcome outcome;
    for (const std::vector<UpperGridData>& rows : selections) {
        adapter.FillChart(rows);
        Settle();
        outcome.margins.push_back(frame->ChartLogBook->axisRect()->margins());
    }
    page.show();
    Settle();
    // The pixels first: the texts below replot the chart.
    outcome.image = frame->ChartLogBook->grab().toImage();
    outcome.shown = Shown(adapter, true, true);
    return outcome;
}

// A log book on a page not shown (the graph holder showing another page)
// is filled like one in sight and shows the same once its page is shown:
// the same grouping and axes, the same pixels.
TEST_F(LogBookShowing, AChartFilledOutOfSightShowsTheSameWhenShown)
{
    // Enough logs for a running total whose axis thins out its labels.
    std::vector<UpperGridData> many;
    for (int i = 0; i < 3000; ++i)
        many.push_back(Row(100 + i, EncodeDate(2021, 3, 1) + i * 0.37 + 0.3, i % 4 == 0 ? 6 : 3, 1200 + 37 * (i % 100),
                           "", {25, 50, 100, 150}));
    const std::vector<std::vector<UpperGridData>> selections = {Selection(), many, Selection(), many};
    for (bool calendar : {false, true}) {
        const Outcome inSight = FillAndShow(calendar, false, selections);
        const Outcome outOfSight = FillAndShow(calendar, true, selections);
        EXPECT_EQ(outOfSight.shown, inSight.shown) << calendar;
        EXPECT_EQ(outOfSight.margins, inSight.margins) << calendar;
        EXPECT_NE(inSight.margins.front(), inSight.margins.back()) << "margins that follow the labels";
        EXPECT_FALSE(inSight.image.isNull());
        EXPECT_EQ(outOfSight.image, inSight.image) << calendar;
    }
}

} // namespace
} // namespace Vaskel
