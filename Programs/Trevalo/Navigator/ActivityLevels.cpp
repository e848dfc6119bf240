/*
 * Answers for a list position with its text, activity class or description from one table, and
 * with an empty text or 0.0 for a position outside it.
 */
#include "Programs/Trevalo/Navigator/ActivityLevels.h"

#include "Common/SWToolkit/FormatResString.h"

namespace Vaskel::Navigator {
namespace {

struct Level {
    const char* text;
    double activityClass;
    int descriptionId;
};

// Indexed by position, not by level: position 8 is "7.5" and position 9 is "8". With fewer rows
// than ActivityLevelCount the last ones would have a null text.
constexpr Level Levels[ActivityLevelCount] = {
    {"0", 0.0, 1565},  {"1", 1.0, 1570},  {"2", 2.0, 1575},    {"3", 3.0, 1580},  {"4", 4.0, 1585},
    {"5", 5.0, 1590},  {"6", 6.0, 1595},  {"7", 7.0, 1600},    {"7.5", 7.5, 1566}, {"8", 8.0, 1567},
    {"8.5", 8.5, 1568}, {"9", 9.0, 1569}, {"9.5", 9.5, 1571}, {"10", 10.0, 1601},
};

bool Valid(int position)
{
    return position >= 0 && position < ActivityLevelCount;
}

} // namespace

const char* ActivityLevelText(int position)
{
    return Valid(position) ? Levels[position].text : "";
}

double LevelToActivityClass(int position)
{
    return Valid(position) ? Levels[position].activityClass : 0.0;
}

std::string ActivityLevelDescriptions::GetText(int position) const
{
    return Valid(position) ? SwToolkit::LoadResString(Levels[position].descriptionId) : std::string();
}

} // namespace Vaskel::Navigator
