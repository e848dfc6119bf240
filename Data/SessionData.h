#pragma once
// SessionData: one team session that the team monitor recorded and the main
// program imported, as its 944-byte record lies in Session.dat. The layout is
// part of the file format; do not reorder or resize members.
#include "Common/SWToolkit/TimeType.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Vaskel::Training {

struct SessionData {
    static constexpr int MaxLogs = 100;

    char Name[512] = {};                     // NUL-terminated
    SwToolkit::time_type Start;              // the session's start
    std::int16_t Padding1 = 0;               // no content
    double Duration = 0;                     // seconds
    std::int32_t LogIds[MaxLogs] = {};       // imported logs; a 0 ends the list when fewer than 100
    std::int32_t CoachId = 0;                // the user who owns the session
    std::int32_t Padding2 = 0;               // no content

    // Called for every record read from the file: a name that fills its
    // whole buffer is cut to 511 bytes.
    void Normalize() { Name[sizeof(Name) - 1] = '\0'; }

    // The IDs before the first 0 (all 100 when there is none).
    std::vector<int> Logs() const;
};

static_assert(sizeof(SessionData) == 944);
static_assert(offsetof(SessionData, Start) == 512);
static_assert(offsetof(SessionData, Duration) == 528);
static_assert(offsetof(SessionData, LogIds) == 536);
static_assert(offsetof(SessionData, CoachId) == 936);

} // namespace Vaskel::Training
