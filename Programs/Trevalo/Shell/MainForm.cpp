#include "Programs/Trevalo/Shell/MainForm.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Common/Ui/ViewAdapters.h"
#include "Programs/Trevalo/Shell/AboutForm.h"
#include "Programs/Trevalo/Shell/AppConfigurer.h"
#include "Programs/Trevalo/Shell/EmptyFrame.h"
#include "Programs/Trevalo/Shell/ShellTexts.h"
#include "Programs/Trevalo/Shell/VaskelSplitter.h"
#include "Programs/Trevalo/Shell/VersionInfo.h"
#include "Programs/Trevalo/Shell/WindowRegistration.h"
#include "Programs/Trevalo/Shell/ZkCommonModels.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace Vaskel::Shell {

TfraMain* fraMain = nullptr;

// The adapters that bind menus and frames to the shared models.
struct TfraMain::Adapters {
    std::unique_ptr<BuilderToolkit::TControlVisibleAdapter<QAction>> teamMenu;
};

namespace {
QWidget* Panel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    return panel;
}

// A panel whose frames fill it, one in front of the others.
QWidget* DockPanel(QWidget* parent, const char* name)
{
    QWidget* panel = Panel(parent, name);
    panel->setAutoFillBackground(true);
    panel->setMinimumSize(20, 20);
    auto* layout = new QGridLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    return panel;
}
} // namespace

TfraMain::TfraMain(QWidget* owner) : TForm(owner)
{
    setObjectName("TfraMain");
    setWindowFlags(Qt::Window);
    CreateControls();

    m_configurer = std::make_unique<TAppConfigurer>();
    m_adapters = std::make_unique<Adapters>();
    // The event subscriptions of the form, the empty-view adapter and the
    // calendar's menu adapters join here with the parts that publish them.
    m_adapters->teamMenu = std::make_unique<BuilderToolkit::TControlVisibleAdapter<QAction>>(
        mnuTeam->menuAction(), &ZkTools::CommonModels::Instance().EditionFlag());

    try {
        DebugTrace() << "TfraMain ctor start\n";
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), FunctorMessage);
        m_firstShowPending = true;
        // The frames and device objects of the docking areas are made here as
        // their parts arrive.
        SetCaption();
        m_registration = new TWindowRegistration(this, "TfraMain");
        // The monitor's message receiver and its menu command arrive with the
        // monitor link; until then the command stays hidden.
        mnuLaunchMonitor->setVisible(false);
        DebugTrace() << "TfraMain ctor end\n";
    } catch (const std::exception& error) {
        Ui::ShowMessage(std::string("TfraMain::TfraMain:") + error.what());
    }
}

TfraMain::~TfraMain()
{
    Ui::ReleaseControls(this);
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_adapters.reset();
    // Nothing more may run on this form: work still queued is dropped.
    Os::MainThreadQueue::Instance().Close();
    if (fraMain == this)
        fraMain = nullptr;
}

void TfraMain::CreateControls()
{
    resize(1024, 720);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    layout->setMenuBar(MainMenu);
    mnuFile = MainMenu->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    mnuLaunchMonitor = mnuFile->addAction("Start Vaskel Monitor");
    mnuLaunchMonitor->setObjectName("mnuLaunchMonitor");
    mnuExit = mnuFile->addAction("E&xit");
    mnuExit->setObjectName("mnuExit");
    connect(mnuExit, &QAction::triggered, this, [this] { CloseForm(); });
    mnuTeam = MainMenu->addMenu("&Team");
    mnuTeam->setObjectName("mnuTeam");
    mnuHelp = MainMenu->addMenu("&Help");
    mnuHelp->setObjectName("mnuHelp");
    hlpAbout = mnuHelp->addAction("&About...");
    hlpAbout->setObjectName("hlpAbout");
    connect(hlpAbout, &QAction::triggered, this, &TfraMain::hlpAboutClick);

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

    auto* columns = new TVaskelSplitterBox(Qt::Horizontal, AdvancedLayoutPanel);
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

void TfraMain::hlpAboutClick()
{
    Ui::ShowErrors("TfraMain::hlpAboutClick:", [this] { ShowAboutBox(this); });
}

void TfraMain::FormShow()
{
    // The first show's layout and login come here with the frames they use.
    m_firstShowPending = false;
}

void TfraMain::FormClose(Ui::TCloseAction&)
{
    if (!m_firstShowPending)
        hide();
    // The layout is written and the device link is shut down here once they
    // exist. Closing the main form ends the message loop.
    QCoreApplication::quit();
}

} // namespace Vaskel::Shell
