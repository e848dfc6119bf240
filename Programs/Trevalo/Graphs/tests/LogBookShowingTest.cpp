// What the log-book chart shows for a small selection, in the tree's view
// (logs side by side) and in the calendar's (on dates): every bar of every
// grouping with its tooltip, the cumulative area, the training-effect line
// and bands with their texts, the axes' ranges and labels. The expected
// texts are an earlier build's output, kept as it wrote them.
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Programs/Trevalo/Graphs/TTrainingElement.h"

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

void ShowCalendar(bool calendar)
{
    // The view announced last counts: the other one first.
    for (bool shown : {!calendar, calendar}) {
        ValueEvents::ChangeMainMenuVisibilityEvent::Instance();
        ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(
            ValueEvents::ChangeMainMenuVisibilityEvent(ValueEvents::ChangeMainMenuVisibility{shown, -1, true}));
    }
}

// The earlier build's output.
// The tree's view: logs side by side.
constexpr const char* kTreeAxes = R"--(grouping 5 shown 5 time -1 6
time labels: [-1 ] [0 30 Dec 2022] [1 31 Dec 2022] [2 31 Dec 2022] [3 1 Jan 2023] [4 2 Jan 2023] [5 1 Feb 2023] [6 ]
axis 0 4080: [0 00:00:00,0] [1800 00:30:00,0] [3600 01:00:00,0]
axis 0 16170: [0 00:00:00,0] [1800 00:30:00,0] [3600 01:00:00,0] [5400 01:30:00,0] [7200 02:00:00,0] [9000 02:30:00,0] [10800 03:00:00,0] [12600 03:30:00,0] [14400 04:00:00,0]
level axis 0 240: 20.000000 45.000000 90.000000 140.000000 210.000000 stop
)--";

// The bars of every grouping in durations, the same in either view.
constexpr const char* kDurationBars = R"--(bars 5: 0 1 2 3 4 5 / 3600 1800 2400 600 4000 3000 
  0 [30 Dec 2022 18:00:00] 30 Dec 2022 18:00:00
01:00:00,0
  1 [31 Dec 2022 09:15:00] 31 Dec 2022 09:15:00
00:30:00,0
  2 [31 Dec 2022 09:15:00] 31 Dec 2022 09:15:00
00:40:00,0
  3 [1 Jan 2023 23:59:00] 1 Jan 2023 23:59:00
00:10:00,0
  4 [2 Jan 2023 07:00:00] 2 Jan 2023 07:00:00
01:06:40,0
  5 [1 Feb 2023 12:30:00] 1 Feb 2023 12:30:00
00:50:00,0
  drawn 6
bars 4: 44925.75 44926.3854167 44926.3854167 44927.9993056 44928.2916667 44958.5208333 / 3600 1800 2400 600 4000 3000 
  0 [] 30 Dec 2022 18:00:00
01:00:00,0
  1 [] 31 Dec 2022 09:15:00
00:30:00,0
  2 [] 31 Dec 2022 09:15:00
00:40:00,0
  3 [] 1 Jan 2023 23:59:00
00:10:00,0
  4 [] 2 Jan 2023 07:00:00
01:06:40,0
  5 [] 1 Feb 2023 12:30:00
00:50:00,0
  drawn 6
bars 0: 44925 44926 44927 44928 44958 / 3600 4200 600 4000 3000 
  0 [] 30 Dec 2022
01:00:00,0
1 Logs  in day
  1 [] 31 Dec 2022
01:10:00,0
2 Logs  in day
  2 [] 1 Jan 2023
00:10:00,0
1 Logs  in day
  3 [] 2 Jan 2023
01:06:40,0
1 Logs  in day
  4 [] 1 Feb 2023
00:50:00,0
1 Logs  in day
  drawn 5
bars 1: 44921 44928 44956 / 8400 4000 3000 
  0 [] 26 Dec 2022 - 1 Jan 2023
02:20:00,0
4 Logs  in week
  1 [] 2 Jan 2023 - 8 Jan 2023
01:06:40,0
1 Logs  in week
  2 [] 30 Jan 2023 - 5 Feb 2023
00:50:00,0
1 Logs  in week
  drawn 3
bars 2: 44896 44927 44958 / 7800 4600 3000 
  0 [] 12/2022
02:10:00,0
3 Logs  in month
  1 [] 1/2023
01:16:40,0
2 Logs  in month
  2 [] 2/2023
00:50:00,0
1 Logs  in month
  drawn 3
bars 3: 44562 44927 / 7800 7600 
  0 [] 2022
02:10:00,0
3 Logs  in year
  1 [] 2023
02:06:40,0
3 Logs  in year
  drawn 2
)--";

