// What a log's analysis costs through the diary's analysis worker, beside
// the engine alone on the same beats. Goal: the worker's time at most 1.1
// times the engine's, fastest and median.
//
// The worker's side is the whole path a stored log takes: from the log
// queued with the worker (made once, started beforehand and idle, as in the
// running diary) through the worker's wake-up, its preparation on the main
// thread (the log, not read before, read from its file by the log manager:
// each round analyses a log of its own), the hand-over of the beats to the
// worker thread, their correction and the engine's run, to the eight result
// arrays handed back to the main thread, stored in the log and its file
// written (to disk, flushed, as every save of a log), and the analysis
// announced (LogMergeEvent). The main thread waits on its queue as the
// diary's does between events.
//
// The engine's side (the yardstick) is what the worker cannot do without:
// the correction of the same beats and one run of a fresh engine given the
// same person, the corrected beats and their artifact flags, as the worker
// gives them (an engine given no flags runs another, lighter path).
//
// The two sides alternate for the given number of rounds (7 by default) on
// a recording of the given hours (2 by default, a resting adult's beats);
// the first round of each is a warm-up and not counted. Pin the run to one
// core to keep the worker thread and the main thread on it alike:
//   taskset -c 5 build/bench/worker_bench 9 2
#include "Analysis/Worker/AnalysisEvents.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Analysis/Worker/tests/AnalysedPerson.h"
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Vaskel;
using Training::TrainingLog;
namespace Events = Vaskel::ValueEvents;
using Clock = std::chrono::steady_clock;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("worker-bench-" + std::to_string(::getpid()));
    return folder;
}

std::string PathOf(int id)
{
    return (Folder() / ("Log" + std::to_string(id) + ".dat")).string();
}

class FileLoader final : public Training::LogManager::Loader {
public:
    TrainingLog* Call(const int& id, Training::LogManager::LoadScope scope) override
    {
        return new TrainingLog(PathOf(id), scope);
    }
};

// A resting adult's beats over `hours`, around 800 ms.
std::vector<double> Beats(double hours)
{
    std::vector<double> beats;
    for (double total = 0; total < hours * 3600e3;) {
        const double beat = 800.0 + 40.0 * std::sin(static_cast<double>(beats.size()) * 0.7);
        beats.push_back(beat);
        total += beat;
    }
    return beats;
}

// The hand-overs the worker announces.
struct Announced : SwToolkit::IObserver<const Events::LogMergeEvent&> {
    Announced() { Events::LogMergeEvent::Publisher().Subscribe(this); }
    ~Announced() { Events::LogMergeEvent::Publisher().Unsubscribe(this); }
    void Notify(const Events::LogMergeEvent&) override { ++count; }
    int count = 0;
};

double EngineAlone(const std::vector<double>& beats)
{
    const auto begin = Clock::now();
    IBICorrection correction;
    nux engine;
    Testing::CorrectAndAnalyse(beats, 1, correction, engine);
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    if (engine.hrLength <= 0)
        std::fprintf(stderr, "worker_bench: the engine gave no heart rate\n");
    return seconds;
}

// The log `id` (stored, not yet analysed) through the worker; seconds, or a
// negative number when it was not announced within two minutes.
double ThroughTheWorker(TthrAnalyze& worker, Announced& announced, int id)
{
    const int before = announced.count;
    const auto begin = Clock::now();
    worker.AnalyzeLog(id);
    const auto deadline = begin + std::chrono::minutes(2);
    while (announced.count == before && Clock::now() < deadline) {
        Os::MainThreadQueue::Instance().WaitForMessage(std::chrono::milliseconds(200));
        Os::FunctorMgr::Instance().ExecutePosted();
    }
    if (announced.count == before)
        return -1;
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 7;
    const double hours = argc > 2 ? std::max(0.1, std::atof(argv[2])) : 2.0;
    std::filesystem::create_directories(Folder());
    SetErrorLogFile((Folder() / "ErrorLog.txt").string());
    Os::MainThreadQueue::Instance().Open();
    Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
    const std::vector<double> beats = Beats(hours);
    for (int round = 0; round < rounds; ++round) {
        if (!Testing::StoreWaitingLog(PathOf(round + 1), round + 1, beats, 1, 60, 160)) {
            std::fprintf(stderr, "worker_bench: cannot write the logs in %s\n", Folder().c_str());
            return 1;
        }
    }

    std::vector<double> engine;
    std::vector<double> worker;
    {
        Announced announced;
        FileLoader loader;
        Training::LogManager logs;
        logs.SetLoader(&loader);
        {
            TthrAnalyze analyser(false, &logs);
            for (int round = 0; round < rounds; ++round) {
                const double throughWorker = ThroughTheWorker(analyser, announced, round + 1);
                const double alone = EngineAlone(beats);
                if (throughWorker < 0) {
                    std::fprintf(stderr, "worker_bench: the worker did not announce log %d\n", round + 1);
                    return 1;
                }
                if (round == 0)
                    continue;   // warm-up
                worker.push_back(throughWorker);
                engine.push_back(alone);
            }
        }
        Os::FunctorMgr::Instance().ExecutePosted();
        logs.SetLoader(nullptr);
    }
    std::filesystem::remove_all(Folder());
    const double engineFastest = *std::min_element(engine.begin(), engine.end());
    const double workerFastest = *std::min_element(worker.begin(), worker.end());
    std::printf("%zu beats (%.1f h), %zu rounds alternated after a warm-up\n", beats.size(), hours, engine.size());
    std::printf("engine alone:       fastest %.1f ms, median %.1f ms\n", engineFastest * 1e3, Median(engine) * 1e3);
    std::printf("through the worker: fastest %.1f ms, median %.1f ms\n", workerFastest * 1e3, Median(worker) * 1e3);
    std::printf("worker / engine:    fastest %.3f, median %.3f (goal <= 1.1)\n", workerFastest / engineFastest,
                Median(worker) / Median(engine));
    return 0;
}
