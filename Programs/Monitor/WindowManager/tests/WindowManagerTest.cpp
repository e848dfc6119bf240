// Monitoring windows made, announced and freed; digit sizes measured with
// the real fonts; the live chart and the modal dialogs (offscreen).
#include "Programs/Monitor/WindowManager/WindowManagerImp.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/tests/LogCapture.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;
using Vaskel::SwToolkit::Testing::LogCapture;
using Strings = std::vector<std::string>;

// Wraps the record in its event type and notifies through that type's shared publisher, the route
// by which the manager and Heard get it. The tests check results on the next line, so they count
// on the handlers having run when this returns.
template <class T>
void Publish(const T& record)
{
    Event<T> event(record);
    Event<T>::Publisher().Notify(event);
}

struct Cell : QWidget, DataWindow {
    void Place(int l, int t, int w, int h) override { setGeometry(l, t, w, h); }
};

// Keeps the order of announcements, not their contents. The proxies are declared after the list,
// so it exists before they can fill it and outlives them on destruction.
struct Heard {
    void OnNew(const CreateNewDataWindowEvent&) { events.push_back("new"); }
    void OnRemove(const RemoveWinFromGridEvent&) { events.push_back("remove"); }
    void OnClear(const ClearGridEvent&) { events.push_back("clear"); }
    void OnPair(const PairBeltToAthleteEvent&) { events.push_back("pair"); }
    Strings events;
    TValueEventObserverProxy<Heard, CreateNewDataWindowEvent> p1{this, &Heard::OnNew};
    TValueEventObserverProxy<Heard, RemoveWinFromGridEvent> p2{this, &Heard::OnRemove};
    TValueEventObserverProxy<Heard, ClearGridEvent> p3{this, &Heard::OnClear};
    TValueEventObserverProxy<Heard, PairBeltToAthleteEvent> p4{this, &Heard::OnPair};
};

class WindowManagerTest : public testing::Test {
protected:
    WindowManagerTest()
    {
        WindowManagerImp::Factories factories;
        // The cell has both a shared owner and a Qt parent that would delete it. The shared
        // pointer must therefore let go before the frame dies; the manager, declared after the
        // frame, is destroyed first.
        factories.MonitoringCell = [this](int athleteId, QWidget* parent) {
            auto cell = std::make_shared<Cell>();
            cell->setParent(parent);
            cell->setObjectName(QString::number(athleteId));
            made.push_back(athleteId);
            return MonitoringWindow{cell, cell.get()};
        };
        factories.LiveChart = [this](int athleteId, std::function<void()> closed) {
            chartsMade.push_back(athleteId);
            closeChart = std::move(closed);
            return std::make_unique<QWidget>();
        };
        factories.AssignBelt = [this](int beltId) {
            auto dialog = std::make_unique<QDialog>();
            assignedBelt = beltId;
            // The dialog's own event loop fires this zero timer, so whileShown runs while the
            // dialog is open. A test must set whileShown before it publishes ShowAssignWindow, as
            // calling an empty std::function throws.
            QTimer::singleShot(0, dialog.get(), [this, d = dialog.get()] { whileShown(d); });
            return dialog;
        };
        manager.SetFactories(std::move(factories));
        manager.SetFrame(&frame);
    }

    Heard heard;
    QWidget frame;
    Vaskel::ModelToolkit::TValueModel<MonitoringFontSizeData> fontSizes;
    WindowManagerImp manager{{}, &fontSizes};
    std::vector<int> made;
    std::vector<int> chartsMade;
    std::function<void()> closeChart;
    int assignedBelt = 0;
    std::function<void(QDialog*)> whileShown;
};

