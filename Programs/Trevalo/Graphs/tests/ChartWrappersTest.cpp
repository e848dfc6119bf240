/*
 * Checks the chart, area, series and zone wrappers against the component they draw on: most tests
 * change a wrapper, then read back the graph, axis or item behind it. A fixture builds the
 * component, hands its address to the chart and adds two areas, which the tests fill with series
 * or zones. The small function objects act as callbacks, and the wrappers hold only their
 * addresses. Tests that count items or send mouse events show the component and replot it first,
 * because marks and pixel positions come from a finished layout.
 */
#include "Programs/Trevalo/Graphs/TChart.h"
#include "Programs/Trevalo/Graphs/TChartBottomAxisAdapter.h"

#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

using Series = TArea::TSeries;
using Zone = TArea::TZone;

// Functions as the graph view adapter hands them over, recording calls.
struct LabelRecorder : SwToolkit::IFunction1<int, TChart::AxisLabelValue&> {
    // One entry per call, in call order. The text also gains an "L" each time, so the number of
    // passes can be read from the text itself.
    std::vector<std::pair<bool, std::string>> calls;
    int Call(TChart::AxisLabelValue& value) override
    {
        calls.emplace_back(value.horizontal, value.areaName);
        *value.text = "L" + *value.text;
        return 0;
    }
};

// Keeps no list of calls; the result is read from the chart instead. Coordinates are cut to whole
// numbers, so the first LAPS point at (10, 1) becomes "LAPS@10=1".
struct MarkRecorder : SwToolkit::IFunction1<int, Series::MarkTextValue&> {
    int Call(Series::MarkTextValue& value) override
    {
        *value.text = value.seriesName + "@" + std::to_string(int(value.x)) + "=" + std::to_string(int(value.y));
        return 0;
    }
};

// Copies each reported extent, so the last entry still holds the release values once the drag is
// over.
struct ValuesRecorder : SwToolkit::IFunction1<int, Zone::ZoneValues&> {
    std::vector<Zone::ZoneValues> calls;
    int Call(Zone::ZoneValues& values) override
    {
        calls.push_back(values);
        return 0;
    }
};

// Says yes to every tag except hiddenTag, which a test may change after the function has been
// attached.
struct ShownByTag : SwToolkit::IFunction1<bool, int> {
    int hiddenTag = -1;
    bool Call(int tag) override { return tag != hiddenTag; }
};

class ChartWrappersTest : public ::testing::Test {
protected:
    ChartWrappersTest() : chart(std::make_unique<TChart>(&component))
    {
        component.resize(600, 400);
        chart->AddArea("AREA_HR", 0, 100, 0, 49);
        chart->AddArea("AREA_EPOC", 0, 100, 50, 99);
        hr = chart->GetArea("AREA_HR");
        epoc = chart->GetArea("AREA_EPOC");
    }

    // Must stay above chart: members are built in this order and destroyed in reverse. The chart
    // takes the component's address when built and clears callbacks on it when destroyed, so the
    // component has to exist at both moments.
    ChartComponent component;
    std::unique_ptr<TChart> chart;
    // Borrowed from the chart and not deleted here. Nothing may use them after chart.reset().
    TArea* hr = nullptr;
    TArea* epoc = nullptr;
};

TEST_F(ChartWrappersTest, AreasAreFoundByNameAndIndex)
{
    EXPECT_EQ(chart->GetAreaCount(), 2);
    EXPECT_EQ(chart->GetAreaAt(1), epoc);
    // An index one past the last area gives null, as does a name that differs only in case.
    EXPECT_EQ(chart->GetAreaAt(2), nullptr);
    EXPECT_EQ(chart->GetArea("AREA_hr"), nullptr);
    // All areas hang on one time axis, while each has a value axis of its own. Later tests on
    // hiding and labels rest on this.
    EXPECT_EQ(hr->GetHorizontalAxis(), epoc->GetHorizontalAxis());
    EXPECT_NE(hr->GetVerticalAxis(), epoc->GetVerticalAxis());
}

