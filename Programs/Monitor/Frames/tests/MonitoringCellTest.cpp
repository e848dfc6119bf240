// The monitoring cell: its text and zone band, its colours, digit sizes,
// name fitting and dragging, on models of its own (offscreen).
#include "Programs/Monitor/Frames/MonitoringCellText.h"
#include "Programs/Monitor/Frames/MonitoringWin.h"
#include "Programs/Monitor/MonitorEvents.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Vaskel::Monitor;
namespace Model = Vaskel::ModelToolkit;

// Views 0, 1 and 2 are percent, heart rate and both. The percentage is cut, not rounded: 150 of
// 190 is 78.9 and shows 78. A rate of 1 is cut to 0 %, shown as dashes, while without a maximum
// the percent view falls back to the bare rate.
TEST(MonitoringCellText, HeartRateAndPercentInEachView)
{
    struct Case {
        int hr, max;
        const char* percent;
        const char* heartRate;
        const char* both;
    };
    const Case cases[] = {{150, 190, "78 %", "150", "150 / 78 %"},
                          {0, 190, "N/A", "N/A", "N/A / -- %"},
                          {-1, 190, "N/A", "N/A", "N/A / -- %"},
                          {1, 190, "-- %", "1", "1 / -- %"},
                          {150, 0, "150", "150", "150 / -- %"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hr) + " of " + std::to_string(c.max));
        EXPECT_EQ(MonitoringText(c.hr, c.max, 0), c.percent);
        EXPECT_EQ(MonitoringText(c.hr, c.max, 1), c.heartRate);
        EXPECT_EQ(MonitoringText(c.hr, c.max, 2), c.both);
    }
}

// A limit belongs to the band below it, except the first: 100 is still band 2, but 80 is band 2
// already and 79 falls in band 1.
TEST(MonitoringCellText, ZoneBandsTakeTheirUpperLimit)
{
    const std::array<int, 5> limits{80, 100, 120, 140, 160};
    const std::pair<int, int> cases[] = {{79, 1}, {80, 2}, {100, 2}, {101, 3}, {140, 4}, {160, 5}, {161, 6}};
    for (const auto& [value, band] : cases)
        EXPECT_EQ(ZoneBand(value, limits), band) << value;
    // With a first limit of 0, a rate of 50 starts in band 2; 130 lies above four zero limits and
    // not above 160, hence band 5.
    EXPECT_EQ(ZoneBand(50, {0, 100, 120, 140, 160}), 2);
    EXPECT_EQ(ZoneBand(130, {0, 0, 0, 0, 160}), 5);   // skipped bands
}

// A cell's models: athlete limits 80..160, general limits 50..90 %, colours
// 1..6 for the individual bands and 11..16 for the general ones.
struct CellModels {
    CellModels()
    {
        for (int i = 0; i < 5; ++i) {
            athleteZones[std::size_t(i)].SetValue(80 + 20 * i);
            generalLimits[std::size_t(i)].SetValue(50 + 10 * i);
        }
        for (int i = 0; i < 6; ++i) {
            individual[std::size_t(i)].SetValue(i + 1);
            general[std::size_t(i)].SetValue(i + 11);
        }
    }
    // Hands out addresses of this object's members, so the object must neither move nor die while
    // a cell uses the result.
    MonitoringCellModels Get()
    {
        MonitoringCellModels m;
        m.Name = &name;
        m.CurrentHr = &hr;
        m.MaxHr = &max;
        m.ViewMode = &view;
        m.ShowColors = &colours;
        m.GeneralZones = &generalZones;
        for (std::size_t i = 0; i < 5; ++i) {
            m.AthleteZones[i] = &athleteZones[i];
            m.GeneralLimits[i] = &generalLimits[i];
        }
        for (std::size_t i = 0; i < 6; ++i) {
            m.IndividualColors[i] = &individual[i];
            m.GeneralColors[i] = &general[i];
        }
        m.Recording = &recording;
        m.LiveChart = &chart;
        m.FontSizes = &fonts;
        return m;
    }
    struct Chart : Vaskel::SwToolkit::IFunction1<void, int> {
        void Call(int id) override { calls.push_back(id); }
        std::vector<int> calls;
    };

    Model::TTextModel name{"Ann"};
    Model::TValueModel<int> hr{-1};
    Model::TValueModel<int> max{190};
    Model::TSelectionModel view{{"%", "hr", "both"}, 1};
    Model::TValueModel<bool> colours{true};
    Model::TValueModel<bool> generalZones{false};
    std::array<Model::TValueModel<int>, 5> athleteZones;
    std::array<Model::TValueModel<int>, 5> generalLimits;
    std::array<Model::TValueModel<int>, 6> individual;
    std::array<Model::TValueModel<int>, 6> general;
    Model::TValueModel<bool> recording{false};
    Chart chart;
    Model::TValueModel<MonitoringFontSizeData> fonts{MonitoringFontSizeData{30, 20, 10}};
};

class CellTest : public testing::Test {
protected:
    // Stands before the cell, which is built from its addresses and must be destroyed first.
    CellModels models;
    TfraMonitoringWin cell{7, models.Get()};
};

