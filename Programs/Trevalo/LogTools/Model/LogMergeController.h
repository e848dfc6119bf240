#pragma once
// LogMergeController: the state and the models of one run of the log merge
// wizard. It loads the chosen watch log and belt log through the log
// communicator, tells whether they start at the same moment, merges their
// beats (HeardBeatMerge), stores the merged log (a copy of the watch log with
// the merged beats, their gaps, and a start and duration that cover both
// logs, in its file and its rows alike) and has the analysis worker analyse
// it; when the worker reports that log's results, it takes the laps' heart
// rates from the merged log's new samples, fills the result models and
// announces LogChanged; when the worker reports that it could not analyse
// the log, GetAnalysisFailed tells it. A merged log whose time line cannot be written is
// deleted again, with a message. It shows nothing else itself: the wizard
// runs the steps through the command members and decides on pages and
// messages.
//
// Main thread only. The communicator's interfaces must be set before a step
// runs. The analyser is not owned; null is the process-wide worker. Not
// copyable.
#include "Analysis/Worker/AnalysisEvents.h"
#include "Common/SWToolkit/Functor.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/TimeType.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Data/LogInterfaces.h"
#include "LogTools/HeardBeatMerge.h"
#include "Programs/Trevalo/LogDetails/Model/MeasuredValueText.h"

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::Training {

class LogMergeController {
public:
    using Command = SwToolkit::TMemberFunctor0<LogMergeController, void>;
    using IntVectorModel = ModelToolkit::TValueModel<std::vector<int>>;

    explicit LogMergeController(IAnalyzeLog* analyzer = nullptr);
    virtual ~LogMergeController();
    LogMergeController(const LogMergeController&) = delete;
    LogMergeController& operator=(const LogMergeController&) = delete;

    // The steps, for the wizard's buttons.
    Command& GetLoadWatchLogCommand() { return loadWatchLogCommand; }
    Command& GetLoadBeltLogCommand() { return loadBeltLogCommand; }
    Command& GetCreateCorrectorCommand() { return createCorrectorCommand; }
    Command& GetStoreMergedLogCommand() { return storeMergedLogCommand; }
    Command& GetDiscardMergedLogCommand() { return discardMergedLogCommand; }

    // The log picked in the wizard's tree; 0 until it sets one.
    ModelToolkit::TValueModel<int>& GetSelectedLogId() { return selectedLogId; }
    ModelToolkit::TValueModel<bool>& GetStartTimesEqual() { return startTimesEqual; }
    ModelToolkit::TValue<SwToolkit::time_type>& GetWatchStartTime() { return watchStartTime; }
    ModelToolkit::TValue<SwToolkit::time_type>& GetBeltStartTime() { return beltStartTime; }
    ModelToolkit::TTextModel& GetWatchLogNameText() { return watchLogNameText; }
    ModelToolkit::TTextModel& GetBeltLogNameText() { return beltLogNameText; }
    const std::string& GetWatchLogName() const { return watchLogName; }
    const std::string& GetBeltLogName() const { return beltLogName; }
    // Whether the last alignment gives a merged log to store: the two logs
    // share beats and are not the same beats.
    bool GetCorrected() const { return corrected; }
    // Whether the last alignment found beats the two logs share; found but
    // not corrected, the two logs hold the same beats.
    bool GetMatched() const { return matched; }
    // The last merged log's id (-1 when the data module could make none).
    int GetMergedLogId() const { return mergedLogId; }
    // Whether the worker reported that it could not analyse the last merged
    // log: no results will come for it.
    bool GetAnalysisFailed() const { return analysisFailed; }

    // The merged log's values, filled when its analysis is reported.
    IntVectorModel& GetHrSamples() { return hrSamples; }
    ModelToolkit::Text& GetMergedLogName() { return mergedLogName; }
    ModelToolkit::TValue<double>& GetStartTime() { return startTime; }
    ModelToolkit::TValue<double>& GetDuration() { return duration; }
    ModelToolkit::Text& GetHrHighLimit() { return hrHighLimit; }
    ModelToolkit::Text& GetHrLowLimit() { return hrLowLimit; }
    // Empty where the merged log heard no beat.
    ModelToolkit::IText& GetMaxHr() { return maxHr; }
    ModelToolkit::IText& GetAvgHr() { return avgHr; }
    ModelToolkit::IText& GetMinHr() { return minHr; }
    ModelToolkit::Text& GetPeakEpoc() { return peakEpoc; }
    ModelToolkit::Text& GetTrainingEffectText() { return trainingEffectText; }
    ModelToolkit::Text& GetMaxVentilation() { return maxVentilation; }
    ModelToolkit::Text& GetMaxOxygenConsumption() { return maxOxygenConsumption; }
    ModelToolkit::Text& GetMaxBreathingFrequency() { return maxBreathingFrequency; }
    ModelToolkit::Text& GetTotalEnergyConsumption() { return totalEnergyConsumption; }
    ModelToolkit::Text& GetTotalFatConsumption() { return totalFatConsumption; }
    ModelToolkit::TValue<double>& GetMaxSpeed() { return maxSpeed; }
    ModelToolkit::TValue<double>& GetAvgSpeed() { return avgSpeed; }
    ModelToolkit::TValue<double>& GetDistance() { return distance; }
    ModelToolkit::TValue<double>& GetSecondsAbove() { return secondsAbove; }
    ModelToolkit::TValue<double>& GetSecondsInside() { return secondsInside; }
    ModelToolkit::TValue<double>& GetSecondsBelow() { return secondsBelow; }
    ModelToolkit::TValue<double>& GetEndTime() { return endTime; }
    // The merged log's heart-rate gaps, set before its samples.
    const HeartRateGaps& GetHrGaps() const { return hrGaps; }
    // The merged log's sample interval in seconds, set before its samples.
    ModelToolkit::TValue<int>& GetStoreInterval() { return storeInterval; }
    ModelToolkit::Text& GetActivityName() { return activityName; }

private:
    // The watch log is the log picked in the tree: its intervals, duration, name and start.
    void LoadWatchLog();
    // The belt log is the log picked in the tree; compares the two starts.
    void LoadBeltLog();
    // Merges the two logs' beats (HeardBeatMerge).
    void CreateCorrector();
    // Stores the merged log and queues its analysis.
    void StoreMergedLog();
    // Deletes the merged log: its item, its Log row and its file.
    void DiscardMergedLog();
    void OnLogMerge(const ValueEvents::LogMergeEvent& event);
    void OnLogNotAnalyzed(const ValueEvents::LogNotAnalyzedEvent& event);
    void ShowMergedLog(int logId);

    std::unique_ptr<MergedBeats> merge;
    int mergedLogId = 0;
    int watchLogId = 0;
    int beltLogId = 0;
    std::string watchLogName;
    std::string beltLogName;
    Command loadBeltLogCommand;
    Command loadWatchLogCommand;
    std::vector<int> watchIbi;   // ms; the first log of the merge
    std::vector<int> beltIbi;    // ms; the second, whose beats win where both heard
    int watchDuration = 0;       // whole seconds
    int watchStoreInterval = 1;  // seconds between its samples
    int beltDuration = 0;        // whole seconds
    Command createCorrectorCommand;
    Command storeMergedLogCommand;
    Command discardMergedLogCommand;
    std::vector<int> correctedIbi;
    IntVectorModel hrSamples;
    ModelToolkit::TValueModel<int> selectedLogId;
    ModelToolkit::TValueModel<bool> startTimesEqual;
    SwToolkit::time_type watchStart;
    SwToolkit::time_type beltStart;
    ModelToolkit::TValue<SwToolkit::time_type> watchStartTime;
    ModelToolkit::TValue<SwToolkit::time_type> beltStartTime;
    ModelToolkit::Text mergedLogName;
    ModelToolkit::TTextModel beltLogNameText;
    ModelToolkit::TTextModel watchLogNameText;
    ModelToolkit::TValue<double> startTime;   // date-time, days
    ModelToolkit::TValue<double> duration;    // seconds
    ModelToolkit::Text hrHighLimit;
    ModelToolkit::Text hrLowLimit;
    ModelToolkit::TValueModel<int> maxHrValue;
    ModelToolkit::TValueModel<int> avgHrValue;
    ModelToolkit::TValueModel<int> minHrValue;
    MeasuredValueText<int> maxHr {&maxHrValue};
    MeasuredValueText<int> avgHr {&avgHrValue};
    MeasuredValueText<int> minHr {&minHrValue};
    ModelToolkit::Text peakEpoc;
    ModelToolkit::Text trainingEffectText;
    ModelToolkit::Text maxVentilation;
    ModelToolkit::Text maxOxygenConsumption;
    ModelToolkit::Text maxBreathingFrequency;
    ModelToolkit::Text totalEnergyConsumption;
    ModelToolkit::Text totalFatConsumption;
    ModelToolkit::TValue<double> maxSpeed;   // m/s
    ModelToolkit::TValue<double> avgSpeed;   // m/s
    ModelToolkit::TValue<double> distance;
    ModelToolkit::TValue<double> secondsAbove;
    ModelToolkit::TValue<double> secondsInside;
    ModelToolkit::TValue<double> secondsBelow;
    ModelToolkit::TValue<double> endTime;    // date-time, days
    ModelToolkit::Text activityName;
    ModelToolkit::TValue<int> storeInterval;   // seconds
    HeartRateGaps hrGaps;
    bool corrected = false;
    bool matched = false;
    bool mergePending = false;   // stored, its analysis not reported yet
    bool analysisFailed = false;
    IAnalyzeLog* m_analyzer;     // not owned
    SwToolkit::TValueEventObserverProxy<LogMergeController, ValueEvents::LogMergeEvent> logMergeObserver {
        this, &LogMergeController::OnLogMerge};
    SwToolkit::TValueEventObserverProxy<LogMergeController, ValueEvents::LogNotAnalyzedEvent> logNotAnalyzedObserver {
        this, &LogMergeController::OnLogNotAnalyzed};
};

} // namespace Vaskel::Training