TEST_F(ChartWrappersTest, ReusedSeriesNameClearsTheSeriesAndKeepsItsKind)
{
    hr->AddSeries("HR_1", TArea::Line);
    Series* series = hr->GetSeries("HR_1");
    series->SetData({0, 1}, {100, 110}, {"", ""});
    // A non-zero tag, so that the check for 0 below can tell a reset from a tag that was never
    // set.
    ChartComponent::SetTag(series->GetChartSeries(), 7);
    // Adding a name that is still in use empties the existing object and ignores the new kind.
    // Pointers to the series stay good, but a caller who wants another kind has to remove the
    // series first.
    hr->AddSeries("HR_1", TArea::Points);
    EXPECT_EQ(hr->GetSeriesCount(), 1);
    EXPECT_EQ(hr->GetSeries("HR_1"), series);
    EXPECT_EQ(series->Kind(), TArea::Line);
    EXPECT_TRUE(series->XValues().empty());
    EXPECT_EQ(series->XValues().capacity(), 0u);   // its room goes with its points
    EXPECT_EQ(series->YValues().capacity(), 0u);
    EXPECT_EQ(series->GetChartSeries()->dataCount(), 0);
    EXPECT_EQ(ChartComponent::Tag(series->GetChartSeries()), 0);
}

TEST_F(ChartWrappersTest, RemovedSeriesLeaveTheChartWithTheirMarksAndLabels)
{
    MarkRecorder marks;
    hr->AddSeries("LAPS", TArea::Points);
    hr->AddSeries("HR", TArea::Line);
    epoc->AddSeries("EPOC", TArea::Points);
    for (Series* series : {hr->GetSeries("LAPS"), epoc->GetSeries("EPOC")}) {
        series->SetMarkTextFunction(&marks);
        series->SetMarkTextEnabled(true);
        series->SetMarkLines(series == hr->GetSeries("LAPS"));
        series->SetData({10, 20}, {1, 2}, {"a", "b"});
    }
    // This curve gets no mark function, so its three points add nothing to the item count below.
    hr->GetSeries("HR")->SetData({0, 1, 2}, {100, 120, 110}, {"", "", ""});
    hr->SetLabelStyle(TArea::Text);
    hr->SetVisible(true);
    epoc->SetVisible(true);
    component.show();
    component.replot();
    // Two lap marks, each a text and a line; two EPOC marks.
    ASSERT_EQ(component.itemCount(), 6);

    // Drops every series of this area at once; the other area must keep its graph, its marks and
    // its wrapper.
    hr->RemoveSeries();
    EXPECT_EQ(hr->GetSeriesCount(), 0);
    EXPECT_EQ(hr->GetSeries("HR"), nullptr);
    EXPECT_EQ(component.graphCount(), 1);
    // The graph that is left moves up to index 0, so a graph index must not be kept across a
    // removal.
    EXPECT_EQ(component.graph(0), epoc->GetSeries("EPOC")->GetChartSeries());
    EXPECT_EQ(component.MarkTexts(epoc->GetSeries("EPOC")->GetChartSeries()),
              (std::vector<QString>{"EPOC@10=1", "EPOC@20=2"}));
    EXPECT_EQ(component.itemCount(), 2);
    // The chart lays out and paints without them, and a series of the same
    // name starts afresh.
    component.replot();
    hr->AddSeries("LAPS", TArea::Line);
    // After a real removal the new kind counts, unlike the reuse of a name that is still present.
    EXPECT_EQ(hr->GetSeries("LAPS")->Kind(), TArea::Line);
    EXPECT_EQ(hr->GetSeries("LAPS")->GetChartSeries()->dataCount(), 0);
    EXPECT_TRUE(component.PointLabels(hr->GetSeries("LAPS")->GetChartSeries()).empty());
    component.replot();
}

TEST_F(ChartWrappersTest, SetDataTable)
{
    hr->AddSeries("S", TArea::Line);
    Series* series = hr->GetSeries("S");
    // The two counts differ on purpose: stored is the size of the wrapper's own copy, points the
    // number held by the chart.
    struct Step {
        std::vector<double> x, y;
        std::vector<std::string> labels;
        std::size_t stored;
        int points;
    };
    // The rows run in order on one series and build on each other: 3 points, then 3 + 2 = 5, then
    // no more. Moving or inserting a row changes the totals of those after it.
    const std::vector<Step> steps = {
        {{0, 1, 2}, {5, 6, 7}, {"a", "b", "c"}, 3, 3},
        {{3, 4}, {8, 9}, {"d", "e"}, 2, 5},          // appended; the copy holds the second call only
        {{5, 6}, {1}, {"f", "g"}, 2, 5},             // unequal counts set nothing
        {{}, {}, {}, 0, 5},                          // nothing replaces the copy, no point added
    };
    for (const Step& step : steps) {
        series->SetData(step.x, step.y, step.labels);
        EXPECT_EQ(series->XValues().size(), step.stored);
        EXPECT_EQ(series->GetChartSeries()->dataCount(), step.points);
    }
}