TEST_F(WindowManagerTest, ShownAthletesGetOneWindowInTheFrameUntilHidden)
{
    Publish(AthleteVisibleData{7, true});
    ASSERT_NE(manager.WindowOf(7), nullptr);
    EXPECT_EQ(manager.WindowOf(7)->parentWidget(), &frame);
    {
        LogCapture log;
        Publish(AthleteVisibleData{7, true});
        Publish(AthleteVisibleData{8, false});
        const std::string text = log.Text();
        EXPECT_NE(text.find("VERIFY(found == m_windowMap.end())"), std::string::npos);
        // Equal first and last positions mean the message was logged exactly once: by the repeated
        // show of 7, not by hiding 8.
        EXPECT_EQ(text.find("VERIFY(found == m_windowMap.end())"), text.rfind("VERIFY(found == m_windowMap.end())"));
        // Hiding an athlete that has no window is what removing one without
        // a monitoring window does: nothing to report.
        EXPECT_EQ(text.find("VERIFY(found != m_windowMap.end())"), std::string::npos);
    }
    EXPECT_EQ(made, std::vector<int>{7});
    // QPointer turns null when the widget is destroyed, which tells freeing from mere hiding.
    QPointer<QWidget> window = manager.WindowOf(7);
    Publish(AthleteVisibleData{7, false});
    EXPECT_TRUE(window.isNull());
    Publish(AthleteVisibleData{7, true});
    Publish(AthleteVisibleData{9, true});
    Publish(RemoveAllMonitoredData{});
    EXPECT_EQ(manager.WindowCount(), 0u);
    // Showing 7 gives new, hiding it remove, showing 7 and 9 two more new, and removing all a
    // single clear instead of a remove per window. The repeated show of 7 and the hiding of 8 add
    // nothing.
    EXPECT_EQ(heard.events, (Strings{"new", "remove", "new", "new", "clear"}));
}

TEST_F(WindowManagerTest, DigitSizesAreEvenNonIncreasingAndAtLeastTwo)
{
    // Steps of 7 from 10 end at 997, so 1000 gets its own check after the loop.
    for (int width = 10; width <= 1000; width += 7) {
        SCOPED_TRACE(width);
        const MonitoringFontSizeData sizes = WindowManagerImp::FontSizesFor(width);
        for (int size : {sizes.HeartRate, sizes.Percentage, sizes.Both}) {
            EXPECT_EQ(size % 2, 0);
            EXPECT_GE(size, 2);
            EXPECT_LE(size, 44);
        }
        EXPECT_GE(sizes.HeartRate, sizes.Percentage);
        EXPECT_GE(sizes.Percentage, sizes.Both);
    }
    EXPECT_EQ(WindowManagerImp::FontSizesFor(1000), (MonitoringFontSizeData{44, 44, 44}));
    Publish(SetFontSizeData{229});
    EXPECT_EQ(fontSizes.GetValue(), WindowManagerImp::FontSizesFor(229));
    // At 229 the sizes differ, so the equality above is not merely the 44 cap meeting itself.
    EXPECT_GT(fontSizes.GetValue().HeartRate, fontSizes.GetValue().Both);
}

TEST_F(WindowManagerTest, TheLiveChartIsMadeOnceAndFreedWhenClosedOrStopped)
{
    Publish(ShowRealTimeData{4});
    manager.ShowLiveChartCommand().Call(5);
    EXPECT_EQ(chartsMade, std::vector<int>{4});
    QPointer<QWidget> chart = manager.LiveChart();
    closeChart();
    EXPECT_EQ(manager.LiveChart(), nullptr);
    // The manager forgets the chart at once, but the widget goes by deferred deletion. No event
    // loop runs here, so those events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(chart.isNull());
    Publish(ShowRealTimeData{0});
    EXPECT_EQ(chartsMade, (std::vector<int>{4, 0}));
    Publish(StopSessionData{});
    EXPECT_EQ(manager.LiveChart(), nullptr);
}

TEST_F(WindowManagerTest, OnlyAnAcceptedAssignmentPairsTheBelt)
{
    whileShown = [](QDialog* dialog) { dialog->accept(); };
    Publish(ShowAssignWindow{301});
    EXPECT_EQ(assignedBelt, 301);
    EXPECT_EQ(heard.events, Strings{"pair"});

    heard.events.clear();
    // Closing by message ends the dialog unaccepted, so nothing is paired.
    whileShown = [](QDialog*) {
        Publish(CloseAssignBeltWindowData{999});   // another belt: stays open
        Publish(CloseAssignBeltWindowData{302});
    };
    Publish(ShowAssignWindow{302});
    EXPECT_TRUE(heard.events.empty());
}

} // namespace
