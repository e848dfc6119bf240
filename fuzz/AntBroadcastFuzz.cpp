// libFuzzer target for what the team receiver's serial line delivers: the
// byte stream goes through the broadcast parser to the device registry, whose
// belts turn the broadcasts into beat intervals and heart rates, and through
// the stick's message framing that the device library uses. Any bytes, cut
// into reads of any size and heard at any time, must pass without a crash,
// a leak or undefined behaviour, and a heart rate shown is one the
// calculator accepts.
//
// The input is a list of reads: a control byte (low six bits: the read's
// length; top bits: what the user-interface thread does after it), two
// bytes by which the receiver's clock moves, then the read's bytes.
#include "Common/Communication/Ant/AntMessage.h"
#include "SDK/Sorvik/DeviceTracker.h"
#include "SDK/Sorvik/OrbBroadcastParser.h"
#include "SDK/Sorvik/OrbDeviceRegistry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Vaskel;
using namespace Vaskel::Sorvik;

namespace {

std::uint32_t g_now = 0;

std::uint32_t FuzzClock()
{
    return g_now;
}

// What the belt manager does on its timer, chosen by the control byte.
void UserInterfaceStep(std::uint8_t control, std::vector<HrBelt*>& belts)
{
    for (HrBelt* belt : belts) {
        switch (control >> 6) {
        case 1: belt->StartCollecting(); break;
        case 2: belt->FillGap(); break;
        case 3: {
            // A drain of the queue, as the collector does it once a second;
            // bounded so that a belt silent for days costs what it costs.
            for (int i = 0; i < 64 && belt->NextInterval() != 0; ++i) {
            }
            break;
        }
        default: break;
        }
        const int rate = belt->GetValue();
        if (rate != -1 && (rate < 0 || rate > 240))
            std::abort();   // a rate the calculator never accepts
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_now = 0;
    DeviceTracker tracker;
    OrbDeviceRegistry registry(&FuzzClock);
    OrbBroadcastParser parser;
    Communication::AntMessageParser framing;
    std::vector<HrBelt*> belts;

    std::size_t at = 0;
    while (at + 3 <= size) {
        const std::uint8_t control = data[at];
        g_now += std::uint32_t(data[at + 1] | data[at + 2] << 8);
        at += 3;
        const std::size_t length = std::min<std::size_t>(control & 0x3F, size - at);
        parser.Parse(data + at, length);
        for (std::size_t i = 0; i < length; ++i) {
            if (framing.feed(data[at + i]) &&
                (framing.dataLength() + 4 != framing.message().size() || framing.message()[0] != Communication::AntSync))
                std::abort();   // a completed message is whole: sync, length, id, data, checksum
        }
        at += length;
        while (HrBelt* belt = tracker.NextHrBelt())
            belts.push_back(belt);
        UserInterfaceStep(control, belts);
    }
    if (registry.DeviceCount() > size / OrbBroadcastParser::BroadcastLength)
        std::abort();   // every device comes from a broadcast of its own
    return 0;
}
