#pragma once
// TfraMain: the main window of Trevalix. Its constructor runs the
// application configurer (so every process-wide object exists and the
// database is open), registers the form as the receiver of the work that
// worker threads hand to the main thread, builds the three docking areas
// (left column of three stacked panels, main area, bottom area) and the main
// menu, subscribes to the events through which other parts reach it, and
// makes the window known to a second start of the program. The frames of
// the areas are made once the login is on the screen, in steps from the
// event loop while the user types (CompleteFrames makes the rest at once);
// the login completes them before it announces the user. Its first show
// logs a user in, places the bottom frames and restores the user's layout.
// Closing it writes the layout, shuts the program's links down and ends the
// message loop; destroying it drops every subscription and closes the
// main-thread queue.
//
// The constructor also has the device link's parts assembled below the
// window (TDeviceLinkAssembly: the device policy, the settings facade, the
// analysis worker) and shows them in the device settings frame (bottom area)
// and the device frame (middle left). Closing takes the device link down in
// the reverse order (device frame, settings frame, the assembly's objects,
// device manager, connection manager); the destructor unplugs the analysis
// worker before the data module or the ask dialogs can go.
//
// The layout lives in MainFormLayout and BaseFrameSizeHandler, the login in
// MainFormLogin, the menu and its rules in MainMenu. The form's own code is
// in MainForm.cpp, but for the start-up's deferred steps
// (MainFormStartUpSteps.cpp) and the Team menu's commands
// (MainFormTeamCommands.cpp). Frames and commands of
// parts that are not built yet are not made (their commands stay disabled);
// each comes into its panel here when its part arrives.
// Main thread only.
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/Form.h"
#include "Data/PersonalData.h"
#include "Programs/Trevalo/Common/MainFormEvents.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Shell/BaseFrameSizeHandler.h"
#include "Programs/Trevalo/Shell/DeviceLinkAssembly.h"
#include "Programs/Trevalo/Shell/MainFormLayout.h"
#include "Programs/Trevalo/Shell/MainMenu.h"
#include "SDK/DevicePolicy/DeviceEvents.h"

#include <QIcon>
#include <QList>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QStatusBar;

namespace Vaskel {
namespace Ui {
class TfraBaseFrame;
class TVaskelSplitter;
class TVaskelSplitterBox;
class TWindowRegistration;
} // namespace Ui
namespace Trevalo {
class TMonitorLinkAssembly;
} // namespace Trevalo
namespace Training {
class TfraGraphHolder;
class TrevaloDevicePolicy;
class LogSplitCutter;
class TfraLogDetails;
} // namespace Training
namespace DeviceSettings {
class TfraDeviceSettings;
} // namespace DeviceSettings
namespace ZkTools {
class TfraActiveBottomGrid;
}
namespace Navigator {
class TfraLocalData;
} // namespace Navigator
namespace Profile {
class TfraActiveUser;
} // namespace Profile
namespace CommunityUi {
class TfraKvcom;
class TfraActiveKestrova;
} // namespace CommunityUi
namespace Calendar {
class TPlanFrames;
}
namespace Devices {
class TfraDevice;
class TfrmTransferWizard;
} // namespace Devices
} // namespace Vaskel

namespace Vaskel::Ui {
class TVaskelSplitter;
class TVaskelSplitterBox;
}

namespace Vaskel::Shell {

class TAnalysisAskDialogs;
class TAppConfigurer;
class TDeferredSteps;
class TMainFormCalendar;
class TfraEmpty;
using Ui::TVaskelSplitter;
using Ui::TVaskelSplitterBox;

class TfraMain : public Ui::TForm, public TMainMenu, public SwToolkit::IObserver<int> {
    Q_OBJECT

public:
    static constexpr unsigned FunctorMessage = 35439;

    // link: the device and connection managers; the process's (both null,
    // the default) or a pair a test lends, which must outlive the form's
    // device objects. The form closes them as it would the process's.
    explicit TfraMain(QWidget* owner = nullptr, TDeviceLinkAssembly::Link link = {});
    ~TfraMain() override;

    // Progress of the device policy: a nonzero count shows "Loading logs..."
    // with the count and the hourglass; 0 clears both.
    void Notify(int value) override;
    // The screen cursor back to the default (an answered device write).
    void RestoreDefaultCursor();
    // Shows the transfer wizard modally unless it is showing already; true
    // when it ended with OK. False without a wizard.
    bool RunTransferWizard();

