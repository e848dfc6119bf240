#pragma once
// TrevaloDevicePolicy: what the main program does with the devices the device
// manager reports. It lists every connected device with its log list (the
// IDeviceController the frames and the wizard read), announces listed
// devices to the settings models through the host, checks every few seconds
// that each listed device still answers and drops one as soon as a write to
// it fails, turns DeviceGetData requests into download tasks and stores
// every log that arrives as a new training log, and deletes logs on devices.
//
// Download tasks carry an id of their own, sent with the read request and
// echoed by its result, so a log is filed where its request said even when
// results come late or a batch was dropped. A task keeps the device model
// and serial number it needs, and how its log is named to the user: the
// device item may be released before the log arrives. A log is stored in one
// go from values already read; when storing fails, what was made of it is
// removed again and the user is told (DownloadFailed).
//
// A device dropped because a write to it failed takes its queued downloads
// with it: the device manager serves no read of it any more, so they would
// wait for good. The user is told once which logs of the batch were stored
// and which were not read (DownloadFailed). The downloads of a device
// released after a delete stay: their reads were queued before the release
// and are answered first, so until then the item is not yet gone.
//
// One instance, created by the main form after the device manager exists
// and destroyed before the manager closes. Everything runs on the main
// thread except the tick of the connection timer, which only posts a check;
// a check still in the queue when the policy goes is dropped unrun.
// Not copyable.
#include "Common/OS/Functor.h"
#include "Common/OS/RepeatTimer.h"
#include "Common/OS/Synchronized.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "SDK/DeviceManager.h"
#include "SDK/DevicePolicy/DeviceEvents.h"
#include "SDK/DevicePolicy/IDeviceController.h"
#include "SDK/DevicePolicy/IDevicePolicyHost.h"

#include <atomic>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel {

class IDeleteLog;

namespace Training {

class IInstantiateLog;
class TrainingLog;

class TrevaloDevicePolicy : public DeviceManager::IDevicePolicy, public IDeviceController {
public:
    static constexpr unsigned long ConnectionCheckMs = 5000;
    // The models the connection manager looks for.
    static constexpr const char* DeviceModels = "K7;BREVANT;TOLLAN";

    // One queued download.
    struct logTaskData {
        DeviceItem* key = nullptr;   // the device; never asked anything once it left the list
        int logIndex = 0;
        int targetItemId = -1;       // the Item the new log is filed under
        int targetOwnerId = -1;      // the athlete or user it belongs to
        int taskId = 0;              // echoed by the read's result
        std::optional<int> deviceModel;    // "DEVICEMODEL" when the task was made
        std::optional<int> serialNumber;   // "SERIALNUMBER" when the task was made
        logNote note;                      // the log as its listed device showed it
    };

    // logs: where downloaded logs are made and stored (not owned). rollback:
    // removes the Item of a log whose storing failed (not owned; without it
    // such an Item stays). manager: the device manager (the process's when
    // null), which must outlive the policy. checkPeriodMs: the connection
    // check's period.
    explicit TrevaloDevicePolicy(IInstantiateLog* logs, IDeleteLog* rollback = nullptr,
                                 DeviceManager* manager = nullptr,
                                 unsigned long checkPeriodMs = ConnectionCheckMs);
    ~TrevaloDevicePolicy() override;

    // Not owned, may be null; set by the main form.
    void setHost(IDevicePolicyHost* host) { m_host = host; }

    // DeviceManager::IDevicePolicy.
    void onDeviceEvent(DeviceItem* item, std::string name, int code) override;
    void onReadFailed(DeviceItem* item, std::string name, int error, std::string reason) override;
    void onWriteFailed(DeviceItem* item, std::string name, int error) override;

    // IDeviceController.
    const std::vector<device>& getDevices() const override { return m_devices; }
    int storeSettings(DeviceItem* key) override;
    int deleteLog(DeviceItem* key, std::vector<int> logIndices) override;
    int deleteLogs(const std::vector<logRef>& selection) override;
    void setDeleteConfirmation(IConfirmLogDelete* confirmation) override { m_confirmation = confirmation; }

    // Downloads still waiting for their log, oldest first.
    const std::deque<logTaskData>& tasks() const { return m_tasks; }

    // The smoothing passes of the download (see LogDownloadMath.h).
    static void movingAverage(std::vector<double>& values, int window);
    static void trimmedMean(std::vector<double>& values, int window);

    // The name a log read is requested under, carrying the task's id, and
    // the id read back from such a name (nullopt for any other name).
    static std::string readRequestName(int taskId);
    static std::optional<int> taskIdOf(const std::string& requestName);

private:
    void onDeviceGetData(const ValueEvents::DeviceGetDataEvent& event);
    void onTimer();
    void checkConnection();
    void registerDevice(DeviceItem* item);
    void readFailed(const std::string& name, int error = 0, std::string reason = {});
    void writeFailed(DeviceItem* item, const std::string& name, int error);
    // Takes the device's queued downloads off the queue and fills the failure
    // record for them; false when it had none.
    bool dropDownloadsOf(const DeviceItem* key, int error);
    // Fills the failure record for the task of a DownloadFailed; the logs of
    // the batch stored so far are named in it.
    void recordFailure(const logTaskData& task, int error, bool readDone, std::string reason = {});
    // The log of a task as the user knows it, from the list of its device.
    logNote noteOf(const DeviceItem* key, int logIndex) const;
    void downloadLog(DeviceItem* logItem, const std::string& name);
    // Copies the log item's values into the new log; see TrevaloDevicePolicyDownload.cpp.
    static void fillLog(const DeviceItem& logItem, const logTaskData& task, int logType, TrainingLog& log);
    bool isListed(const DeviceItem* key) const;
    // The device's model and serial number, when its cache has both.
    static std::optional<std::pair<int, int>> identityOf(const DeviceItem& item);
    void publishProgress();
    void dropTasks();

    class CheckStep;

    SwToolkit::TValueEventObserverProxy<TrevaloDevicePolicy, ValueEvents::DeviceGetDataEvent> m_getDataObserver{
        this, &TrevaloDevicePolicy::onDeviceGetData};
    std::vector<device> m_storedSettings;   // nothing adds to it: storeSettings finds no record
    IInstantiateLog* m_logs;                // not owned
    IDeleteLog* m_rollback;                 // not owned, may be null
    DeviceManager& m_manager;
    IDevicePolicyHost* m_host = nullptr;                // not owned
    IConfirmLogDelete* m_confirmation = nullptr;        // not owned
    std::deque<logTaskData> m_tasks;
    std::vector<logNote> m_batchStored;    // stored since the queue was last empty
    // Devices whose settings were written and that have not answered since:
    // one that is listed again is the same device back from its restart.
    std::vector<std::pair<int, int>> m_restarting;
    int m_nextTaskId = 1;
    std::atomic<bool> m_closing{false};     // read by the timer thread
    // Posted checks hold a weak reference; the destructor revokes it.
    std::shared_ptr<TrevaloDevicePolicy*> m_alive;
    SwToolkit::TMemberFunctor0<TrevaloDevicePolicy, void> m_timerFunctor{this, &TrevaloDevicePolicy::onTimer};
    Os::TSynchronized<SwToolkit::FunctorAbs*> m_timerAction{&m_timerFunctor};
    std::unique_ptr<Os::RepeatTimer> m_timer;   // last: stopped first
};

} // namespace Training
} // namespace Vaskel
