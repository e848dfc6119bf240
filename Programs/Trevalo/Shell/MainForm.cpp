#include "Programs/Trevalo/Shell/MainForm.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/IniFile.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/BaseFrame.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ViewAdapters.h"
#include "Common/Ui/WindowRegistration.h"
#include "LogTools/LogCommunicator.h"
#include "Data/LogLookup.h"
#include "Programs/Trevalo/LogTools/Model/LogSplitCutter.h"
#include "Programs/Trevalo/LogTools/SplitConfirmation.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Common/ShellHolders.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Community/ActiveKestrovaFrame.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/DeviceSettings/EditDeviceSettingsForm.h"
#include "Programs/Trevalo/DeviceSettings/SynchPropertiesForm.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Devices/TransferWizard.h"
#include "Programs/Trevalo/LogDetails/LogDetailsFrame.h"
#include "Programs/Trevalo/LogDetails/ManualLogForm.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/Graphs/GraphButtonModels.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/LogDetails/Model/GridController.h"
#include "Programs/Trevalo/LogLists/BottomGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraActiveBottomGrid.h"
#include "Programs/Trevalo/LogDetails/ReanalyzeForm.h"
#include "Programs/Trevalo/LogTools/MergeWizard/LogMergeWizard.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Navigator/NewAthleteForm.h"
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"
#include "Programs/Trevalo/Reports/ReportCommands.h"
#include "Programs/Trevalo/Calendar/TfraTrainingCalendar.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Shell/AboutForm.h"
#include "Programs/Trevalo/Shell/AnalysisAskDialogs.h"
#include "Programs/Trevalo/Shell/AppConfigurer.h"
#include "Programs/Trevalo/Shell/EmptyFrame.h"
#include "Programs/Trevalo/Shell/MainFormCalendar.h"
#include "Programs/Trevalo/Shell/MainFormParts.h"
#include "Programs/Trevalo/Calendar/TPlanFrames.h"
#include "Programs/Trevalo/Calendar/TfraEventDetails.h"
#include "Programs/Trevalo/Calendar/TfraTrainingPlan.h"
#include "Programs/Trevalo/Shell/CommonForm.h"
#include "Programs/Trevalo/Shell/DeferredSteps.h"
#include "Programs/Trevalo/Shell/ItemTypeImages.h"
#include "Programs/Trevalo/Shell/MainFormLogin.h"
#include "Programs/Trevalo/Shell/MonitorProgram.h"
#include "Programs/Trevalo/MonitorLink/MonitorLinkAssembly.h"
#include "Programs/Trevalo/Shell/ShellTexts.h"
#include "Programs/Trevalo/Shell/StartUp.h"
#include "Programs/Trevalo/Shell/TrainingFactoryHolder.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Shell/VersionInfo.h"
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Vaskel::Shell {

TfraMain* fraMain = nullptr;
Devices::TfrmTransferWizard* frmTransferWizard = nullptr;

void Dock(Ui::TfraBaseFrame* frame, QWidget* panel)
{
    frame->setParent(panel);
    static_cast<QGridLayout*>(panel->layout())->addWidget(frame, 0, 0);
}

TTrData& DataModule()
{
    return *TrainingFactory().GetDataModule();
}

// The adapters that bind menus and frames to the shared models.
struct TfraMain::Adapters {
    std::unique_ptr<BuilderToolkit::TControlVisibleAdapter<QAction>> teamMenu;
    std::unique_ptr<BuilderToolkit::TActivityAdapter<QWidget>> emptyFrame;
};

namespace {
QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// A docking panel: no narrower than its frames' layouts need, so that a
// splitter (which takes an explicit minimum before a layout's) cannot cut
// their commands short; as low as a collapsed frame's title.
class TDockPanel : public QWidget {
public:
    using QWidget::QWidget;

    QSize minimumSizeHint() const override
    {
        const int frames = layout() != nullptr ? layout()->minimumSize().width() : 0;
        return {std::max(frames, BaseFrameSizeHandler::CollapsedHeight), BaseFrameSizeHandler::CollapsedHeight};
    }
};

// A panel whose frames fill it, one in front of the others.
QWidget* DockPanel(QWidget* parent, const char* name)
{
    auto* panel = new TDockPanel(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    panel->setMinimumHeight(BaseFrameSizeHandler::CollapsedHeight);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}

// Shows the panel's frames made while the window was being shown, as the
// window's own show would have: all but those hidden on purpose.
void ShowNewChildren(QWidget* panel)
{
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isHidden() && !child->testAttribute(Qt::WA_WState_ExplicitShowHide) && !child->isWindow())
            child->show();
}

// The ask dialog's message form: the shared one, else one of the owner's own.
void AskMessage(QWidget* owner, const std::string& caption, const std::string& message)
{
    if (frmAsk != nullptr) {
        frmAsk->Message(caption, message);
        return;
    }
    TfrmAsk ask(owner);
    ask.Message(caption, message);
}

SwToolkit::TIniFile ProgramIni()
{
    return SwToolkit::TIniFile(IniFileName());
}

// The logged-in user's coach row asks for the transfer wizard.
bool CoachUsesTransferWizard()
{
    TTrData& data = DataModule();
    Db::TADOTable& coach = data.CoachTable;
    return coach.Active() && coach.Locate("ID", data.CurrentCoachId())
        && coach.FieldByName("UseLogTransferWizard").AsBoolean();
}
} // namespace

TfraMain::TfraMain(QWidget* owner, TDeviceLinkAssembly::Link link)
    : TForm(owner), TMainMenu(this), m_link(link)
{
    setObjectName("TfraMain");
    setWindowFlags(Qt::Window);
    CreateControls();
    imgItemTypes = ItemTypeImages();

    m_configurer = std::make_unique<TAppConfigurer>();
    m_showLogin = std::make_unique<Observer<ValueEvents::ShowLoginEvent>>(this, &TfraMain::OnShowLogin);
    m_showCreateTeamForm =
        std::make_unique<Observer<ValueEvents::ShowCreateTeamFormEvent>>(this, &TfraMain::OnShowCreateTeamForm);
    m_showCreateLogForm =
        std::make_unique<Observer<ValueEvents::ShowCreateLogFormEvent>>(this, &TfraMain::OnShowCreateLogForm);
    // The manual log dialog subscribes here with the log editors.
    m_switchTreeCalendar =
        std::make_unique<Observer<ValueEvents::SwitchTreeCalendarEvent>>(this, &TfraMain::OnSwitchTreeCalendar);
    // The plan, program and placing-on-the-calendar events join with the calendar.
    m_itemChange = std::make_unique<Observer<ValueEvents::OnItemChangeEvent>>(this, &TfraMain::OnItemChange);
    m_showTeamManagement =
        std::make_unique<Observer<ValueEvents::ShowTeamManagementEvent>>(this, &TfraMain::OnShowTeamManagement);
    m_changeMainMenuVisibility = std::make_unique<Observer<ValueEvents::ChangeMainMenuVisibilityEvent>>(
        this, &TfraMain::OnChangeMainMenuVisibility);
    m_hideMainForm = std::make_unique<Observer<ValueEvents::HideMainFormEvent>>(this, &TfraMain::OnHideMainForm);
    m_multiselectedItems =
        std::make_unique<Observer<ValueEvents::MultiselectedItemsEvent>>(this, &TfraMain::OnMultiselectedItems);
    m_showTransferWizard =
        std::make_unique<Observer<ValueEvents::ShowTransferWizardEvent>>(this, &TfraMain::OnShowTransferWizard);
    // The empty-view adapter joins with the application logic root.
    m_adapters = std::make_unique<Adapters>();
    m_adapters->teamMenu = std::make_unique<BuilderToolkit::TControlVisibleAdapter<QAction>>(
        mnuTeam->menuAction(), &ZkTools::CommonModels::Instance().EditionFlag());
    // The empty frame lies over the graphs while the root says so.
    m_adapters->emptyFrame = std::make_unique<BuilderToolkit::TActivityAdapter<QWidget>>(
        fraEmpty1, &Training::ApplicationLogic::Instance().ShowEmptyFrame);
    m_showProgressMessage =
        std::make_unique<Observer<ValueEvents::ShowProgressMessageEvent>>(this, &TfraMain::OnShowProgressMessage);
    // The calendar's menu adapters and events join with the calendar.
    m_splitNotPossisble =
        std::make_unique<Observer<ValueEvents::SplitNotPossisbleEvent>>(this, &TfraMain::OnSplitNotPossisble);
    // The session selection joins with the log import.
    m_confirmSettings =
        std::make_unique<Observer<ValueEvents::ConfirmSettingsSynchroEvent>>(this, &TfraMain::OnConfirmSettings);

    try {
        DebugTrace() << "TfraMain ctor start\n";
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), FunctorMessage);
        m_firstShowPending = true;
        // The frames are made in steps once the login is on the screen
        // (see FormShow); the login completes them before it announces the
        // user, so every frame hears of it as if made here.
        ScheduleFrames();
        SetCaption();
        // The merge tools reach the stored logs only through the communicator.
        Training::PlugDataModule(SwToolkit::TSingleton<Training::LogCommunicator>::Instance(), &DataModule());
        // A confirmed log split asks on a dialog of this form.
        Training::InstallSplitConfirmation(this);
        Ui::Application().SetOnActivate([this] { FormActivate(); });
        m_analysisDialogs = std::make_unique<TAnalysisAskDialogs>(this);
        PlugLoginServices([form = QPointer<TfraMain>(this)] {
            if (form)
                form->CompleteFrames();
        });
        m_registration = new Ui::TWindowRegistration(this, "TfraMain");
        // The edition is plugged by now: the receiver takes its messages.
        m_monitorLink = std::make_unique<Trevalo::TMonitorLinkAssembly>(nullptr, ProgramFolder(), &DataModule().Cnn);
        mnuLaunchMonitor->setVisible(m_monitorLink->IsMonitorInstalled());
        DebugTrace() << "TfraMain ctor end\n";
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("TfraMain::TfraMain:") + error.what());
    }
}

