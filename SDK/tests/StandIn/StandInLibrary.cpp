// A stand-in for libFenwyr.so: the twelve exports over devices and logs a
// test describes through StandInControl.h. Built twice, once without
// FENWYR_CloseLog, for the binding's missing-export check.
#include "SDK/tests/StandIn/StandInControl.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>

// C linkage keeps the plain function names, which a lookup by name in the loaded library needs,
// and default visibility exports them even if the build hides symbols.
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace StandIn {
namespace {

using Handle = std::uint32_t;

// Plays both sides: tests configure it through Control, while the exported functions call the
// methods below. One mutex guards the containers and the plain members; the callback and the two
// call counters are atomics because they are used outside it. Opening copies a model into a
// Device, and a log into a Log, so later changes to the model do not reach handles that are
// already open.
class Library : public Control {
public:
    // The registered callback and the descriptor texts survive a reset, so a binding that is still
    // alive keeps its notifications and the text pointers it was given.
    void reset() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_library.clear();
        m_models.clear();
        m_devices.clear();
        m_logs.clear();
        m_journal.clear();
        m_released = false;
        m_overlaps = 0;
        // Handles are incremented before use, so the next one is 1 and 0 stays free to mean
        // failure.
        m_lastHandle = 0;
    }

    void setLibraryProperties(Properties properties) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_library = std::move(properties);
    }

    void setModel(const std::string& name, Model model) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Takes effect at the next open of this name; setDeviceProperty() is the way to change a
        // device that is already open.
        m_models[name] = std::move(model);
    }

    void removeModel(const std::string& name) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_models.erase(name);
    }

    void setDeviceProperty(const std::string& model, const std::string& name, Property property) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Changes the copies held by open devices and leaves the model alone, so a device opened
        // later starts with the model's own property again.
        for (auto& [handle, device] : m_devices) {
            if (device.model == model)
                device.properties[name] = property;
        }
    }

    std::vector<std::string> journal() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_journal;
    }

    bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                 std::chrono::milliseconds timeout) override
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The predicate runs with m_lock held, so it must judge the journal it is handed and not
        // call back into the panel: the mutex is not recursive and the thread would block on
        // itself.
        return m_changed.wait_for(lock, timeout, [&] { return done(m_journal); });
    }

    void releaseProbes() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Stays set until reset(), so a silent probe that starts after this point passes straight
        // through its wait.
        m_released = true;
        m_changed.notify_all();
    }

    bool probing() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_probing > 0;
    }

    void notify(int code) override
    {
        // Loaded once, so the pointer tested is the pointer called. m_lock is not held during the
        // call, which lets a listener call library functions that take it.
        FENWYR_CALLBACK callback = m_callback.load();
        if (callback)
            callback(code);
    }

    int overlappingCalls() override { return m_overlaps.load(); }

    int openDevices() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(m_devices.size());
    }

    int openLogs() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int>(m_logs.size());
    }

    // The exports.
    using FENWYR_CALLBACK = void (*)(int);

    // Marks a call that must not overlap another one (all but OpenDevice).
    class Call {
    public:
        // fetch_add returns the count before the increment: the first caller sees 0, and a second
        // one entering before the first has left sees 1 and is counted as an overlap. The methods
        // create their Call before taking m_lock, so a thread that is merely waiting for the mutex
        // counts too; in the opposite order the mutex would hide every overlap.
        explicit Call(Library& library) : m_library(library)
        {
            if (m_library.m_active.fetch_add(1) != 0)
                ++m_library.m_overlaps;
        }
        ~Call() { m_library.m_active.fetch_sub(1); }

    private:
        Library& m_library;
    };

    void record(const std::string& entry)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back(entry);
        m_changed.notify_all();
    }

    void setCallback(FENWYR_CALLBACK callback)
    {
        m_callback = callback;
        record(callback ? "SetNotificationCallback set" : "SetNotificationCallback null");
    }

    Handle openDevice(const char* list)
    {
        // A unique_lock, because a silent model has to release the mutex while it waits.
        std::unique_lock<std::mutex> lock(m_lock);
        m_journal.push_back(std::string("OpenDevice ") + (list ? list : "(null)"));
        m_changed.notify_all();
        // The names are copied before the search, since models may be added or removed while a
        // silent probe waits. A list such as "K7;BREVANT" is tried from left to right; a null list
        // tries the known models in alphabetical order.
        std::vector<std::string> names;
        if (list) {
            std::istringstream in(list);
            for (std::string name; std::getline(in, name, ';');)
                names.push_back(name);
        } else {
            for (const auto& [name, model] : m_models)
                names.push_back(name);
        }
        for (const std::string& name : names) {
            auto found = m_models.find(name);
            if (found == m_models.end())
                continue;
            if (found->second.silent) {
                // Raised under the lock and announced before waiting, so probing() is true for as
                // long as the wait lasts.
                ++m_probing;
                m_changed.notify_all();
                // The wait gives up m_lock, so other calls and the panel keep working meanwhile.
                // The model may be erased in that time, so found must not be used after this line;
                // the loop goes on with the next name.
                m_changed.wait(lock, [&] { return m_released; });
                --m_probing;
                continue;
            }
            if (found->second.missingOpens > 0) {
                // Counted in the model itself, so it carries over between calls: with missingOpens
                // at 2, two opens miss and the third finds the device.
                --found->second.missingOpens;
                continue;
            }
            // Devices and logs draw from the same counter, so a number never stands for both, and
            // find() and getError() can search the two maps one after the other.
            const Handle handle = ++m_lastHandle;
            m_devices[handle] = Device{name, found->second.properties, found->second.logs, found->second.error};
            return handle;
        }
        return 0;
    }

    void closeDevice(Handle handle)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("CloseDevice " + std::to_string(handle));
        m_changed.notify_all();
        // Logs opened from the device stay in m_logs until closeLog(), so openLogs() still shows
        // those whose owner did not close them. An unknown handle is journalled and otherwise
        // ignored.
        m_devices.erase(handle);
    }

    Handle openLog(Handle device, int index)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("OpenLog " + std::to_string(device) + " " + std::to_string(index));
        m_changed.notify_all();
        const auto found = m_devices.find(device);
        // An unknown device, a negative index and an index past the end all answer 0; a device
        // with one log accepts index 0 alone.
        if (found == m_devices.end() || index < 0 || index >= int(found->second.logs.size()))
            return 0;
        const Handle handle = ++m_lastHandle;
        m_logs[handle] = Log{device, found->second.logs[std::size_t(index)]};
        return handle;
    }

    void closeLog(Handle handle)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("CloseLog " + std::to_string(handle));
        m_changed.notify_all();
        m_logs.erase(handle);
    }

    int getError(Handle handle)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("GetError " + std::to_string(handle));
        m_changed.notify_all();
        if (const auto found = m_devices.find(handle); found != m_devices.end())
            return found->second.error;
        // A log reports the error of its device. Once the device is closed, the log's handle
        // answers 5 like an unknown one.
        if (const auto found = m_logs.find(handle); found != m_logs.end())
            return m_devices.count(found->second.device) ? m_devices[found->second.device].error : 5;
        return 5;
    }

    int getPropertySize(Handle handle, const char* name)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("GetPropertySize " + std::to_string(handle) + " " + name);
        m_changed.notify_all();
        const Property* property = find(handle, name);
        if (!property)
            return 0;
        // The size includes the terminator: "K7" gives 3. A preset size takes precedence, and a
        // preset 0 looks to the caller like a property that does not exist.
        return property->size >= 0 ? property->size : int(property->value.size()) + 1;
    }

    int getProperty(Handle handle, const char* name, char* buffer, int size)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("GetProperty " + std::to_string(handle) + " " + name);
        m_changed.notify_all();
        Property* property = find(handle, name);
        if (!property)
            return 5;
        // failures at -1 is never counted down, so the code comes back on every read. With getCode
        // 4 and failures 2, the reads answer 4, 4 and then 0 with the value.
        if (property->getCode != 0 && property->failures != 0) {
            if (property->failures > 0) {
                --property->failures;
                // Counted for the model, so that a device opened again reads better.
                if (const auto device = m_devices.find(handle); device != m_devices.end()) {
                    const auto model = m_models.find(device->second.model);
                    // The name is checked first because operator[] would otherwise add an empty
                    // property to the model, for example when the name was found among the
                    // library's properties.
                    if (model != m_models.end() && model->second.properties.count(name))
                        model->second.properties[name].failures = property->failures;
                }
            }
            return property->getCode;
        }
        // The value is copied whole or not at all: "K7" needs 3 bytes, and a size of 2 answers 5
        // with the buffer untouched.
        if (int(property->value.size()) + 1 > size)
            return 5;
        std::memcpy(buffer, property->value.c_str(), property->value.size() + 1);
        return 0;
    }

    int setProperty(Handle handle, const char* name, const char* value)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("SetProperty " + std::to_string(handle) + " " + name + " " + value);
        m_changed.notify_all();
        Property* property = find(handle, name);
        if (!property)
            return 5;
        // With a nonzero setCode the write is refused and the old value stays readable.
        if (property->setCode == 0)
            property->value = value;
        return property->setCode;
    }

    const char* getPropertyInfo(Handle handle, const char* name)
    {
        Call call(*this);
        std::lock_guard<std::mutex> guard(m_lock);
        m_journal.push_back("GetPropertyInfo " + std::to_string(handle) + " " + name);
        m_changed.notify_all();
        const Property* property = find(handle, name);
        // The texts stay valid for the life of the library, as the real one's.
        return m_texts.insert(property ? property->descriptor : std::string()).first->c_str();
    }

