#pragma once
// Helpers of the receiver-link tests: a clock moved by hand, broadcast
// frames as the receiver sends them, and a recorder of published broadcasts.
#include "SDK/Sorvik/OrbData.h"

#include <cstdint>
#include <vector>

namespace SorvikTest {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t g_now = 0;
inline std::uint32_t TestTick() { return g_now; }

// A whole frame: sync, length, id, payload, XOR of all before.
inline Bytes Frame(std::uint8_t id, const Bytes& payload)
{
    Bytes frame{0xA4, std::uint8_t(payload.size()), id};
    frame.insert(frame.end(), payload.begin(), payload.end());
    std::uint8_t check = 0;
    for (std::uint8_t b : frame)
        check ^= b;
    frame.push_back(check);
    return frame;
}

// A belt's broadcast as the receiver frames it: channel 0, the device
// number high byte first, type 0x04 and transmission type 2, then the data.
inline Bytes BeltFrame(std::uint16_t number, const std::uint8_t (&data)[8])
{
    Bytes payload{0x00, std::uint8_t(number >> 8), std::uint8_t(number & 0xFF), 0x04, 0x02};
    payload.insert(payload.end(), data, data + 8);
    return Frame(0x4E, payload);
}

// Belt data: byte 0, counter, then the three beat times low byte first.
inline Vaskel::Sorvik::OrbData BeltData(std::uint32_t id, std::uint8_t first, std::uint8_t counter,
                                        std::uint16_t t0, std::uint16_t t1, std::uint16_t t2)
{
    Vaskel::Sorvik::OrbData data;
    data.id = id;
    const std::uint8_t bytes[8] = {first,
                                   counter,
                                   std::uint8_t(t0),
                                   std::uint8_t(t0 >> 8),
                                   std::uint8_t(t1),
                                   std::uint8_t(t1 >> 8),
                                   std::uint8_t(t2),
                                   std::uint8_t(t2 >> 8)};
    for (int i = 0; i < 8; ++i)
        data.data[i] = bytes[i];
    return data;
}

class Recorder : public Vaskel::Sorvik::OrbDataObserver {
public:
    Recorder() { Vaskel::Sorvik::OrbDataEventBase::Publisher().Subscribe(this); }
    ~Recorder() { Vaskel::Sorvik::OrbDataEventBase::Publisher().Unsubscribe(this); }
    void Notify(const Vaskel::Sorvik::OrbDataEventBase& event) override { heard.push_back(event.Value()); }

    std::vector<Vaskel::Sorvik::OrbData> heard;
};

} // namespace SorvikTest
