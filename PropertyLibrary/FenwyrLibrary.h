#pragma once
// The library behind the twelve exports: its handle tables, version text,
// stored callback and the logic of each export. One instance per process,
// created on first use.
//
// Handles are 32-bit ids from one counter shared by devices and logs, never
// addresses, so an id is never both and a closed id is not issued again
// before the counter wraps. The exports may be called from several threads:
// each takes the library lock, except the device search of openDevice, which
// may wait seconds on a port that never answers. It runs outside the library
// lock, so calls on open handles go on meanwhile, and takes the lock only to
// enter its device. What a search shares with the other calls keeps its own
// lock: the port table, each port's exclusive claim on its device, the
// factory's creators, the ANT link manager, the error log. Searches run one
// at a time, so two of them never contend for the same port.
#include "PropertyLibrary/PropertyDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Vaskel::Fenwyr {

using Handle = std::uint32_t;
using NotificationCallback = void (*)(int);

class FenwyrLibrary {
public:
    static FenwyrLibrary& Instance();

    void open(int startAntLink);
    void close();
    int getError(Handle handle);
    // The words of the handle's last refusal (FENWYR_GetErrorText).
    int getErrorText(Handle handle, char* buffer, int bufferSize);
    void setNotificationCallback(NotificationCallback callback);
    Handle openDevice(const char* modelList);
    void closeDevice(Handle handle);
    Handle openLog(Handle device, int logIndex);
    void closeLog(Handle handle);
    int getPropertySize(Handle handle, const char* name);
    int getProperty(Handle handle, const char* name, char* buffer, int bufferSize);
    int setProperty(Handle handle, const char* name, const char* value);
    const char* getPropertyInfo(Handle handle, const char* name);

    // For the property functions, which run under the library lock.
    PropertyDevice* findDevice(Handle handle) const;
    PropertyLog* findLog(Handle handle) const;
    // Closes every open log of a device: they borrow its log data.
    void closeLogsOf(const PropertyDevice& device);
    const std::string& version() const { return m_version; }

    // The folder of the library file, where its logs go.
    static std::string LibraryFolder();

private:
    FenwyrLibrary();
    Handle issueHandle();

    std::recursive_mutex m_lock;   // every export; openDevice only around its table entry
    std::mutex m_searchLock;       // one device search at a time; never taken under m_lock
    std::string m_version = "1.0.0.0";
    NotificationCallback m_callback = nullptr;   // stored, never called
    Handle m_lastHandle = 0;
    std::map<Handle, std::unique_ptr<PropertyDevice>> m_devices;
    std::map<Handle, std::unique_ptr<PropertyLog>> m_logs;
};

} // namespace Vaskel::Fenwyr