private:
    struct Device {
        std::string model;
        Properties properties;
        std::vector<Properties> logs;
        int error = 0;
    };
    struct Log {
        Handle device = 0;
        Properties properties;
    };

    // The caller must hold m_lock and use the result only while holding it. The handle's own
    // properties come first, then the library's, so handle 0 and unknown handles see the library's
    // alone, and a name that a device lacks can still be answered from there.
    Property* find(Handle handle, const std::string& name)
    {
        Properties* own = nullptr;
        if (const auto found = m_devices.find(handle); found != m_devices.end())
            own = &found->second.properties;
        else if (const auto found = m_logs.find(handle); found != m_logs.end())
            own = &found->second.properties;
        if (own) {
            if (const auto found = own->find(name); found != own->end())
                return &found->second;
        }
        const auto found = m_library.find(name);
        return found == m_library.end() ? nullptr : &found->second;
    }

    std::mutex m_lock;
    // Signals new journal entries, the start of a silent probe and its release. Its waiters test
    // different conditions, hence notify_all throughout.
    std::condition_variable m_changed;
    Properties m_library;
    std::map<std::string, Model> m_models;
    std::map<Handle, Device> m_devices;
    std::map<Handle, Log> m_logs;
    std::vector<std::string> m_journal;
    std::set<std::string> m_texts;
    Handle m_lastHandle = 0;
    bool m_released = false;
    int m_probing = 0;
    std::atomic<FENWYR_CALLBACK> m_callback{nullptr};
    std::atomic<int> m_active{0};
    std::atomic<int> m_overlaps{0};
};

