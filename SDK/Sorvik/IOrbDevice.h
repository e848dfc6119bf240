#pragma once
// A device heard through the team receiver. The registry owns every device
// and hands it each broadcast with its id, on the receiver's thread.
#include "SDK/Sorvik/OrbData.h"

#include <cstdint>

namespace Vaskel::Sorvik {

class IOrbDevice {
public:
    virtual ~IOrbDevice() = default;
    virtual std::uint32_t GetId() const = 0;
    virtual const char* GetName() const = 0;
    virtual void Handle(const OrbData& data) = 0;
};

} // namespace Vaskel::Sorvik
