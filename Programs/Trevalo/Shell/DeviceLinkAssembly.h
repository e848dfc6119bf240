#pragma once
// TDeviceLinkAssembly: puts together the parts of the main program that lie
// below its windows and takes them apart again in the order they need: the
// device policy over the data module and the device link, the policy's host,
// the device settings facade, and the background analysis worker plugged
// into the data module. The main form only shows frames over these parts.
//
// The device link is the process's unless one is given (tests give their
// own). Main thread; the data module, the link and the dialogs outlive the
// assembly. Not copyable.
#include "Analysis/Worker/AnalysisDialogs.h"

#include <functional>
#include <memory>

namespace Vaskel {
class DeviceManager;
class TTrData;
namespace Training {
class ConnectionManager;
class TrevaloDevicePolicy;
} // namespace Training
namespace DeviceSettings {
class SettingsFacade;
}
} // namespace Vaskel

namespace Vaskel::Shell {

class TDevicePolicyHost;

class TDeviceLinkAssembly {
public:
    struct Link {
        DeviceManager* devices = nullptr;                 // null: the process's
        Training::ConnectionManager* connections = nullptr;   // null: the process's
    };

    // restoreDefaultCursor: called when an answered device write ends a wait.
    TDeviceLinkAssembly(TTrData& data, Link link, std::function<void()> restoreDefaultCursor);
    // Uninstalls the worker, then releases the device objects (not Close).
    ~TDeviceLinkAssembly();
    TDeviceLinkAssembly(const TDeviceLinkAssembly&) = delete;
    TDeviceLinkAssembly& operator=(const TDeviceLinkAssembly&) = delete;

    // Null once released.
    Training::TrevaloDevicePolicy* Policy() const { return m_policy.get(); }
    DeviceSettings::SettingsFacade* Facade() const { return m_facade.get(); }

    // Logs the data module commits are analysed in the background from now
    // on; the worker asks its questions through the dialogs. Once.
    void InstallWorker(Analysis::IAnalysisDialogs* dialogs);
    // Stops and joins the worker and unplugs it; nothing when not installed.
    void UninstallWorker();

    // The facade, the host and the policy go; the frames that read them are
    // gone first. Later calls do nothing.
    void ReleaseDeviceObjects();
    // The close of a link for which no assembly was made (the window closed
    // before it made its device objects): a lent device manager closes, the
    // process's is not reached; the connection manager stops.
    static void CloseUnassembled(Link link);
    // Releases the device objects, then the device items go while the
    // library is still bound and the connection manager stops. Once.
    void Close();

private:
    TTrData& m_data;
    DeviceManager* m_devices;
    Training::ConnectionManager* m_connections;
    std::unique_ptr<Training::TrevaloDevicePolicy> m_policy;
    std::unique_ptr<TDevicePolicyHost> m_host;
    std::unique_ptr<DeviceSettings::SettingsFacade> m_facade;
    bool m_workerInstalled = false;
    bool m_closed = false;
};

} // namespace Vaskel::Shell
