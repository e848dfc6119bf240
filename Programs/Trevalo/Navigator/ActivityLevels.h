#pragma once
// The meaning of each position of the activity-level lists that every
// dialog about a person offers ("0" to "7", "7.5", "8", "8.5", "9", "9.5",
// "10"): the activity class stored in the person's record and the
// description shown beside the list.
#include "Common/OS/Singleton.h"

#include <string>

namespace Vaskel::Navigator {

inline constexpr int ActivityLevelCount = 14;

// The level list's texts, in order.
const char* ActivityLevelText(int position);

// The activity class of a list position; 0.0 outside 0 to 13 (-1: nothing selected).
double LevelToActivityClass(int position);

class ActivityLevelDescriptions : public SwToolkit::TSingleton<ActivityLevelDescriptions> {
public:
    // The description of a list position in the active language; empty outside 0 to 13.
    std::string GetText(int position) const;

private:
    friend class SwToolkit::TSingleton<ActivityLevelDescriptions>;
    ActivityLevelDescriptions() = default;
};

} // namespace Vaskel::Navigator