    bool FirstShowPending() const { return m_firstShowPending; }
    // Work the first login need not wait for: run once the login has been
    // painted, before any frame is made (or at once by CompleteFrames).
    // Set before the first show.
    void SetBeforeFrames(std::function<void()> work) { m_beforeFrames = std::move(work); }
    // Work the window need not wait for after the login (dialogs it opens
    // later): run once the window has been painted for the first time, or
    // at once when such a dialog is asked for earlier. Set before the first
    // show.
    void SetAfterFirstPaint(std::function<void()> work) { m_afterFirstPaint = std::move(work); }
    // Makes the frames and device objects not made yet, now. Idempotent.
    void CompleteFrames();
    // The frames and device objects are all made.
    bool FramesComplete() const;
    // The form has closed (the message loop has nothing more to run).
    bool Closed() const { return m_closed; }
    // The window other programs reach (0 when it could not be registered).
    unsigned WindowHandle() const;
    BaseFrameSizeHandler& SizeHandler() { return m_sizeHandler; }
    // The training calendar's host (null before the frames are made).
    TMainFormCalendar* CalendarHost() const { return m_calendar.get(); }
    // The plan and program editors (null before the first show).
    Calendar::TPlanFrames* PlanFrames() const { return m_plans.get(); }
    TLayoutControls LayoutControls() const;

    // True when the program may close or change its user: not while the
    // team monitor has announced itself and its main window is open (the
    // user is told).
    bool CheckMonitorClosed();

    // Controls, named as on the form.
    QStatusBar* mainStatusBar;
    QLabel* statusPanel0;
    QWidget* AdvancedLayoutPanel;
    QWidget* panLeft;
    QWidget* Panel1;
    QWidget* panLogbook;
    QWidget* panDevice;
    QWidget* panWWW;
    QWidget* panRight;
    QWidget* panMain;
    QWidget* panBottom;
    QWidget* panLeftMargin;
    QWidget* panRightMargin;
    QWidget* panBottomMargin;
    TVaskelSplitterBox* columns;
    TVaskelSplitter* LeftVerticalSplitter;
    TVaskelSplitter* splitUpper;
    TVaskelSplitter* splitLower;
    TVaskelSplitter* VaskelSplitter1;
    TfraEmpty* fraEmpty1;

    // Frames of the docking areas. The device frame and the device
    // settings frame are deleted when the form closes.
    Navigator::TfraLocalData* fraLocalData = nullptr;
    Devices::TfraDevice* fraDevice = nullptr;
    CommunityUi::TfraKvcom* fraKvcom = nullptr;
    CommunityUi::TfraActiveKestrova* fraActiveKestrova = nullptr;   // bottom area; made at the first show
    Training::TfraLogDetails* fraLogDetails = nullptr;   // bottom area; made at the first show
    Ui::TfraBaseFrame* itemsFrame = nullptr;   // hosts the bottom log grid; made at the first show
    ZkTools::TfraActiveBottomGrid* fraBottomGrid = nullptr;   // the bottom log grid; made at the first show
    Training::TfraGraphHolder* fraGraphHolder = nullptr;      // the graph area in panMain
    DeviceSettings::TfraDeviceSettings* fraDeviceSettings = nullptr;   // bottom area
    Profile::TfraActiveUser* fraActiveUser = nullptr;   // bottom area: the person the tree shows
    // The item-type icons, with the watch and belt images of the device frame.
    QList<QIcon> imgItemTypes;

    // The device policy while the form is open (null after the close).
    Training::TrevaloDevicePolicy* DevicePolicy() const { return m_deviceLink ? m_deviceLink->Policy() : nullptr; }

public slots:
    void flChangeUserClick();
    void VwTreeViewClick();
    void VwCalendarViewClick();
    void mnuLaunchMonitorClick();
    void flExitClick();
    void hlpAboutClick();
    void hlpVaskelHelpClick();
    void Reanalyze1Click();
    void acConnectToDeviceClick();
    void mnuLogAnalyzeClick();
    void mnuCreateTeamClick();
    void mnuDeleteTeamClick();
    void mnuCreatenewathleteClick();
    void mnuTeamManagementClick();
    void flImportFromFileClick();
    void ExporttoVaskelFile1Click();
    void ExportToXML1Click();
    void mnuExportToCSVClick();
    void mnuMergeLogsClick();
    void FormActivate();

protected:
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(Ui::TCloseAction& action) override;
    // Escape does not close the main window, as it would a dialog.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    // The frames and device objects, made in steps from the event loop once
    // the login is on the screen; whatever is left is made when the login
    // is about to announce its user, or when the first show needs them.
    void ScheduleFrames();
    // The work set by SetAfterFirstPaint, queued behind the window's first
    // paint; Complete... runs it now if it has not run.
    void ScheduleAfterFirstPaint();
    void CompleteAfterFirstPaint();
    // The transfer wizard, once made, reads the device policy, the item
    // images and the data module, and files new athletes with this form's dialog.
    void SetUpTransferWizard();
    void ConnectCommands();
    // The device frame, the settings frame and facade and the policy go (in
    // this order); the wizard lets go of the policy first. Once.
    void ReleaseDeviceObjects();
    // The above, then the device manager and the connection manager close.
    void CloseDeviceLink();
    void SetCaption();
    void ReadLayout();
    void WriteLayout();
    // The request left by the command line "Monitor": consumed by starting the monitor.
    bool ConsumeMonitorRequest();
    void LoginCancelled();
    void PublishView(bool calendarShown);

