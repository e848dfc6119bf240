#pragma once
// TTrainingLog: the sample file Log<id>.dat of one converted log, written on
// the storage engine the main program reads its logs with. 80 fields, 68
// scalars then 12 series, each with the stored name and type of the main
// program's field set (the main program's AVGCADENCE, TEMPSAMPLES and
// CADENCESAMPLES are never written here).
//
// Fields register in declaration order: Save writes a new file's entries in
// that order; a log dropped without Save still writes its changed fields,
// their new entries then in reverse order. Save answers false when the file
// could not be written (the old file, if any, stays as it was).
//
// Made as a local for one log on one thread; not copyable.
#include "Common/Storage/LogField.h"
#include "Common/Storage/k7LapData.h"

#include <string>

namespace Vaskel::Converter {

class TTrainingLog : public Storage::LogBase {
public:
    // Opens the file at `path`, keeping the entries of a file that is there.
    explicit TTrainingLog(const std::string& path);

    // A new log's file: nothing of what lies at `path` is read, so none of
    // its entries reach the new log, and Save replaces it whole. The caller
    // makes sure that what lies there is its own (the converter makes the
    // file empty first, where no file was).
    struct Fresh {};
    TTrainingLog(const std::string& path, Fresh);

    Storage::TScalarField<int> LogId{*this, "LOGID"};
    Storage::TScalarField<std::string> AthleteName{*this, "ATHLETENAME"};
    Storage::TScalarField<int> AthleteId{*this, "ATHLETEID"};
    Storage::TScalarField<std::string> LogName{*this, "LOGNAME"};
    Storage::TScalarField<int> ActivityId{*this, "ACTIVITYID"};
    Storage::TScalarField<std::string> ActivityName{*this, "ACTIVITYNAME"};
    Storage::TScalarField<double> StartTime{*this, "STARTTIME"};
    Storage::TScalarField<double> Duration{*this, "DURATION"};
    Storage::TScalarField<double> Distance{*this, "DISTANCE"};
    Storage::TScalarField<double> MaxSpeed{*this, "MAXSPEED"};
    Storage::TScalarField<double> AvgSpeed{*this, "AVGSPEED"};
    Storage::TScalarField<int> HrHighLimit{*this, "HRHIGHLIMIT"};
    Storage::TScalarField<int> HrLowLimit{*this, "HRLOWLIMIT"};
    Storage::TScalarField<int> SecondsAbove{*this, "SECONDSABOVE"};
    Storage::TScalarField<int> SecondsBelow{*this, "SECONDSBELOW"};
    Storage::TScalarField<int> SecondInside{*this, "SECONDINSIDE"};
    Storage::TScalarField<int> MaxHr{*this, "MAXHR"};
    Storage::TScalarField<int> AvgHr{*this, "AVGHR"};
    Storage::TScalarField<int> MinHr{*this, "MINHR"};
    Storage::TScalarField<double> PeakEpoc{*this, "PEAKEPOC"};
    Storage::TScalarField<double> PercentOfMaxIntensity{*this, "PERCENTOFMAXINTENSITY"};
    Storage::TScalarField<double> TrainingEffect{*this, "TRAININGEFFECT"};
    Storage::TScalarField<int> MaxVentilation{*this, "MAXVENTILATION"};
    Storage::TScalarField<int> MaxOxygenConsumption{*this, "MAXOXYGENCONSUMPTION"};
    Storage::TScalarField<int> MaxBreathingFrequency{*this, "MAXBREATHINGFREQUENCY"};
    Storage::TScalarField<int> TotalEnergyConsumption{*this, "TOTALENERGYCONSUMPTION"};
    Storage::TScalarField<int> TotalFatConsumption{*this, "TOTALFATCONSUMPTION"};
    Storage::TScalarField<int> CarpixId{*this, "CARPIXID"};
    Storage::TScalarField<std::string> LogNotes{*this, "LOGNOTES"};
    Storage::TScalarField<int> MaxAlt{*this, "MAXALT"};
    Storage::TScalarField<int> MinAlt{*this, "MINALT"};
    Storage::TScalarField<int> MinTemp{*this, "MINTEMP"};
    Storage::TScalarField<int> MaxTemp{*this, "MAXTEMP"};
    Storage::TScalarField<int> Ascent{*this, "ASCENT"};
    Storage::TScalarField<int> Descent{*this, "DESCENT"};
    Storage::TScalarField<int> AscentSeconds{*this, "ASCENTSECONDS"};
    Storage::TScalarField<int> DescentSeconds{*this, "DESCENTSECONDS"};
    Storage::TScalarField<int> Feeling{*this, "FEELING"};
    Storage::TScalarField<int> RestingHr{*this, "RESTINGHR"};
    Storage::TScalarField<double> LogWeight{*this, "LOGWEIGHT"};
    Storage::TScalarField<int> LogNxAge{*this, "LOGNXAGE"};
    Storage::TScalarField<int> LogNxLength{*this, "LOGNXLENGTH"};
    Storage::TScalarField<bool> LogNxSmoking{*this, "LOGNXSMOKING"};
    Storage::TScalarField<bool> LogNxIsMale{*this, "LOGNXISMALE"};
    Storage::TScalarField<int> LogNxMaxHr{*this, "LOGNXMAXHR"};
    Storage::TScalarField<double> LogNxActivityClass{*this, "LOGNXACTIVITYCLASS"};
    Storage::TScalarField<double> LogNxMaxMet{*this, "LOGNXMAXMET"};
    Storage::TScalarField<int> LogNxBreathingFrequence{*this, "LOGNXBREATHINGFREQUENCE"};
    Storage::TScalarField<double> LogNxLungVolume{*this, "LOGNXLUNGVOLUME"};
    Storage::TScalarField<int> LogNxMaxVentilation{*this, "LOGNXMAXVENTILATION"};
    Storage::TScalarField<int> LogNxRestHr{*this, "LOGNXRESTHR"};
    Storage::TScalarField<std::string> LogFileName{*this, "LOGFILENAME"};
    Storage::TScalarField<int> LogType{*this, "LOGTYPE"};
    Storage::TScalarField<bool> LogAnalyzed{*this, "LOGANALYZED"};
    Storage::TScalarField<int> StoreInterval{*this, "STOREINTERVAL"};
    Storage::TScalarField<bool> HasInvalidIntervals{*this, "HASINVALIDINTERVALS"};
    Storage::TScalarField<int> MinAltTime{*this, "MINALTTIME"};
    Storage::TScalarField<int> MaxAltTime{*this, "MAXALTTIME"};
    Storage::TScalarField<double> PersonalWeight{*this, "PERSONALWEIGHT"};
    Storage::TScalarField<double> LogPersonalEpocLevel1{*this, "LOGPERSONALEPOCLEVEL1"};
    Storage::TScalarField<double> LogPersonalEpocLevel2{*this, "LOGPERSONALEPOCLEVEL2"};
    Storage::TScalarField<double> LogPersonalEpocLevel3{*this, "LOGPERSONALEPOCLEVEL3"};
    Storage::TScalarField<double> LogPersonalEpocLevel4{*this, "LOGPERSONALEPOCLEVEL4"};
    Storage::TScalarField<int> LogPersonalHrZone1{*this, "LOGPERSONALHRZONE1"};
    Storage::TScalarField<int> LogPersonalHrZone2{*this, "LOGPERSONALHRZONE2"};
    Storage::TScalarField<int> LogPersonalHrZone3{*this, "LOGPERSONALHRZONE3"};
    Storage::TScalarField<int> LogPersonalHrZone4{*this, "LOGPERSONALHRZONE4"};
    Storage::TScalarField<int> LogPersonalHrZone5{*this, "LOGPERSONALHRZONE5"};

