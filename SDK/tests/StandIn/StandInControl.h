#pragma once
// The stand-in device library's control panel, for the tests of the device
// link. The stand-in (libsdk_standin.so) exports the twelve FENWYR_*
// functions over devices and logs that a test describes here, with the
// answers and error codes the test chooses, and keeps a journal of every call.
// A test reaches the panel through the exported StandIn_Control(), after
// loading the same file (so the panel outlives the bindings that come and go).
//
// Thread-safe.
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace StandIn {

struct Property {
    std::string descriptor;
    std::string value;
    int getCode = 0;     // nonzero: FENWYR_GetProperty answers it ...
    int failures = -1;   // ... on every read (-1) or on this many reads
    int size = -1;       // >= 0: FENWYR_GetPropertySize answers it
    int setCode = 0;     // FENWYR_SetProperty answers it
};

using Properties = std::map<std::string, Property>;

struct Model {
    Properties properties;
    std::vector<Properties> logs;   // FENWYR_OpenLog by index
    int error = 0;                  // FENWYR_GetError of its handles
    // A silent port: FENWYR_OpenDevice of this model waits in the call until
    // releaseProbes(), then finds nothing.
    bool silent = false;
    // FENWYR_OpenDevice fails this many times before it finds the device.
    int missingOpens = 0;
};

class Control {
public:
    // Forgets devices, handles, journal and library properties.
    virtual void reset() = 0;
    virtual void setLibraryProperties(Properties properties) = 0;
    virtual void setModel(const std::string& name, Model model) = 0;
    virtual void removeModel(const std::string& name) = 0;
    // Changes a property of every open device of the model (a device that goes away).
    virtual void setDeviceProperty(const std::string& model, const std::string& name, Property property) = 0;

    // Every call, in order: "OpenDevice K7", "GetProperty 3 DEVICENAME", ...
    virtual std::vector<std::string> journal() = 0;
    // Waits until the journal satisfies the predicate; false after the timeout.
    virtual bool waitFor(const std::function<bool(const std::vector<std::string>&)>& done,
                         std::chrono::milliseconds timeout) = 0;
    // Ends every silent probe waiting now or later until the next reset.
    virtual void releaseProbes() = 0;
    // True while a silent probe is inside FENWYR_OpenDevice.
    virtual bool probing() = 0;
    // Calls the notification callback the library holds, if any.
    virtual void notify(int code) = 0;
    // Calls other than FENWYR_OpenDevice that ran while another such call ran.
    virtual int overlappingCalls() = 0;
    virtual int openDevices() = 0;
    virtual int openLogs() = 0;

protected:
    ~Control() = default;
};

} // namespace StandIn

extern "C" StandIn::Control* StandIn_Control();
