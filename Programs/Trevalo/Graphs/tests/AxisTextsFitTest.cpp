// Axis texts of the log book, the training-effect view and the compare
// chart read whole: the margins follow the texts at the usual font and at
// one half larger, and training-effect level captions never lie on one
// another.
#include "Programs/Trevalo/Graphs/ChartComponent.h"
#include "Programs/Trevalo/Graphs/LogBookAdapter.h"
#include "Programs/Trevalo/Graphs/TLogBookCharter.h"
#include "Programs/Trevalo/Graphs/TrainingEffectLegend.h"
#include "Programs/Trevalo/Graphs/tests/LogBookChartCheck.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/LogLists/TfraLogBook.h"
#include "testing/FormCheck/FormCheck.h"

#include <QFontMetrics>
#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Vaskel {
namespace {

using LogBookCheck::Settle;

// Every tick label of every shown axis lies inside the chart widget.
std::vector<std::string> CutLabels(QCustomPlot& chart)
{
    std::vector<std::string> cut;
    std::vector<QCPAxisRect*> rects{chart.axisRect()};
    for (QCPLayoutElement* element : chart.axisRect()->insetLayout()->elements(false))
        if (auto* strip = qobject_cast<QCPAxisRect*>(element))
            rects.push_back(strip);
    for (QCPAxisRect* rect : rects) {
        for (QCPAxis* axis : rect->axes()) {
            if (!axis->visible() || !axis->tickLabels())
                continue;
            const QFontMetrics metrics(axis->tickLabelFont());
            const int gap = axis->offset() + axis->tickLengthOut() + axis->tickLabelPadding();
            for (const QString& label : axis->tickVectorLabels()) {
                const QRect box = metrics.boundingRect(QRect(), Qt::TextDontClip | Qt::AlignHCenter, label);
                bool inside = true;
                switch (axis->axisType()) {
                case QCPAxis::atLeft: inside = rect->left() - gap - box.width() >= 0; break;
                case QCPAxis::atRight: inside = rect->right() + gap + box.width() <= chart.width(); break;
                case QCPAxis::atBottom: inside = rect->bottom() + gap + box.height() <= chart.height(); break;
                default: break;
                }
                if (!inside)
                    cut.push_back(label.toStdString());
            }
        }
    }
    return cut;
}

std::vector<UpperGridData> LongLogs()
{
    std::vector<UpperGridData> rows;
    const double first = SwToolkit::EncodeDate(2026, 11, 2);
    for (int d = 0; d < 40; d += 2) {
        UpperGridData row;
        row.itemType = 3;
        row.itemId = 100 + d;
        row.athleteId = 7;
        row.name = "Ride " + std::to_string(d);
        row.start = first + d + 0.4;
        row.duration = 4 * 3600 + 1800;   // long enough for hours of two digits on the sums
        row.distance = 120000;
        row.peakEpoc = 60 + d;
        row.epocLevels = {25, 50, 100, 150};
        rows.push_back(row);
    }
    return rows;
}

// A log book shown with the tree as the view in front: the bars stand side
// by side in log order.
struct LogBookInTree {
    LogBookInTree()
    {
        frame.resize(700, 320);
        frame.show();
        for (bool calendar : {true, false})
            ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(
                ValueEvents::ChangeMainMenuVisibilityEvent(ValueEvents::ChangeMainMenuVisibility{calendar, -1, true}));
    }
    ZkTools::TfraLogBook frame;
    ZkTools::LogBookAdapter adapter{&frame};
};

TEST(AxisTexts, TheLogBookAndTheTrainingEffectViewShowWholeLabelsAtTwoFontSizes)
{
    for (double factor : {1.0, 1.5}) {
        for (bool trainingEffect : {false, true}) {
            SCOPED_TRACE(std::to_string(factor) + (trainingEffect ? " training effect" : " log book"));
            Testing::ScopedFontScale font(factor);
            ZkTools::TfraLogBook frame;
            frame.resize(700, 320);
            frame.show();
            ZkTools::LogBookAdapter adapter(&frame);
            adapter.FillChart(LongLogs());
            adapter.ShowTrainingEffect(trainingEffect);
            Settle(*frame.ChartLogBook);
            EXPECT_TRUE(CutLabels(*frame.ChartLogBook).empty())
                << ::testing::PrintToString(CutLabels(*frame.ChartLogBook));
            // The time axis names the days.
            EXPECT_FALSE(frame.ChartLogBook->xAxis->tickVectorLabels().isEmpty());
            // The level numbers of the training-effect strip lie a line apart at least.
            if (trainingEffect) {
                QCPAxis* levels = adapter.Charter()->levelAxis;
                const QVector<double> ticks = levels->tickVector();
                EXPECT_FALSE(ticks.isEmpty());
                const double line = QFontMetricsF(levels->tickLabelFont()).height();
                for (int i = 1; i < ticks.size(); ++i)
                    EXPECT_GE(std::fabs(levels->coordToPixel(ticks[i]) - levels->coordToPixel(ticks[i - 1])), line);
            }
        }
    }
}

TEST(AxisTexts, BarsInLogOrderNameTheDaysOfTheirLogs)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LogBookInTree book;
    ZkTools::TfraLogBook& frame = book.frame;
    ZkTools::LogBookAdapter& adapter = book.adapter;
    std::vector<UpperGridData> rows = LongLogs();
    rows.resize(3);   // 2, 4 and 6 November 2026
    adapter.FillChart(rows);
    Settle(*frame.ChartLogBook);
    std::vector<QString> labels;   // the places beside the bars stay empty
    for (const QString& label : frame.ChartLogBook->xAxis->tickVectorLabels())
        if (!label.isEmpty())
            labels.push_back(label);
    QLocale::setDefault(previous);
    EXPECT_EQ(labels,
              (std::vector<QString>{"02.11.26", "04.11.26", "06.11.26"}));
    EXPECT_TRUE(CutLabels(*frame.ChartLogBook).empty()) << ::testing::PrintToString(CutLabels(*frame.ChartLogBook));
}

