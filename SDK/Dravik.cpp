/*
 * Loads libFenwyr.so at run time and gives the program one locked way to call it. The constructor
 * binds the exports, opens the library and installs its single callback, which passes each code on
 * to the registered listeners. Opening a device runs in a probe lane and the other handle calls in
 * a device lane, so a search for devices does not hold up calls on one already open. Shutting down
 * takes both lanes before unloading; from then on calls answer 0, an empty text or ReleasedError.
 * A separate work counter lets probing threads wait until device work has finished.
 */
#include "SDK/Dravik.h"

#include "SDK/PropertyInfo.h"
#include "SDK/SdkProperties.h"
#include "SDK/TrainingDevice.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace Vaskel::Training {
namespace {

// What a released binding answers for calls on a handle.
constexpr int ReleasedError = 6;

// The fan-out of the library's one notification callback.
class CallbackManager {
public:
    struct Entry {
        Dravik::Listener function;
        void* context;
    };

    void add(Entry entry)
    {
        // The lock is recursive because a listener may register another from inside dispatch, on
        // the thread that already holds it. Another thread has to wait until the running listeners
        // have returned.
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_entries.push_back(entry);
    }

    void dispatch(int code)
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        // By index: a listener may register another one while it runs.
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            // Copied because a registration during the call may reallocate the vector. The size is
            // read again on each pass, so a listener added meanwhile still receives the current
            // code.
            const Entry entry = m_entries[i];
            entry.function(code, entry.context);
        }
    }

private:
    std::recursive_mutex m_lock;
    std::vector<Entry> m_entries;
};

// Shared by all bindings and built on first use. Entries are not removed, so a listener's context
// has to live as long as codes can arrive.
CallbackManager& Callbacks()
{
    static CallbackManager manager;
    return manager;
}

Dravik* g_scoped = nullptr;   // a ScopedDravik standing in for the process's binding

// A missing export leaves the pointer null, and the caller decides whether that is fatal. The cast
// checks nothing: the declared pointer type must match the library's function.
template <class Function>
void Bind(void* library, Function& function, const char* exportName)
{
    function = reinterpret_cast<Function>(dlsym(library, exportName));
}

} // namespace

// The argument matters only on the call that creates the process's binding; later calls, and calls
// while a ScopedDravik stands in, ignore it.
Dravik& Dravik::instance(int openArgument)
{
    if (g_scoped)
        return *g_scoped;
    static Dravik dravik(DefaultLibraryPath(), openArgument);
    return dravik;
}

std::filesystem::path Dravik::DefaultLibraryPath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return program.parent_path() / "libFenwyr.so";
}

// Does not return. _Exit runs no destructors or exit handlers, which is why stderr is flushed by
// hand first.
void Dravik::BindingFailed(const char* expression, int line)
{
    VerifyFailed(expression, __FILE__, line);
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, __FILE__, line);
    std::fputs("Abnormal program termination\n", stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

Dravik::Dravik(const std::filesystem::path& libraryFile, int openArgument)
{
    // By absolute path only: never the loader's search path or the working folder.
    const std::filesystem::path file = std::filesystem::absolute(libraryFile);
    // RTLD_NOW makes unresolved symbols fail here instead of at some later call, and RTLD_LOCAL
    // keeps the library's symbols from serving others loaded afterwards.
    m_hDll = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_hDll)
        BindingFailed("m_hDll", __LINE__);

// For Open this fills m_FENWYR_Open from the export FENWYR_Open and ends the process if it is
// absent. __LINE__ is the line where the macro is used, so the message points at the export
// concerned.
#define TREVALIX_BIND(name)                                   \
    Bind(m_hDll, m_FENWYR_##name, "FENWYR_" #name);           \
    if (!m_FENWYR_##name)                                     \
        BindingFailed("m_FENWYR_" #name, __LINE__);
    TREVALIX_BIND(Open)
    TREVALIX_BIND(Close)
    TREVALIX_BIND(GetError)
    TREVALIX_BIND(SetNotificationCallback)
    TREVALIX_BIND(OpenDevice)
    TREVALIX_BIND(CloseDevice)
    TREVALIX_BIND(GetPropertySize)
    TREVALIX_BIND(GetProperty)
    TREVALIX_BIND(SetProperty)
    TREVALIX_BIND(GetPropertyInfo)
    TREVALIX_BIND(OpenLog)
    TREVALIX_BIND(CloseLog)
#undef TREVALIX_BIND
    Bind(m_hDll, m_FENWYR_GetErrorText, "FENWYR_GetErrorText");

    TraceText("Open Dravik\n");
    m_FENWYR_Open(openArgument);
    m_FENWYR_SetNotificationCallback(&Dravik::Dispatch);
}

Dravik::~Dravik()
{
    shutDown();
}

// May run twice, as by an explicit call and then the destructor: the second finds no library. No
// other method here takes both lanes, so their order cannot conflict with another. The callback is
// removed before closing so that closing sends no codes to listeners.
void Dravik::shutDown()
{
    // Both lanes: no call is running while the library goes.
    std::lock_guard<std::mutex> probe(m_probeLane);
    std::lock_guard<std::mutex> device(m_deviceLane);
    if (m_hDll) {
        m_FENWYR_SetNotificationCallback(nullptr);
        m_FENWYR_Close();
        TraceText("Close Dravik\n");
        dlclose(m_hDll);
    }
    m_hDll = nullptr;
}

bool Dravik::isBound() const
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    return m_hDll != nullptr;
}

// The library's callback carries no object, so the code goes to the shared listeners rather than
// to one binding.
void Dravik::Dispatch(int code)
{
    Callbacks().dispatch(code);
}

void Dravik::addNotificationCallback(Listener listener, void* context)
{
    Callbacks().add({listener, context});
}

TrainingDevice Dravik::openDevice(const std::string& modelList)
{
    return TrainingDevice(*this, modelList);
}

int Dravik::getNames(std::vector<std::string>& names)
{
    // Handle 0 stands for the library itself rather than a device or log; the other property
    // methods here use it in the same way.
    return sdkNames(*this, names, 0, "SDK");
}

PropertyInfo Dravik::getInfo(const std::string& name)
{
    PropertyInfo info(libGetPropertyInfo(0, name));
    // A property of another scope is answered like an unknown one, with an empty info.
    return info.scope == "SDK" ? info : PropertyInfo();
}

int Dravik::get(std::string& value, const std::string& name)
{
    return sdkGet(*this, value, 0, name);
}

int Dravik::set(const std::string& name, const std::string& value)
{
    return sdkSet(*this, 0, name, value);
}

// Tells only whether the library is still loaded; it does not ask the library for an error.
int Dravik::getError()
{
    return isBound() ? 0 : ReleasedError;
}

FENWYR_HANDLE Dravik::libOpenDevice(const char* modelList)
{
    // The only call in the probe lane, so it can run beside device calls but not beside another
    // open.
    std::lock_guard<std::mutex> guard(m_probeLane);
    return m_hDll ? m_FENWYR_OpenDevice(modelList) : 0;
}

void Dravik::libCloseDevice(FENWYR_HANDLE device)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    if (m_hDll)
        m_FENWYR_CloseDevice(device);
}

int Dravik::libGetError(FENWYR_HANDLE handle)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    return m_hDll ? m_FENWYR_GetError(handle) : ReleasedError;
}