TEST_F(CellTest, TextColourAndDigitSizeFollowTheirModels)
{
    EXPECT_EQ(cell.lblData->text(), "N/A");
    EXPECT_EQ(cell.CellColor(), TfraMonitoringWin::clWindow);
    // View 1 takes the first of the three sizes and view 2, further down, the third; a new third
    // size then shows at once.
    EXPECT_EQ(cell.lblData->font().pointSize(), 30);
    models.hr.SetValue(150);
    EXPECT_EQ(cell.lblData->text(), "150");
    // 150 lies above 140 and not above 160, so it is in band 5 with individual colour 5.
    EXPECT_EQ(cell.CellColor(), 5);
    models.view.SetSelection(2);
    EXPECT_EQ(cell.lblData->text(), "150 / 78 %");
    EXPECT_EQ(cell.lblData->font().pointSize(), 10);
    models.fonts.SetValue(MonitoringFontSizeData{30, 20, 12});
    EXPECT_EQ(cell.lblData->font().pointSize(), 12);

    // Settings show at the next tick: general zones (78 % is band 4), then colours off.
    models.generalZones.SetValue(true);
    // The same 150 set again serves as the tick, so the model has to notify even when the value is
    // unchanged.
    models.hr.SetValue(150);
    EXPECT_EQ(cell.CellColor(), 14);
    models.colours.SetValue(false);
    EXPECT_EQ(cell.CellColor(), 14);
    models.hr.SetValue(151);
    EXPECT_EQ(cell.CellColor(), TfraMonitoringWin::clWindow);
    models.colours.SetValue(true);
    // Without a maximum there is no percentage to find a general band from, so the window colour
    // stays although colours are on again.
    models.max.SetValue(0);
    EXPECT_EQ(cell.CellColor(), TfraMonitoringWin::clWindow);
}

TEST_F(CellTest, LongNamesShowTheEllipsisAndTheNameFontFitsTheNamePanel)
{
    cell.Place(0, 0, 240, 90);
    EXPECT_TRUE(cell.isVisible() || cell.parentWidget() == nullptr);
    EXPECT_EQ(cell.pnlName->height(), cell.pnlBottom->height() / 3);
    EXPECT_LE(QFontMetrics(cell.lblAthleteName->font()).height(), cell.pnlName->height());
    EXPECT_EQ(cell.lblAthleteName->font().pointSize() % 2, 0);
    // The cell need not be on screen here, so isVisibleTo asks whether the label would show once
    // the cell does.
    EXPECT_FALSE(cell.lblPoints->isVisibleTo(&cell));
    models.name.SetText("Bartholomew Featherstonehaugh-Cholmondeley");
    EXPECT_TRUE(cell.lblPoints->isVisibleTo(&cell));
    // QRect::right is left + width - 1, so a label flush with the panel's edge ends at width - 1.
    EXPECT_EQ(cell.lblPoints->geometry().right(), cell.pnlName->width() - 1);
    cell.Place(0, 0, 240, 6);   // never below 2 pt
    EXPECT_GE(cell.lblAthleteName->font().pointSize(), 2);
}

TEST_F(CellTest, OnlyALeftButtonDragMovesTheCellAndDoubleClicksNeedARecording)
{
    std::vector<FrameData> moves;
    struct Moves {
        void On(const frameMovedEvent& e) { out->push_back(e.Value()); }
        // First member, so that the single value in listener{&moves} reaches it; the proxy then
        // takes its default initializer.
        std::vector<FrameData>* out;
        Vaskel::SwToolkit::TValueEventObserverProxy<Moves, frameMovedEvent> p{this, &Moves::On};
    } listener{&moves};
    cell.Place(100, 50, 240, 120);
    cell.show();
    QApplication::processEvents();
    // button is the one that caused the event and held are those down after it: a move has no
    // button of its own, and a release no longer lists the one let go.
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, cell.lblData->mapToGlobal(at), button, held, {});
        QApplication::sendEvent(cell.lblData, &event);
    };
    send(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {20, 20}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {20, 20}, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(moves.empty());
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {30, 5}, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {30, 5}, Qt::LeftButton, Qt::NoButton);
    // No button is held, so this move must not add a second event to the one from the drag.
    send(QEvent::MouseMove, {40, 5}, Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(moves.size(), 1u);
    // The event carries the mouse point in the coordinates of the cell's parent: the cell's place,
    // plus the label's place in it, plus (30, 5).
    const QPoint expected = cell.pos() + cell.lblData->mapTo(&cell, QPoint(30, 5));
    EXPECT_EQ(moves[0].X, expected.x());
    EXPECT_EQ(moves[0].Y, expected.y());
    EXPECT_EQ(moves[0].Window, static_cast<DataWindow*>(&cell));

    // The double clicks go to different labels: the name with no recording, then the data with
    // one. The call passes the cell's id, 7.
    QTest::mouseDClick(cell.lblAthleteName, Qt::LeftButton);
    EXPECT_TRUE(models.chart.calls.empty());
    models.recording.SetValue(true);
    QTest::mouseDClick(cell.lblData, Qt::LeftButton);
    EXPECT_EQ(models.chart.calls, std::vector<int>{7});
}

// While a session records, a belt without beats leaves a gap in the
// recording, and the cell says so.
TEST_F(CellTest, ABeltWithoutBeatsShowsTheGapWhileRecording)
{
    models.recording.SetValue(true);
    // The heart rate is still -1 from the start; the switch of recording alone changes the text,
    // with no new value from the belt.
    EXPECT_EQ(cell.lblData->text(), "Gap");
    models.hr.SetValue(150);
    EXPECT_EQ(cell.lblData->text(), "150");
    models.view.SetSelection(2);
    models.hr.SetValue(-1);
    // Only the heart-rate part turns from N/A to Gap; the dashes for the percentage stay.
    EXPECT_EQ(cell.lblData->text(), "Gap / -- %");
    models.recording.SetValue(false);
    EXPECT_EQ(cell.lblData->text(), "N/A / -- %");
}

} // namespace
