/*
 * Turns events into windows: the observer proxies call the handlers here, which have the factories
 * make the widgets. The window map holds the manager's share of each cell, while the grid learns
 * of cells through events carrying plain pointers, so an entry must be in the map before it is
 * announced and stay until its removal is published. The live chart is a single window kept
 * between calls, and the dialogs live only as long as the handler that shows them. Failures in
 * making or showing the chart or a dialog are traced and go no further.
 */
#include "Programs/Monitor/WindowManager/WindowManagerImp.h"

#include "Programs/Monitor/WindowManager/WindowManager.h"
#include "Programs/Monitor/PresentationManager/PresentationManager.h"

#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/WaitWindow.h"

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include <exception>

namespace Vaskel::Monitor {

// Blocks until the dialog closes, but events are still handled meanwhile, which is how
// OnCloseAssign can end a dialog that OnShowAssign is waiting for.
int RunModal(QDialog& dialog)
{
    // The live chart stays on top: a dialog must not open unseen behind it
    // while it blocks the rest of the program, so the chart steps aside as
    // it does for a message.
    const Ui::TMessageInFront inFront(&dialog);
    Ui::TMessageInFront::BringToFront(&dialog);
    if (auto* form = dynamic_cast<Ui::TForm*>(&dialog))
        return form->ShowModal();
    return dialog.exec();
}

WindowManagerImp::WindowManagerImp(Factories factories, ModelToolkit::IValueModel<MonitoringFontSizeData>* fontSizes)
    : m_factories(std::move(factories)), m_fontSizes(fontSizes)
{
}

WindowManagerImp::~WindowManagerImp()
{
    m_liveChart.reset();
    m_windowMap.clear();
}

QWidget* WindowManagerImp::WindowOf(int athleteId) const
{
    const auto found = m_windowMap.find(athleteId);
    return found != m_windowMap.end() ? found->second.Widget.get() : nullptr;
}

void WindowManagerImp::OnAthleteVisible(const AthleteVisibleEvent& event)
{
    const int athleteId = event.Value().AthleteId;
    const auto found = m_windowMap.find(athleteId);
    if (event.Value().Visible) {
        // A second showing of the same athlete is refused and the first window kept.
        if (!VERIFY(found == m_windowMap.end()) || !m_factories.MonitoringCell)
            return;
        MonitoringWindow window = m_factories.MonitoringCell(athleteId, m_frame.data());
        if (!window.Widget || window.Window == nullptr)
            return;
        m_windowMap.emplace(athleteId, window);
        PublishEvent(CreateNewWindowData{window.Window});
        return;
    }
    // Removing an athlete hides it whether or not it was shown.
    if (found == m_windowMap.end())
        return;
    // Published before the erase, because the event carries a plain pointer into a window that the
    // map may be the last to own.
    PublishEvent(removeData{found->second.Window});
    m_windowMap.erase(found);
}

void WindowManagerImp::OnRemoveAll(const RemoveAllMonitoredAthletesEvent&)
{
    PublishEvent(ClearGridData{});
    m_windowMap.clear();
}

// The size carries over from one sample to the next, so the three never grow: if the first fits at
// 30, the second is tried from 30 down. A width of 0 gives 2 for all three.
MonitoringFontSizeData WindowManagerImp::FontSizesFor(int width)
{
    // Sizes go down in even steps from 44; a cell too narrow for 2 pt keeps 2 pt.
    QFont font(QStringLiteral("Arial"));
    int size = 44;
    int sizes[3] = {};
    const QString samples[3] = {QStringLiteral("199"), QStringLiteral("100_%"), QStringLiteral("111_/_111_%")};
    for (int index = 0; index < 3; ++index) {
        for (;;) {
            font.setPointSize(size);
            if (QFontMetrics(font).horizontalAdvance(samples[index]) <= width || size <= 2)
                break;
            size -= 2;
        }
        sizes[index] = size;
    }
    return {sizes[0], sizes[1], sizes[2]};
}

void WindowManagerImp::OnSetFontSize(const SetMonitoringFontSizeEvent& event)
{
    if (m_fontSizes != nullptr)
        m_fontSizes->SetValue(FontSizesFor(event.Value().Width));
}

void WindowManagerImp::OnShowRealTime(const ShowRealTimeChartEvent& event) { ShowLiveChart(event.Value().AthleteId); }

void WindowManagerImp::ShowLiveChart(int athleteId)
{
    try {
        // The athlete matters only when the chart is made. A chart already open is brought forward
        // as it is, whatever id is passed.
        if (!m_liveChart && m_factories.LiveChart)
            m_liveChart = m_factories.LiveChart(athleteId, [this] { LiveChartClosed(); });
        if (!m_liveChart)
            return;
        // Calling show alone would leave a minimized window minimized.
        if (m_liveChart->isMinimized())
            m_liveChart->showNormal();
        m_liveChart->show();
        m_liveChart->raise();
    } catch (const std::exception& error) {
        DebugTrace() << "Show live chart failed: " << error.what() << "\n";
    }
}

void WindowManagerImp::LiveChartClosed()
{
    // Called from the chart's own close handler: it goes once that has returned.
    if (m_liveChart)
        m_liveChart.release()->deleteLater();
}

// Deletes the chart at once; the next request makes a new one.
void WindowManagerImp::OnStopSession(const StopSessionEvent&) { m_liveChart.reset(); }

void WindowManagerImp::OnShowSaveSession(const ShowSaveSessionWindowEvent&)
{
    try {
        if (!m_factories.SaveSession)
            return;
        std::unique_ptr<QDialog> dialog = m_factories.SaveSession();
        if (dialog)
            RunModal(*dialog);
    } catch (const std::exception& error) {
        DebugTrace() << "Show save session failed: " << error.what() << "\n";
    }
}

void WindowManagerImp::OnShowAssign(const ShowAssignBeltsWindowEvent& event)
{
    try {
        if (!m_factories.AssignBelt)
            return;
        std::unique_ptr<QDialog> dialog = m_factories.AssignBelt(event.Value().BeltId);
        if (!dialog)
            return;
        m_assignDialog = dialog.get();
        // Remembered so that a close request for another belt leaves this dialog open.
        m_assignBelt = event.Value().BeltId;
        const int result = RunModal(*dialog);
        // Cleared before the pairing is published and the dialog destroyed, so OnCloseAssign never
        // reaches a finished dialog.
        m_assignDialog = nullptr;
        if (result == QDialog::Accepted)
            PublishEvent(PairBeltData{});
    } catch (const std::exception& error) {
        // The dialog was already destroyed on the way here, so the pointer must not stay set.
        m_assignDialog = nullptr;
        DebugTrace() << "Show assign belt failed: " << error.what() << "\n";
    }
}

void WindowManagerImp::OnCloseAssign(const CloseAssignBeltWindowEvent& event)
{
    // Closing as rejected means that no PairBeltData follows.
    if (m_assignDialog != nullptr && m_assignBelt == event.Value().BeltId)
        m_assignDialog->done(QDialog::Rejected);
}

// Starts with empty factories, so until SetFactories is called requests for windows do nothing.
WindowManager::WindowManager()
    : m_imp(std::make_unique<WindowManagerImp>(WindowManagerImp::Factories{},
                                               &PresentationManager::Instance().FontSizeModel()))
{
}
WindowManager::~WindowManager() = default;

void WindowManager::SetFactories(WindowManagerImp::Factories factories) { m_imp->SetFactories(std::move(factories)); }

} // namespace Vaskel::Monitor
