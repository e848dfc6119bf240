/*
 * Splits the log shown in the details into two or three new logs, with the whole job done inside
 * the LogSplitManager constructor. It settles the cut times, makes tree items whose ids name the
 * part files, copies the source's file once per part, trims each copy to its range, saves them all
 * and then asks for their Log rows. Helpers report failure by throwing; the constructor catches
 * it, undoes every part and shows a message. The source is deleted only after a confirmed split.
 * The methods share newLogIds and m_parts, which must stay in the same order, part by part.
 */
#include "Programs/Trevalo/LogTools/Model/LogSplitManager.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Data/FileCopy.h"
#include "Data/HeartRateGaps.h"
#include "Data/LogEvents.h"
#include "Data/LogManager.h"
#include "Data/PendingLogFiles.h"
#include "Data/TrData.h"
#include "Data/TrainingLog.h"
#include "LogTools/SplitGeometry.h"
#include "LogTools/SplitPartSummary.h"
#include "Programs/Trevalo/LogDetails/Model/ApplicationLogic.h"
#include "Programs/Trevalo/LogDetails/Model/LogDetailsEvents.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <span>
#include <stdexcept>

#include <unistd.h>

namespace Vaskel::Training {

namespace {

constexpr int TextWindowRefused = 9501;
constexpr int TextSplitFailed = 9502;
// Marks an open end of a range. It must be tested for before any arithmetic, because multiplying
// it by the sample interval would overflow.
constexpr long ToTheEnd = LONG_MAX;
constexpr double SecondsPerDay = 86400.0;

// The static lives in the function, so it is built on first use and one confirmation serves every
// split in the process.
LogSplitManager::Confirmation& RegisteredConfirmation()
{
    static LogSplitManager::Confirmation confirm;
    return confirm;
}

// MakePartFiles and Undo both build the name here, so a failed split removes exactly the files it
// made.
std::string LogFileName(int id)
{
    return "Log" + std::to_string(id) + ".dat";
}

// Cuts one beat series: from the beat position of `from` (less `overlap`
// beats) to that of `to`; a negative time stands for the series' start or end.
std::vector<double> CutBeats(const std::vector<double>& beats, double from, double to, int overlap)
{
    // The overlap applies only to a real start time: if the cut falls at beat 100, an overlap of 1
    // starts the part at beat 99.
    const long first = from < 0 ? 0 : Split::BeatIndexAt(beats, from) - overlap;
    const long last = to < 0 ? ToTheEnd : Split::BeatIndexAt(beats, to);
    return Split::RangeSamples(beats, first, last);
}

// Cuts in place: the part's copied series is replaced by its own range, so it may run only once
// per part. A second run would count from the wrong first sample.
template <class T>
void CutSeries(ModelToolkit::IValue<std::vector<T>>& series, long from, long to)
{
    series.SetValue(Split::RangeSamples(series.GetValue(), from, to));
}

} // namespace

// One new log: its item id, file and time range.
struct LogSplitManager::Part {
    int id;
    std::string name;
    double duration;
    double startTime;   // date-time, days
};

void LogSplitManager::SetConfirmation(Confirmation confirm)
{
    // Replaces the confirmation set before; an empty one makes ConfirmSplit answer no unless the
    // setup brings its own.
    RegisteredConfirmation() = std::move(confirm);
}

const LogSplitManager::Confirmation& LogSplitManager::GetConfirmation()
{
    return RegisteredConfirmation();
}

std::string SplitProgramFolder(const TTrData* data)
{
    if (data == nullptr) {
        CTrainingFactory* factory = ApplicationLogic::Instance().GetFactory();
        data = factory ? factory->GetDataModule() : nullptr;
    }
    if (data == nullptr)
        return {};
    // Goes up from a log's file past its folder: /a/Data/x.dat gives /a/. The split appends "Data"
    // again to reach the log files.
    return data->LogFilePath(0).parent_path().parent_path().string() + "/";
}

LogSplitManager::LogSplitManager(double start, double end, const std::string& programFolder, bool askToConfirm,
                                 const LogSplitSetup& setup)
    : start(start), end(end), programFolder(programFolder), m_setup(setup)
{
    // The setup's objects win over the program's own, so a caller can run a split on other
    // details, logs or deleter.
    TrainingLogDetailsModel& details = m_setup.details ? *m_setup.details : *ApplicationLogic::Instance().GetImp();
    LogManager& logs = m_setup.logs ? *m_setup.logs : LogManager::Instance();
    if (!m_setup.deleter) {
        CTrainingFactory* factory = ApplicationLogic::Instance().GetFactory();
        m_setup.deleter = factory ? factory->GetDataModule() : nullptr;
    }
    m_setup.logs = &logs;

    m_sourceId = details.m_logId.GetValue();
    log = m_sourceId > 0 ? logs.GetLog(m_sourceId) : nullptr;
    double duration = 0;
    if (log) {
        auto lock = log->Lock();
        duration = log->GetDuration().GetValue();
        sampleInterval = log->GetStoreInterval().GetValue();
    }
    // In this body the plain names start and end are the arguments, so the members need this->.
    // With a duration of 3600, 600 to 1200 makes three parts. 600 to 3600 leaves nothing behind
    // the range and becomes a single cut at 600, and 0 to 1200 is a single cut at 1200.
    threeParts = start > 0 && duration > end;
    if (!threeParts && start != 0) {
        this->end = start;
        this->start = 0;
    }
    // Whole seconds, truncated: 95.9 cuts at 95.
    this->end = std::trunc(this->end);
    if (threeParts)
        this->start = std::trunc(this->start);
    // Refused sees the truncated members, so a range from 95.2 to 95.9 has become 95 to 95 and is
    // turned down. Nothing has been created yet, so there is nothing to undo.
    if (!log || Refused(duration)) {
        SwToolkit::ShowMessage(SwToolkit::FormatResString(TextWindowRefused));
        return;
    }

    logName = details.m_logName.GetValue();
    const double startTime = details.m_startTime.GetValue();
    // The parent and type come back through the two pointers; CreateItems needs them to place the
    // parts beside the source.
    ValueEvents::GetItemPlaceEvent::Publisher().Notify(
        ValueEvents::GetItemPlaceEvent(ValueEvents::GetItemPlace{m_sourceId, &m_parentId, &m_itemType}));
    {
        auto lock = log->Lock();
        laps = log->GetLaps().GetValue();
    }
    // The parts are stored all or none: each part's item comes with its
    // note as unfinished, and the note goes once every part has its Log row.
    // A kill before leaves the next start to delete them.
    TPendingLogFiles note(TPendingLogFiles::NoteOfChange(std::filesystem::path(programFolder) / "Data", ::getpid(),
                                                         "split"));
    // Points at a local object, so each way out below must set it back to null before the note is
    // destroyed.
    m_note = &note;
    try {
        CreateItems(startTime, askToConfirm);
        if (threeParts)
            SplitInThree();
        else
            SplitInTwo(askToConfirm);
        WriteParts();
        // Rows are asked for only when every file is saved, so a failed write cannot leave a row
        // for an unfinished part.
        for (std::size_t i = 0; i < m_parts.size(); ++i) {
            ValueEvents::InsertLogToDBEvent::Publisher().Notify(ValueEvents::InsertLogToDBEvent(
                ValueEvents::InsertLogToDB{m_parts[i].get(), false, false, newLogIds[i]}));
        }
    } catch (const std::exception& error) {
        // The note goes after Undo, so that a kill during the clean-up still leaves the record of
        // what to delete.
        Undo();
        note.Discard();
        m_note = nullptr;
        SwToolkit::ShowMessage(SwToolkit::FormatResString(TextSplitFailed, error.what()));
        return;
    }
    note.Discard();
    m_note = nullptr;
    m_succeeded = true;

    // After three parts the middle one is shown, as it is the range that was asked for; after two,
    // the part before the cut.
    const int shown = threeParts ? newLogIds[1] : newLogIds[0];
    if (!threeParts)
        secondPartLogId = newLogIds[1];
    ShowInDetails(shown);
    Select(shown);

    // Without a question the source and the parts all stay, and the caller decides which to
    // delete.
    if (!askToConfirm)
        return;
    if (ConfirmSplit()) {
        DeleteLogs({m_sourceId});
        Select(shown);
    } else {
        // DeleteLogs passes over ids that are not positive, so two and three parts need no
        // separate handling.
        DeleteLogs({newLogIds[0], newLogIds[1], newLogIds[2]});
        newLogIds = {0, 0, 0};
        secondPartLogId = 0;
        ShowInDetails(m_sourceId);
        Select(m_sourceId);
    }
}

LogSplitManager::~LogSplitManager() = default;

// True when the times cannot give parts that all have some length. For a log of 3600 seconds a
// single cut at 3600 is refused, since 3600 - 3600 leaves nothing for the second part. An interval
// below 1 is refused too, before the cut times are turned into sample indexes with it.
bool LogSplitManager::Refused(double duration) const
{
    if (sampleInterval < 1 || start < 0 || start >= end || start >= duration)
        return true;
    // Every part must keep some time of its own.
    if (threeParts)
        return start <= 0 || end <= start || duration - end <= 0;
    return end <= 0 || duration - end <= 0;
}

void LogSplitManager::CreateItems(double startTime, bool suffixed)
{
    // The items carry their own parts' start times, so that the tree orders them.
    const double offsets[3] = {0, threeParts ? start : end, end};
    const int count = threeParts ? 3 : 2;
    for (int i = 0; i < count; ++i) {
        std::string name = logName;
        if (suffixed || i == 2)
            name += "_" + std::to_string(i + 1);
        int id = 0;
        ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(ValueEvents::InsertIntoItemTableEvent(
            ValueEvents::InsertIntoItemTable{&id, m_itemType, m_parentId, name, startTime + offsets[i] / SecondsPerDay,
                                             m_note}));
        // The id stays 0 when nobody answers the event with an item.
        if (id <= 0)
            throw std::runtime_error("no item could be made for " + name);
        // Kept at once, so that Undo finds this item if a later one fails.
        newLogIds[static_cast<std::size_t>(i)] = id;
    }
}

// Each part starts as a byte copy of the source's file under its own name.
void LogSplitManager::MakePartFiles(int count)
{
    std::string sourcePath;
    {
        // Only the path is needed, so the source is not locked during the copying.
        auto lock = log->Lock();
        sourcePath = log->GetFileName();
    }
    const std::filesystem::path folder = std::filesystem::path(programFolder) / "Data";
    for (int i = 0; i < count; ++i) {
        const int id = newLogIds[static_cast<std::size_t>(i)];
        FileCopy copy(folder.string(), sourcePath);
        if (copy.GetFileName().empty())
            throw std::runtime_error(sourcePath + " cannot be copied");
        // On failure the copy is removed here, because Undo looks only for files under their final
        // names. The error code keeps a failed removal from throwing in place of the real error.
        if (copy.Rename(LogFileName(id)) != 0) {
            std::error_code ignored;
            std::filesystem::remove(copy.GetPath(), ignored);
            throw std::runtime_error("the copy cannot be named " + LogFileName(id));
        }
        // Loaded only once the file has its final name. The part starts out with all of the
        // source's content, and what FillPart does not replace stays as copied.
        std::shared_ptr<TrainingLog> part = m_setup.logs->GetLog(id);
        if (!part)
            throw std::runtime_error(LogFileName(id) + " cannot be loaded");
        m_parts.push_back(part);
    }
}

// The copies still carry the source's id, name, duration and start, which must be replaced before
// they are saved. parts[i] has to describe m_parts[i].
void LogSplitManager::SetIdentities(std::span<const Part> parts)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TrainingLog& part = *m_parts[i];
        auto lock = part.Lock();
        part.GetLogId().SetValue(parts[i].id);
        part.GetLogName().SetValue(parts[i].name);
        part.GetDuration().SetValue(parts[i].duration);
        part.GetStartTime().SetValue(parts[i].startTime);
    }
}

