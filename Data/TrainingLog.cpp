/*
 * Opens one training log by file name and offers its values through model objects, each tied to a
 * field. TrainingLog owns a single TrainingLogImp, which inherits the fields from
 * TrainingLogFields and adds the models; a getter just returns a reference to one of them. Models,
 * GetFields and Save therefore all work on the same field set. The references live no longer than
 * the TrainingLog that gave them. Work on the underlying log file, such as loading its series,
 * goes through methods that hold the log's lock.
 */
#include "Data/TrainingLog.h"

namespace Vaskel::Training {

// The field set with its models, each bound to its field at construction.
// The models are declared after the fields they point to, so they go first.
class TrainingLogImp : public TrainingLogFields {
public:
    // The body is empty because the binding happens in the member initialisers below. The base
    // class is complete before they run, so the addresses they take are those of finished fields.
    // A memberwise copy of this object would have models still pointing at the fields of the
    // original.
    TrainingLogImp(const std::string& fileName, Storage::LogFile::LoadScope scope)
        : TrainingLogFields(fileName, scope)
    {
    }

    // Each model is paired with its field by hand. A mix-up between fields of the same type, such
    // as MaxHrModel{&MinHr}, would compile and quietly show the wrong value. A new value needs a
    // model here and a getter further down, with its declaration in the header.
    ModelToolkit::TScalarFieldValueModel<int> LogIdModel{&LogId};
    ModelToolkit::TScalarFieldValueModel<std::string> AthleteNameModel{&AthleteName};
    // AthleteId and AthleteName are separate fields, as are ActivityId and ActivityName. Nothing
    // in this class derives one from the other, so code that changes an id must see to the name
    // itself.
    ModelToolkit::TScalarFieldValueModel<int> AthleteIdModel{&AthleteId};
    ModelToolkit::TScalarFieldValueModel<std::string> LogNameModel{&LogName};
    ModelToolkit::TScalarFieldValueModel<int> ActivityIdModel{&ActivityId};
    ModelToolkit::TScalarFieldValueModel<std::string> ActivityNameModel{&ActivityName};
    ModelToolkit::TScalarFieldValueModel<double> StartTimeModel{&StartTime};
    ModelToolkit::TScalarFieldValueModel<double> DurationModel{&Duration};
    // A double here, while the Log table declares Distance as INTEGER: a value such as 1234.5 does
    // not fit that column with its fraction.
    ModelToolkit::TScalarFieldValueModel<double> DistanceModel{&Distance};
    ModelToolkit::TScalarFieldValueModel<double> MaxSpeedModel{&MaxSpeed};
    ModelToolkit::TScalarFieldValueModel<double> AvgSpeedModel{&AvgSpeed};
    ModelToolkit::TScalarFieldValueModel<int> AvgCadenceModel{&AvgCadence};
    ModelToolkit::TScalarFieldValueModel<int> HrHighLimitModel{&HrHighLimit};
    ModelToolkit::TScalarFieldValueModel<int> HrLowLimitModel{&HrLowLimit};
    ModelToolkit::TScalarFieldValueModel<int> SecondsAboveModel{&SecondsAbove};
    ModelToolkit::TScalarFieldValueModel<int> SecondsBelowModel{&SecondsBelow};
    // The field is spelt SecondInside, without the "s" of SecondsAbove and SecondsBelow. Model and
    // getter follow that spelling.
    ModelToolkit::TScalarFieldValueModel<int> SecondInsideModel{&SecondInside};
    // The Log table keeps MaxHR, AvgHR and MinHR as unsigned 16-bit columns, so a negative marker
    // that fits this int has no place there.
    ModelToolkit::TScalarFieldValueModel<int> MaxHrModel{&MaxHr};
    ModelToolkit::TScalarFieldValueModel<int> AvgHrModel{&AvgHr};
    ModelToolkit::TScalarFieldValueModel<int> MinHrModel{&MinHr};
    ModelToolkit::TScalarFieldValueModel<double> PeakEpocModel{&PeakEpoc};
    ModelToolkit::TScalarFieldValueModel<double> PercentOfMaxIntensityModel{&PercentOfMaxIntensity};
    ModelToolkit::TScalarFieldValueModel<double> TrainingEffectModel{&TrainingEffect};
    // This and the next three models carry whole numbers, although the Log table declares the
    // columns of the same names as FLOAT. A fraction stored there cannot be represented in these
    // values.
    ModelToolkit::TScalarFieldValueModel<int> MaxVentilationModel{&MaxVentilation};
    ModelToolkit::TScalarFieldValueModel<int> MaxOxygenConsumptionModel{&MaxOxygenConsumption};
    ModelToolkit::TScalarFieldValueModel<int> MaxBreathingFrequencyModel{&MaxBreathingFrequency};
    ModelToolkit::TScalarFieldValueModel<int> TotalEnergyConsumptionModel{&TotalEnergyConsumption};
    // The matching column of the Log table is spelt TotaFatConsumption, so this name cannot simply
    // be reused as a column name.
    ModelToolkit::TScalarFieldValueModel<int> TotalFatConsumptionModel{&TotalFatConsumption};
    ModelToolkit::TScalarFieldValueModel<int> CarpixIdModel{&CarpixId};
    ModelToolkit::TScalarFieldValueModel<std::string> LogNotesModel{&LogNotes};
    // The altitude columns of the Log table are signed 16-bit, -32768 to 32767, a narrower range
    // than the int offered here.
    ModelToolkit::TScalarFieldValueModel<int> MaxAltModel{&MaxAlt};
    ModelToolkit::TScalarFieldValueModel<int> MinAltModel{&MinAlt};
    ModelToolkit::TScalarFieldValueModel<int> MinTempModel{&MinTemp};
    ModelToolkit::TScalarFieldValueModel<int> MaxTempModel{&MaxTemp};
    // Ascent and Descent are separate from AscentSeconds and DescentSeconds below; the two pairs
    // have the same type, so a swapped address would go unnoticed by the compiler.
    ModelToolkit::TScalarFieldValueModel<int> AscentModel{&Ascent};
    ModelToolkit::TScalarFieldValueModel<int> DescentModel{&Descent};
    ModelToolkit::TScalarFieldValueModel<int> AscentSecondsModel{&AscentSeconds};
    ModelToolkit::TScalarFieldValueModel<int> DescentSecondsModel{&DescentSeconds};
    ModelToolkit::TScalarFieldValueModel<int> FeelingModel{&Feeling};
    // Not the same field as LogNxRestHr further down. Setting one does not change the other
    // through these models.
    ModelToolkit::TScalarFieldValueModel<int> RestingHrModel{&RestingHr};
    // LogWeight and PersonalWeight are two fields of the same type, each with its own model. Check
    // which one a caller means before changing either.
    ModelToolkit::TScalarFieldValueModel<double> LogWeightModel{&LogWeight};
    ModelToolkit::TScalarFieldValueModel<int> LogNxAgeModel{&LogNxAge};
    ModelToolkit::TScalarFieldValueModel<int> LogNxLengthModel{&LogNxLength};
    ModelToolkit::TScalarFieldValueModel<bool> LogNxSmokingModel{&LogNxSmoking};
    ModelToolkit::TScalarFieldValueModel<bool> LogNxIsMaleModel{&LogNxIsMale};
    ModelToolkit::TScalarFieldValueModel<int> LogNxMaxHrModel{&LogNxMaxHr};
    ModelToolkit::TScalarFieldValueModel<double> LogNxActivityClassModel{&LogNxActivityClass};
    ModelToolkit::TScalarFieldValueModel<double> LogNxMaxMetModel{&LogNxMaxMet};
    // Spelt with a final "e", unlike MaxBreathingFrequency above. A text search for one spelling
    // misses the other.
    ModelToolkit::TScalarFieldValueModel<int> LogNxBreathingFrequenceModel{&LogNxBreathingFrequence};
    ModelToolkit::TScalarFieldValueModel<double> LogNxLungVolumeModel{&LogNxLungVolume};
    ModelToolkit::TScalarFieldValueModel<int> LogNxMaxVentilationModel{&LogNxMaxVentilation};
    ModelToolkit::TScalarFieldValueModel<int> LogNxRestHrModel{&LogNxRestHr};
    // A field of the log, which can differ from the name the log was opened with; GetFileName
    // returns the latter.
    ModelToolkit::TScalarFieldValueModel<std::string> LogFileNameModel{&LogFileName};
    ModelToolkit::TScalarFieldValueModel<int> LogTypeModel{&LogType};
    ModelToolkit::TScalarFieldValueModel<bool> LogAnalyzedModel{&LogAnalyzed};
    ModelToolkit::TScalarFieldValueModel<int> StoreIntervalModel{&StoreInterval};
    ModelToolkit::TScalarFieldValueModel<bool> HasInvalidIntervalsModel{&HasInvalidIntervals};
    ModelToolkit::TScalarFieldValueModel<int> MinAltTimeModel{&MinAltTime};
    ModelToolkit::TScalarFieldValueModel<int> MaxAltTimeModel{&MaxAltTime};
    ModelToolkit::TScalarFieldValueModel<double> PersonalWeightModel{&PersonalWeight};
    // Four separate scalars rather than a vector, so code that handles all levels has to name each
    // of them.
    ModelToolkit::TScalarFieldValueModel<double> LogPersonalEpocLevel1Model{&LogPersonalEpocLevel1};
    ModelToolkit::TScalarFieldValueModel<double> LogPersonalEpocLevel2Model{&LogPersonalEpocLevel2};
    ModelToolkit::TScalarFieldValueModel<double> LogPersonalEpocLevel3Model{&LogPersonalEpocLevel3};
    ModelToolkit::TScalarFieldValueModel<double> LogPersonalEpocLevel4Model{&LogPersonalEpocLevel4};
    // Five values, the same number as the HRZoneValue columns of the Athlete table and the limits
    // of a training plan.
    ModelToolkit::TScalarFieldValueModel<int> LogPersonalHrZone1Model{&LogPersonalHrZone1};
    ModelToolkit::TScalarFieldValueModel<int> LogPersonalHrZone2Model{&LogPersonalHrZone2};
    ModelToolkit::TScalarFieldValueModel<int> LogPersonalHrZone3Model{&LogPersonalHrZone3};
    ModelToolkit::TScalarFieldValueModel<int> LogPersonalHrZone4Model{&LogPersonalHrZone4};
    ModelToolkit::TScalarFieldValueModel<int> LogPersonalHrZone5Model{&LogPersonalHrZone5};
    // The series use another template. Its argument is the type of one element, while the value
    // offered is the whole vector: TVectorFieldValue<int> is returned as IValue<std::vector<int>>.
    ModelToolkit::TVectorFieldValue<int> HrSamplesValue{&HrSamples};
    ModelToolkit::TVectorFieldValue<double> EffortSamplesValue{&EffortSamples};
    ModelToolkit::TVectorFieldValue<int> VentilationSamplesValue{&VentilationSamples};
    ModelToolkit::TVectorFieldValue<int> RespirationSamplesValue{&RespirationSamples};
    ModelToolkit::TVectorFieldValue<int> Vo2SamplesValue{&Vo2Samples};
    ModelToolkit::TVectorFieldValue<int> TempSamplesValue{&TempSamples};
    ModelToolkit::TVectorFieldValue<double> EnergySamplesValue{&EnergySamples};
    ModelToolkit::TVectorFieldValue<int> AltitudeSamplesValue{&AltitudeSamples};
    ModelToolkit::TVectorFieldValue<double> DistanceSamplesValue{&DistanceSamples};
    ModelToolkit::TVectorFieldValue<double> SpeedSamplesValue{&SpeedSamples};
    // IbiSamples and CorrectedSamples are two series side by side. Neither model falls back on the
    // other, so the caller chooses which to read.
    ModelToolkit::TVectorFieldValue<double> IbiSamplesValue{&IbiSamples};
    ModelToolkit::TVectorFieldValue<double> CorrectedSamplesValue{&CorrectedSamples};
    ModelToolkit::TVectorFieldValue<int> CadenceSamplesValue{&CadenceSamples};
    // Elements here are k7LapData records rather than numbers, yet they pass through the same
    // template as the sample series.
    ModelToolkit::TVectorFieldValue<k7LapData> LapsValue{&Laps};
};

// The scope is handed on to the field set unchanged. If building the field set throws, no
// TrainingLog comes into being and its destructor does not run. The name is kept as a separate
// copy, independent of the fields.
TrainingLog::TrainingLog(const std::string& fileName, Storage::LogFile::LoadScope scope)
    : m_imp(std::make_unique<TrainingLogImp>(fileName, scope)), m_fileName(fileName)
{
}

// Destroying the field set writes what was changed and not saved.
TrainingLog::~TrainingLog() = default;

// Loads the vectors of a log that already exists, so a caller can ask for them after construction.
void TrainingLog::LoadSeries()
{
    // The lock must be held in a named variable: as an unnamed temporary it would be released at
    // the end of this statement, before the loading starts.
    auto lock = Lock();
    m_imp->GetLogFile().LoadVectors();
}

// The count is taken under the lock, which is released on return. The result is a snapshot that
// another thread's LoadSeries may already have outdated.
std::size_t TrainingLog::SeriesBytes()
{
    auto lock = Lock();
    return m_imp->HeldSeriesBytes();
}

// Matters before destruction, because destroying the field set writes changes that have not been
// saved. This goes to the log file's Forget instead of to Save.
void TrainingLog::Discard()
{
    auto lock = Lock();
    m_imp->GetLogFile().Forget();
}

const std::string& TrainingLog::GetFileName() const
{
    // The name passed to the constructor, not the LogFileName field. The reference is valid as
    // long as this object.
    return m_fileName;
}

TrainingLogFields& TrainingLog::GetFields()
{
    // The base part of the same object the models point into, not a copy: a field changed through
    // this reference is the very field its model is bound to.
    return *m_imp;
}

bool TrainingLog::Save()
{
    // Passes on the field set's own result, so callers must check it to learn whether saving
    // worked. No lock is taken at this level.
    return m_imp->Save();
}

// This and the getters below neither load nor compute anything. Each returns the same model on
// every call, so a caller may keep the reference while the log lives. The interface type hides
// TrainingLogImp from the users of the class.
ModelToolkit::IValueModel<int>& TrainingLog::GetLogId() { return m_imp->LogIdModel; }
ModelToolkit::IValueModel<std::string>& TrainingLog::GetAthleteName() { return m_imp->AthleteNameModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetAthleteId() { return m_imp->AthleteIdModel; }
ModelToolkit::IValueModel<std::string>& TrainingLog::GetLogName() { return m_imp->LogNameModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetActivityId() { return m_imp->ActivityIdModel; }
ModelToolkit::IValueModel<std::string>& TrainingLog::GetActivityName() { return m_imp->ActivityNameModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetStartTime() { return m_imp->StartTimeModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetDuration() { return m_imp->DurationModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetDistance() { return m_imp->DistanceModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetMaxSpeed() { return m_imp->MaxSpeedModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetAvgSpeed() { return m_imp->AvgSpeedModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetAvgCadence() { return m_imp->AvgCadenceModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetHrHighLimit() { return m_imp->HrHighLimitModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetHrLowLimit() { return m_imp->HrLowLimitModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetSecondsAbove() { return m_imp->SecondsAboveModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetSecondsBelow() { return m_imp->SecondsBelowModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetSecondInside() { return m_imp->SecondInsideModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxHr() { return m_imp->MaxHrModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetAvgHr() { return m_imp->AvgHrModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMinHr() { return m_imp->MinHrModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetPeakEpoc() { return m_imp->PeakEpocModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetPercentOfMaxIntensity() { return m_imp->PercentOfMaxIntensityModel; }
// A fraction is possible here, whereas the training effect of a plan is a whole number in the
// PlanTemplate table.
ModelToolkit::IValueModel<double>& TrainingLog::GetTrainingEffect() { return m_imp->TrainingEffectModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxVentilation() { return m_imp->MaxVentilationModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxOxygenConsumption() { return m_imp->MaxOxygenConsumptionModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxBreathingFrequency() { return m_imp->MaxBreathingFrequencyModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetTotalEnergyConsumption() { return m_imp->TotalEnergyConsumptionModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetTotalFatConsumption() { return m_imp->TotalFatConsumptionModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetCarpixId() { return m_imp->CarpixIdModel; }
ModelToolkit::IValueModel<std::string>& TrainingLog::GetLogNotes() { return m_imp->LogNotesModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxAlt() { return m_imp->MaxAltModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMinAlt() { return m_imp->MinAltModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMinTemp() { return m_imp->MinTempModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxTemp() { return m_imp->MaxTempModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetAscent() { return m_imp->AscentModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetDescent() { return m_imp->DescentModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetAscentSeconds() { return m_imp->AscentSecondsModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetDescentSeconds() { return m_imp->DescentSecondsModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetFeeling() { return m_imp->FeelingModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetRestingHr() { return m_imp->RestingHrModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogWeight() { return m_imp->LogWeightModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogNxAge() { return m_imp->LogNxAgeModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogNxLength() { return m_imp->LogNxLengthModel; }
ModelToolkit::IValueModel<bool>& TrainingLog::GetLogNxSmoking() { return m_imp->LogNxSmokingModel; }
ModelToolkit::IValueModel<bool>& TrainingLog::GetLogNxIsMale() { return m_imp->LogNxIsMaleModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogNxMaxHr() { return m_imp->LogNxMaxHrModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogNxActivityClass() { return m_imp->LogNxActivityClassModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogNxMaxMet() { return m_imp->LogNxMaxMetModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogNxBreathingFrequence() { return m_imp->LogNxBreathingFrequenceModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogNxLungVolume() { return m_imp->LogNxLungVolumeModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogNxMaxVentilation() { return m_imp->LogNxMaxVentilationModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogNxRestHr() { return m_imp->LogNxRestHrModel; }
ModelToolkit::IValueModel<std::string>& TrainingLog::GetLogFileName() { return m_imp->LogFileNameModel; }
// Handed out as a plain int; no check against known types is made here.
ModelToolkit::IValueModel<int>& TrainingLog::GetLogType() { return m_imp->LogTypeModel; }
ModelToolkit::IValueModel<bool>& TrainingLog::GetLogAnalyzed() { return m_imp->LogAnalyzedModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetStoreInterval() { return m_imp->StoreIntervalModel; }
ModelToolkit::IValueModel<bool>& TrainingLog::GetHasInvalidIntervals() { return m_imp->HasInvalidIntervalsModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMinAltTime() { return m_imp->MinAltTimeModel; }
ModelToolkit::IValueModel<int>& TrainingLog::GetMaxAltTime() { return m_imp->MaxAltTimeModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetPersonalWeight() { return m_imp->PersonalWeightModel; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogPersonalEpocLevel1() { return m_imp->LogPersonalEpocLevel1Model; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogPersonalEpocLevel2() { return m_imp->LogPersonalEpocLevel2Model; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogPersonalEpocLevel3() { return m_imp->LogPersonalEpocLevel3Model; }
ModelToolkit::IValueModel<double>& TrainingLog::GetLogPersonalEpocLevel4() { return m_imp->LogPersonalEpocLevel4Model; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogPersonalHrZone1() { return m_imp->LogPersonalHrZone1Model; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogPersonalHrZone2() { return m_imp->LogPersonalHrZone2Model; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogPersonalHrZone3() { return m_imp->LogPersonalHrZone3Model; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogPersonalHrZone4() { return m_imp->LogPersonalHrZone4Model; }
ModelToolkit::IValueModel<int>& TrainingLog::GetLogPersonalHrZone5() { return m_imp->LogPersonalHrZone5Model; }
// From here on the return type is IValue, not IValueModel, so code written for the scalar models
// cannot take these. Fetching the reference does not call LoadSeries.
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetHrSamples() { return m_imp->HrSamplesValue; }
ModelToolkit::IValue<std::vector<double>>& TrainingLog::GetEffortSamples() { return m_imp->EffortSamplesValue; }
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetVentilationSamples() { return m_imp->VentilationSamplesValue; }
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetRespirationSamples() { return m_imp->RespirationSamplesValue; }
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetVo2Samples() { return m_imp->Vo2SamplesValue; }
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetTempSamples() { return m_imp->TempSamplesValue; }
ModelToolkit::IValue<std::vector<double>>& TrainingLog::GetEnergySamples() { return m_imp->EnergySamplesValue; }
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetAltitudeSamples() { return m_imp->AltitudeSamplesValue; }
ModelToolkit::IValue<std::vector<double>>& TrainingLog::GetDistanceSamples() { return m_imp->DistanceSamplesValue; }
ModelToolkit::IValue<std::vector<double>>& TrainingLog::GetSpeedSamples() { return m_imp->SpeedSamplesValue; }
ModelToolkit::IValue<std::vector<double>>& TrainingLog::GetIbiSamples() { return m_imp->IbiSamplesValue; }
ModelToolkit::IValue<std::vector<double>>& TrainingLog::GetCorrectedSamples() { return m_imp->CorrectedSamplesValue; }
ModelToolkit::IValue<std::vector<int>>& TrainingLog::GetCadenceSamples() { return m_imp->CadenceSamplesValue; }
// Returns the laps as one vector value, in the same way as the series above.
ModelToolkit::IValue<std::vector<k7LapData>>& TrainingLog::GetLaps() { return m_imp->LapsValue; }

} // namespace Vaskel::Training
