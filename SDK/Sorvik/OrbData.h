#pragma once
// OrbData: one broadcast heard by the team receiver; OrbDataEvent: the
// process-wide event that delivers it. Constructing an OrbDataEvent
// publishes it at once to every observer of the event type, on the calling
// thread, and returns when they all have returned. The record lives on the
// caller's stack; observers copy what they keep.
//
// The publisher takes no lock: observers subscribe before the thread that
// publishes starts and unsubscribe after it has stopped.
#include "Common/SWToolkit/ValueEvent.h"

#include <cstdint>

namespace Vaskel::Sorvik {

// Device types in bits 16-31 of a device id.
inline constexpr std::uint16_t HrBeltDeviceType = 0x0204;
inline constexpr std::uint16_t GpsDeviceType = 0x0203;

inline constexpr std::uint16_t DeviceType(std::uint32_t id) { return std::uint16_t(id >> 16); }
inline constexpr std::uint16_t DeviceNumber(std::uint32_t id) { return std::uint16_t(id & 0xFFFF); }
inline constexpr std::uint32_t DeviceId(std::uint16_t type, std::uint16_t number)
{
    return std::uint32_t(type) << 16 | number;
}

struct OrbData {
    std::int32_t reserved = 0;   // 0 as received; a belt keeps its receive time here
    std::uint32_t id = 0;        // device type << 16 | device number
    std::uint8_t data[8] = {};
};
static_assert(sizeof(OrbData) == 16);

using OrbDataEventBase = SwToolkit::TValueEvent<const OrbData&>;

class OrbDataEvent : public OrbDataEventBase {
public:
    explicit OrbDataEvent(const OrbData& data) : OrbDataEventBase(data) { Publisher().Notify(*this); }
};

using OrbDataObserver = SwToolkit::IObserver<const OrbDataEventBase&>;

} // namespace Vaskel::Sorvik
