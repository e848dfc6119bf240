#pragma once
// time_type: a date as seven calendar parts. Its 14-byte little-endian image
// is how a date sits in storage files and exchanged records, so the layout
// must not change.
#include <cstdint>

namespace Vaskel::SwToolkit {

struct time_type {
    std::int16_t year = 0;
    std::int16_t month = 0;        // 1-12
    std::int16_t day = 0;          // 1-31
    std::int16_t hour = 0;         // 0-23
    std::int16_t minute = 0;       // 0-59
    std::int16_t second = 0;       // 0-59
    std::int16_t millisecond = 0;  // 0-999

    friend bool operator==(const time_type&, const time_type&) = default;
};

static_assert(sizeof(time_type) == 14, "time_type is a 14-byte file record");

} // namespace Vaskel::SwToolkit
