#pragma once
// The library's objects behind device and log handles. A PropertyDevice is
// the generic device plus the caches the property functions keep per handle;
// a PropertyLog borrows its device and the device's log data.
#include "PropertyLibrary/TrDevice.h"

#include <array>
#include <cstdint>
#include <string>

namespace Vaskel::Fenwyr {

// The marker of a cached text that was not computed yet; still there after
// a computation means the computation failed.
inline const char* const NotComputed = "*";

class PropertyDevice : public TrDevice {
public:
    explicit PropertyDevice(const char* modelList);

    std::string name;                        // model name read at open, or "Invalid device"
    std::string model;                       // the model word of descriptor look-ups
    DeviceInfo info{};                       // read once at open
    bool settingsLoaded = false;
    DeviceSettings settings{};               // every byte 0xFF until loaded
    bool historyLoaded = false;
    DeviceHistory history{};
    std::string logTimesText = NotComputed;
    std::string logDurationsText = NotComputed;
};

class PropertyLog {
public:
    static constexpr std::size_t TextCount = 19;   // 8 sample series and 11 lap series

    PropertyLog(PropertyDevice& owner, unsigned logIndex, const LogHeader& logHeader);

    PropertyDevice* device;   // not owned; the log is closed with it
    unsigned index;
    LogHeader header;         // copied at open
    TrLog* data = nullptr;    // the device's log data, read on first demand; not owned
    int lastError = 0;        // of the last data read
    std::string refusal;      // the failed check in words, when the device refused the data
    std::array<std::string, TextCount> texts;
};

} // namespace Vaskel::Fenwyr