    // Series: one element every STOREINTERVAL seconds; the beat intervals one
    // per heartbeat; LAPS the 576-byte lap records back to back.
    Storage::TVectorField<int> HrSamples{*this, "HRSAMPLES"};
    Storage::TVectorField<double> EffortSamples{*this, "EFFORTSAMPLES"};
    Storage::TVectorField<int> VentilationSamples{*this, "VENTILATIONSAMPLES"};
    Storage::TVectorField<int> RespirationSamples{*this, "RESPIRATIONSAMPLES"};
    Storage::TVectorField<int> Vo2Samples{*this, "VO2SAMPLES"};
    Storage::TVectorField<double> EnergySamples{*this, "ENERGYSAMPLES"};
    Storage::TVectorField<int> AltitudeSamples{*this, "ALTITUDESAMPLES"};
    Storage::TVectorField<double> DistanceSamples{*this, "DISTANCESAMPLES"};
    Storage::TVectorField<double> SpeedSamples{*this, "SPEEDSAMPLES"};
    Storage::TVectorField<double> IbiSamples{*this, "IBISAMPLES"};
    Storage::TVectorField<double> CorrectedSamples{*this, "CORRECTEDSAMPLES"};
    Storage::TVectorField<Training::k7LapData> Laps{*this, "LAPS"};
};

// Lap texts are cut to 511 bytes, never inside a UTF-8 character, and end
// with a NUL.
void SetLapText(Training::k7LapData& lap, const std::string& text);

} // namespace Vaskel::Converter