// Cuts once, at end; start is 0 here. A log of 3600 seconds cut at 1200 gives parts of 1200 and
// 2400 seconds, the second starting 1200 / 86400 of a day later.
void LogSplitManager::SplitInTwo(bool suffixNames)
{
    double duration, startTime;
    {
        auto lock = log->Lock();
        duration = log->GetDuration().GetValue();
        startTime = log->GetStartTime().GetValue();
    }
    MakePartFiles(2);
    const Part parts[2] = {
        {newLogIds[0], suffixNames ? logName + "_1" : logName, end, startTime},
        {newLogIds[1], suffixNames ? logName + "_2" : logName, duration - end, startTime + end / SecondsPerDay},
    };
    SetIdentities(parts);
    const long cut = Split::SampleIndexAt(end, sampleInterval);
    {
        auto lock = m_parts[0]->Lock();
        // Beats run from the series' start, and offset 0 leaves the distances as they are.
        FillPart(*m_parts[0], 0, cut, -1, end, 0, 0, end, 0);
    }
    {
        auto lock = m_parts[1]->Lock();
        // Beats start one before the cut's position, and offset -1 makes the distance count from
        // the cut.
        FillPart(*m_parts[1], cut, ToTheEnd, end, -1, 1, end, duration, -1);
    }
}

