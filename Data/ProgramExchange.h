#pragma once
// A training program with its template plans in a flat, database-free form,
// as it travels to and from the online community service, and the two value
// events through which the service link asks the data module for a program
// (GetTPs) and hands it a received one (CreateTP). The data module answers
// both synchronously on the publishing thread.
#include "Common/SWToolkit/ValueEvent.h"

#include <array>
#include <string>
#include <vector>

namespace Vaskel {

// One template plan. Fields the data module neither exports nor stores
// (custom names and values, EPOC levels) are empty or 0 on export.
struct TPSession {
    double Date = 0;           // days since 1899-12-30
    std::string Name;
    std::string Notes;
    double Duration = 0;       // seconds
    double Distance = 0;
    std::string ActivityName;
    int ActivityID = -1;
    int TrainingEffect = 0;
    int Day = 0;
    std::array<std::string, 3> CustomNames;
    std::array<std::string, 3> CustomValues;
    std::array<double, 6> ZoneDurations{};
    std::array<double, 5> ZoneLimits{};
    std::array<int, 4> EpocLevels{};

    friend bool operator==(const TPSession&, const TPSession&) = default;
};

// One training program.
struct TPDataFields {
    int ParentID = -1;   // CreateTP: the item under which the program goes
    int SecondID = -1;   // the service link's own; not used by the data module
    std::string Name;
    std::vector<TPSession> Plans;

    friend bool operator==(const TPDataFields&, const TPDataFields&) = default;
};

} // namespace Vaskel

namespace Vaskel::ValueEvents {

struct GetTPs {
    int ID;                        // the program's item ID
    const TPDataFields** Answer;   // out: the data module's record (valid until the next GetTPs) or null
};
using GetTPsEvent = SwToolkit::TValueEvent<GetTPs>;

struct CreateTP {
    int* ID;                        // out: the new program's item ID
    const TPDataFields* Program;
};
using CreateTPEvent = SwToolkit::TValueEvent<CreateTP>;

} // namespace Vaskel::ValueEvents
