#include "Programs/Trevalo/Shell/DeviceLinkAssembly.h"

#include "Analysis/Worker/AnalysisWorkerInstall.h"
#include "Common/OS/Singleton.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsController.h"
#include "Programs/Trevalo/DeviceSettings/Model/SettingsFacade.h"
#include "Programs/Trevalo/Shell/DevicePolicyHost.h"
#include "SDK/ConnectionManager.h"
#include "SDK/DeviceManager.h"
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

namespace Vaskel::Shell {

TDeviceLinkAssembly::TDeviceLinkAssembly(TTrData& data, Link link, std::function<void()> restoreDefaultCursor)
    : m_data(data),
      m_devices(link.devices != nullptr ? link.devices : &DeviceManager::Instance()),
      m_connections(link.connections != nullptr ? link.connections : &Training::ConnectionManager::Instance())
{
    // The policy registers with the device manager and names the models to
    // look for; a log whose storing fails is taken out of the data module again.
    m_policy = std::make_unique<Training::TrevaloDevicePolicy>(&data, &data, m_devices);
    m_host = std::make_unique<TDevicePolicyHost>(std::move(restoreDefaultCursor));
    m_policy->setHost(m_host.get());

    auto& settings = SwToolkit::TSingleton<DeviceSettings::SettingsController>::Instance();
    settings.SetUserProfile(&data);
    m_facade = std::make_unique<DeviceSettings::SettingsFacade>(settings);
}

TDeviceLinkAssembly::~TDeviceLinkAssembly()
{
    UninstallWorker();
    ReleaseDeviceObjects();
}

void TDeviceLinkAssembly::InstallWorker(Analysis::IAnalysisDialogs* dialogs)
{
    if (m_workerInstalled)
        return;
    Analysis::InstallAnalysisWorker(m_data, dialogs);
    m_workerInstalled = true;
}

void TDeviceLinkAssembly::UninstallWorker()
{
    // The worker is joined while the data module and the dialogs still exist.
    if (m_workerInstalled)
        Analysis::UninstallAnalysisWorker(m_data);
    m_workerInstalled = false;
}

void TDeviceLinkAssembly::ReleaseDeviceObjects()
{
    m_facade.reset();
    if (m_policy)
        m_policy->setHost(nullptr);
    // The settings models drop the devices the policy announced: their
    // items go with the device manager.
    m_host.reset();
    m_policy.reset();
}

void TDeviceLinkAssembly::Close()
{
    ReleaseDeviceObjects();
    if (m_closed)
        return;
    m_closed = true;
    // The items and their devices go while the library is still bound;
    // then the connection manager stops and releases the library.
    m_devices->close();
    m_connections->close();
}

} // namespace Vaskel::Shell

namespace Vaskel::Shell {

void TDeviceLinkAssembly::CloseUnassembled(Link link)
{
    if (link.devices != nullptr)
        link.devices->close();
    (link.connections != nullptr ? link.connections : &Training::ConnectionManager::Instance())->close();
}

} // namespace Vaskel::Shell