TfraMain::~TfraMain()
{
    m_monitorLink.reset();
    Ui::ReleaseControls(this);
    Ui::Application().SetOnActivate(nullptr);
    // The worker is joined while the data module and the dialogs still exist.
    if (m_deviceLink)
        m_deviceLink->UninstallWorker();
    // A form destroyed without closing leaves the managers open.
    ReleaseDeviceObjects();
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_sizeHandler.ClearFrames();
    m_calendar.reset();
    // The tree follows the data module's Item table: it goes first.
    delete fraLocalData;
    fraLocalData = nullptr;
    delete fraKvcom;
    fraKvcom = nullptr;
    m_showTeamManagement.reset();
    m_showCreateTeamForm.reset();
    m_showCreateLogForm.reset();
    m_confirmSettings.reset();
    m_showTransferWizard.reset();
    m_multiselectedItems.reset();
    m_splitNotPossisble.reset();
    m_showProgressMessage.reset();
    m_adapters.reset();
    m_hideMainForm.reset();
    m_changeMainMenuVisibility.reset();
    m_itemChange.reset();
    m_switchTreeCalendar.reset();
    m_showLogin.reset();
    // Nothing more may run on this form: work still queued is dropped.
    Os::MainThreadQueue::Instance().Close();
    // The bottom grid is this form's wherever it is hosted: the athlete
    // frame that may hold it now lets it go when it goes, so it would
    // outlive the form, still listening for selections.
    delete fraBottomGrid;
    fraBottomGrid = nullptr;
    if (fraMain == this)
        fraMain = nullptr;
}

