#pragma once
// A device controller stand-in for the frame and wizard tests: it lists the
// devices a test gives it, records the commands and download requests it
// gets, and reports on its two publishers as the device policy does
// (synchronously, also from inside its own operations).
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "SDK/DevicePolicy/DeviceEvents.h"
#include "SDK/DevicePolicy/IDeviceController.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Devices::Testing {

class FakeDeviceController : public IDeviceController {
public:
    struct DeleteCall {
        DeviceItem* key;
        std::vector<int> indices;
        bool operator==(const DeleteCall&) const = default;
    };

    // A device key that no real item has: the address of a slot of our own.
    DeviceItem* NewKey() { return reinterpret_cast<DeviceItem*>(&m_keySlots[m_nextKey++ % KeySlots]); }

    // Lists a device whose logs last the given durations (start: one day
    // apart from 2008-05-14 10:00) and reports status 0.
    // `back`: the device returns from the restart a settings write caused.
    DeviceItem* Connect(const std::string& name, const std::vector<SwToolkit::TimeSpan>& durations, bool back = false)
    {
        device record;
        record.name = name;
        record.back = back;
        record.key = NewKey();
        SwToolkit::DateTime first = SwToolkit::DateTime::FromFields(2008, 5, 14, 10, 0, 0, 0);
        for (std::size_t i = 0; i < durations.size(); ++i)
            record.logs.push_back({SwToolkit::DateTime(first.Ticks() + static_cast<std::int64_t>(i) * SwToolkit::TicksPerDay),
                                   durations[i]});
        m_devices.push_back(record);
        Notify(DeviceAdded);
        return record.key;
    }

    // Takes the device off the list and reports status 1.
    void Disconnect(DeviceItem* key)
    {
        auto found = std::find_if(m_devices.begin(), m_devices.end(), [&](const device& d) { return d.key == key; });
        if (found == m_devices.end())
            return;
        m_devices.erase(found);
        Notify(DeviceRemoved);
    }

    // Reports a failed download described by `failure`.
    void Fail(const downloadFailure& failure)
    {
        m_lastFailure = failure;
        Notify(DownloadFailed);
    }

    // The number of downloads still queued, as the policy reports it.
    void ReportQueued(int queued) { m_progress.Notify(queued); }

    const std::vector<device>& getDevices() const override { return m_devices; }
    int storeSettings(DeviceItem*) override { return -1; }

    int deleteLog(DeviceItem* key, std::vector<int> logIndices) override
    {
        deleteCalls.push_back({key, logIndices});
        auto listed = std::find_if(m_devices.begin(), m_devices.end(), [&](const device& d) { return d.key == key; });
        if (listed == m_devices.end())
            return -1;
        Disconnect(key);
        return 0;
    }

    // Groups by device in order of first appearance, asks, deletes.
    int deleteLogs(const std::vector<logRef>& selection) override
    {
        deleteSelections.push_back(selection);
        std::vector<IConfirmLogDelete::group> groups;
        for (const logRef& log : selection) {
            auto listed = std::find_if(m_devices.begin(), m_devices.end(), [&](const device& d) { return d.key == log.key; });
            if (listed == m_devices.end())
                continue;
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.key == log.key; });
            if (group == groups.end())
                group = groups.insert(groups.end(), {log.key, listed->name, {}});
            group->logIndices.push_back(log.index);
        }
        if (groups.empty() || !m_confirmation || !m_confirmation->ConfirmLogDelete(groups))
            return 0;
        int deleted = 0;
        for (const auto& group : groups)
            deleted += deleteLog(group.key, group.logIndices) == 0 ? 1 : 0;
        return deleted;
    }

    void setDeleteConfirmation(IConfirmLogDelete* confirmation) override { m_confirmation = confirmation; }
    IConfirmLogDelete* confirmation() const { return m_confirmation; }

    std::vector<DeleteCall> deleteCalls;
    std::vector<std::vector<logRef>> deleteSelections;

private:
    static constexpr int KeySlots = 64;
    char m_keySlots[KeySlots] = {};
    int m_nextKey = 0;
    IConfirmLogDelete* m_confirmation = nullptr;
};

// Records every DeviceGetData published while it lives; with a controller,
// it queues the logs as the policy does: the queue grows by one per log and
// is reported after each.
class DownloadRequests {
public:
    explicit DownloadRequests(FakeDeviceController* controller = nullptr) : m_controller(controller) {}

    std::vector<ValueEvents::DeviceGetData> requests;
    int queued = 0;

private:
    void OnDeviceGetData(const ValueEvents::DeviceGetDataEvent& event)
    {
        requests.push_back(event.Value());
        if (!m_controller)
            return;
        for (std::size_t i = 0; i < event.Value().LogIndices.size(); ++i)
            m_controller->ReportQueued(++queued);
    }

    FakeDeviceController* m_controller;
    SwToolkit::TValueEventObserverProxy<DownloadRequests, ValueEvents::DeviceGetDataEvent> m_subscription{
        this, &DownloadRequests::OnDeviceGetData};
};

} // namespace Vaskel::Devices::Testing
