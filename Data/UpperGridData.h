#pragma once
// One row of the upper log grid and the log-book chart: a log's or a plan's
// summary. A new row holds neutral values (zero, empty).
#include <vector>
#include <string>

namespace Vaskel {

struct UpperGridData {
    std::string AthleteName;
    int AthleteID = 0;
    int ItemType = 0;        // 7 template plan, 9 placed plan, otherwise the log's item type
    int ItemID = 0;
    std::string Name;
    std::string ActivityName;
    double Date = 0;         // days since 1899-12-30
    double Duration = 0;
    double Distance = 0;
    int TrainingEffect = 0;
    std::vector<int> HRZoneLimits;
    // The grid's further summary values of logs come here; plan rows leave
    // them neutral.
};

} // namespace Vaskel
