#include "Programs/Trevalo/LogTools/Model/LogMergeController.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/LogEvents.h"
#include "Data/LogFields.h"
#include "LogTools/LogCommunicator.h"
#include "Programs/Trevalo/LogDetails/Model/LogViewEvents.h"

namespace Vaskel::Training {

namespace {

constexpr std::size_t NameBuffer = 512;   // names are read as the wizard's labels take them

LogCommunicator& Communicator()
{
    return SwToolkit::TSingleton<LogCommunicator>::Instance();
}

std::string FriendlyName(int logId)
{
    return ModelToolkit::ReadText(Communicator().GetFriedlyLogName(logId), NameBuffer);
}

void SetText(ModelToolkit::IText& text, const std::string& value)
{
    text.SetText(value.c_str());
}

} // namespace

LogMergeController::LogMergeController(IAnalyzeLog* analyzer)
    : loadBeltLogCommand(this, &LogMergeController::LoadBeltLog),
      loadWatchLogCommand(this, &LogMergeController::LoadWatchLog),
      createCorrectorCommand(this, &LogMergeController::CreateCorrector),
      storeMergedLogCommand(this, &LogMergeController::StoreMergedLog),
      discardMergedLogCommand(this, &LogMergeController::DiscardMergedLog),
      m_analyzer(analyzer)
{
    selectedLogId.SetValue(0);
    Communicator();
}

LogMergeController::~LogMergeController() = default;

void LogMergeController::LoadWatchLog()
{
    const int id = selectedLogId.GetValue();
    watchLogId = id;
    Communicator().GetIbiVector(id, watchIbi);
    watchDuration = Communicator().GetLogDuration(id);
    watchLogName = FriendlyName(id);
    SetText(watchLogNameText, watchLogName);
    watchStart = Communicator().GetLogStartTime(id);
    watchStartTime.SetValue(watchStart);
    LogFields record;
    Communicator().GetLogData(id, record);
    watchStoreInterval = record.StoreInterval;
}

void LogMergeController::LoadBeltLog()
{
    const int id = selectedLogId.GetValue();
    beltLogId = id;
    Communicator().GetIbiVector(id, beltIbi);
    beltDuration = Communicator().GetLogDuration(id);
    beltStart = Communicator().GetLogStartTime(id);
    beltLogName = FriendlyName(id);
    SetText(beltLogNameText, beltLogName);
    beltStartTime.SetValue(beltStart);
    startTimesEqual.SetValue(beltStart == watchStart);   // to the millisecond
}

void LogMergeController::CreateCorrector()
{
    // The runs of beats both logs recorded align them; every second either
    // heard is kept where it was heard.
    // A belt that began first moves the merged start back by whole samples
    // of the watch log, whose samples the merged log keeps.
    merge = std::make_unique<MergedBeats>(
        MergeHeardBeats({watchIbi, watchDuration, Communicator().GetHeartRateGaps(watchLogId)},
                        {beltIbi, beltDuration, Communicator().GetHeartRateGaps(beltLogId)}, watchStoreInterval));
    // Logs that share beats make a merged log in either order, even when the
    // watch log already holds every beat: only two logs of the same beats
    // have nothing to merge.
    matched = merge->matched;
    corrected = merge->matched && !merge->identical;
}

void LogMergeController::StoreMergedLog()
{
    if (!merge)
        return;
    correctedIbi = merge->intervals;
    mergedLogId = Communicator().CreateLog(watchLogId, correctedIbi);
    analysisFailed = false;
    // A log the data module could not make (it has told the user) is not
    // queued, and no analysis is awaited for it.
    mergePending = mergedLogId > 0;
    if (!mergePending)
        return;
    // The copy holds the watch log's start, note and duration: the merge
    // starts with the earlier of the two, has its own gaps and runs as long
    // as the later of the two.
    if (!Communicator().SetMergedTimeLine(mergedLogId, merge->leadSeconds, merge->durationSeconds, merge->gaps)) {
        // A copy on the watch log's time line is not the merged log.
        Communicator().DeleteLog(mergedLogId);
        mergedLogId = -1;
        mergePending = false;
        SwToolkit::ShowMessage("The merged log cannot be written; nothing was stored.");
        return;
    }
    // File and rows are the merged log's own now: it stays whatever comes next.
    ValueEvents::LogStoreFinishedEvent::Publisher().Notify(
        ValueEvents::LogStoreFinishedEvent(ValueEvents::LogStoreFinished{mergedLogId}));
    IAnalyzeLog& analyzer = m_analyzer ? *m_analyzer : static_cast<IAnalyzeLog&>(TthrAnalyze::Instance());
    analyzer.AnalyzeLog(mergedLogId);
}

void LogMergeController::DiscardMergedLog()
{
    if (mergedLogId <= 0)
        return;
    mergePending = false;   // a late report of its analysis must not show it
    Communicator().DeleteLog(mergedLogId);
}

void LogMergeController::OnLogMerge(const ValueEvents::LogMergeEvent& event)
{
    // The worker reports every log it analyses; only ours fills the page.
    if (!mergePending || event.Value().LogId != mergedLogId)
        return;
    // The laps came with the watch log's heart rates; the analysis has just
    // made the merged log's own samples. The communicator hears the report
    // too; whichever hears it first makes the laps, before they are shown.
    Communicator().MergedLogAnalysed(mergedLogId);
    ShowMergedLog(mergedLogId);
    ValueEvents::LogChangedEvent::Publisher().Notify(ValueEvents::LogChangedEvent(ValueEvents::LogChanged{}));
    mergePending = false;
}

void LogMergeController::OnLogNotAnalyzed(const ValueEvents::LogNotAnalyzedEvent& event)
{
    if (!mergePending || event.Value().LogId != mergedLogId)
        return;
    // The merged log stays as stored, without results; the wizard tells the user.
    mergePending = false;
    analysisFailed = true;
}

void LogMergeController::ShowMergedLog(int logId)
{
    std::vector<int> samples;
    Communicator().GetHrDataVector(logId, samples);
    SetText(mergedLogName, FriendlyName(logId));

    LogFields record;
    Communicator().GetLogData(logId, record);
    // The chart spaces the samples by the interval and breaks them at the
    // gaps when they arrive.
    storeInterval.SetValue(record.StoreInterval);
    hrGaps = Communicator().GetHeartRateGaps(logId);
    hrSamples.SetValue(samples);
    startTime.SetValue(record.StartTime);
    duration.SetValue(record.Duration);
    using SwToolkit::ToString;
    SetText(hrHighLimit, ToString(record.HrHighLimit));
    SetText(hrLowLimit, ToString(record.HrLowLimit));
    maxHrValue.SetValue(record.MaxHr);
    avgHrValue.SetValue(record.AvgHr);
    minHrValue.SetValue(record.MinHr);
    // Two decimals, as the log's details, graph and print write the peak.
    SetText(peakEpoc, SwToolkit::ToFixedString<double>(record.PeakEpoc, 2));
    SetText(trainingEffectText, ToString(record.TrainingEffect));
    SetText(maxVentilation, ToString(record.MaxVentilation));
    SetText(maxOxygenConsumption, ToString(record.MaxOxygenConsumption));
    SetText(maxBreathingFrequency, ToString(record.MaxBreathingFrequency));
    SetText(totalEnergyConsumption, ToString(record.TotalEnergyConsumption));
    SetText(totalFatConsumption, ToString(record.TotalFatConsumption));
    maxSpeed.SetValue(record.MaxSpeed);
    avgSpeed.SetValue(record.AvgSpeed);
    distance.SetValue(record.Distance);
    secondsAbove.SetValue(static_cast<double>(record.SecondsAbove));
    secondsInside.SetValue(static_cast<double>(record.SecondInside));
    secondsBelow.SetValue(static_cast<double>(record.SecondsBelow));
    endTime.SetValue(record.StartTime + record.Duration * (1.0 / 86400.0));
    SetText(activityName, record.ActivityName);
}

} // namespace Vaskel::Training
