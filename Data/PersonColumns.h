#pragma once
// The one table between a person's stored columns and the members of
// TCoachAthleteData: every reader and writer of a person walks it, so a
// column added here is read and written alike. Name, parent, the passwords
// and the community user name (stored by the community login alone) stay
// with their callers.
#include "Data/CoachAthleteData.h"

#include <span>
#include <variant>

namespace Vaskel {

struct PersonColumn {
    enum class Table { Athlete, Coach };
    // Plain: as stored. WholeNumber: read rounded, written truncated.
    // Centimetres: a value below 3 is taken as metres when written.
    enum class Kind { Plain, WholeNumber, Centimetres };
    using Member = std::variant<int TCoachAthleteData::*, double TCoachAthleteData::*, bool TCoachAthleteData::*>;

    const char* name;
    Table table;
    Member member;
    Kind kind = Kind::Plain;
};

// Athlete columns first (every person), then the user's own (coach row).
std::span<const PersonColumn> PersonColumns();

} // namespace Vaskel