// This export is bound without the fatal check, so it may be null, and then there is simply no
// text.
std::string Dravik::libGetErrorText(FENWYR_HANDLE handle)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    if (!m_hDll || !m_FENWYR_GetErrorText)
        return std::string();
    // The words of a check are short; a longer text is cut, never overrun.
    char buffer[512] = {};
    const int size = m_FENWYR_GetErrorText(handle, buffer, static_cast<int>(sizeof buffer));
    if (size <= 0)
        return std::string();
    buffer[sizeof buffer - 1] = '\0';
    return std::string(buffer);
}

int Dravik::libGetPropertySize(FENWYR_HANDLE handle, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    return m_hDll ? m_FENWYR_GetPropertySize(handle, name.c_str()) : 0;
}

int Dravik::libGetProperty(FENWYR_HANDLE handle, const std::string& name, char* buffer, int size)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    return m_hDll ? m_FENWYR_GetProperty(handle, name.c_str(), buffer, size) : ReleasedError;
}

int Dravik::libSetProperty(FENWYR_HANDLE handle, const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    return m_hDll ? m_FENWYR_SetProperty(handle, name.c_str(), value.c_str()) : ReleasedError;
}

std::string Dravik::libGetPropertyInfo(FENWYR_HANDLE handle, const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    if (!m_hDll)
        return std::string();
    const char* descriptor = m_FENWYR_GetPropertyInfo(handle, name.c_str());
    // Copied while the lane is still held, so callers do not depend on how long the library keeps
    // its text.
    return descriptor ? std::string(descriptor) : std::string();
}

FENWYR_HANDLE Dravik::libOpenLog(FENWYR_HANDLE device, int logIndex)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    return m_hDll ? m_FENWYR_OpenLog(device, logIndex) : 0;
}

void Dravik::libCloseLog(FENWYR_HANDLE log)
{
    std::lock_guard<std::mutex> guard(m_deviceLane);
    if (m_hDll)
        m_FENWYR_CloseLog(log);
}

// Each call needs a matching endDeviceWork, or waiting probes stay blocked until they are stopped.
// It is a count, so overlapping work is fine: after two begins and one end it is still 1.
void Dravik::beginDeviceWork()
{
    std::lock_guard<std::mutex> guard(m_workLock);
    ++m_deviceWork;
}

void Dravik::endDeviceWork()
{
    std::lock_guard<std::mutex> guard(m_workLock);
    if (--m_deviceWork == 0)
        m_workDone.notify_all();
}

// Waits until no device work is counted or stop is set, and returns false on stop even if the lane
// is idle. It reserves nothing: new work may begin as soon as it has returned.
bool Dravik::waitForDeviceLane(const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> lock(m_workLock);
    m_workDone.wait(lock, [&] { return m_deviceWork == 0 || stop; });
    return !stop;
}

// Set the stop flag before calling this. Taking the lock keeps the wake-up from falling between a
// waiter's test of the flag and its sleep.
void Dravik::wakeProbes()
{
    std::lock_guard<std::mutex> guard(m_workLock);
    m_workDone.notify_all();
}

// Scopes may nest, each remembering the one before it, so they have to end in reverse order.
ScopedDravik::ScopedDravik(const std::filesystem::path& libraryFile, int openArgument)
    : m_dravik(libraryFile, openArgument), m_previous(g_scoped)
{
    g_scoped = &m_dravik;
}

ScopedDravik::~ScopedDravik()
{
    // The body runs before m_dravik is destroyed, so instance() has stopped handing out this
    // binding by the time it closes.
    g_scoped = m_previous;
}

} // namespace Vaskel::Training