TEST_F(ChartWrappersTest, HasValuesNeedsPointsWithANonZeroSum)
{
    hr->AddSeries("S", TArea::Line);
    Series* series = hr->GetSeries("S");
    EXPECT_FALSE(series->HasValues());
    series->SetData({0, 1, 2}, {0, 0, 0}, {"", "", ""});
    // Three points are present, yet their sum is 0, so the series counts as having no values and
    // the area follows it.
    EXPECT_FALSE(series->HasValues());
    EXPECT_FALSE(hr->HasValues());
    // A negative value is no obstacle: -1 + 2 = 1, which is not zero.
    series->SetData({0, 1}, {-1, 2}, {"", ""});
    EXPECT_TRUE(series->HasValues());
    EXPECT_TRUE(hr->HasValues());
}

TEST_F(ChartWrappersTest, HidingTheLastShownAreaHidesTheTimeAxis)
{
    hr->AddSeries("HR", TArea::Line);
    epoc->AddSeries("EPOC", TArea::Line);
    hr->SetVisible(true);
    epoc->SetVisible(true);
    hr->SetVisible(false);
    EXPECT_TRUE(hr->GetHorizontalAxis()->visible());   // EPOC still shows a series
    EXPECT_FALSE(hr->GetVerticalAxis()->visible());
    EXPECT_FALSE(hr->GetSeries("HR")->GetChartSeries()->visible());
    // With no area left on show the shared axis goes too; until now it had to stay for EPOC.
    epoc->SetVisible(false);
    EXPECT_FALSE(epoc->GetHorizontalAxis()->visible());
}

TEST_F(ChartWrappersTest, ShownFunctionDecidesByTheSeriesTag)
{
    ShownByTag shown;
    hr->AddSeries("A", TArea::Line);
    hr->AddSeries("B", TArea::Line);
    // The function is given a tag and no name, so each series needs a tag of its own to be told
    // apart.
    ChartComponent::SetTag(hr->GetSeries("A")->GetChartSeries(), 11);
    ChartComponent::SetTag(hr->GetSeries("B")->GetChartSeries(), 12);
    hr->GetSeries("A")->SetShownFunction(&shown);
    hr->GetSeries("B")->SetShownFunction(&shown);
    // Set after the functions were attached: the answer is asked for when the area is shown, not
    // when the function is set.
    shown.hiddenTag = 12;
    hr->SetVisible(true);
    EXPECT_TRUE(hr->GetSeries("A")->GetChartSeries()->visible());
    EXPECT_FALSE(hr->GetSeries("B")->GetChartSeries()->visible());
}

TEST_F(ChartWrappersTest, TransparencyAppliesToAreaSeriesOnly)
{
    hr->AddSeries("L", TArea::Line);
    hr->AddSeries("A", TArea::Area);
    hr->GetSeries("L")->SetTransparency(50);
    hr->GetSeries("A")->SetTransparency(50);
    EXPECT_EQ(hr->GetSeries("L")->GetChartSeries()->brush().style(), Qt::NoBrush);
    // The 50 is a percentage and leaves half the alpha. QColor stores alpha as an integer, so 0.5
    // is met only approximately.
    EXPECT_NEAR(hr->GetSeries("A")->GetChartSeries()->brush().color().alphaF(), 0.5, 0.01);
}

