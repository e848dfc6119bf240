#pragma once
// Dravik: the program's one binding of the device library, libFenwyr.so. It
// loads the file by absolute path from the program's folder, binds the twelve
// exports by name (and FENWYR_GetErrorText where the library has it: only the
// words of a failed check are missing without it), opens the library and
// keeps it until shutDown. A missing file or export ends the process (exit
// code 3): the program has no mode without its device library.
//
// Every call into the library goes through the lib* members below and is
// serialised by them. Calls come in two lanes: the probe lane (libOpenDevice,
// the connection manager's search, which may wait seconds on a silent port)
// and the device lane (everything else: reads and writes of open devices and
// logs, closing handles). Each lane runs one call at a time, and our side
// never makes a device call wait for a probe; the library searches ports
// outside its own lock, so a device call waits behind a probe only for the
// moment the found device is entered (bench/sdk measures it). So that a probe
// does not cut in between the many calls of a cache fill or a log read, device
// work is announced (beginDeviceWork/endDeviceWork) and the connection manager
// starts a probe only while none is pending.
//
// It is also the property provider of the library scope ("SDK", handle 0) and
// fans the library's notification callback out to any number of listeners.
//
// Construct on the main thread before any worker uses it. After shutDown no
// library call is made any more: the lib* members answer as the library does
// for a closed handle (0, an empty text, error 6).
#include "PropertyLibrary/Fenwyr.h"
#include "SDK/IPropertyProvider.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Vaskel::Training {

class TrainingDevice;

class Dravik : public IPropertyProvider {
public:
    // Receives a notification code and the context given at registration.
    using Listener = void (*)(int code, void* context);

    // The process's binding; the first call loads libFenwyr.so from the
    // program's folder and passes the argument to FENWYR_Open, later calls
    // ignore it. While a ScopedDravik lives, that one is returned instead.
    static Dravik& instance(int openArgument = 0);

    // "<program folder>/libFenwyr.so".
    static std::filesystem::path DefaultLibraryPath();

    // Loads and binds the library file, then opens it with the argument.
    Dravik(const std::filesystem::path& libraryFile, int openArgument);
    ~Dravik();
    Dravik(const Dravik&) = delete;
    Dravik& operator=(const Dravik&) = delete;

    // Clears the callback, closes and unloads the library; once only, later
    // calls do nothing.
    void shutDown();
    bool isBound() const;

    // A device of the first model of the ';'-list that answers; closed
    // (isOpen false) when none did.
    TrainingDevice openDevice(const std::string& modelList);

    // Any thread. Listeners run one at a time, in registration order, on the
    // thread the library notifies from; they are never removed.
    static void addNotificationCallback(Listener listener, void* context);

    // The library scope.
    int getNames(std::vector<std::string>& names) override;
    PropertyInfo getInfo(const std::string& name) override;
    int get(std::string& value, const std::string& name) override;
    int set(const std::string& name, const std::string& value) override;
    int getError() override;   // 0 while bound, 6 after shutDown

    // The serialised calls (see the class comment). Names and values are
    // copied; the descriptor comes back as a copy of the library's text.
    FENWYR_HANDLE libOpenDevice(const char* modelList);
    void libCloseDevice(FENWYR_HANDLE device);
    int libGetError(FENWYR_HANDLE handle);
    int libGetPropertySize(FENWYR_HANDLE handle, const std::string& name);
    int libGetProperty(FENWYR_HANDLE handle, const std::string& name, char* buffer, int size);
    int libSetProperty(FENWYR_HANDLE handle, const std::string& name, const std::string& value);
    std::string libGetPropertyInfo(FENWYR_HANDLE handle, const std::string& name);
    FENWYR_HANDLE libOpenLog(FENWYR_HANDLE device, int logIndex);
    void libCloseLog(FENWYR_HANDLE log);
    // The words of the handle's last refusal; empty when there are none or
    // the library gives no words.
    std::string libGetErrorText(FENWYR_HANDLE handle);

    // Device work pending or running (the device manager's steps, from
    // queuing to their end). Any thread.
    void beginDeviceWork();
    void endDeviceWork();
    // Waits until no device work is pending; false at once when `stop` is set
    // (the waiter's closing sets it, then calls wakeProbes).
    bool waitForDeviceLane(const std::atomic<bool>& stop);
    void wakeProbes();

private:
    friend class ScopedDravik;
    static void Dispatch(int code);
    [[noreturn]] static void BindingFailed(const char* expression, int line);

    FENWYR_Open_t m_FENWYR_Open = nullptr;
    FENWYR_Close_t m_FENWYR_Close = nullptr;
    FENWYR_GetError_t m_FENWYR_GetError = nullptr;
    FENWYR_SetNotificationCallback_t m_FENWYR_SetNotificationCallback = nullptr;
    FENWYR_OpenDevice_t m_FENWYR_OpenDevice = nullptr;
    FENWYR_CloseDevice_t m_FENWYR_CloseDevice = nullptr;
    FENWYR_GetPropertySize_t m_FENWYR_GetPropertySize = nullptr;
    FENWYR_GetProperty_t m_FENWYR_GetProperty = nullptr;
    FENWYR_SetProperty_t m_FENWYR_SetProperty = nullptr;
    FENWYR_GetPropertyInfo_t m_FENWYR_GetPropertyInfo = nullptr;
    FENWYR_OpenLog_t m_FENWYR_OpenLog = nullptr;
    FENWYR_GetErrorText_t m_FENWYR_GetErrorText = nullptr;   // optional: a library may lack it
    FENWYR_CloseLog_t m_FENWYR_CloseLog = nullptr;
    void* m_hDll = nullptr;   // null before loading and after shutDown

    mutable std::mutex m_deviceLane;   // every call but libOpenDevice; guards m_hDll
    std::mutex m_probeLane;            // libOpenDevice

    std::mutex m_workLock;             // m_deviceWork
    std::condition_variable m_workDone;
    int m_deviceWork = 0;
};

// A binding that stands in for the process's one while it lives (tests load a
// stand-in library or a second copy of the real one this way). Nests; not
// thread-safe: make and drop it where no worker uses Dravik::instance.
class ScopedDravik {
public:
    ScopedDravik(const std::filesystem::path& libraryFile, int openArgument = 0);
    ~ScopedDravik();
    ScopedDravik(const ScopedDravik&) = delete;
    ScopedDravik& operator=(const ScopedDravik&) = delete;

    Dravik& dravik() { return m_dravik; }

private:
    Dravik m_dravik;
    Dravik* m_previous;
};

} // namespace Vaskel::Training