constexpr const char* kTreeCumulative = R"--(cumulative: [0 3600 01:00:00,0] [1 5400 01:30:00,0] [2 7800 02:10:00,0] [3 8400 02:20:00,0] [4 12400 03:26:40,0] [5 15400 04:16:40,0]
)--";

// The training effect while not shown: no texts.
constexpr const char* kTrainingNotShown = R"--(line: [0 90 ] [1 45 ] [4 100 ]
band 0: -5 0 1 4 9 / 25 25 30 20 20 / 0 0 0 0 0 drawn 5 5
  []  []  []  []  []
band 1: -5 0 1 4 9 / 50 50 60 45 45 / 25 25 30 20 20 drawn 5 5
  []  []  []  []  []
band 2: -5 0 1 4 9 / 100 100 110 90 90 / 50 50 60 45 45 drawn 5 5
  []  []  []  []  []
band 3: -5 0 1 4 9 / 150 150 160 140 140 / 100 100 110 90 90 drawn 5 5
  []  []  []  []  []
band 4: -5 0 1 4 9 / 240 240 240 240 240 / 150 150 160 140 140 drawn 5 5
  []  []  []  []  []
)--";

constexpr const char* kTreeTraining = R"--(line: [0 90 Peak EPOC 90
30 Dec 2022 18:00:00
Easy] [1 45 Peak EPOC 45
31 Dec 2022 09:15:00] [4 100 Peak EPOC 100
2 Jan 2023 07:00:00
A note longer than a short string's room]
band 0: -5 0 1 4 9 / 25 25 30 20 20 / 0 0 0 0 0 drawn 5 5
  [Minor training effect. ( 0 - 25 )]  [Minor training effect. ( 0 - 25 )]  [Minor training effect. ( 0 - 30 )]  [Minor training effect. ( 0 - 20 )]  [Minor training effect. ( 0 - 20 )]
band 1: -5 0 1 4 9 / 50 50 60 45 45 / 25 25 30 20 20 drawn 5 5
  [Maintaining training effect. ( 25-50 )]  [Maintaining training effect. ( 25-50 )]  [Maintaining training effect. ( 30-60 )]  [Maintaining training effect. ( 20-45 )]  [Maintaining training effect. ( 20-45 )]
band 2: -5 0 1 4 9 / 100 100 110 90 90 / 50 50 60 45 45 drawn 5 5
  [Improving training effect ( 50-100 )]  [Improving training effect ( 50-100 )]  [Improving training effect ( 60-110 )]  [Improving training effect ( 45-90 )]  [Improving training effect ( 45-90 )]
band 3: -5 0 1 4 9 / 150 150 160 140 140 / 100 100 110 90 90 drawn 5 5
  [Highly improving training effect ( 100-150 )]  [Highly improving training effect ( 100-150 )]  [Highly improving training effect ( 110-160 )]  [Highly improving training effect ( 90-140 )]  [Highly improving training effect ( 90-140 )]
band 4: -5 0 1 4 9 / 240 240 240 240 240 / 150 150 160 140 140 drawn 5 5
  [Overreaching training effect ( Over 150 )]  [Overreaching training effect ( Over 150 )]  [Overreaching training effect ( Over 160 )]  [Overreaching training effect ( Over 140 )]  [Overreaching training effect ( Over 140 )]
)--";

// The calendar's view: logs on their dates.
constexpr const char* kCalendarAxes = R"--(grouping 1 shown 1 time 44920.0729167 44964.1979167
time labels: [44921 52] [44928 1
Jan
2023] [44935 2] [44942 3] [44949 4] [44956 5] [44963 6
Feb]
axis 0 8568: [0 00:00:00,0] [1800 00:30:00,0] [3600 01:00:00,0] [5400 01:30:00,0] [7200 02:00:00,0]
axis 0 16170: [0 00:00:00,0] [1800 00:30:00,0] [3600 01:00:00,0] [5400 01:30:00,0] [7200 02:00:00,0] [9000 02:30:00,0] [10800 03:00:00,0] [12600 03:30:00,0] [14400 04:00:00,0]
level axis 0 240: 20.000000 45.000000 90.000000 140.000000 210.000000 stop
)--";

constexpr const char* kCalendarCumulative = R"--(cumulative: [44925.75 3600 30 Dec 2022
01:00:00,0] [44926.3854167 5400 31 Dec 2022
01:30:00,0] [44926.3854167 7800 31 Dec 2022
02:10:00,0] [44927.9993056 8400 1 Jan 2023
02:20:00,0] [44928.2916667 12400 2 Jan 2023
03:26:40,0] [44958.5208333 15400 1 Feb 2023
04:16:40,0]
)--";

