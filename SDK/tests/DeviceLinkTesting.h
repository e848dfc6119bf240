#pragma once
// What the device link's tests share: the stand-in library's control panel,
// a watch on the error log, the main thread's event pump and a policy that
// records the device manager's events.
#include "SDK/DeviceManager.h"
#include "SDK/tests/StandIn/StandInControl.h"

#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "testing/TestSupport/PrivateLogFolder.h"
#include "testing/TestSupport/PumpUntil.h"
#include "BuildPaths.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Vaskel::Testing {

using namespace std::chrono_literals;

// Generous: nothing here waits this long unless something is broken.
inline constexpr std::chrono::milliseconds LongWait = 20s;

// The stand-in stays loaded for the whole run, so its panel outlives the
// bindings the tests make and drop.
inline StandIn::Control& Panel()
{
    static StandIn::Control* panel = [] {
        void* library = dlopen(BuildPaths::sdkStandin, RTLD_NOW | RTLD_LOCAL);
        auto control = library ? reinterpret_cast<StandIn::Control* (*)()>(dlsym(library, "StandIn_Control"))
                               : nullptr;
        return control ? control() : nullptr;
    }();
    return *panel;
}

inline int Count(const std::vector<std::string>& journal, const std::string& entry)
{
    int n = 0;
    for (const std::string& line : journal)
        n += line == entry;
    return n;
}

inline bool Contains(const std::vector<std::string>& journal, const std::string& entry)
{
    return Count(journal, entry) > 0;
}

// The lines the error log gained since the watch was made.
class ErrorLogWatch {
public:
    ErrorLogWatch() : m_start(Size()) {}

    std::string text() const
    {
        std::ifstream in(File(), std::ios::binary);
        in.seekg(static_cast<std::streamoff>(m_start));
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    bool contains(const std::string& part) const { return text().find(part) != std::string::npos; }

    std::size_t occurrences(const std::string& part) const
    {
        const std::string all = text();
        std::size_t n = 0;
        for (std::size_t at = all.find(part); at != std::string::npos; at = all.find(part, at + 1))
            ++n;
        return n;
    }

    // The parts appear in this order (others may lie between them).
    bool inOrder(const std::vector<std::string>& parts) const
    {
        const std::string all = text();
        std::size_t at = 0;
        for (const std::string& part : parts) {
            at = all.find(part, at);
            if (at == std::string::npos)
                return false;
            at += part.size();
        }
        return true;
    }

private:
    static std::string File()
    {
        static const std::string file = [] {
            // In the process's own log folder, which goes when the process ends.
            const std::filesystem::path path = Testing::PrivateLogFolder::Path() / "sdk-tests.log";
            SetErrorLogFile(path.string());
            TraceText("SDK tests\n");
            return path.string();
        }();
        return file;
    }

    static std::size_t Size()
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(File(), error);
        return error ? 0 : static_cast<std::size_t>(size);
    }

    std::size_t m_start;
};

// The main thread's queue receives posted functors from the first call on.
// A fixture calls it before it starts a worker: a functor posted with no
// receiver runs on the worker's own thread, where the test's policy is not
// meant to be called.
inline void ReceiveOnMainThread()
{
    static const bool receiver = [] {
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
        return true;
    }();
    (void)receiver;
}

// Runs the functors posted to the main thread until the condition holds.
inline bool ReceiveAndPumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = LongWait)
{
    ReceiveOnMainThread();
    return ::Vaskel::Testing::PumpUntil(done, timeout);
}

// Runs what is posted now, without waiting.
inline void PumpPending()
{
    ReceiveAndPumpUntil([] { return true; }, 0ms);
}

struct DeviceEvent {
    DeviceItem* item;
    std::string name;
    int code;
};

class RecordingPolicy : public DeviceManager::IDevicePolicy {
public:
    void onDeviceEvent(DeviceItem* item, std::string name, int code) override
    {
        events.push_back({item, std::move(name), code});
        if (onEvent)
            onEvent(events.back());
    }

    int count(int code) const
    {
        int n = 0;
        for (const DeviceEvent& event : events)
            n += event.code == code;
        return n;
    }

    // The first event of the code, or null.
    const DeviceEvent* first(int code) const
    {
        for (const DeviceEvent& event : events) {
            if (event.code == code)
                return &event;
        }
        return nullptr;
    }

    bool waitFor(int code, int times = 1, std::chrono::milliseconds bound = LongWait)
    {
        return ReceiveAndPumpUntil([&] { return count(code) >= times; }, bound);
    }

    std::vector<DeviceEvent> events;
    std::function<void(const DeviceEvent&)> onEvent;
};

} // namespace Vaskel::Testing
