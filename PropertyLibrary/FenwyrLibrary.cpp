/*
 * Owns the open devices and logs and carries out the calls of the library's surface on them. A
 * handle leads to a device or a log through two maps; a property name leads through PropertyTable
 * to a function, which looks the handle up again and produces or takes the text. One recursive
 * lock guards the maps, since property functions call back into this class while it is held. Logs
 * point into their devices, so they have to be removed before the device they came from.
 */
#include "PropertyLibrary/FenwyrLibrary.h"

#include "PropertyLibrary/ErrorCodes.h"
#include "PropertyLibrary/OrbManager.h"
#include "PropertyLibrary/PropertyTable.h"
#include "PropertyLibrary/TrDeviceFactory.h"
#include "PropertyLibrary/ValueText.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <dlfcn.h>

#include <cctype>
#include <filesystem>

#ifndef FENWYR_FILE_VERSION
#define FENWYR_FILE_VERSION "1.0.0.0"
#endif

namespace Vaskel::Fenwyr {
namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

const char* const EmptyText = "";

// Until the library is opened its log is "ErrorLog.txt" beside the library
// file; never in the caller's working folder.
[[maybe_unused]] const bool g_logPlaced = [] {
    // Runs while the library is being loaded, before any call to open; LibraryFolder is static and
    // needs no library instance.
    SetErrorLogFile((std::filesystem::path(FenwyrLibrary::LibraryFolder()) / "ErrorLog.txt").string());
    return true;
}();

} // namespace

FenwyrLibrary& FenwyrLibrary::Instance()
{
    static FenwyrLibrary library;
    return library;
}

FenwyrLibrary::FenwyrLibrary()
{
    PropertyTable::Instance();
    TrDeviceFactory::Instance();
}

std::string FenwyrLibrary::LibraryFolder()
{
    // dladdr names the file that contains this very function, so the result is the library's
    // folder even when the main program lives elsewhere. If that fails, the folder of the running
    // program is used, and "." as the last resort.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&FenwyrLibrary::LibraryFolder), &info) && info.dli_fname) {
        std::error_code error;
        const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, error);
        if (!error)
            return file.parent_path().string();
    }
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

// Devices and logs draw from one series of numbers, so a handle names at most one of them, and
// getError can try one map after the other. After 0xFFFFFFFF the counter wraps to 0, which is
// skipped, and 1 is next if free. Call with the lock held.
Handle FenwyrLibrary::issueHandle()
{
    // Ids only grow; after a wrap, skip 0 and every id still in use.
    do {
        ++m_lastHandle;
    } while (m_lastHandle == 0 || m_devices.count(m_lastHandle) || m_logs.count(m_lastHandle));
    return m_lastHandle;
}

// Takes no lock itself. The pointer is borrowed from the map and is good only until the device is
// closed, so hold the lock while using it.
PropertyDevice* FenwyrLibrary::findDevice(Handle handle) const
{
    const auto found = m_devices.find(handle);
    return found == m_devices.end() ? nullptr : found->second.get();
}

PropertyLog* FenwyrLibrary::findLog(Handle handle) const
{
    const auto found = m_logs.find(handle);
    return found == m_logs.end() ? nullptr : found->second.get();
}

void FenwyrLibrary::open(int startAntLink)
{
    Guard guard(m_lock);
    SetErrorLogFile((std::filesystem::path(LibraryFolder()) / "Fenwyr.log").string());
    TraceText("Open Fenwyr\n");
    if (startAntLink != 0)
        OrbManager::Instance().start();
    m_version = FENWYR_FILE_VERSION;
}

void FenwyrLibrary::close()
{
    Guard guard(m_lock);
    // Logs first: they borrow their devices' data. Destroying a device closes
    // its ports and joins their threads.
    m_logs.clear();
    m_devices.clear();
    OrbManager::Shutdown();
    TraceText("Close Fenwyr\n");
    // The main program may unload the library now.
    CloseErrorLogFile();
}

int FenwyrLibrary::getError(Handle handle)
{
    Guard guard(m_lock);
    if (PropertyDevice* device = findDevice(handle))
        return device->getLastError();
    if (PropertyLog* log = findLog(handle))
        return log->lastError;
    return TRDEVICE_ERROR_INVALID_ARGUMENT;
}

// The return value is the room the whole text needs, however much was copied: a text of 10
// characters gives 11. A log's text is given only while its last error is INVALID_DATA, so an
// older refusal does not show up beside a later error.
int FenwyrLibrary::getErrorText(Handle handle, char* buffer, int bufferSize)
{
    Guard guard(m_lock);
    std::string text;
    if (PropertyDevice* device = findDevice(handle))
        text = device->getRefusal();
    else if (PropertyLog* log = findLog(handle))
        text = log->lastError == TRDEVICE_ERROR_INVALID_DATA ? log->refusal : std::string();
    CopyToBuffer(buffer, bufferSize, text);
    return text.empty() ? 0 : static_cast<int>(text.size() + 1);
}

void FenwyrLibrary::setNotificationCallback(NotificationCallback callback)
{
    Guard guard(m_lock);
    m_callback = callback;
}

