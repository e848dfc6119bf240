#pragma once
// One row of the log grids and the log-book chart: a log's, a plan's or
// another item's summary, as the grid controller and the data module make it
// for every selected item. Logs fill every field; plans and other items fill
// their identity, name and what they have (the rest stays neutral: zero,
// empty). Rows are values, owned by whoever holds the vector.
#include <cstdint>
#include <string>
#include <vector>

namespace Vaskel::ZkTools {

struct UpperGridData {
    std::string athleteName;      // empty for items that are not logs
    int athleteId = 0;
    int itemType = 0;             // Item type code; for a log its LOGTYPE; 7 template plan, 9 placed plan
    int itemId = 0;
    std::string name;
    std::string activity;         // the activity's name; empty for items that are not logs
    double start = 0;             // days since 1899-12-30; template plans have none
    double duration = 0;          // seconds; planned for plans
    double distance = 0;          // metres; planned for plans
    double maxSpeed = 0;          // m/s
    double avgSpeed = 0;          // m/s
    int avgCadence = 0;           // per minute
    int maxHr = 0;                // beats per minute
    int avgHr = 0;
    int minHr = 0;
    double peakEpoc = 0;          // ml/kg
    int effect = 0;               // training effect truncated toward zero; planned for plans
    int maxVentilation = 0;       // l/min
    int maxOxygenConsumption = 0; // ml/kg/min
    int maxBreathingFrequency = 0;// per minute
    int energy = 0;               // kcal
    int maxAltitude = 0;          // metres
    int minAltitude = 0;
    int ascent = 0;
    int descent = 0;
    int feeling = 0;              // 0 to 4
    int restingHr = 0;            // beats per minute
    int weight = 0;               // kilograms, truncated toward zero
    double end = 0;               // start plus the duration rounded to whole seconds
    std::int32_t color = 0;       // display colour of the log (red in the low byte)
    std::string notes;
    std::vector<double> epocLevels;   // ml/kg, the four personal EPOC levels of a log
    std::vector<int> hrZones;         // beats per minute, the personal zone limits
};

} // namespace Vaskel::ZkTools

namespace Vaskel {
using ZkTools::UpperGridData;
} // namespace Vaskel
