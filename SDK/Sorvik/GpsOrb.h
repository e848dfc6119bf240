#pragma once
// GpsOrb: a GPS sensor heard through the team receiver. It is recorded and
// announced so that its id is known, but nothing in the monitor reads its
// messages, so they are not kept (a queue nobody drains would grow all run).
#include "SDK/Sorvik/IOrbDevice.h"

namespace Vaskel::Sorvik {

class GpsOrb : public IOrbDevice {
public:
    explicit GpsOrb(std::uint32_t id) : m_id(id) {}

    std::uint32_t GetId() const override { return m_id; }
    const char* GetName() const override { return "GpsOrb"; }
    void Handle(const OrbData&) override {}

private:
    const std::uint32_t m_id;
};

} // namespace Vaskel::Sorvik