TEST_F(ChartWrappersTest, AxisLabelsNameTheirArea)
{
    LabelRecorder labels;
    chart->SetAxisLabelFunction(&labels);
    QCPAxis* stray = component.AddCustomAxis(0, 10);   // an axis of no area
    QString text = "5";
    chart->OnGetAxisLabel(hr->GetHorizontalAxis(), text);
    chart->OnGetAxisLabel(epoc->GetVerticalAxis(), text);
    chart->OnGetAxisLabel(stray, text);
    ASSERT_EQ(labels.calls.size(), 3u);
    // The time axis is shared, so its labels carry the horizontal flag and an empty area name.
    EXPECT_EQ(labels.calls[0], std::make_pair(true, std::string()));
    EXPECT_EQ(labels.calls[1], std::make_pair(false, std::string("AREA_EPOC")));
    // An axis outside the areas still reaches the function, with an empty name to show that no
    // area matched.
    EXPECT_EQ(labels.calls[2], std::make_pair(false, std::string()));
    // The string is rewritten in place and handed on from call to call: 5, L5, LL5, LLL5.
    EXPECT_EQ(text, "LLL5");
    // Painted labels go through the function as well.
    hr->SetVisible(true);
    component.replot();
    EXPECT_GT(labels.calls.size(), 3u);
}

TEST_F(ChartWrappersTest, MarkTextsNeedAFunctionAndTheSwitch)
{
    MarkRecorder marks;
    hr->AddSeries("LAPS", TArea::Points);
    Series* series = hr->GetSeries("LAPS");
    series->SetData({10, 20}, {1, 2}, {"", ""});
    // Marks are switched on in the component first, which leaves the function and the wrapper's
    // own switch as the two conditions still to meet. Each is then added in turn, with a refresh
    // so that the texts are asked for again.
    component.SetMarksVisible(series->GetChartSeries(), true);
    EXPECT_TRUE(component.MarkTexts(series->GetChartSeries()).empty());
    series->SetMarkTextFunction(&marks);
    component.RefreshMarks(series->GetChartSeries());
    EXPECT_TRUE(component.MarkTexts(series->GetChartSeries()).empty());   // not enabled
    series->SetMarkTextEnabled(true);
    component.RefreshMarks(series->GetChartSeries());
    EXPECT_EQ(component.MarkTexts(series->GetChartSeries()),
              (std::vector<QString>{"LAPS@10=1", "LAPS@20=2"}));
}

TEST_F(ChartWrappersTest, ZoneBoundsAreOrderedAndBandsFollow)
{
    hr->AddZone("AREA_HR_ZONE");
    Zone* zone = hr->GetZone("AREA_HR_ZONE");
    ASSERT_NE(zone, nullptr);
    ValuesRecorder values;
    zone->SetValuesFunction(&values);
    // The first two numbers are x bounds and the last two y bounds, each pair given the wrong way
    // round. They have to come out as 100 to 300 and 120 to 170.
    zone->SetBounds(300, 100, 170, 120);
    Zone::ZoneValues extent;
    zone->GetValues(extent);
    EXPECT_EQ(extent.xMin, 100);
    EXPECT_EQ(extent.xMax, 300);
    EXPECT_EQ(extent.yMin, 120);
    EXPECT_EQ(extent.yMax, 170);
    EXPECT_EQ(zone->XBand()->StartValue(), 100);
    EXPECT_EQ(zone->XBand()->EndValue(), 300);
    EXPECT_EQ(zone->YBand()->StartValue(), 120);
    EXPECT_TRUE(values.calls.empty());   // SetBounds reports nothing
}

TEST_F(ChartWrappersTest, ZoneShowsRectangleMarkersOrNothing)
{
    hr->AddZone("Z");
    Zone* zone = hr->GetZone("Z");
    // Looks at one line of each direction and both bands, which stand for the whole rectangle.
    const auto rectangle = [&] {
        return zone->XLine1()->Active() && zone->YLine2()->Active() && zone->XBand()->Active() && zone->YBand()->Active();
    };
    // A new zone starts with its rectangle on; rectangle and markers are never on together in
    // these steps.
    EXPECT_TRUE(rectangle());
    zone->ShowMarkers(true);
    EXPECT_TRUE(zone->Marker1()->Active());
    EXPECT_FALSE(rectangle());
    zone->ShowMarkers(false);
    EXPECT_FALSE(zone->Marker1()->Active());
    EXPECT_FALSE(zone->IsActive());      // hiding the markers does not bring the rectangle back
    zone->SetAreaVisible(true);
    EXPECT_TRUE(rectangle());

    zone->SetVisible(false);
    zone->SetAreaVisible(true);
    EXPECT_FALSE(zone->IsActive());      // switched off: area visibility leaves it alone
    zone->ShowMarkers(true);
    EXPECT_FALSE(zone->Marker1()->Active());
    // Switching the zone on again brings back the rectangle, even though markers were the last
    // thing asked for while it was off.
    zone->SetVisible(true);
    EXPECT_TRUE(rectangle());
}

