#pragma once
// TrainingLogFields: the named fields of a training log's file Log<id>.dat,
// 69 scalars and 14 vectors. The names, their types and the 576-byte lap
// record fix the file format that every reader and writer of logs shares.
//
// Fields register in declaration order, so a new log written by one Save
// lists the fields that were set in this order; fields that were never set
// have no entry. Nothing is read at construction beyond the file's text
// part; each value is fetched on first use. Destroying the object writes
// pending changes. Not copyable; one thread at a time.
#include "Common/Storage/LogField.h"
#include "Common/Storage/k7LapData.h"

#include <string>

namespace Vaskel::Training {

class TrainingLogFields : public Storage::LogBase {
public:
    // Opens the file at `path`; a path that does not exist gives a log whose
    // fields all read their zero values, and nothing is created on disk
    // until the first save. LoadScope::Whole reads every series at once.
    explicit TrainingLogFields(const std::string& path,
                               Storage::LogFile::LoadScope scope = Storage::LogFile::LoadScope::Header);

    // Field order as stored, with the units the values are kept in: speeds in
    // m/s, distances in metres, durations in seconds, heart rates in beats
    // per minute. StartTime counts days from 1899-12-30 00:00 (local time),
    // the time of day as the fraction.
    Storage::TScalarField<int> LogId;
    Storage::TScalarField<std::string> AthleteName;
    Storage::TScalarField<int> AthleteId;
    Storage::TScalarField<std::string> LogName;
    Storage::TScalarField<int> ActivityId;
    Storage::TScalarField<std::string> ActivityName;
    Storage::TScalarField<double> StartTime;
    Storage::TScalarField<double> Duration;
    Storage::TScalarField<double> Distance;
    Storage::TScalarField<double> MaxSpeed;
    Storage::TScalarField<double> AvgSpeed;
    Storage::TScalarField<int> AvgCadence;
    Storage::TScalarField<int> HrHighLimit;
    Storage::TScalarField<int> HrLowLimit;
    Storage::TScalarField<int> SecondsAbove;
    Storage::TScalarField<int> SecondsBelow;
    Storage::TScalarField<int> SecondInside;
    Storage::TScalarField<int> MaxHr;
    Storage::TScalarField<int> AvgHr;
    Storage::TScalarField<int> MinHr;
    Storage::TScalarField<double> PeakEpoc;
    Storage::TScalarField<double> PercentOfMaxIntensity;
    Storage::TScalarField<double> TrainingEffect;
    Storage::TScalarField<int> MaxVentilation;
    Storage::TScalarField<int> MaxOxygenConsumption;
    Storage::TScalarField<int> MaxBreathingFrequency;
    Storage::TScalarField<int> TotalEnergyConsumption;
    Storage::TScalarField<int> TotalFatConsumption;
    Storage::TScalarField<int> CarpixId;
    Storage::TScalarField<std::string> LogNotes;
    Storage::TScalarField<int> MaxAlt;
    Storage::TScalarField<int> MinAlt;
    Storage::TScalarField<int> MinTemp;
    Storage::TScalarField<int> MaxTemp;
    Storage::TScalarField<int> Ascent;
    Storage::TScalarField<int> Descent;
    Storage::TScalarField<int> AscentSeconds;
    Storage::TScalarField<int> DescentSeconds;
    Storage::TScalarField<int> Feeling;
    Storage::TScalarField<int> RestingHr;
    Storage::TScalarField<double> LogWeight;
    Storage::TScalarField<int> LogNxAge;
    Storage::TScalarField<int> LogNxLength;
    Storage::TScalarField<bool> LogNxSmoking;
    Storage::TScalarField<bool> LogNxIsMale;
    Storage::TScalarField<int> LogNxMaxHr;
    Storage::TScalarField<double> LogNxActivityClass;
    Storage::TScalarField<double> LogNxMaxMet;
    Storage::TScalarField<int> LogNxBreathingFrequence;
    Storage::TScalarField<double> LogNxLungVolume;
    Storage::TScalarField<int> LogNxMaxVentilation;
    Storage::TScalarField<int> LogNxRestHr;
    Storage::TScalarField<std::string> LogFileName;
    Storage::TScalarField<int> LogType;
    Storage::TScalarField<bool> LogAnalyzed;
    Storage::TScalarField<int> StoreInterval;
    Storage::TScalarField<bool> HasInvalidIntervals;
    Storage::TScalarField<int> MinAltTime;
    Storage::TScalarField<int> MaxAltTime;
    Storage::TScalarField<double> PersonalWeight;
    Storage::TScalarField<double> LogPersonalEpocLevel1;
    Storage::TScalarField<double> LogPersonalEpocLevel2;
    Storage::TScalarField<double> LogPersonalEpocLevel3;
    Storage::TScalarField<double> LogPersonalEpocLevel4;
    Storage::TScalarField<int> LogPersonalHrZone1;
    Storage::TScalarField<int> LogPersonalHrZone2;
    Storage::TScalarField<int> LogPersonalHrZone3;
    Storage::TScalarField<int> LogPersonalHrZone4;
    Storage::TScalarField<int> LogPersonalHrZone5;

    // Sample series, one element every StoreInterval seconds from the start;
    // IbiSamples and CorrectedSamples hold one element per heartbeat.
    Storage::TVectorField<int> HrSamples;
    Storage::TVectorField<double> EffortSamples;
    Storage::TVectorField<int> VentilationSamples;
    Storage::TVectorField<int> RespirationSamples;
    Storage::TVectorField<int> Vo2Samples;
    Storage::TVectorField<int> TempSamples;
    Storage::TVectorField<double> EnergySamples;
    Storage::TVectorField<int> AltitudeSamples;
    Storage::TVectorField<double> DistanceSamples;
    Storage::TVectorField<double> SpeedSamples;
    Storage::TVectorField<double> IbiSamples;
    Storage::TVectorField<double> CorrectedSamples;
    Storage::TVectorField<int> CadenceSamples;
    Storage::TVectorField<k7LapData> Laps;
};

} // namespace Vaskel::Training
