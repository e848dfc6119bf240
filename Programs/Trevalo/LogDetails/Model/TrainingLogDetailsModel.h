#pragma once
// TrainingLogDetailsModel: everything the details views show of the one log
// that is selected, as observable models. It binds a log on
// RefreshLogDetails, recomputes its figures for a chart span on TimeWindow,
// and writes edits made through its models back into the log's file.
//
// One instance lives in the application logic root, built before the other
// parts so that its RefreshLogDetails handler runs before theirs. Members are
// public: the details facade and the adapters read and set them directly.
// Stored units: metres, seconds, m/s, kilograms, bpm; date-times are days
// since 1899-12-30.
//
// Binding copies stored values into the models past their acceptors (the
// acceptors guard edits and span figures only), plugs the texts and a few
// values to the log's own field models (an edit through them goes straight
// into the log), and copies the sample series.
//
// Ownership: m_log shares the log with the log manager's cache and keeps the
// plugged field models alive. m_refresh and m_refreshModels are not owned
// (the facade sets them and outlives every use). Main thread only; the log's
// own lock is held while it is read or written. Not copyable.
#include "Common/Storage/k7LapData.h"
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Data/HeartRateGaps.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"
#include "Programs/Trevalo/LogDetails/Model/SampleSeries.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Training {

class LogManager;
class TrainingLog;

class TrainingLogDetailsModel {
public:
    template <class T>
    using Model = ModelToolkit::TValueModel<T>;
    template <class T>
    using Pluggable = ModelToolkit::TPluggableValueModel<T>;
    template <class T>
    using Range = ModelToolkit::TRangeAcceptor<T>;

    // Logs come from `logs`, which must outlive the model (the program's is
    // the process-wide one). Without `subscribe` the owner calls
    // SubscribeEvents once its own parts exist: publishers call the newest
    // observer first, and the model must bind before those parts hear of the
    // same event.
    explicit TrainingLogDetailsModel(LogManager& logs, bool subscribe = true);
    TrainingLogDetailsModel();
    ~TrainingLogDetailsModel();
    TrainingLogDetailsModel(const TrainingLogDetailsModel&) = delete;
    TrainingLogDetailsModel& operator=(const TrainingLogDetailsModel&) = delete;

    Range<int> m_restingHrRange{20, 150};
    Range<int> m_avgHrEditRange{20, 255};
    Range<int> m_hrRange{0, 255};
    Range<double> m_weightRange{30.0, 250.0};
    Range<double> m_heightRange{1.0, 3.0};
    Range<double> m_lungVolumeRange{2.0, 10.0};
    Range<double> m_maxMetRange{2.0, 30.0};
    Range<double> m_distanceRange{0.0, 10000000.0};

    std::shared_ptr<TrainingLog> m_log;   // empty until the first binding