// The boxes of the labels an axis shows, beside or under its strip.
std::vector<QRectF> LabelBoxes(const QCPAxis& axis)
{
    std::vector<QRectF> boxes;
    const QFontMetricsF metrics(axis.tickLabelFont());
    const QRect rect = axis.axisRect()->rect();
    const double gap = axis.offset() + std::max(0, axis.tickLengthOut()) + axis.tickLabelPadding();
    const QVector<double> ticks = axis.tickVector();
    const QVector<QString> labels = axis.tickVectorLabels();
    for (int i = 0; i < ticks.size() && i < labels.size(); ++i) {
        if (labels[i].isEmpty())
            continue;
        // A label of several lines: as wide as its widest, as high as all.
        const QRectF size = LogBookCheck::TextBox(axis.tickLabelFont(), labels[i]);
        const double width = size.width();
        const double height = size.height();
        const double at = axis.coordToPixel(ticks[i]);
        switch (axis.axisType()) {
        case QCPAxis::atBottom:
            boxes.emplace_back(at - width / 2, rect.bottom() + gap, width, height);
            break;
        case QCPAxis::atRight:
            boxes.emplace_back(rect.right() + gap, at - height / 2, width, height);
            break;
        default:
            boxes.emplace_back(rect.left() - gap - width, at - height / 2, width, height);
            break;
        }
    }
    return boxes;
}

TEST(AxisTexts, NineLogsInTheTreeShowDatesApartAndTheTrainingEffectBandsByNameAndLimits)
{
    for (double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        Testing::ScopedFontScale font(factor);
        LogBookInTree book;
        ZkTools::TfraLogBook& frame = book.frame;
        ZkTools::LogBookAdapter& adapter = book.adapter;
        std::vector<UpperGridData> rows = LongLogs();
        rows.resize(9);
        for (UpperGridData& row : rows)
            row.epocLevels = {17, 52, 119, 187};
        adapter.FillChart(rows);
        adapter.ShowTrainingEffect(true);
        Settle(*frame.ChartLogBook);

        // Some days are named, none on another.
        const std::vector<QRectF> dates = LabelBoxes(*frame.ChartLogBook->xAxis);
        EXPECT_GE(dates.size(), 2u);
        for (std::size_t i = 1; i < dates.size(); ++i)
            EXPECT_FALSE(dates[i].intersects(dates[i - 1])) << i;

        // The legend names the bands with their limits, at the larger font
        // the limits alone (its rows would crowd the bands); the level axis
        // gives the levels' values.
        const std::vector<QString> bands = adapter.Legend()->Texts();
        ASSERT_EQ(bands.size(), 5u);
        EXPECT_EQ(QString(bands[2]).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                  factor == 1.0 ? QStringLiteral("Improving training effect ( 52-119 )") : QStringLiteral("( 52-119 )"));
        EXPECT_EQ(QString(bands[4]).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                  factor == 1.0 ? QStringLiteral("Overreaching training effect ( Over 187 )")
                                : QStringLiteral("( Over 187 )"));
        QCPAxis* levels = adapter.Charter()->levelAxis;
        for (const QString& label : levels->tickVectorLabels())
            EXPECT_TRUE(label.isEmpty() || QStringList({"17", "52", "119", "187", "280"}).contains(label))
                << label.toStdString();

        // No label of any value axis lies on another, on either side.
        std::vector<QRectF> boxes;
        for (QCPAxisRect* rect : frame.ChartLogBook->axisRects())
            for (QCPAxis* axis : rect->axes(QCPAxis::atLeft | QCPAxis::atRight))
                if (axis->visible() && axis->tickLabels())
                    for (const QRectF& box : LabelBoxes(*axis))
                        boxes.push_back(box);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        EXPECT_TRUE(CutLabels(*frame.ChartLogBook).empty()) << ::testing::PrintToString(CutLabels(*frame.ChartLogBook));
    }
}

TEST(AxisTexts, LevelCaptionsCloserThanALineLeaveOutTheLowerOne)
{
    ChartComponent chart;
    chart.resize(500, 200);
    QCPAxis* axis = chart.AddCustomAxis(0, 100);
    chart.SetLabelMode(axis, ChartComponent::LabelMode::Text);
    axis->setRange(0, 100);
    QCPGraph* captions = chart.addGraph(axis->axisRect()->axis(QCPAxis::atBottom), axis);
    // "Level 2" two units under "Level 3": on a plot of about 190 pixels for
    // 100 units, less than a line apart. "Level 1" stands well clear.
    captions->setData({0, 1, 2}, {20, 60, 62});
    chart.SetPointLabels(captions, {"Level 1", "Level 2", "Level 3"});
    chart.show();
    Settle(chart);
    const QVector<QString> labels = axis->tickVectorLabels();
    EXPECT_EQ(std::vector<QString>(labels.begin(), labels.end()), (std::vector<QString>{"Level 1", "Level 3"}));
    const QVector<double> ticks = axis->tickVector();
    const double line = QFontMetricsF(axis->tickLabelFont()).height();
    for (int i = 1; i < ticks.size(); ++i)
        EXPECT_GE(std::fabs(axis->coordToPixel(ticks[i]) - axis->coordToPixel(ticks[i - 1])), line);
}

} // namespace
} // namespace Vaskel