TEST_F(ChartWrappersTest, DraggingABoundLineReportsTheExtentWhileMovingAndOnRelease)
{
    hr->AddSeries("HR", TArea::Line);
    hr->GetSeries("HR")->SetData({0, 1000}, {100, 180}, {"", ""});
    hr->SetVisible(true);
    // Fixed ranges make the pixel positions below independent of how the data would scale the
    // axes.
    hr->GetHorizontalAxis()->setRange(0, 1000);
    hr->GetVerticalAxis()->setRange(80, 200);
    hr->AddZone("Z");
    Zone* zone = hr->GetZone("Z");
    ValuesRecorder values;
    zone->SetValuesFunction(&values);
    zone->SetBounds(200, 400, 120, 160);
    component.show();
    component.replot();
    QCPAxis* x = hr->GetHorizontalAxis();
    // The value 100 lies below the zone's 120 to 160, so the press meets the vertical line at 400
    // and neither horizontal one. It also shows that the line can be gripped outside the
    // rectangle.
    const int y = int(hr->GetVerticalAxis()->coordToPixel(100));
    const QPoint from(int(x->coordToPixel(400)), y);
    const QPoint to(int(x->coordToPixel(600)), y);
    QTest::mousePress(&component, Qt::LeftButton, {}, from);
    // A Qt move event names no button of its own, as none changes, but lists the left one as held.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), component.mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&component, &move);
    QTest::mouseRelease(&component, Qt::LeftButton, {}, to);
    ASSERT_EQ(values.calls.size(), 2u);   // one move, one release
    EXPECT_EQ(values.calls.back().xMin, 200);
    // Pixels are whole numbers, so the bound may miss 600 by the width of one pixel: on an axis
    // 500 pixels wide that is 1000 / 500 = 2.
    EXPECT_NEAR(values.calls.back().xMax, 600, 1000.0 / x->axisRect()->width() + 1e-9);
    EXPECT_NEAR(zone->XBand()->EndValue(), values.calls.back().xMax, 1e-9);
}

TEST_F(ChartWrappersTest, DestroyedWrappersNoLongerCallBack)
{
    LabelRecorder labels;
    chart->SetAxisLabelFunction(&labels);
    hr->AddSeries("S", TArea::Points);
    hr->AddZone("Z");
    // Fetched before the reset, because hr goes with the chart. Both objects belong to the
    // component side and are still used afterwards.
    QCPGraph* graph = hr->GetSeries("S")->GetChartSeries();
    TColorLineTool* line = hr->GetZone("Z")->XLine1();
    chart.reset();
    EXPECT_FALSE(component.OnGetAxisLabel);
    EXPECT_FALSE(line->OnDragLine);
    component.SetMarksVisible(graph, true);   // the chart component carries on alone
    component.replot();
    // The replot drew axis labels, yet the recorder was not called, so the component no longer
    // reaches into the destroyed chart.
    EXPECT_TRUE(labels.calls.empty());
}

TEST_F(ChartWrappersTest, TheWheelNeverZoomsAndLongSeriesStayWhole)
{
    hr->AddSeries("HR", TArea::Line);
    std::vector<double> x(172800), y(172800), labels;
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = double(i);
        y[i] = 100 + double(i % 60);
    }
    hr->GetSeries("HR")->SetData(x, y, std::vector<std::string>(x.size()));
    hr->SetVisible(true);
    TChartBottomAxisAdapter::ResetAxis(component, component.BottomAxis());
    // The range runs from the first x to the last, without a margin: 172800 points counted from 0
    // end at 172799.
    EXPECT_EQ(component.BottomAxis()->range(), QCPRange(0, 172799));
    component.show();
    component.replot();
    const QPoint centre(300, 100);
    // An angle of 120 is one ordinary wheel notch in Qt, enough to zoom a chart that listens to
    // the wheel.
    QWheelEvent wheel(centre, component.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&component, &wheel);
    EXPECT_EQ(component.BottomAxis()->range(), QCPRange(0, 172799));
    EXPECT_EQ(hr->GetSeries("HR")->GetChartSeries()->dataCount(), 172800);
}

} // namespace
} // namespace Vaskel