    Model<int> m_logId;
    Model<int> m_storeInterval;   // seconds between two samples
    Pluggable<std::string> m_logName;
    Pluggable<std::string> m_activityName;
    Pluggable<int> m_activityId;
    Pluggable<int> m_feeling;
    Pluggable<std::string> m_logNotes;
    Pluggable<double> m_logWeight;
    Pluggable<int> m_restingHr;
    Model<int> m_age;
    Model<double> m_weight;
    Model<double> m_height;   // metres
    Model<int> m_isMale;
    Model<int> m_activityClass;   // list index 0 to 13
    Model<bool> m_isSmoking;
    Model<int> m_personalMaxHr;
    Model<double> m_lungVolume;
    Model<double> m_maxMet;
    Model<double> m_startTime;
    Model<double> m_distance;
    Model<double> m_duration;
    Model<double> m_trainingEffect;
    Model<double> m_peakEpoc;
    Model<double> m_maxSpeed;
    Model<double> m_avgSpeed;
    Model<int> m_avgCadence;
    Model<double> m_windowStartTime;
    double m_windowStart = 0;   // seconds from the log start
    double m_logStartTime = 0;
    double m_logDuration = 0;
    Model<double> m_windowEndTime;
    double m_windowEnd = 0;
    Model<int> m_maxHr;
    Model<int> m_avgHr;
    Model<int> m_minHr;
    Model<int> m_hrHighLimit;
    Model<int> m_hrLowLimit;
    Model<double> m_secondsAbove;
    Model<double> m_secondsInside;
    Model<double> m_secondsBelow;
    std::array<Model<int>, 5> m_hrZone;            // upper bounds of zones 1 to 5
    std::array<Model<double>, 6> m_zoneSeconds;    // zones 1 to 5 and above zone 5
    std::array<Model<int>, 6> m_zonePercent;
    std::array<Model<double>, 4> m_epocLevel;
    Model<int> m_minAltitude;
    Model<int> m_maxAltitude;
    Model<int> m_ascent;
    Model<int> m_descent;
    Model<int> m_ascentSeconds;
    Model<int> m_descentSeconds;
    Model<int> m_flatSeconds;
    Model<double> m_sampleAltitude;
    Model<double> m_sampleSpeed;
    Model<int> m_maxVentilation;
    Model<int> m_maxOxygenConsumption;
    Model<int> m_maxBreathingFrequency;
    Model<int> m_totalEnergyConsumption;
    SampleSeries<int> m_heartRateSamples;
    SampleSeries<double> m_effortSamples;
    SampleSeries<int> m_ventilationSamples;
    SampleSeries<int> m_vo2Samples;
    SampleSeries<int> m_respirationSamples;
    SampleSeries<double> m_energySamples;
    Model<int> m_sampleIndex;
    SampleSeries<int> m_altitudeSamples;
    SampleSeries<double> m_distanceSamples;
    SampleSeries<double> m_speedSamples;
    SampleSeries<int> m_cadenceSamples;
    SampleSeries<int> m_temperatureSamples;
    ModelToolkit::TValue<std::vector<k7LapData>> m_lapList;
    Model<bool> m_isManualLog;
    Model<bool> m_hasSpeed;

    // The bound log's: where nothing was heard, the series hold the
    // analysis' drawing. A span's heart rate, EPOC and maxima count none of
    // it; its energy counts what lies between the log's first second heard
    // and its last, as the log's total does.
    HeartRateGaps m_gaps;

    IRefresh* m_refresh = nullptr;                 // not owned
    IRefreshModels* m_refreshModels = nullptr;     // not owned
    double m_boundHrHighLimit = 0;
    double m_boundHrLowLimit = 0;

    // Binding (TrainingLogDetailsBinding.cpp).
    void OnRefreshLogDetails(const RefreshLogDetailsEvent& event);
    // Binds m_log again; nothing without one.
    void BindLog();
    static int ActivityClassToIndex(double activityClass);
    static double IndexToActivityClass(int index);
    void ComputeZoneTimes(const std::vector<int>& samples, int interval);
    double TrainingEffectFromEpoc(double peakEpoc) const;

    // Span figures (TrainingLogDetailsWindow.cpp).
    void OnTimeWindow(const TimeWindowEvent& event);
    void ComputeWindowStatistics(double start, double end, double high, double low);
    void ComputeHrLimitStatistics(int low, int high);
    void ComputeAscentDescent(double start, double end);
    void ClearWindowStatistics();

    // Write-back (TrainingLogDetailsEdits.cpp). Each saving operation writes
    // the log's file and binds again; it answers false when no log is bound
    // or the file could not be written (the changes then stay pending in the
    // log), so that the caller can tell the user.
    void RebindForEdit();
    bool SaveLogEdits(int athleteId, const std::string& athleteName);
    // Copies the personal values into the log's fields without saving.
    void StorePersonalValues();
    // Writes what is pending in the bound log (after StorePersonalValues).
    bool SaveLog();
    // Refused (false, nothing written) when the selected sample lies beyond
    // both the altitude and the speed series.
    bool SaveSampleEdit();
    bool SaveLaps();

    // Subscribes OnRefreshLogDetails and OnTimeWindow (once).
    void SubscribeEvents();

private:
    using RefreshObserver = SwToolkit::TValueEventObserverProxy<TrainingLogDetailsModel, RefreshLogDetailsEvent>;
    using TimeWindowObserver = SwToolkit::TValueEventObserverProxy<TrainingLogDetailsModel, TimeWindowEvent>;

    // Position of a time in seconds: trunc(seconds / interval), 0 for interval 0.
    long Position(double seconds) const;

    LogManager& m_logs;
    std::unique_ptr<RefreshObserver> m_refreshLogDetailsObserver;
    std::unique_ptr<TimeWindowObserver> m_timeWindowObserver;
};

} // namespace Vaskel::Training