// Cuts at start and at end. With 600 and 1500 in a log of 3600 seconds the parts last 600, 900 and
// 2100 seconds and begin 0, 600 and 1500 seconds after the source.
void LogSplitManager::SplitInThree()
{
    double duration, startTime;
    {
        auto lock = log->Lock();
        duration = log->GetDuration().GetValue();
        startTime = log->GetStartTime().GetValue();
    }
    MakePartFiles(3);
    const double first = start;
    const double second = end - start;
    const Part parts[3] = {
        {newLogIds[0], logName + "_1", first, startTime},
        {newLogIds[1], logName + "_2", second, startTime + first / SecondsPerDay},
        {newLogIds[2], logName + "_3", (duration - first) - second,
         startTime + first / SecondsPerDay + second / SecondsPerDay},
    };
    SetIdentities(parts);
    // Each index ends one part and begins the next, so neighbouring parts are cut at the same
    // sample.
    const long c1 = Split::SampleIndexAt(start, sampleInterval);
    const long c2 = Split::SampleIndexAt(end, sampleInterval);
    {
        auto lock = m_parts[0]->Lock();
        FillPart(*m_parts[0], 0, c1, -1, start, 0, 0, start, 0);
    }
    {
        auto lock = m_parts[1]->Lock();
        FillPart(*m_parts[1], c1, c2, start, end, 0, start, end, -1);
    }
    {
        auto lock = m_parts[2]->Lock();
        FillPart(*m_parts[2], c2, ToTheEnd, end, -1, 0, end, duration, -1);
    }
}