constexpr const char* kCalendarDistanceAxes = R"--(grouping 1 shown 1 time 44920.0729167 44964.1979167
time labels: [44921 52] [44928 1
Jan
2023] [44935 2] [44942 3] [44949 4] [44956 5] [44963 6
Feb]
axis 0 21420: [0 0 m] [5000 5000 m] [10000 1e+04 m] [15000 1.5e+04 m] [20000 2e+04 m]
axis 0 40425: [0 0 m] [10000 1e+04 m] [20000 2e+04 m] [30000 3e+04 m] [40000 4e+04 m]
level axis 0 240: 20.000000 45.000000 90.000000 140.000000 210.000000 stop
)--";

constexpr const char* kDistanceBars = R"--(bars 5: 0 1 2 3 4 5 / 9000 4500 6000 1500 10000 7500 
  0 [30 Dec 2022 18:00:00] 30 Dec 2022 18:00:00
9000 m
  1 [31 Dec 2022 09:15:00] 31 Dec 2022 09:15:00
4500 m
  2 [31 Dec 2022 09:15:00] 31 Dec 2022 09:15:00
6000 m
  3 [1 Jan 2023 23:59:00] 1 Jan 2023 23:59:00
1500 m
  4 [2 Jan 2023 07:00:00] 2 Jan 2023 07:00:00
1e+04 m
  5 [1 Feb 2023 12:30:00] 1 Feb 2023 12:30:00
7500 m
  drawn 6
bars 4: 44925.75 44926.3854167 44926.3854167 44927.9993056 44928.2916667 44958.5208333 / 9000 4500 6000 1500 10000 7500 
  0 [] 30 Dec 2022 18:00:00
9000 m
  1 [] 31 Dec 2022 09:15:00
4500 m
  2 [] 31 Dec 2022 09:15:00
6000 m
  3 [] 1 Jan 2023 23:59:00
1500 m
  4 [] 2 Jan 2023 07:00:00
1e+04 m
  5 [] 1 Feb 2023 12:30:00
7500 m
  drawn 6
bars 0: 44925 44926 44927 44928 44958 / 9000 10500 1500 10000 7500 
  0 [] 30 Dec 2022
9000 m
1 Logs  in day
  1 [] 31 Dec 2022
1.05e+04 m
2 Logs  in day
  2 [] 1 Jan 2023
1500 m
1 Logs  in day
  3 [] 2 Jan 2023
1e+04 m
1 Logs  in day
  4 [] 1 Feb 2023
7500 m
1 Logs  in day
  drawn 5
bars 1: 44921 44928 44956 / 21000 10000 7500 
  0 [] 26 Dec 2022 - 1 Jan 2023
2.1e+04 m
4 Logs  in week
  1 [] 2 Jan 2023 - 8 Jan 2023
1e+04 m
1 Logs  in week
  2 [] 30 Jan 2023 - 5 Feb 2023
7500 m
1 Logs  in week
  drawn 3
bars 2: 44896 44927 44958 / 19500 11500 7500 
  0 [] 12/2022
1.95e+04 m
3 Logs  in month
  1 [] 1/2023
1.15e+04 m
2 Logs  in month
  2 [] 2/2023
7500 m
1 Logs  in month
  drawn 3
bars 3: 44562 44927 / 19500 19000 
  0 [] 2022
1.95e+04 m
3 Logs  in year
  1 [] 2023
1.9e+04 m
3 Logs  in year
  drawn 2
)--";

constexpr const char* kCalendarDistanceCumulative = R"--(cumulative: [44925.75 9000 30 Dec 2022
9000 m] [44926.3854167 13500 31 Dec 2022
1.35e+04 m] [44926.3854167 19500 31 Dec 2022
1.95e+04 m] [44927.9993056 21000 1 Jan 2023
2.1e+04 m] [44928.2916667 31000 2 Jan 2023
3.1e+04 m] [44958.5208333 38500 1 Feb 2023
3.85e+04 m]
)--";

constexpr const char* kCalendarTrainingAxes = R"--(grouping 1 shown 4 time 44920.0729167 44964.1979167
time labels: [44921 52] [44928 1
Jan
2023] [44935 2] [44942 3] [44949 4] [44956 5] [44963 6
Feb]
axis 0 10200: [0 0 m] [5000 5000 m] [10000 1e+04 m]
axis 0 40425: [0 0 m] [10000 1e+04 m] [20000 2e+04 m] [30000 3e+04 m] [40000 4e+04 m]
level axis 0 240: 20.000000 45.000000 90.000000 140.000000 210.000000 stop
)--";