Handle FenwyrLibrary::openDevice(const char* modelList)
{
    // The search may wait seconds on a silent port: outside the library lock.
    // The device is nobody else's until it is in the table; one that was not
    // found is destroyed (its port closed) outside the lock as well.
    std::unique_ptr<PropertyDevice> device;
    {
        // Searches run one at a time. This lock is released before the library lock is taken, so
        // calls on devices already open go on during a search.
        std::lock_guard<std::mutex> search(m_searchLock);
        device = std::make_unique<PropertyDevice>(modelList);
    }
    if (device->getLastError() != TRDEVICE_ERROR_OK)
        return 0;
    Guard guard(m_lock);
    const Handle handle = issueHandle();
    m_devices.emplace(handle, std::move(device));
    return handle;
}

void FenwyrLibrary::closeDevice(Handle handle)
{
    Guard guard(m_lock);
    const auto found = m_devices.find(handle);
    if (found == m_devices.end())
        return;
    // Its logs borrow the device's data: they go with it.
    closeLogsOf(*found->second);
    m_devices.erase(found);
}

void FenwyrLibrary::closeLogsOf(const PropertyDevice& device)
{
    Guard guard(m_lock);
    // Matches by the device's address, not its handle, so the device must still exist when this
    // runs; closeDevice erases it afterwards.
    std::erase_if(m_logs, [&](const auto& log) { return log.second->device == &device; });
}

Handle FenwyrLibrary::openLog(Handle deviceHandle, int logIndex)
{
    Guard guard(m_lock);
    PropertyDevice* device = findDevice(deviceHandle);
    if (!device)
        return 0;
    // A negative index becomes a very large unsigned one, -1 being 4294967295, so the single
    // comparison with the count refuses it as well.
    const auto index = static_cast<unsigned>(logIndex);
    if (index >= device->getLogCount())
        return 0;
    LogHeader header{};
    if (!device->getLogHeader(index, header))
        return 0;
    // Issued only after the header was read, so a log that cannot be opened uses up no handle.
    const Handle handle = issueHandle();
    m_logs.emplace(handle, std::make_unique<PropertyLog>(*device, index, header));
    return handle;
}

void FenwyrLibrary::closeLog(Handle handle)
{
    Guard guard(m_lock);
    m_logs.erase(handle);
}

int FenwyrLibrary::getPropertySize(Handle handle, const char* name)
{
    Guard guard(m_lock);
    const SizeFunction size = PropertyTable::Instance().sizeFunction(name);
    return size ? size(handle) : 0;
}

int FenwyrLibrary::getProperty(Handle handle, const char* name, char* buffer, int bufferSize)
{
    Guard guard(m_lock);
    if (!name || !buffer)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const GetFunction get = PropertyTable::Instance().getFunction(name);
    // From here on each failure also empties the caller's buffer, so text from an earlier call
    // cannot be mistaken for this result.
    if (!get) {
        CopyToBuffer(buffer, bufferSize, std::string());
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    }
    std::string text;
    const int error = get(handle, text);
    if (error != TRDEVICE_ERROR_OK) {
        CopyToBuffer(buffer, bufferSize, std::string());
        return error;
    }
    // A cut text could pass for a whole value: refuse it, and let the caller
    // ask GetPropertySize for the room it needs.
    if (text.size() + 1 > static_cast<std::size_t>(std::max(bufferSize, 0))) {
        // The max above keeps a negative bufferSize from turning into a huge unsigned room. The
        // terminator counts: "1.2.3" needs 6 bytes.
        CopyToBuffer(buffer, bufferSize, std::string());
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    }
    CopyToBuffer(buffer, bufferSize, text);
    return TRDEVICE_ERROR_OK;
}

int FenwyrLibrary::setProperty(Handle handle, const char* name, const char* value)
{
    Guard guard(m_lock);
    // Set functions receive a plain pointer and may build a string from it at once, so a null is
    // stopped here.
    if (!name || !value)
        return TRDEVICE_ERROR_INVALID_ARGUMENT;
    const SetFunction set = PropertyTable::Instance().setFunction(name);
    return set ? set(handle, value) : TRDEVICE_ERROR_INVALID_ARGUMENT;
}

const char* FenwyrLibrary::getPropertyInfo(Handle handle, const char* name)
{
    Guard guard(m_lock);
    if (!name)
        return EmptyText;
    const PropertyTable& table = PropertyTable::Instance();
    // A descriptor under the plain name holds for any model and is returned without looking at the
    // handle.
    if (const char* descriptor = table.descriptor(name))
        return descriptor;
    const PropertyDevice* device = findDevice(handle);
    if (!device) {
        // A log's handle is answered with the model of the device it came from.
        if (const PropertyLog* log = findLog(handle))
            device = log->device;
    }
    if (!device)
        return EmptyText;
    // Descriptors for one model are kept under name and model joined, in capitals: name "Abc" and
    // model "x1" give "ABC::X1". Only a to z are changed, independent of the locale.
    std::string key = std::string(name) + "::" + device->model;
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    const char* descriptor = table.descriptor(key);
    return descriptor ? descriptor : EmptyText;
}

} // namespace Vaskel::Fenwyr

#undef FENWYR_FILE_VERSION