// The part's series, laps and summary from the source's. sampleFrom/To and
// beatFrom/To (seconds, negative: the series' start or end) give its range;
// offset < 0 takes the source's distance at sampleFrom.
void LogSplitManager::FillPart(TrainingLog& part, long sampleFrom, long sampleTo, double beatFrom, double beatTo,
                               int beatOverlap, double from, double to, double offset)
{
    // The caller holds the part's lock; the source's is held only while these copies are made.
    // Beats, distance and gaps are cut from the source's values, the other series from the part's
    // own copy.
    std::vector<double> ibi, corrected, distance;
    HeartRateGaps gaps;
    std::size_t sourceSamples = 0;
    {
        auto lock = log->Lock();
        ibi = log->GetIbiSamples().GetValue();
        corrected = log->GetCorrectedSamples().GetValue();
        distance = log->GetDistanceSamples().GetValue();
        gaps = ReadHeartRateGaps(*log);
        sourceSamples = std::max(log->GetEnergySamples().GetValue().size(), log->GetHrSamples().GetValue().size());
    }
    // The copied note holds the source's seconds: the part keeps the gaps of
    // its own samples, counted from its first, and which of them the source
    // counted the athlete at work through.
    if (!gaps.empty()) {
        // Gaps are in seconds, not samples: with an interval of 5, samples 120 to 240 are seconds
        // 600 to 1200. The open end is tested before multiplying, and the result is capped because
        // GapsOfPart takes int.
        const long first = sampleFrom * sampleInterval;
        const long last = sampleTo == ToTheEnd ? INT_MAX : std::min<long>(sampleTo * sampleInterval, INT_MAX);
        WriteHeartRateGaps(part, Split::GapsOfPart(gaps, sourceSamples, sampleInterval, static_cast<int>(first),
                                                   static_cast<int>(last)));
    }
    // Logs without beats keep the copied (empty or zero) beat series.
    if (std::accumulate(ibi.begin(), ibi.end(), 0.0) > 0) {
        // Each series looks up the cut times in its own beats, so the two may be cut at different
        // indexes.
        part.GetIbiSamples().SetValue(CutBeats(ibi, beatFrom, beatTo, beatOverlap));
        part.GetCorrectedSamples().SetValue(CutBeats(corrected, beatFrom, beatTo, beatOverlap));
    }
    CutSeries(part.GetHrSamples(), sampleFrom, sampleTo);
    CutSeries(part.GetEffortSamples(), sampleFrom, sampleTo);
    CutSeries(part.GetVentilationSamples(), sampleFrom, sampleTo);
    CutSeries(part.GetRespirationSamples(), sampleFrom, sampleTo);
    CutSeries(part.GetVo2Samples(), sampleFrom, sampleTo);
    CutSeries(part.GetTempSamples(), sampleFrom, sampleTo);
    CutSeries(part.GetEnergySamples(), sampleFrom, sampleTo);
    CutSeries(part.GetAltitudeSamples(), sampleFrom, sampleTo);
    // Settled before the laps are cut, as they use the same offset. If the source has 2400 m at
    // the cut, a later 2500 m becomes 100 m in the part. A distance series that ends before the
    // cut gives 0.
    if (offset < 0)
        offset = sampleFrom < static_cast<long>(distance.size()) ? distance[static_cast<std::size_t>(sampleFrom)] : 0.0;
    std::vector<double> partDistance = Split::RangeSamples(distance, sampleFrom, sampleTo);
    for (double& metres : partDistance)
        metres -= offset;
    part.GetDistanceSamples().SetValue(partDistance);
    CutSeries(part.GetSpeedSamples(), sampleFrom, sampleTo);
    CutSeries(part.GetCadenceSamples(), sampleFrom, sampleTo);
    part.GetLaps().SetValue(Split::LapsInRange(laps, from, to, offset, sampleInterval));
    // Comes last because it is given only the part, whose series and laps must already be the cut
    // ones.
    Split::RecomputeSummary(part, sampleInterval);
}