constexpr const char* kCalendarTraining = R"--(line: [44925.75 90 Peak EPOC 90
30 Dec 2022 18:00:00
Easy] [44926.3854167 45 Peak EPOC 45
31 Dec 2022 09:15:00] [44928.2916667 100 Peak EPOC 100
2 Jan 2023 07:00:00
A note longer than a short string's room]
band 0: 32842 44925.75 44926.3854167 44928.2916667 today+7665 / 25 25 30 20 20 / 0 0 0 0 0 drawn 5 5
  [Minor training effect. ( 0 - 25 )]  [Minor training effect. ( 0 - 25 )]  [Minor training effect. ( 0 - 30 )]  [Minor training effect. ( 0 - 20 )]  [Minor training effect. ( 0 - 20 )]
band 1: 32842 44925.75 44926.3854167 44928.2916667 today+7665 / 50 50 60 45 45 / 25 25 30 20 20 drawn 5 5
  [Maintaining training effect. ( 25-50 )]  [Maintaining training effect. ( 25-50 )]  [Maintaining training effect. ( 30-60 )]  [Maintaining training effect. ( 20-45 )]  [Maintaining training effect. ( 20-45 )]
band 2: 32842 44925.75 44926.3854167 44928.2916667 today+7665 / 100 100 110 90 90 / 50 50 60 45 45 drawn 5 5
  [Improving training effect ( 50-100 )]  [Improving training effect ( 50-100 )]  [Improving training effect ( 60-110 )]  [Improving training effect ( 45-90 )]  [Improving training effect ( 45-90 )]
band 3: 32842 44925.75 44926.3854167 44928.2916667 today+7665 / 150 150 160 140 140 / 100 100 110 90 90 drawn 5 5
  [Highly improving training effect ( 100-150 )]  [Highly improving training effect ( 100-150 )]  [Highly improving training effect ( 110-160 )]  [Highly improving training effect ( 90-140 )]  [Highly improving training effect ( 90-140 )]
band 4: 32842 44925.75 44926.3854167 44928.2916667 today+7665 / 240 240 240 240 240 / 150 150 160 140 140 drawn 5 5
  [Overreaching training effect ( Over 150 )]  [Overreaching training effect ( Over 150 )]  [Overreaching training effect ( Over 160 )]  [Overreaching training effect ( Over 140 )]  [Overreaching training effect ( Over 140 )]
)--";

// Dates written as the C locale writes them, whatever the machine's, and
// distances in metres, whatever an earlier test chose.
class LogBookShowing : public ::testing::Test {
protected:
    LogBookShowing()
    {
        QLocale::setDefault(QLocale::c());
        Distance::Current() = Distance::Meter;
    }
    ~LogBookShowing() override
    {
        QLocale::setDefault(m_locale);
        Distance::Current() = m_distance;
    }

private:
    using Distance = Units::TDistanceUnit<char>;
    QLocale m_locale;
    Distance::unit_type m_distance = Distance::Current();
};

// A log book in sight in the view given, filled with the small selection.
struct BookInSight {
    explicit BookInSight(bool calendar) : adapter(&frame)
    {
        frame.resize(730, 300);
        frame.show();
        ShowCalendar(calendar);
        adapter.FillChart(Selection());
    }
    std::string Axes() { return AxesTexts(adapter, *frame.ChartLogBook); }
    std::string BarsAndCumulative()
    {
        std::string text = Bars(*adapter.Element());
        return text + Cumulative(*adapter.Element());
    }
    std::string Training() { return TrainingTexts(*adapter.Levels()); }

    ZkTools::TfraLogBook frame;
    ZkTools::LogBookAdapter adapter;
};

TEST_F(LogBookShowing, ASmallSelectionInTheTreeView)
{
    BookInSight book(false);
    EXPECT_EQ(book.Axes(), kTreeAxes);
    EXPECT_EQ(book.BarsAndCumulative(), std::string(kDurationBars) + kTreeCumulative);
    EXPECT_EQ(book.Training(), kTrainingNotShown);
    book.adapter.ShowTrainingEffect(true);
    EXPECT_EQ(book.Axes(), kTreeAxes);
    EXPECT_EQ(book.Training(), kTreeTraining);
}

TEST_F(LogBookShowing, ASmallSelectionInTheCalendarView)
{
    BookInSight book(true);
    EXPECT_EQ(book.Axes(), kCalendarAxes);
    EXPECT_EQ(book.BarsAndCumulative(), std::string(kDurationBars) + kCalendarCumulative);
    book.adapter.SetValueKind(1);
    EXPECT_EQ(book.Axes(), kCalendarDistanceAxes);
    EXPECT_EQ(book.BarsAndCumulative(), std::string(kDistanceBars) + kCalendarDistanceCumulative);
    book.adapter.ShowTrainingEffect(true);
    EXPECT_EQ(book.Axes(), kCalendarTrainingAxes);
    EXPECT_EQ(book.Training(), kCalendarTraining);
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
