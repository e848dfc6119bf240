#pragma once
// TrainingLog: one stored exercise log, Log<id>.dat, as the rest of the
// program reads and changes it. Each scalar field of the file has an
// observable value model, each sample series a plain value (no observers);
// series are read from the file only when their value is first asked for,
// unless the log is made to be read whole.
// Nothing reaches the file until Save, or until the log is destroyed with
// changes that were not saved.
//
// Logs are never made by their users: they come from the log manager as
// shared pointers, so that every holder of one ID shares one object.
//
// Threads: one log may be held by the main thread and the analysis worker at
// once. Whoever reads or changes a log holds its lock (Lock) for the whole
// use; the lock is re-entrant, so an operation that takes it may call
// another that does. Model observers are notified on the thread that calls
// SetValue. Not copyable.
#include "Common/BoundModels/FieldValueModel.h"
#include "Common/Storage/TrainingLogFields.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vaskel::Training {

class TrainingLogImp;

class TrainingLog {
public:
    // The file need not exist: every field then reads its zero value and the
    // first Save creates the file. LoadScope::Whole reads every series too,
    // through the same open as the header, for a reader about to use them all.
    explicit TrainingLog(const std::string& fileName,
                         Storage::LogFile::LoadScope scope = Storage::LogFile::LoadScope::Header);
    ~TrainingLog();
    TrainingLog(const TrainingLog&) = delete;
    TrainingLog& operator=(const TrainingLog&) = delete;