// Saves every part or throws at the first that fails, which sends the constructor to Undo.
void LogSplitManager::WriteParts()
{
    for (const auto& part : m_parts) {
        auto lock = part->Lock();
        if (!part->Save())
            throw std::runtime_error(part->GetFileName() + " cannot be written");
    }
}

bool LogSplitManager::ConfirmSplit()
{
    // The setup's confirmation goes before the registered one. With neither, the answer is no and
    // the constructor deletes the new parts again.
    const Confirmation& confirm = m_setup.confirm ? m_setup.confirm : RegisteredConfirmation();
    return confirm && confirm();
}

void LogSplitManager::DeleteLogs(const std::vector<int>& ids)
{
    for (int id : ids) {
        if (id <= 0)
            continue;
        // Without a deleter nothing is deleted and nothing is reported.
        if (m_setup.deleter)
            m_setup.deleter->DeleteLog(id);
    }
}

// Takes back a split that stopped at any step, so items, rows and files may each exist for only
// some of the parts.
void LogSplitManager::Undo()
{
    // Rows first (the data module removes the files of the Log rows it
    // deletes), then whatever part file has no row yet.
    const std::filesystem::path folder = std::filesystem::path(programFolder) / "Data";
    for (int id : newLogIds) {
        if (id <= 0)
            continue;
        if (m_setup.deleter)
            m_setup.deleter->DeleteLog(id);
        // Done for each id even without a deleter, as is the file removal below. A file that is
        // already gone is no error there, and the error code keeps the removal from throwing
        // inside the constructor's catch block.
        m_setup.logs->Discard(id);
        std::error_code ignored;
        std::filesystem::remove(folder / LogFileName(id), ignored);
    }
    // Clears ids and parts together, so that no caller finds the id of a deleted log.
    m_parts.clear();
    newLogIds = {0, 0, 0};
}

void LogSplitManager::Select(int id)
{
    ValueEvents::SelectItemFromTreeEvent::Publisher().Notify(
        ValueEvents::SelectItemFromTreeEvent(ValueEvents::SelectItemFromTree{id}));
}

void LogSplitManager::ShowInDetails(int id)
{
    RefreshLogDetailsEvent::Publisher().Notify(RefreshLogDetailsEvent(RefreshLogDetails{id}));
}

} // namespace Vaskel::Training
