// The main form's start-up in steps from the event loop: the frames and
// device objects made once the login is on the screen, and the work left
// for after the window's first paint.
#include "Analysis/Worker/thrAnalyze.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Ui/MessageBox.h"
#include "Data/LogLookup.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Calendar/TPlanFrames.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsFrame.h"
#include "Programs/Trevalo/Devices/DeviceFrame.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/Navigator/LocalDataFrame.h"
#include "Programs/Trevalo/Profile/TfraActiveUser.h"
#include "Programs/Trevalo/Shell/AnalysisAskDialogs.h"
#include "Programs/Trevalo/Shell/DeferredSteps.h"
#include "Programs/Trevalo/Shell/EmptyFrame.h"
#include "Programs/Trevalo/Shell/MainForm.h"
#include "Programs/Trevalo/Shell/MainFormCalendar.h"
#include "Programs/Trevalo/Shell/MainFormParts.h"
#include "Programs/Trevalo/Shell/StartUp.h"
#include "SDK/DevicePolicy/LogDownloadMath.h"
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include <QGridLayout>
#include <QMenuBar>

#include <utility>

namespace Vaskel::Shell {

void TfraMain::ScheduleFrames()
{
    m_frameSteps = new TDeferredSteps(
        [](const std::string& message) { Ui::ShowMessage(std::string("TfraMain::TfraMain:") + message); }, this);
    m_frameSteps->Add([this] {
        DebugTrace() << "Login shown\n";
        if (m_beforeFrames)
            std::exchange(m_beforeFrames, nullptr)();
        // The menu bar is made once the login is on the screen: a menu
        // bar's first making reads the style's images, which the login need
        // not wait for. Made while the window is being shown, it shows when
        // asked to.
        PutOnBar(new QMenuBar(this));
        layout()->setMenuBar(MainMenu);
        MainMenu->show();
    });
    m_frameSteps->Add([this] {
        DebugTrace() << "CreateFrames start\n";
        // The worker is made anew when it is installed: imported logs go to the current one.
        struct CurrentWorker final : Training::IAnalyzeLog {
            void AnalyzeLog(int logId) override { TthrAnalyze::Instance().AnalyzeLog(logId); }
        };
        static CurrentWorker currentWorker;
        fraLocalData = new Navigator::TfraLocalData(panLogbook, DataModule(), &currentWorker);
        fraLocalData->SetImages(&imgItemTypes);
        Dock(fraLocalData, panLogbook);
    });
    m_frameSteps->Add([this] {
        fraKvcom = new CommunityUi::TfraKvcom(panWWW);
        fraKvcom->SetImages(&imgItemTypes);
        Dock(fraKvcom, panWWW);
    });
    m_frameSteps->Add([this] {
        m_deviceLink = std::make_unique<TDeviceLinkAssembly>(DataModule(), m_link, [this] { RestoreDefaultCursor(); });
        m_deviceLink->Policy()->progress().Subscribe(this);
        fraDeviceSettings = new DeviceSettings::TfraDeviceSettings(panBottom, m_deviceLink->Facade());
        Dock(fraDeviceSettings, panBottom);
        fraDevice = new Devices::TfraDevice(panDevice, fraDeviceSettings, &imgItemTypes, m_deviceLink->Policy());
        fraDevice->InDiary = [](SwToolkit::DateTime start) {
            return HasLogStartingAt(DataModule().Cnn, Training::LogDownload::dayNumber(start));
        };
        Dock(fraDevice, panDevice);
    });
    m_frameSteps->Add([this] {
        m_calendar = std::make_unique<TMainFormCalendar>(*this, panLogbook, imgItemTypes,
                                                         []() -> TTrData& { return DataModule(); },
                                                         [this] { VwTreeViewClick(); });
    });
    m_frameSteps->Add([this] {
        fraGraphHolder = new Training::TfraGraphHolder(panMain, IniFileName());
        fraGraphHolder->SetImages(std::vector<QIcon>(imgItemTypes.begin(), imgItemTypes.end()));
        static_cast<QGridLayout*>(panMain->layout())->addWidget(fraGraphHolder, 0, 0);
        // The empty frame shares the cell and lies over the graphs while the root says so.
        if (Training::ApplicationLogic::Instance().ShowEmptyFrame.GetValue())
            fraEmpty1->raise();
    });
    m_frameSteps->Add([this] {
        fraActiveUser = new Profile::TfraActiveUser(panBottom);
        Dock(fraActiveUser, panBottom);
        DebugTrace() << "CreateFrames end\n";
    });
    m_frameSteps->Add([this] {
        // Logs the data module commits are analysed in the background from
        // here on; the worker asks its questions through the ask dialog.
        if (m_deviceLink)
            m_deviceLink->InstallWorker(m_analysisDialogs.get());
        ConnectCommands();
    });
}

void TfraMain::CompleteFrames()
{
    if (m_frameSteps != nullptr)
        m_frameSteps->Complete();
}

bool TfraMain::FramesComplete() const
{
    return m_frameSteps == nullptr || m_frameSteps->Done();
}

void TfraMain::ScheduleAfterFirstPaint()
{
    m_afterPaintSteps = new TDeferredSteps(
        [](const std::string& message) { Ui::ShowMessage(std::string("TfraMain::FormShow:") + message); }, this);
    if (m_afterFirstPaint)
        m_afterPaintSteps->Add([this] {
            std::exchange(m_afterFirstPaint, nullptr)();
            SetUpTransferWizard();
        });
    m_afterPaintSteps->Add([this] { m_plans->MakeDialogs(); });
    m_afterPaintSteps->StartAfterPaintOf(*this);
}

void TfraMain::CompleteAfterFirstPaint()
{
    if (m_afterPaintSteps != nullptr)
        m_afterPaintSteps->Complete();
}

} // namespace Vaskel::Shell
