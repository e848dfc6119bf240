#pragma once
// LogFields: the summary of one log as the log split, merge and laps tools
// carry it. IGetLogData fills the stored fields from LogName to MaxAltTime;
// the members before and after them belong to the tools and are never
// touched by the data module.
#include <string>
#include <vector>

namespace Vaskel {

struct LogFields {
    std::string SourceName;   // the tools' own: where the values came from

    std::string LogName;
    int ActivityId = 0;
    std::string ActivityName;
    double StartTime = 0;
    double Duration = 0;
    double Distance = 0;
    double MaxSpeed = 0;
    double AvgSpeed = 0;
    int AvgCadence = 0;
    int HrHighLimit = 0;
    int HrLowLimit = 0;
    int SecondsAbove = 0;
    int SecondsBelow = 0;
    int SecondInside = 0;
    int MaxHr = 0;
    int AvgHr = 0;
    int MinHr = 0;
    double PeakEpoc = 0;
    double PercentOfMaxIntensity = 0;
    double TrainingEffect = 0;
    int MaxVentilation = 0;
    int MaxOxygenConsumption = 0;
    int MaxBreathingFrequency = 0;
    int TotalEnergyConsumption = 0;
    int TotalFatConsumption = 0;
    int CarpixId = 0;
    std::string LogNotes;
    int MaxAlt = 0;
    int MinAlt = 0;
    int MinTemp = 0;
    int MaxTemp = 0;
    int Ascent = 0;
    int Descent = 0;
    int AscentSeconds = 0;
    int DescentSeconds = 0;
    int Feeling = 0;
    int RestingHr = 0;
    double LogWeight = 0;
    int LogNxAge = 0;
    int LogNxLength = 0;
    bool LogNxSmoking = false;
    bool LogNxIsMale = false;
    int LogNxMaxHr = 0;
    double LogNxActivityClass = 0;
    double LogNxMaxMet = 0;
    int LogNxBreathingFrequence = 0;
    double LogNxLungVolume = 0;
    int LogNxMaxVentilation = 0;
    int LogNxRestHr = 0;
    std::string LogFileName;
    int LogType = 0;
    bool LogAnalyzed = false;
    int StoreInterval = 0;
    bool HasInvalidIntervals = false;
    int MinAltTime = 0;
    int MaxAltTime = 0;

    std::vector<double> Series;   // the tools' own: a series they work on
};

} // namespace Vaskel
