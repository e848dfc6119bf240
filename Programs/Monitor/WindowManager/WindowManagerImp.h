#pragma once
// WindowManagerImp: owns the monitoring windows, one per athlete shown,
// made by the program's factory inside the grid frame and announced to the
// grid (CreateNewWindowData, removeData, ClearGridData); computes the three
// digit sizes from the cell width the grid reports (Arial from 44 pt down
// in steps of 2, never below 2 pt); keeps the live chart, which tells it by
// a call that it closed; and shows the belt-assignment dialog (OK pairs the
// belt: PairBeltData) and the save-session dialog modally.
//
// The windows themselves come from factories, so the manager also runs
// with stand-ins. User-interface thread only; not copyable.
#include "Programs/Monitor/GridManager/DataWindow.h"
#include "Programs/Monitor/MonitorEvents.h"
#include "Programs/Monitor/PresentationManager/MonitoringFontSizeData.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>

class QDialog;
class QWidget;

namespace Vaskel::Monitor {

// Shows the dialog modally (a VCL-style form through its ShowModal) and
// returns its result: 1 (OK) when accepted. Meanwhile the dialog counts as an
// open message: windows that stay on top step aside for it.
int RunModal(QDialog& dialog);

// A monitoring window: the widget and how the grid sees it.
struct MonitoringWindow {
    std::shared_ptr<QWidget> Widget;
    DataWindow* Window = nullptr;
};

class WindowManagerImp {
    template <class E>
    using Proxy = SwToolkit::TValueEventObserverProxy<WindowManagerImp, E>;

public:
    struct Factories {
        // The athlete's cell, parented to the grid frame (null before there is one).
        std::function<MonitoringWindow(int athleteId, QWidget* parent)> MonitoringCell;
        // The live chart for the athlete (0: all); it calls `closed` when the user closed it.
        std::function<std::unique_ptr<QWidget>(int athleteId, std::function<void()> closed)> LiveChart;
        std::function<std::unique_ptr<QDialog>(int beltId)> AssignBelt;
        std::function<std::unique_ptr<QDialog>()> SaveSession;
    };

    // The font sizes are written into `fontSizes`, which outlives the manager.
    WindowManagerImp(Factories factories, ModelToolkit::IValueModel<MonitoringFontSizeData>* fontSizes);
    ~WindowManagerImp();
    WindowManagerImp(const WindowManagerImp&) = delete;
    WindowManagerImp& operator=(const WindowManagerImp&) = delete;

    void SetFactories(Factories factories) { m_factories = std::move(factories); }
    void SetFrame(QWidget* frame) { m_frame = frame; }
    SwToolkit::IFunction1<void, int>& ShowLiveChartCommand() { return m_liveChartCommand; }
    ModelToolkit::IValueModel<MonitoringFontSizeData>& FontSizeModel() { return *m_fontSizes; }

    // For the factories' hosts and tests.
    QWidget* WindowOf(int athleteId) const;
    std::size_t WindowCount() const { return m_windowMap.size(); }
    QWidget* LiveChart() const { return m_liveChart.get(); }
    void LiveChartClosed();
    static MonitoringFontSizeData FontSizesFor(int width);

private:
    void OnAthleteVisible(const AthleteVisibleEvent& event);
    void OnRemoveAll(const RemoveAllMonitoredAthletesEvent& event);
    void OnStopSession(const StopSessionEvent& event);
    void OnShowRealTime(const ShowRealTimeChartEvent& event);
    void OnShowSaveSession(const ShowSaveSessionWindowEvent& event);
    void OnSetFontSize(const SetMonitoringFontSizeEvent& event);
    void OnShowAssign(const ShowAssignBeltsWindowEvent& event);
    void OnCloseAssign(const CloseAssignBeltWindowEvent& event);
    void ShowLiveChart(int athleteId);

    Factories m_factories;
    Proxy<AthleteVisibleEvent> m_athleteVisible{this, &WindowManagerImp::OnAthleteVisible};
    Proxy<RemoveAllMonitoredAthletesEvent> m_removeAll{this, &WindowManagerImp::OnRemoveAll};
    Proxy<StopSessionEvent> m_stopSession{this, &WindowManagerImp::OnStopSession};
    Proxy<ShowRealTimeChartEvent> m_showRealTime{this, &WindowManagerImp::OnShowRealTime};
    Proxy<ShowSaveSessionWindowEvent> m_showSaveSession{this, &WindowManagerImp::OnShowSaveSession};
    Proxy<SetMonitoringFontSizeEvent> m_setFontSize{this, &WindowManagerImp::OnSetFontSize};
    Proxy<ShowAssignBeltsWindowEvent> m_showAssign{this, &WindowManagerImp::OnShowAssign};
    Proxy<CloseAssignBeltWindowEvent> m_closeAssign{this, &WindowManagerImp::OnCloseAssign};
    std::map<int, MonitoringWindow> m_windowMap;
    QPointer<QWidget> m_frame;
    std::unique_ptr<QWidget> m_liveChart;
    QDialog* m_assignDialog = nullptr;   // only while it is shown
    int m_assignBelt = 0;
    SwToolkit::TMemberFunction1<WindowManagerImp, void, int> m_liveChartCommand{this, &WindowManagerImp::ShowLiveChart};
    ModelToolkit::IValueModel<MonitoringFontSizeData>* m_fontSizes;   // not owned
};

} // namespace Vaskel::Monitor