    void OnShowLogin(const ValueEvents::ShowLoginEvent& event);
    void OnSwitchTreeCalendar(const ValueEvents::SwitchTreeCalendarEvent& event);
    void OnItemChange(const ValueEvents::OnItemChangeEvent& event);
    void OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event);
    void OnHideMainForm(const ValueEvents::HideMainFormEvent& event);
    void OnSplitNotPossisble(const ValueEvents::SplitNotPossisbleEvent& event);
    void OnShowProgressMessage(const ValueEvents::ShowProgressMessageEvent& event);
    void OnShowTransferWizard(const ValueEvents::ShowTransferWizardEvent& event);
    void OnConfirmSettings(const ValueEvents::ConfirmSettingsSynchroEvent& event);
    void OnMultiselectedItems(const ValueEvents::MultiselectedItemsEvent& event);
    void CreateBottomGrid();
    void OnShowTeamManagement(const ValueEvents::ShowTeamManagementEvent& event);
    void OnShowCreateTeamForm(const ValueEvents::ShowCreateTeamFormEvent& event);
    void OnShowCreateLogForm(const ValueEvents::ShowCreateLogFormEvent& event);

    template <class Event>
    using Observer = SwToolkit::TValueEventObserverProxy<TfraMain, Event>;

    struct Adapters;
    std::unique_ptr<TAppConfigurer> m_configurer;   // first: the process-wide objects
    bool m_firstShowPending = true;
    bool m_closed = false;
    bool m_waitCursor = false;
    std::unique_ptr<Observer<ValueEvents::ShowLoginEvent>> m_showLogin;
    std::unique_ptr<Observer<ValueEvents::SwitchTreeCalendarEvent>> m_switchTreeCalendar;
    std::unique_ptr<Observer<ValueEvents::OnItemChangeEvent>> m_itemChange;
    std::unique_ptr<Observer<ValueEvents::ChangeMainMenuVisibilityEvent>> m_changeMainMenuVisibility;
    std::unique_ptr<Observer<ValueEvents::HideMainFormEvent>> m_hideMainForm;
    std::unique_ptr<Adapters> m_adapters;
    std::unique_ptr<Observer<ValueEvents::ShowProgressMessageEvent>> m_showProgressMessage;
    std::unique_ptr<Observer<ValueEvents::SplitNotPossisbleEvent>> m_splitNotPossisble;
    std::unique_ptr<Observer<ValueEvents::ShowTransferWizardEvent>> m_showTransferWizard;
    std::unique_ptr<Observer<ValueEvents::MultiselectedItemsEvent>> m_multiselectedItems;
    std::unique_ptr<Observer<ValueEvents::ConfirmSettingsSynchroEvent>> m_confirmSettings;
    std::unique_ptr<Observer<ValueEvents::ShowTeamManagementEvent>> m_showTeamManagement;
    std::unique_ptr<Observer<ValueEvents::ShowCreateTeamFormEvent>> m_showCreateTeamForm;
    std::unique_ptr<Observer<ValueEvents::ShowCreateLogFormEvent>> m_showCreateLogForm;
    // The analysis worker asks through these from its install (constructor)
    // to its uninstall (destructor).
    std::unique_ptr<TAnalysisAskDialogs> m_analysisDialogs;
    TDeviceLinkAssembly::Link m_link;
    TDeferredSteps* m_frameSteps = nullptr;   // a Qt child
    std::function<void()> m_beforeFrames;     // the first of the frame steps
    TDeferredSteps* m_afterPaintSteps = nullptr;   // a Qt child, made at the first show
    std::function<void()> m_afterFirstPaint;
    // The parts below the window, made by the frame steps.
    std::unique_ptr<TDeviceLinkAssembly> m_deviceLink;
    std::unique_ptr<TMainFormCalendar> m_calendar;
    std::unique_ptr<Calendar::TPlanFrames> m_plans;   // the plan editors; made at the first show
    std::unique_ptr<Training::LogSplitCutter> m_sampleCutter;   // the details' delete-section command
    BaseFrameSizeHandler m_sizeHandler;
    TMainFormLayout m_layout;   // as read at the first show
    Ui::TWindowRegistration* m_registration = nullptr;   // a Qt child
    // The monitor's receiver window and the monitor's start; deleted first.
    std::unique_ptr<Trevalo::TMonitorLinkAssembly> m_monitorLink;
};

extern TfraMain* fraMain;
// The transfer wizard made at start-up; null until then and in tests
// that make none.
extern Devices::TfrmTransferWizard* frmTransferWizard;

} // namespace Vaskel::Shell