    // Held while the log is used; see the threads note above.
    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(m_mutex); }
    // The lock when no other thread holds it right now (owns_lock says).
    std::unique_lock<std::recursive_mutex> TryLock()
    {
        return std::unique_lock<std::recursive_mutex>(m_mutex, std::try_to_lock);
    }

    const std::string& GetFileName() const;
    // The field set itself, for writers that set many fields at once.
    TrainingLogFields& GetFields();
    // Writes every changed field; false when the file could not be written
    // (the changes stay pending). A log that was only read writes nothing.
    bool Save();
    // Reads every series (laps included) that is not in memory yet through
    // one open of the file, for a reader that is about to use them all; a
    // series read one by one opens the file each time.
    void LoadSeries();
    // The bytes of the sample series (laps and beats included) in memory:
    // those read from the file and those set and not saved yet.
    std::size_t SeriesBytes();
    // The log was deleted: pending and later changes are dropped and the
    // file is never written again by this object.
    void Discard();

    // One model per scalar field, valid for the life of the log, in the
    // field order of the file.
    ModelToolkit::IValueModel<int>& GetLogId();
    ModelToolkit::IValueModel<std::string>& GetAthleteName();
    ModelToolkit::IValueModel<int>& GetAthleteId();
    ModelToolkit::IValueModel<std::string>& GetLogName();
    ModelToolkit::IValueModel<int>& GetActivityId();
    ModelToolkit::IValueModel<std::string>& GetActivityName();
    ModelToolkit::IValueModel<double>& GetStartTime();
    ModelToolkit::IValueModel<double>& GetDuration();
    ModelToolkit::IValueModel<double>& GetDistance();
    ModelToolkit::IValueModel<double>& GetMaxSpeed();
    ModelToolkit::IValueModel<double>& GetAvgSpeed();
    ModelToolkit::IValueModel<int>& GetAvgCadence();
    ModelToolkit::IValueModel<int>& GetHrHighLimit();
    ModelToolkit::IValueModel<int>& GetHrLowLimit();
    ModelToolkit::IValueModel<int>& GetSecondsAbove();
    ModelToolkit::IValueModel<int>& GetSecondsBelow();
    ModelToolkit::IValueModel<int>& GetSecondInside();
    ModelToolkit::IValueModel<int>& GetMaxHr();
    ModelToolkit::IValueModel<int>& GetAvgHr();
    ModelToolkit::IValueModel<int>& GetMinHr();
    ModelToolkit::IValueModel<double>& GetPeakEpoc();
    ModelToolkit::IValueModel<double>& GetPercentOfMaxIntensity();
    ModelToolkit::IValueModel<double>& GetTrainingEffect();
    ModelToolkit::IValueModel<int>& GetMaxVentilation();
    ModelToolkit::IValueModel<int>& GetMaxOxygenConsumption();
    ModelToolkit::IValueModel<int>& GetMaxBreathingFrequency();
    ModelToolkit::IValueModel<int>& GetTotalEnergyConsumption();
    ModelToolkit::IValueModel<int>& GetTotalFatConsumption();
    ModelToolkit::IValueModel<int>& GetCarpixId();
    ModelToolkit::IValueModel<std::string>& GetLogNotes();
    ModelToolkit::IValueModel<int>& GetMaxAlt();
    ModelToolkit::IValueModel<int>& GetMinAlt();
    ModelToolkit::IValueModel<int>& GetMinTemp();
    ModelToolkit::IValueModel<int>& GetMaxTemp();
    ModelToolkit::IValueModel<int>& GetAscent();
    ModelToolkit::IValueModel<int>& GetDescent();
    ModelToolkit::IValueModel<int>& GetAscentSeconds();
    ModelToolkit::IValueModel<int>& GetDescentSeconds();
    ModelToolkit::IValueModel<int>& GetFeeling();
    ModelToolkit::IValueModel<int>& GetRestingHr();
    ModelToolkit::IValueModel<double>& GetLogWeight();
    ModelToolkit::IValueModel<int>& GetLogNxAge();
    ModelToolkit::IValueModel<int>& GetLogNxLength();
    ModelToolkit::IValueModel<bool>& GetLogNxSmoking();
    ModelToolkit::IValueModel<bool>& GetLogNxIsMale();
    ModelToolkit::IValueModel<int>& GetLogNxMaxHr();
    ModelToolkit::IValueModel<double>& GetLogNxActivityClass();
    ModelToolkit::IValueModel<double>& GetLogNxMaxMet();
    ModelToolkit::IValueModel<int>& GetLogNxBreathingFrequence();
    ModelToolkit::IValueModel<double>& GetLogNxLungVolume();
    ModelToolkit::IValueModel<int>& GetLogNxMaxVentilation();
    ModelToolkit::IValueModel<int>& GetLogNxRestHr();
    ModelToolkit::IValueModel<std::string>& GetLogFileName();
    ModelToolkit::IValueModel<int>& GetLogType();
    ModelToolkit::IValueModel<bool>& GetLogAnalyzed();
    ModelToolkit::IValueModel<int>& GetStoreInterval();
    ModelToolkit::IValueModel<bool>& GetHasInvalidIntervals();
    ModelToolkit::IValueModel<int>& GetMinAltTime();
    ModelToolkit::IValueModel<int>& GetMaxAltTime();
    ModelToolkit::IValueModel<double>& GetPersonalWeight();
    ModelToolkit::IValueModel<double>& GetLogPersonalEpocLevel1();
    ModelToolkit::IValueModel<double>& GetLogPersonalEpocLevel2();
    ModelToolkit::IValueModel<double>& GetLogPersonalEpocLevel3();
    ModelToolkit::IValueModel<double>& GetLogPersonalEpocLevel4();
    ModelToolkit::IValueModel<int>& GetLogPersonalHrZone1();
    ModelToolkit::IValueModel<int>& GetLogPersonalHrZone2();
    ModelToolkit::IValueModel<int>& GetLogPersonalHrZone3();
    ModelToolkit::IValueModel<int>& GetLogPersonalHrZone4();
    ModelToolkit::IValueModel<int>& GetLogPersonalHrZone5();

    // One value per sample series: GetValue returns a copy of the series,
    // SetValue replaces it.
    ModelToolkit::IValue<std::vector<int>>& GetHrSamples();
    ModelToolkit::IValue<std::vector<double>>& GetEffortSamples();
    ModelToolkit::IValue<std::vector<int>>& GetVentilationSamples();
    ModelToolkit::IValue<std::vector<int>>& GetRespirationSamples();
    ModelToolkit::IValue<std::vector<int>>& GetVo2Samples();
    ModelToolkit::IValue<std::vector<int>>& GetTempSamples();
    ModelToolkit::IValue<std::vector<double>>& GetEnergySamples();
    ModelToolkit::IValue<std::vector<int>>& GetAltitudeSamples();
    ModelToolkit::IValue<std::vector<double>>& GetDistanceSamples();
    ModelToolkit::IValue<std::vector<double>>& GetSpeedSamples();
    ModelToolkit::IValue<std::vector<double>>& GetIbiSamples();
    ModelToolkit::IValue<std::vector<double>>& GetCorrectedSamples();
    ModelToolkit::IValue<std::vector<int>>& GetCadenceSamples();
    ModelToolkit::IValue<std::vector<k7LapData>>& GetLaps();

private:
    std::unique_ptr<TrainingLogImp> m_imp;
    std::string m_fileName;
    std::recursive_mutex m_mutex;
};

} // namespace Vaskel::Training
