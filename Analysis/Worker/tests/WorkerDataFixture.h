#pragma once
// The process-wide analysis worker installed on a data module over a fresh
// database and Data folder, a logged-in user, dialogs that answer from a
// script and record what they were shown, and a main thread that is drained
// by hand until the expected event has come.
#include "Analysis/Worker/AnalysisEvents.h"
#include "Analysis/Worker/AnalysisWorkerInstall.h"
#include "Analysis/Worker/tests/MainThreadSteps.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/HeartRateGaps.h"
#include "Data/tests/LogTestSupport.h"
#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Vaskel::Testing {

class ScriptedDialogs : public Analysis::IAnalysisDialogs {
public:
    bool YesNo(const std::string& caption, const std::string& question) override
    {
        questions.push_back(caption + ": " + question);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Message(const std::string& caption, const std::string& text) override
    {
        notices.push_back(caption + ": " + text);
    }
    std::deque<bool> answers;
    std::vector<std::string> questions;
    std::vector<std::string> notices;
};

// The worker's hand-overs, as the rest of the program hears them.
struct HandOvers : SwToolkit::IObserver<const ValueEvents::RefreshLocalDataEvent&>,
                   SwToolkit::IObserver<const ValueEvents::LogMergeEvent&> {
    HandOvers()
    {
        ValueEvents::RefreshLocalDataEvent::Publisher().Subscribe(this);
        ValueEvents::LogMergeEvent::Publisher().Subscribe(this);
    }
    ~HandOvers()
    {
        ValueEvents::RefreshLocalDataEvent::Publisher().Unsubscribe(this);
        ValueEvents::LogMergeEvent::Publisher().Unsubscribe(this);
    }
    void Notify(const ValueEvents::RefreshLocalDataEvent&) override { ++refreshes; }
    void Notify(const ValueEvents::LogMergeEvent& event) override
    {
        ++merges;
        mergedLogIds.push_back(event.Value().LogId);
    }
    int refreshes = 0;
    int merges = 0;
    std::vector<int> mergedLogIds;   // the log each LogMerge named
};

class WorkerDataFixture : public TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        SetErrorLogFile((m_folder / "ErrorLog.txt").string());
        OpenMainThreadQueue();
        Analysis::InstallAnalysisWorker(*m_data, &m_dialogs);
    }
    void TearDown() override
    {
        Analysis::UninstallAnalysisWorker(*m_data);
        Os::FunctorMgr::Instance().ExecutePosted();   // steps a stopped worker left behind do nothing
        TrDataLogsFixture::TearDown();
    }

    static void DrainUntil(const std::function<bool()>& done) { Testing::DrainUntil(done); }
    static std::vector<double> Intervals(int beats) { return RestingIntervals(beats); }

    // A log downloaded for the athlete (queued by the commit), with `beats`
    // intervals, started 2008-05-01 12:30:45.500.
    int DownloadLog(int athleteId, int beats) { return DownloadLog(athleteId, Intervals(beats)); }
    // The same with the intervals given, noting where nothing was heard.
    int DownloadLog(int athleteId, const std::vector<double>& intervals, const Training::HeartRateGaps& gaps = {})
    {
        Training::TrainingLog* log = m_data->InstantiateLog(athleteId, athleteId, 6, "2008-05-01 12:30:45.500");
        log->GetStartTime().SetValue(m_data->ItemTable.FieldByName("Date").AsFloat());
        if (!gaps.empty())
            Training::WriteHeartRateGaps(*log, gaps);
        double total = 0;
        for (double interval : intervals)
            total += interval;
        log->GetIbiSamples().SetValue(intervals);
        log->GetDuration().SetValue(std::floor(total / 1000.0));
        log->GetStoreInterval().SetValue(1);
        log->GetHrLowLimit().SetValue(60);
        log->GetHrHighLimit().SetValue(160);
        log->GetLogName().SetValue("Run of " + log->GetAthleteName().GetValue());
        m_data->CommitLog(log);
        return log->GetLogId().GetValue();
    }

    std::unique_ptr<Training::TrainingLog> Stored(int id) const
    {
        return std::make_unique<Training::TrainingLog>(LogPath(id).string());
    }

    std::string ErrorLog() const { return FileBytes(m_folder / "ErrorLog.txt"); }

    ScriptedDialogs m_dialogs;
    HandOvers m_handOvers;
};

} // namespace Vaskel::Testing
