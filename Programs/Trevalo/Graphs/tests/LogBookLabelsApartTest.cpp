// The log book and its training-effect view read whole from one log to a
// year and more of them, at both font sizes and from the smallest pane to a
// whole screen: no label of any axis or of the legend lies on another, each
// stands inside its own strip and inside the chart, the values are written
// in their unit's plain form, the bands are named with their limits and the
// training-effect points stand inside the plot.
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TLogBookElement.h"
#include "Programs/Trevalo/Graphs/TTrainingElement.h"
#include "Programs/Trevalo/Graphs/TrainingEffectLegend.h"
#include "Programs/Trevalo/Graphs/tests/IntervalChartCheck.h"
#include "Programs/Trevalo/Graphs/tests/LogBookChartCheck.h"

#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"
#include "testing/FormCheck/FormCheck.h"

#include <qcustomplot.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel {
namespace {

using Training::ChartCheck::Describe;
using LogBookCheck::Faults;
using LogBookCheck::Settle;

// `count` logs of one athlete, about three in four days, the last on
// 14 December 2026; peak EPOCs from 10 to 230 over the levels 25, 50, 100
// and 150, so that some points reach the top of the scale.
std::vector<UpperGridData> Logs(int count)
{
    std::vector<UpperGridData> rows;
    const double last = SwToolkit::EncodeDate(2026, 12, 14) + 0.3;
    for (int i = 0; i < count; ++i) {
        UpperGridData row;
        row.itemId = 1000 + i;
        row.itemType = i % 5 == 4 ? 6 : 3;
        row.athleteId = 1;
        row.name = "Log " + std::to_string(i);
        row.start = last - (count - 1 - i) * 1.3;
        row.duration = 1200 + 97 * (i % 40);
        row.distance = row.duration * 2.75;
        row.peakEpoc = 10 + (i * 37) % 221;
        row.epocLevels = {25, 50, 100, 150};
        rows.push_back(row);
    }
    return rows;
}

using LogBookCheck::ShowCalendar;

class LogBookLabels : public LogBookCheck::InCLocaleAndMetres {};

struct View {
    const char* name;
    bool calendar;
    bool training;
    int valueKind;
};

// The panes: the narrowest the main form's splitter leaves the graph (the
// left column at its widest: some 120 pixels of plot between the value
// axes at the smaller font), a narrow short one (the five named bands at
// the larger font still take half its height), the main area's first size,
// a wide short one and a whole screen.
struct Pane {
    int width;
    int height;
};

TEST_F(LogBookLabels, NoLabelOfTheLogBookLiesOnAnotherOrOutsideItsStrip)
{
    const View views[] = {{"tree", false, false, 0},
                          {"calendar", true, false, 0},
                          {"calendar distance", true, false, 1},
                          {"tree training effect", false, true, 0},
                          {"calendar training effect", true, true, 0}};
    const Pane panes[] = {{280, 330}, {600, 300}, {740, 330}, {1600, 300}, {1900, 950}};
    const QRegularExpression duration(QStringLiteral("^\\d\\d+:\\d\\d:\\d\\d,\\d$"));
    const QRegularExpression distance(QStringLiteral("^\\d+(\\.\\d+)? m$"));
    for (double factor : {1.0, 1.5})
        for (int count : {1, 7, 60, 365, 500})
            for (const View& view : views)
                for (const Pane& pane : panes) {
                    SCOPED_TRACE("x" + std::to_string(factor) + " " + std::to_string(count) + " logs, " + view.name +
                                 ", pane " + std::to_string(pane.width) + "x" + std::to_string(pane.height));
                    Testing::ScopedFontScale font(factor);
                    ZkTools::TfraLogBook frame;
                    frame.resize(pane.width, pane.height);
                    frame.show();
                    ZkTools::LogBookAdapter adapter(&frame);
                    ShowCalendar(view.calendar);
                    adapter.FillChart(Logs(count));
                    adapter.SetValueKind(view.valueKind);
                    adapter.ShowTrainingEffect(view.training);
                    QCustomPlot& chart = *frame.ChartLogBook;
                    Settle(chart);

                    const std::vector<std::string> faults = Faults(chart);
                    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
                    // The bars' time is told.
                    int timeLabels = 0;
                    for (const QString& label : chart.xAxis->tickVectorLabels())
                        timeLabels += label.isEmpty() ? 0 : 1;
                    EXPECT_GE(timeLabels, 1);
                    // Values in the unit's plain form.
                    TLogBookCharter& charter = *adapter.Charter();
                    for (QCPAxis* axis : {charter.barAxis, charter.cumulativeAxis}) {
                        int values = 0;
                        for (const QString& label : axis->tickVectorLabels()) {
                            if (label.isEmpty())
                                continue;
                            ++values;
                            EXPECT_TRUE((view.valueKind == 0 ? duration : distance).match(label).hasMatch())
                                << label.toStdString();
                        }
                        EXPECT_GE(values, 1);
                    }
                    if (!view.training)
                        continue;
                    // Every band named with the limits of the last log.
                    const std::vector<QString> bands = adapter.Legend()->Texts();
                    const std::vector<std::string> named = {
                        "Minor training effect. ( 0 - 25 )", "Maintaining training effect. ( 25-50 )",
                        "Improving training effect ( 50-100 )", "Highly improving training effect ( 100-150 )",
                        "Overreaching training effect ( Over 150 )"};
                    ASSERT_EQ(bands.size(), named.size());
                    // In full on a whole screen; where the rows would crowd
                    // the bands, the limits may stand alone.
                    const bool whole = pane.width >= 1900;
                    for (std::size_t band = 0; band < bands.size(); ++band) {
                        const std::string text =
                            QString(bands[band]).replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
                        const std::string limits = named[band].substr(named[band].find('('));
                        EXPECT_TRUE(text == named[band] || (!whole && text == limits)) << text;
                    }
                    QCPLegend& legend = *adapter.Legend()->Legend();
                    for (int item = 0; item < legend.itemCount(); ++item) {
                        if (legend.item(item) == nullptr)
                            continue;   // an empty cell of the last row
                        const QSize needed = legend.item(item)->minimumOuterSizeHint();
                        EXPECT_GE(legend.item(item)->outerRect().width(), needed.width()) << "band " << item;
                        EXPECT_GE(legend.item(item)->outerRect().height(), needed.height()) << "band " << item;
                    }
                    // The scale: the levels' values beside the bands, where
                    // the strip is three lines high.
                    QCPAxis& levelAxis = *adapter.Levels()->ValueAxis();
                    int levelValues = 0;
                    for (const QString& label : levelAxis.tickVectorLabels())
                        levelValues += label.isEmpty() ? 0 : 1;
                    if (levelAxis.axisRect()->height() >= 3 * QFontMetricsF(levelAxis.tickLabelFont()).height()) {
                        EXPECT_GE(levelValues, 1);
                    }
                    // In the main area's first size at the larger font the
                    // bands keep room for two of their values at least.
                    if (pane.width == 740) {
                        EXPECT_GE(levelValues, 2);
                    }
                    // Every point inside the plot with its whole marker.
                    QCPGraph& line = *adapter.Levels()->Line();
                    const QRect strip = line.valueAxis()->axisRect()->rect();
                    const QCPRange keys = line.keyAxis()->range();
                    for (const K2SLineLevels::LinePoint& point : adapter.Levels()->linePoints) {
                        if (!keys.contains(point.x))
                            continue;
                        const QPointF pixel(line.keyAxis()->coordToPixel(point.x),
                                            line.valueAxis()->coordToPixel(point.value));
                        // Whole markers inside the strip's height; the first
                        // and last bars stand at its sides.
                        EXPECT_TRUE(pixel.y() >= strip.top() + 3 && pixel.y() <= strip.bottom() - 2 &&
                                    pixel.x() >= strip.left() && pixel.x() <= strip.right() + 1)
                            << "EPOC " << point.value << " at " << pixel.x() << "," << pixel.y() << " in "
                            << Describe(strip);
                    }
                }
}

// Seven logs over five days in the data tree's view: their dates run along
// the bars whole, in full where each bar has room and in the short form
// (day name over day and month) where it has not, never on one another.
TEST_F(LogBookLabels, TheDatesOfLogsSideBySideTakeTheShortFormWhereTheFullOneHasNoRoom)
{
    for (double factor : {1.0, 1.5})
        for (int width : {1600, 330}) {
            SCOPED_TRACE("x" + std::to_string(factor) + " " + std::to_string(width) + " px");
            Testing::ScopedFontScale font(factor);
            // Filled out of sight, as behind another page, then shown.
            QWidget page;
            auto* frame = new ZkTools::TfraLogBook(&page);
            page.resize(width, 300);
            frame->resize(width, 300);
            ZkTools::LogBookAdapter adapter(frame);
            ShowCalendar(false);
            adapter.FillChart(Logs(7));
            QCustomPlot& chart = *frame->ChartLogBook;
            Settle(chart);
            page.show();
            for (int turn = 0; turn < 10; ++turn)
                QCoreApplication::processEvents();
            // 14 December 2026 is a Monday.
            const QString fullLast = QStringLiteral("14 Dec 2026");
            const QRegularExpression shortForm(QStringLiteral("^(Mon|Tue|Wed|Thu|Fri|Sat|Sun)\n\\d+\\.12$"));
            const QVector<QString> labels = chart.xAxis->tickVectorLabels();
            ASSERT_FALSE(labels.isEmpty());
            if (width == 1600) {
                // Some 190 pixels a bar: the whole date under each.
                EXPECT_EQ(labels.size(), 7);
                EXPECT_EQ(labels.back(), fullLast) << labels.back().toStdString();
            } else {
                for (const QString& label : labels)
                    EXPECT_TRUE(label.isEmpty() || shortForm.match(label).hasMatch()) << label.toStdString();
            }
            const std::vector<std::string> faults = Faults(chart);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
        }
}

// Where one column is too narrow for a band's name and its limits on one
// line (some 290 pixels at the smaller font) but the chart is tall, the
// limits go under the name: every text of two lines, the name over its
// limits, and every band's place as wide as the chart allows and no wider.
TEST_F(LogBookLabels, ANarrowTallTrainingEffectPutsTheLimitsUnderTheNames)
{
    ZkTools::TfraLogBook frame;
    frame.resize(270, 1000);
    frame.show();
    ZkTools::LogBookAdapter adapter(&frame);
    ShowCalendar(false);
    adapter.FillChart(Logs(7));
    adapter.ShowTrainingEffect(true);
    QCustomPlot& chart = *frame.ChartLogBook;
    Settle(chart);
    const std::vector<QString> bands = adapter.Legend()->Texts();
    const char* twoLines[] = {"Minor training effect.\n( 0 - 25 )", "Maintaining training effect.\n( 25-50 )",
                              "Improving training effect\n( 50-100 )", "Highly improving training effect\n( 100-150 )",
                              "Overreaching training effect\n( Over 150 )"};
    ASSERT_EQ(bands.size(), std::size(twoLines));
    for (std::size_t band = 0; band < bands.size(); ++band)
        EXPECT_EQ(bands[band].toStdString(), twoLines[band]);
    QCPLegend& legend = *adapter.Legend()->Legend();
    for (int item = 0; item < legend.itemCount(); ++item) {
        // A cell without its band fails the test, not the whole run.
        const QCPAbstractLegendItem* band = legend.item(item);
        ASSERT_NE(band, nullptr) << "legend cell " << item << " is empty";
        EXPECT_GE(band->outerRect().width(), band->minimumOuterSizeHint().width());
        EXPECT_LE(band->outerRect().right(), chart.width());
    }
    const std::vector<std::string> faults = Faults(chart);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// Resting on a training-effect point tells what it is: its peak EPOC, date
// and note; beside the points the bars tell theirs.
TEST_F(LogBookLabels, RestingOnATrainingEffectPointTellsItsPeakEpoc)
{
    ZkTools::TfraLogBook frame;
    frame.resize(900, 400);
    frame.show();
    ZkTools::LogBookAdapter adapter(&frame);
    ShowCalendar(false);
    std::vector<UpperGridData> rows = Logs(7);
    rows[1].notes = "Hills";
    rows[1].peakEpoc = 47.236;
    adapter.FillChart(rows);
    adapter.ShowTrainingEffect(true);
    QCustomPlot& chart = *frame.ChartLogBook;
    Settle(chart);
    TTrainingElement& levels = *adapter.Levels();
    ASSERT_EQ(levels.Count(), 6);   // the fifth log is of a kind without EPOC
    // The second log: position 1, with the two decimals its details show.
    const K2SLineLevels::LinePoint& point = levels.linePoints[1];
    ASSERT_EQ(point.value, 47.236);
    const QPointF pixel(levels.Line()->keyAxis()->coordToPixel(point.x),
                        levels.Line()->valueAxis()->coordToPixel(point.value));
    const std::string tip = adapter.Charter()->TipAt(pixel + QPointF(2, -2));
    EXPECT_EQ(tip.substr(0, tip.find('\n')), "Peak EPOC 47.24");
    EXPECT_EQ(tip.substr(tip.rfind('\n') + 1), "Hills");
    // Far from every point, over nothing: no tip.
    EXPECT_EQ(adapter.Charter()->TipAt(QPointF(pixel.x() + 40, chart.axisRect()->top() + 1)), "");
}

} // namespace
} // namespace Vaskel