void TfraMain::CreateControls()
{
    resize(1024, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    AdvancedLayoutPanel = Panel(this, "AdvancedLayoutPanel");
    layout->addWidget(AdvancedLayoutPanel, 1);
    auto* grid = new QGridLayout(AdvancedLayoutPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    panLeftMargin = Panel(AdvancedLayoutPanel, "panLeftMargin");
    panRightMargin = Panel(AdvancedLayoutPanel, "panRightMargin");
    panBottomMargin = Panel(AdvancedLayoutPanel, "panBottomMargin");
    panLeftMargin->setFixedWidth(4);
    panRightMargin->setFixedWidth(4);
    panBottomMargin->setFixedHeight(4);

    columns = new TVaskelSplitterBox(Qt::Horizontal, AdvancedLayoutPanel);
    columns->setObjectName("columns");
    grid->addWidget(panLeftMargin, 0, 0);
    grid->addWidget(columns, 0, 1);
    grid->addWidget(panRightMargin, 0, 2);
    grid->addWidget(panBottomMargin, 1, 0, 1, 3);

    panLeft = Panel(columns, "panLeft");
    panLeft->setToolTip("Navigation");
    auto* leftLayout = new QVBoxLayout(panLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* leftStack = new TVaskelSplitterBox(Qt::Vertical, panLeft);
    Panel1 = leftStack;
    Panel1->setObjectName("Panel1");
    leftLayout->addWidget(Panel1);
    panLogbook = DockPanel(leftStack, "panLogbook");
    panDevice = DockPanel(leftStack, "panDevice");
    panWWW = DockPanel(leftStack, "panWWW");
    leftStack->addWidget(panLogbook);
    leftStack->addWidget(panDevice);
    leftStack->addWidget(panWWW);
    leftStack->setSizes({360, 180, 140});
    splitUpper = leftStack->Bar(1);
    splitUpper->setObjectName("splitUpper");
    splitLower = leftStack->Bar(2);
    splitLower->setObjectName("splitLower");

    auto* rightStack = new TVaskelSplitterBox(Qt::Vertical, columns);
    panRight = rightStack;
    panRight->setObjectName("panRight");
    panMain = DockPanel(rightStack, "panMain");
    panBottom = DockPanel(rightStack, "panBottom");
    fraEmpty1 = new TfraEmpty(panMain);
    fraEmpty1->setObjectName("fraEmpty1");
    panMain->layout()->addWidget(fraEmpty1);
    rightStack->addWidget(panMain);
    rightStack->addWidget(panBottom);
    rightStack->setSizes({420, 260});
    VaskelSplitter1 = rightStack->Bar(1);
    VaskelSplitter1->setObjectName("VaskelSplitter1");

    columns->addWidget(panLeft);
    columns->addWidget(panRight);
    columns->setSizes({260, 740});
    LeftVerticalSplitter = columns->Bar(1);
    LeftVerticalSplitter->setObjectName("LeftVerticalSplitter");

    mainStatusBar = new QStatusBar(this);
    mainStatusBar->setObjectName("mainStatusBar");
    mainStatusBar->setSizeGripEnabled(false);
    statusPanel0 = new QLabel(mainStatusBar);
    statusPanel0->setObjectName("statusPanel0");
    statusPanel0->setMinimumWidth(200);
    mainStatusBar->addWidget(statusPanel0);
    layout->addWidget(mainStatusBar);
}

void TfraMain::ReleaseDeviceObjects()
{
    // The wizard and the frames stop reading the policy's list before it goes.
    if (frmTransferWizard != nullptr)
        frmTransferWizard->ReleaseController();
    if (fraDevice != nullptr) {
        m_sizeHandler.RemoveFrame(fraDevice);
        delete fraDevice;
        fraDevice = nullptr;
    }
    // The settings frame and the dialog it lends its facade to must not
    // reach the facade once it is gone.
    if (fraDeviceSettings != nullptr) {
        m_sizeHandler.RemoveFrame(fraDeviceSettings);
        delete fraDeviceSettings;
        fraDeviceSettings = nullptr;
    }
    if (m_deviceLink && m_deviceLink->Facade() && DeviceSettings::frmEditDeviceSettings != nullptr) {
        if (DeviceSettings::frmEditDeviceSettings->fraDeviceSettings1->GetFacade() == m_deviceLink->Facade())
            DeviceSettings::frmEditDeviceSettings->fraDeviceSettings1->SetFacade(nullptr);
    }
    if (m_deviceLink && m_deviceLink->Policy())
        m_deviceLink->Policy()->progress().Unsubscribe(this);
    if (m_deviceLink)
        m_deviceLink->ReleaseDeviceObjects();
    if (m_waitCursor)
        RestoreDefaultCursor();
}

void TfraMain::CloseDeviceLink()
{
    ReleaseDeviceObjects();
    if (m_deviceLink) {
        m_deviceLink->Close();
        return;
    }
    // Closed before its device objects were made: the link closes all the same.
    TDeviceLinkAssembly::CloseUnassembled(m_link);
}

void TfraMain::ConnectCommands()
{
    // The commands whose parts exist; the others stay disabled and are
    // connected here when their parts arrive.
    const std::pair<QAction*, void (TfraMain::*)()> commands[] = {
        {flChangeUser, &TfraMain::flChangeUserClick},
        {VwTreeView, &TfraMain::VwTreeViewClick},
        {flExit, &TfraMain::flExitClick},
        {mnuLogAnalyze, &TfraMain::mnuLogAnalyzeClick},
        {acConnectToDevice, &TfraMain::acConnectToDeviceClick},
        {mnuLaunchMonitor, &TfraMain::mnuLaunchMonitorClick},
        {hlpAbout, &TfraMain::hlpAboutClick},
        {hlpVaskelHelp, &TfraMain::hlpVaskelHelpClick},
        {Reanalyze1, &TfraMain::Reanalyze1Click},
        {mnuCreateTeam, &TfraMain::mnuCreateTeamClick},
        {mnuDeleteTeam, &TfraMain::mnuDeleteTeamClick},
        {mnuDeleteAthlete, &TfraMain::mnuDeleteTeamClick},
        {mnuCreatenewathlete, &TfraMain::mnuCreatenewathleteClick},
        {mnuTeamManagement, &TfraMain::mnuTeamManagementClick},
        {flImportFromFile, &TfraMain::flImportFromFileClick},
        {ExporttoVaskelFile1, &TfraMain::ExporttoVaskelFile1Click},
        {ExportToXML1, &TfraMain::ExportToXML1Click},
        {mnuExportToCSV, &TfraMain::mnuExportToCSVClick},
        {mnuMergeLogs, &TfraMain::mnuMergeLogsClick},
    };
    for (const auto& [item, handler] : commands) {
        connect(item, &QAction::triggered, this, handler);
        SetAvailable(item, true);
    }
    connect(VwCalendarView, &QAction::triggered, this, &TfraMain::VwCalendarViewClick);
    connect(mnuSplitlog, &QAction::triggered, this, [this] {
        if (fraGraphHolder != nullptr)
            fraGraphHolder->StartSplit();
    });
    SetAvailable(mnuSplitlog, true);
    // The report commands keep the log report from now on (a Qt child).
    auto* reports = new Reports::TReportCommands(this, fraLocalData, DataModule());
    reports->Connect(flPrint, flPrintpreview, mnuPrintSummary, mnuSummaryPreview, mnuSelectSession);
    for (QAction* item : {flPrint, flPrintpreview, mnuPrintSummary, mnuSummaryPreview, mnuSelectSession})
        SetAvailable(item, true);
    if (m_calendar)
        m_calendar->WhenFrameMade([reports](Calendar::TfraTrainingCalendar& frame) {
            connect(&frame, &Calendar::TfraTrainingCalendar::PrintRequested, reports,
                    &Reports::TReportCommands::PrintRequested);
        });
}

void TfraMain::SetCaption()
{
    const std::string edition = ZkTools::CommonModels::Instance().EditionFlag().GetValue() ? "Corvane " : "Trevalo ";
    const std::string caption = edition + FormatShellText(IdVersion, VersionInfo::Program().VersionText(false, true, true, true));
    setWindowTitle(Ui::ToQString(caption));
    if (m_registration != nullptr)
        m_registration->SetTitle(caption);
}

unsigned TfraMain::WindowHandle() const
{
    return m_registration != nullptr ? m_registration->Handle() : 0;
}

TLayoutControls TfraMain::LayoutControls() const
{
    return {const_cast<TfraMain*>(this),
            columns,
            panLeft,
            static_cast<TVaskelSplitterBox*>(Panel1),
            panLogbook,
            panDevice,
            panWWW,
            static_cast<TVaskelSplitterBox*>(panRight),
            panMain,
            panBottom,
            fraLocalData,
            fraDevice,
            fraKvcom};
}

void TfraMain::Notify(int value)
{
    if (value != 0) {
        statusPanel0->setText(Ui::ToQString(ShellText(IdLoadingLogs) + std::to_string(value)));
        if (!m_waitCursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    } else {
        statusPanel0->clear();
        if (m_waitCursor)
            QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
}

void TfraMain::RestoreDefaultCursor()
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

bool TfraMain::RunTransferWizard()
{
    // Asked for before the window's first paint: the wizard is made now.
    CompleteAfterFirstPaint();
    if (frmTransferWizard == nullptr || DevicePolicy() == nullptr || frmTransferWizard->isVisible())
        return false;
    return frmTransferWizard->ShowModal() == Ui::mrOk;
}

void TfraMain::acConnectToDeviceClick()
{
    Ui::ShowErrors("TfraMain::acConnectToDeviceClick:", [this] { RunTransferWizard(); });
}

void TfraMain::mnuLogAnalyzeClick()
{
    Ui::ShowErrors("TfraMain::mnuLogAnalyzeClick:", [] { TthrAnalyze::Instance().QueueListedLogs(); });
}

void TfraMain::hlpAboutClick()
{
    Ui::ShowErrors("TfraMain::hlpAboutClick:", [this] { ShowAboutBox(this); });
}

void TfraMain::Reanalyze1Click()
{
    Ui::ShowErrors("TfraMain::Reanalyze1Click:", [this] {
        Training::TfrmReanalyze dialog(this);
        if (dialog.ShowModal() == Ui::mrCancel && fraLocalData != nullptr)
            fraLocalData->Tree()->NotifySelection();
    });
}

void TfraMain::hlpVaskelHelpClick()
{
    Ui::ShowErrors("TfraMain::hlpVaskelHelpClick:", [] {
        const Training::ApplicationLogic& root = Training::ApplicationLogic::Instance();
        std::filesystem::path help = ProgramFolder() / root.GetHelpFile();
        if (root.GetHelpFile().empty() || !std::filesystem::is_regular_file(help))
            help = ProgramFolder() / root.GetDefaultHelpFile();
        if (!std::filesystem::is_regular_file(help)) {
            Ui::ShowMessage(SwToolkit::FormatResString(931));
            return;
        }
        QDesktopServices::openUrl(QUrl::fromLocalFile(Ui::ToQString(help.string())));
    });
}

void TfraMain::FormShow()
{
    if (!m_firstShowPending)
        return;
    // The frames are made while the login waits for the user, from its
    // first paint on: the login comes on the screen before them.
    const auto startFrames = [this](QWidget& login) {
        if (m_frameSteps != nullptr)
            m_frameSteps->StartAfterPaintOf(login);
    };
    // The calendar gets the data module here.
    if (FirstShowLogin(this, DataModule(), startFrames) == LoginResult::Cancelled) {
        LoginCancelled();
        return;
    }
    CompleteFrames();
    // The graph buttons' models, event details and community account
    // frames join the bottom area here with their parts.
    fraLogDetails = new Training::TfraLogDetails(panBottom);
    fraLogDetails->OnLogEdited = [](int logId) { DataModule().StoreLogSummary(logId); };
    // Deleting samples splits the log and deletes what is cut off.
    m_sampleCutter = std::make_unique<Training::LogSplitCutter>(DataModule());
    fraLogDetails->SetSampleCutter(m_sampleCutter.get());
    Dock(fraLogDetails, panBottom);
    fraActiveKestrova = new CommunityUi::TfraActiveKestrova(panBottom);
    Dock(fraActiveKestrova, panBottom);
    itemsFrame = new Ui::TfraBaseFrame(panBottom);
    itemsFrame->setObjectName("itemsFrame");
    itemsFrame->lblTitle->setText(Ui::ToQString(" " + ShellText(IdItems)));
    Dock(itemsFrame, panBottom);
    CreateBottomGrid();
    m_plans = std::make_unique<Calendar::TPlanFrames>(
        panBottom, itemsFrame, fraLocalData, [] () -> TTrData& { return DataModule(); },
        [this](const Calendar::TPlanFrames::FrameMaker& make, int width, int height) {
            auto host = std::make_unique<TfrmCommon>(this);
            host->btnApply->hide();
            host->HostFrame(make(host.get()), width, height);
            return std::unique_ptr<Ui::TForm>(std::move(host));
        });
    connect(mnuTrainingCalc, &QAction::triggered, this, [this] { m_plans->mnuTrainingCalcClick(); });
    SetAvailable(mnuTrainingCalc, true);
    Models::InitGraphButtonModels();
    fraGraphHolder->RegisterGrids();
    m_calendar->SetDataModule(&DataModule());
    if (fraLocalData != nullptr) {
        fraLocalData->raise();
        // Its first report loads the user's tree.
        fraLocalData->FocusFirstNode();
    }
    m_firstShowPending = false;
    fraEmpty1->lower();

    m_sizeHandler.AddFrame(fraLogDetails);
    m_sizeHandler.AddFrame(fraActiveKestrova);
    m_sizeHandler.AddFrame(itemsFrame);
    m_sizeHandler.AddFrame(fraActiveUser);
    m_sizeHandler.AddFrame(fraGraphHolder);
    m_sizeHandler.AddFrame(fraDeviceSettings);
    m_sizeHandler.AddFrame(m_plans->EventDetails());
    m_sizeHandler.AddFrame(m_plans->TrainingPlan());
    m_sizeHandler.SetUp({this, fraLocalData, fraDevice, fraKvcom, panLogbook, panDevice, panWWW, panBottom, splitUpper,
                         splitLower});
    SetUpTransferWizard();
    // The stored layout is applied while the frames made after the window
    // began to show are still hidden: a hidden frame is not laid out at the
    // sizes the window and its areas pass through, and takes its final size
    // once, when it is shown with them.
    ReadLayout();
    // Frames made after the window began to show are not shown with it.
    for (QWidget* panel : {panLogbook, panDevice, panWWW, panMain, panBottom})
        ShowNewChildren(panel);
    PublishView(false);
    ScheduleAfterFirstPaint();
}

void TfraMain::SetUpTransferWizard()
{
    if (frmTransferWizard == nullptr)
        return;
    if (DevicePolicy() != nullptr)
        frmTransferWizard->SetUp(&imgItemTypes, DevicePolicy(), &DataModule());
    frmTransferWizard->SetNewAthleteDialog([](QWidget* owner, const std::string& caption, int parentId) {
        Navigator::TfrmNewAthlete dialog(owner, caption);
        dialog.ParentId = parentId;
        return dialog.ShowModal() == Ui::mrOk ? dialog.NewAthleteId : -1;
    });
}

// The grid fills the frame below its title.
static void HostInFrame(Ui::TfraBaseFrame* frame, QWidget* control)
{
    if (frame->layout() == nullptr) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, frame->commandPanel->height(), 0, 0);
    }
    control->setParent(frame);
    frame->layout()->addWidget(control);
    control->show();
}

void TfraMain::CreateBottomGrid()
{
    fraBottomGrid = new ZkTools::TfraActiveBottomGrid(itemsFrame);
    fraBottomGrid->SetImages(std::vector<QIcon>(imgItemTypes.begin(), imgItemTypes.end()));
    HostInFrame(itemsFrame, fraBottomGrid);
    GridControlHolder::Instance().control = fraBottomGrid;
    connect(fraBottomGrid, &QObject::destroyed, [] { GridControlHolder::Instance().control = nullptr; });
    Training::GridController::Instance().AddGrid(fraBottomGrid->m_adapter.get());
}

void TfraMain::OnMultiselectedItems(const ValueEvents::MultiselectedItemsEvent&)
{
    QWidget* control = GridControlHolder::Instance().control;
    if (control == nullptr || itemsFrame == nullptr)
        return;
    itemsFrame->raise();
    if (control->parentWidget() != itemsFrame)
        HostInFrame(itemsFrame, control);
    control->raise();
}

void TfraMain::LoginCancelled()
{
    // Nothing more is made for a window that closes.
    if (m_frameSteps != nullptr)
        m_frameSteps->Stop();
    // The window is being shown: it closes once that is done, and the
    // program ends through the close.
    QMetaObject::invokeMethod(this, [this] { CloseForm(); }, Qt::QueuedConnection);
}

void TfraMain::ReadLayout()
{
    const SwToolkit::TIniFile ini = ProgramIni();
    const int userId = DataModule().CurrentCoachId();
    // A first start has no layout to restore: the window then fills most of
    // the screen, whole on it.
    m_layout = TMainFormLayout::Stored(ini, userId) ? TMainFormLayout::Read(ini, userId)
                                                    : TMainFormLayout::FirstStart(AvailableScreenOf(*this));
    ApplyLayout(m_layout, LayoutControls());
    for (Ui::TfraBaseFrame* frame : {static_cast<Ui::TfraBaseFrame*>(fraLocalData),
                                     static_cast<Ui::TfraBaseFrame*>(fraDevice), static_cast<Ui::TfraBaseFrame*>(fraKvcom)})
        if (frame != nullptr)
            m_sizeHandler.CollapseChanged(frame);
    if (fraActiveUser != nullptr)
        fraActiveUser->setCollapsed(panBottom->height() < BaseFrameSizeHandler::UsableHeight ? 1 : 0);
    if (mnuLaunchMonitor->isVisible())
        ConsumeMonitorRequest();
}

void TfraMain::WriteLayout()
{
    SwToolkit::TIniFile ini = ProgramIni();
    const int userId = DataModule().CurrentCoachId();
    if (!CaptureLayout(LayoutControls(), m_layout).Write(ini, userId))
        DebugTrace() << "TfraMain: cannot write the layout to '" << ini.FileName().string() << "'\n";
}

bool TfraMain::ConsumeMonitorRequest()
{
    SwToolkit::TIniFile ini = ProgramIni();
    if (ini.ReadInteger("Settings", "Monitor", 0) == 0)
        return false;
    ini.DeleteKey("Settings", "Monitor");
    mnuLaunchMonitorClick();
    return true;
}

void TfraMain::FormActivate()
{
    if (mnuLaunchMonitor->isVisible() && isActiveWindow())
        ConsumeMonitorRequest();
}

void TfraMain::mnuLaunchMonitorClick()
{
    if (m_monitorLink)
        m_monitorLink->StartMonitor();
}

bool TfraMain::CheckMonitorClosed()
{
    if (!ZkTools::CommonModels::Instance().MonitorAnnounced().GetValue() || !MonitorWindowOpen())
        return true;
    AskMessage(this, "", ShellText(IdCloseMonitorFirst));
    return false;
}

void TfraMain::FormCloseQuery(bool& canClose)
{
    canClose = CheckMonitorClosed();
}

void TfraMain::FormClose(Ui::TCloseAction&)
{
    // A window that closes opens none of the dialogs made after its paint.
    if (m_afterPaintSteps != nullptr)
        m_afterPaintSteps->Stop();
    if (!m_firstShowPending)
        hide();
    WriteLayout();
    CloseDeviceLink();
    m_closed = true;
    QCoreApplication::quit();
}

void TfraMain::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    TForm::keyPressEvent(event);
}

void TfraMain::flExitClick()
{
    CloseForm();
}

void TfraMain::flChangeUserClick()
{
    if (!CheckMonitorClosed())
        return;
    hide();
    std::unique_ptr<Navigator::TfrmZkLogin> dialog = CreateLoginDialog(this);
    DataModule().SetCurrentCoach(-1);
    // Nobody's account shows while nobody is logged in.
    if (fraActiveKestrova != nullptr)
        fraActiveKestrova->ClearCredentials();
    int userId = -1;
    if (RunLoginDialog(*dialog, DataModule(), &userId) == LoginResult::Cancelled) {
        AskMessage(this, ShellText(IdLoginCanceled), ShellText(IdProgramWillShutDown));
        CloseForm();
        return;
    }
    if (fraLocalData != nullptr && userId >= 0) {
        fraLocalData->Tree()->SelectById(userId);
        fraLocalData->Tree()->ExpandRootsOnly();
    }
    if (fraKvcom != nullptr)
        fraKvcom->Reset();
    if (fraLocalData != nullptr)
        fraLocalData->Tree()->NotifySelection();
    show();
}

void TfraMain::OnShowLogin(const ValueEvents::ShowLoginEvent&)
{
    hide();
    std::unique_ptr<Navigator::TfrmZkLogin> dialog = CreateLoginDialog(this);
    if (RunLoginDialog(*dialog, DataModule()) == LoginResult::Cancelled) {
        AskMessage(this, ShellText(IdLoginCanceled), ShellText(IdProgramWillShutDown));
        CloseForm();
        return;
    }
    show();
}

void TfraMain::PublishView(bool calendarShown)
{
    ValueEvents::ChangeMainMenuVisibilityEvent event(ValueEvents::ChangeMainMenuVisibility {calendarShown, -1, true});
    ValueEvents::ChangeMainMenuVisibilityEvent::Publisher().Notify(event);
}

void TfraMain::VwTreeViewClick()
{
    PublishView(false);
    if (m_calendar)
        m_calendar->PutBehind();
    if (fraLocalData != nullptr) {
        fraLocalData->SetBehindCalendar(false);
        fraLocalData->raise();
    }
}

void TfraMain::VwCalendarViewClick()
{
    PublishView(true);
    if (fraLocalData != nullptr)
        fraLocalData->SetBehindCalendar(true);
    if (m_calendar)
        m_calendar->ShowCalendar();
}

void TfraMain::OnSwitchTreeCalendar(const ValueEvents::SwitchTreeCalendarEvent& event)
{
    if (event.Value().Value == 1)
        VwTreeViewClick();
    else
        VwCalendarViewClick();
}

void TfraMain::OnItemChange(const ValueEvents::OnItemChangeEvent& event)
{
    ItemChanged(event.Value().Type);
}

void TfraMain::OnChangeMainMenuVisibility(const ValueEvents::ChangeMainMenuVisibilityEvent& event)
{
    std::vector<ValueEvents::SelectedTreeItem> selection;
    if (!event.Value().calendarShown) {
        ValueEvents::GetSelectedItemsFromTreeEvent request(ValueEvents::GetSelectedItemsFromTree {&selection});
        ValueEvents::GetSelectedItemsFromTreeEvent::Publisher().Notify(request);
    }
    ChangeVisibility(event.Value(), selection);
}

void TfraMain::OnHideMainForm(const ValueEvents::HideMainFormEvent& event)
{
    setVisible(!event.Value().Hide);
}

void TfraMain::OnSplitNotPossisble(const ValueEvents::SplitNotPossisbleEvent&)
{
    SetEnabled(mnuSplitlog, false);
}

void TfraMain::OnShowProgressMessage(const ValueEvents::ShowProgressMessageEvent& event)
{
    const ValueEvents::ShowProgressMessage& progress = event.Value();
    std::string message = progress.Kind == 1 ? ShellText(IdSearchingForDevice) : std::string();
    if (progress.Percent != 0)
        message += " (" + std::to_string(progress.Percent) + "%)";
    statusPanel0->setText(progress.Visible ? Ui::ToQString(message) : QString());
    statusPanel0->repaint();
}

void TfraMain::OnShowTransferWizard(const ValueEvents::ShowTransferWizardEvent&)
{
    if (m_firstShowPending || !CoachUsesTransferWizard())
        return;
    // The request comes from inside the device controller's status
    // notification: the wizard opens once that has returned.
    QTimer::singleShot(0, this, [this] { RunTransferWizard(); });
}

void TfraMain::OnConfirmSettings(const ValueEvents::ConfirmSettingsSynchroEvent& event)
{
    const ValueEvents::ConfirmSettings& request = event.Value();
    DeviceSettings::TfrmSynchProperties dialog(this, request.Device, request.Stored);
    const bool accepted = dialog.ShowModal() == Ui::mrOk;
    if (request.Accept != nullptr)
        *request.Accept = accepted;
}

} // namespace Vaskel::Shell

namespace Vaskel::Shell {

// The hand-entered log goes under the focused item, for the user or athlete
// above it; the record's parent id is not needed.
void TfraMain::OnShowCreateLogForm(const ValueEvents::ShowCreateLogFormEvent&)
{
    Ui::ShowErrors("TfraMain::OnShowCreateLogForm:", [this] {
        Navigator::TTreeData person;
        const Navigator::TTreeData* focused = fraLocalData->Tree()->GetFocusedData();
        if (focused == nullptr || !fraLocalData->FindFocusedUser(person))
            return;
        Training::TfrmCreateManualLog dialog(this, focused->ID, person.ID, person.Title);
        if (dialog.ShowModal() != Ui::mrOk)
            fraLocalData->Tree()->NotifySelection();
    });
}

void TfraMain::flImportFromFileClick()
{
    ValueEvents::Publish<ValueEvents::ShowImportExportEvent>(ValueEvents::ShowImportExport{0});
}

void TfraMain::ExportToXML1Click()
{
    ValueEvents::Publish<ValueEvents::ShowImportExportEvent>(ValueEvents::ShowImportExport{1});
}

void TfraMain::ExporttoVaskelFile1Click()
{
    ValueEvents::Publish<ValueEvents::ShowImportExportEvent>(ValueEvents::ShowImportExport{2});
}

void TfraMain::mnuExportToCSVClick()
{
    if (fraLocalData != nullptr)
        fraLocalData->mnuExportToCVSClick();
}

void TfraMain::mnuMergeLogsClick()
{
    Training::TfrmLogMergeWizard wizard(this, fraLocalData, &imgItemTypes);
    wizard.ShowModal();
}

} // namespace Vaskel::Shell