Library& Instance()
{
    // Created on first use and kept for as long as the library stays loaded, so the panel and the
    // exports share one state within a process.
    static Library library;
    return library;
}

} // namespace
} // namespace StandIn

using StandIn::Instance;

STANDIN_EXPORT StandIn::Control* StandIn_Control()
{
    return &Instance();
}

STANDIN_EXPORT void FENWYR_Open(int argument)
{
    Instance().record("Open " + std::to_string(argument));
    // Lets a test that ends in another process see whether the library was opened.
    if (const char* mark = std::getenv("STANDIN_OPEN_MARK")) {
        // Opening for writing is enough to create the file; its existence is the signal and it
        // stays empty.
        if (std::FILE* file = std::fopen(mark, "w"))
            std::fclose(file);
    }
}

STANDIN_EXPORT void FENWYR_Close()
{
    Instance().record("Close");
}

STANDIN_EXPORT int FENWYR_GetError(std::uint32_t handle)
{
    return Instance().getError(handle);
}

STANDIN_EXPORT void FENWYR_SetNotificationCallback(void (*callback)(int))
{
    Instance().setCallback(callback);
}

STANDIN_EXPORT std::uint32_t FENWYR_OpenDevice(const char* modelList)
{
    return Instance().openDevice(modelList);
}

STANDIN_EXPORT void FENWYR_CloseDevice(std::uint32_t device)
{
    Instance().closeDevice(device);
}

STANDIN_EXPORT int FENWYR_GetPropertySize(std::uint32_t handle, const char* name)
{
    return Instance().getPropertySize(handle, name);
}

STANDIN_EXPORT int FENWYR_GetProperty(std::uint32_t handle, const char* name, char* buffer, int size)
{
    return Instance().getProperty(handle, name, buffer, size);
}

STANDIN_EXPORT int FENWYR_SetProperty(std::uint32_t handle, const char* name, const char* value)
{
    return Instance().setProperty(handle, name, value);
}

STANDIN_EXPORT const char* FENWYR_GetPropertyInfo(std::uint32_t handle, const char* name)
{
    return Instance().getPropertyInfo(handle, name);
}

STANDIN_EXPORT std::uint32_t FENWYR_OpenLog(std::uint32_t device, int index)
{
    return Instance().openLog(device, index);
}

#ifndef STANDIN_WITHOUT_CLOSELOG
STANDIN_EXPORT void FENWYR_CloseLog(std::uint32_t log)
{
    Instance().closeLog(log);
}
#endif

#undef STANDIN_EXPORT
