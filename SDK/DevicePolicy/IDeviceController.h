#pragma once
// IDeviceController: the connected devices and their logs as the device frame
// and the transfer wizard see them, and the commands they give.
//
// The controller itself is the status publisher (codes below); progress()
// carries the number of downloads still queued after each change. Both
// notify synchronously on the main thread, also from inside the controller's
// own operations (deleteLog publishes DeviceRemoved before it returns).
// Everything here is main-thread only. Not copyable; never deleted by the
// frames.
#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/Publisher.h"

#include <string>
#include <vector>

namespace Vaskel {

class DeviceItem;
class IConfirmLogDelete;

class IDeviceController : public SwToolkit::TPublisher<int> {
public:
    // Codes published on the status publisher.
    enum Status {
        DeviceAdded = 0,          // a device and its complete log list were listed
        DeviceRemoved = 1,        // a device left the list (deleted logs, gone, closing)
        LogHandled = 2,           // a downloaded log was handled
        DownloadFailed = 3,       // a log read failed (every queued download was dropped),
                                  // or a downloaded log could not be stored
        SettingsStored = 4,
        SettingsStoreFailed = 5,
        HistoryReset = 6,
        HistoryResetFailed = 7,
    };

    struct settings {
        std::string name;
        std::string value;
        std::string extra;   // never read by the policy
    };

    struct logHeader {
        SwToolkit::DateTime start;
        SwToolkit::TimeSpan duration;
    };

    struct device {
        std::vector<IDeviceController::settings> settings;   // always empty in the policy's records
        std::vector<logHeader> logs;   // device order: the position is the log index
        std::string name;                 // "DEVICENAME"
        DeviceItem* key = nullptr;        // identifies the device; not owned
        // Listed again after the program wrote its settings, which restarts
        // it: no new device, and no reason to offer a transfer.
        bool back = false;
    };

    // One log named in a failure record.
    struct logNote {
        std::string deviceName;   // empty when the device had left the list
        int logIndex = -1;        // the log's index on its device
        logHeader log{};          // its start and duration, when the device was listed
    };

    // What the last DownloadFailed was about. A batch is what was asked for
    // while downloads were queued, from the first request to an empty queue.
    struct downloadFailure {
        std::string deviceName;   // empty when the device had left the list
        int logIndex = -1;        // the log's index on its device; -1 when not known
        logHeader log{};          // its start and duration, when the device was listed
        int error = 0;            // the device library's code of a refused read; 0 when none came
        bool readDone = false;    // the log was read but could not be stored
        std::string reason;       // the library's words for the check a refused log failed; may be empty
        std::vector<logNote> stored;    // logs of the batch stored before it, in the order they came
        std::vector<logNote> notRead;   // logs of the batch dropped unread with it, in queue order
    };

    // One chosen log of a selection that may span several devices.
    struct logRef {
        DeviceItem* key = nullptr;
        int index = 0;
    };

    IDeviceController() = default;
    IDeviceController(const IDeviceController&) = delete;
    IDeviceController& operator=(const IDeviceController&) = delete;
    ~IDeviceController() override = default;

    // The listed devices, in the order they were listed. The reference stays
    // valid for the controller's life; its contents change with the status
    // codes 0 and 1, so callers that keep it across events take a copy.
    virtual const std::vector<device>& getDevices() const = 0;

    // Writes a stored settings record of the device back to it: 0, or -1 when
    // there is no record, -2 when a setting was refused, -3 when the store
    // command was refused.
    virtual int storeSettings(DeviceItem* key) = 0;

    // Deletes the logs with these indices on one device (asks nothing: the
    // caller has confirmed), then releases the device so that it is read again
    // with its new log list. 0 when the device was listed (DeviceRemoved was
    // published), -1 otherwise.
    virtual int deleteLog(DeviceItem* key, std::vector<int> logIndices) = 0;

    // Deletes a selection that may span devices: groups it by device, asks
    // the confirmation set with setDeleteConfirmation once for all groups,
    // and on yes runs deleteLog for each group. The number of devices whose
    // logs were deleted; 0 when declined, when nothing was listed, or when no
    // confirmation is set (nothing is deleted unasked).
    virtual int deleteLogs(const std::vector<logRef>& selection) = 0;

    // Who answers deleteLogs' question; not owned, may be null.
    virtual void setDeleteConfirmation(IConfirmLogDelete* confirmation) = 0;

    // Observers get the number of downloads still queued.
    SwToolkit::TPublisher<int>& progress() { return m_progress; }

    // Set before each DownloadFailed is published.
    const downloadFailure& lastFailure() const { return m_lastFailure; }

protected:
    SwToolkit::TPublisher<int> m_progress;
    downloadFailure m_lastFailure;
    std::vector<device> m_devices;
};

// The question deleteLogs asks before anything is deleted. The user
// interface answers it (a message box); tests answer it directly.
class IConfirmLogDelete {
public:
    struct group {
        DeviceItem* key = nullptr;
        std::string deviceName;
        std::vector<int> logIndices;   // in the order chosen
    };

    // True to delete every group.
    virtual bool ConfirmLogDelete(const std::vector<group>& groups) = 0;

protected:
    ~IConfirmLogDelete() = default;
};

} // namespace Vaskel
