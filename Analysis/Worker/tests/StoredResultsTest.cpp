// What an analysis through the worker leaves in the log's file: the
// corrected beats and the six result series are those of the correction and
// the engine run on their own on the same beats for the same person, and the
// file is the one the hand-over has always written, byte for byte.
#include "Analysis/Worker/AnalysisEvents.h"
#include "Analysis/Worker/thrAnalyze.h"
#include "Analysis/Worker/tests/AnalysedPerson.h"
#include "Analysis/Worker/tests/MainThreadSteps.h"
#include "Common/SWToolkit/ErrorLog.h"
#include "Data/AnalysisStore.h"
#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <string>
#include <type_traits>
#include <vector>

using namespace Vaskel;
namespace Events = Vaskel::ValueEvents;

namespace {

// Counts the hand-overs; can be told to fail in them, as a view might.
struct MergeCounter : SwToolkit::IObserver<const Events::LogMergeEvent&>,
                      SwToolkit::IObserver<const Events::RefreshLocalDataEvent&> {
    MergeCounter()
    {
        Events::LogMergeEvent::Publisher().Subscribe(this);
        Events::RefreshLocalDataEvent::Publisher().Subscribe(this);
    }
    ~MergeCounter()
    {
        Events::LogMergeEvent::Publisher().Unsubscribe(this);
        Events::RefreshLocalDataEvent::Publisher().Unsubscribe(this);
    }
    void Notify(const Events::LogMergeEvent&) override
    {
        ++merges;
        if (failOnMerge)
            throw std::runtime_error("a view failed");
    }
    void Notify(const Events::RefreshLocalDataEvent&) override { ++refreshes; }
    int merges = 0;
    int refreshes = 0;
    bool failOnMerge = false;
};

// Sixteen minutes of an irregular resting rhythm with one missed beat and one
// extra detection, so that the correction has artifacts to flag.
std::vector<double> Beats()
{
    std::vector<double> beats;
    for (int i = 0; i < 1200; ++i)
        beats.push_back(780.0 + 55.0 * std::sin(i * 0.37) + 20.0 * std::cos(i * 1.9) + (i % 7) * 3.0);
    beats[300] = 1560.0;
    beats[700] = 310.0;
    return beats;
}

// The series of the correction and of the engine on their own, as the log
// keeps them: at most the samples its duration holds, whole numbers
// truncated, and as long as the altitude series, lengthened with the last
// value.
struct Expected {
    std::vector<double> corrected, epoc, energy;
    std::vector<int> hr, ventilation, respiration, vo2;
};

Expected EngineAlone(const std::vector<double>& beats, int storeInterval, std::size_t altitudes)
{
    IBICorrection correction;
    nux engine;
    Testing::CorrectAndAnalyse(beats, storeInterval, correction, engine);
    const double duration = Testing::DurationOf(beats);
    Expected expected;
    expected.corrected.assign(correction.correctedSeries(), correction.correctedSeries() + correction.correctedCount());
    auto take = [&](const std::unique_ptr<double[]>& data, std::int32_t length, auto& into) {
        std::int32_t n = length;
        if (static_cast<double>(n) * storeInterval > duration)
            n = static_cast<std::int32_t>(duration / storeInterval);
        for (std::int32_t i = 0; i < n; ++i)
            into.push_back(static_cast<typename std::decay_t<decltype(into)>::value_type>(data[i]));
        if (!into.empty() && into.size() < altitudes)
            into.resize(altitudes, into.back());
    };
    take(engine.hrData, engine.hrLength, expected.hr);
    take(engine.fatigueData, engine.fatigueLength, expected.epoc);
    take(engine.ventilationData, engine.ventilationLength, expected.ventilation);
    take(engine.rrData, engine.rrLength, expected.respiration);
    take(engine.vo2Data, engine.vo2Length, expected.vo2);
    take(engine.kcalData, engine.kcalLength, expected.energy);
    return expected;
}

// The file's text part: its directory of entries with the scalar values.
std::string TextPart(const std::string& bytes)
{
    if (bytes.size() < 8)
        return {};
    std::uint32_t offset = 0;
    for (int i = 0; i < 4; ++i)
        offset |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[4 + i])) << (8 * i);
    return bytes.substr(8, offset - 8);
}

template <class T>
std::string ImageOf(const std::vector<T>& values)
{
    std::string image(values.size() * sizeof(T), '\0');
    if (!values.empty())
        std::memcpy(image.data(), values.data(), image.size());
    return image;
}

// The directory the hand-over has always written for the logs below, each
// entry ending with 0x1E: the stored log's entries, the values the analysis
// set, then its series with their counts and offsets.
constexpr char StoredEntries[] =
    "@INTVALUE LOGID 1\x1e"
    "@STRINGVALUE ATHLETENAME Ann\x1e"
    "@STRINGVALUE LOGNAME Run 1\x1e"
    "@FLOATVALUE DURATION 947\x1e"
    "@INTVALUE HRHIGHLIMIT 76\x1e"
    "@INTVALUE HRLOWLIMIT 74\x1e"
    "@FLOATVALUE LOGWEIGHT 70\x1e"
    "@INTVALUE LOGNXAGE 35\x1e"
    "@INTVALUE LOGNXLENGTH 175\x1e"
    "@BOOLVALUE LOGNXISMALE 1\x1e"
    "@INTVALUE LOGNXMAXHR 185\x1e"
    "@FLOATVALUE LOGNXACTIVITYCLASS 5\x1e"
    "@FLOATVALUE LOGNXMAXMET 12\x1e"
    "@FLOATVALUE LOGNXLUNGVOLUME 5\x1e"
    "@INTVALUE LOGTYPE 3\x1e";
constexpr char HeartRates[] =
    "@INTVALUE MAXHR 77\x1e"
    "@INTVALUE AVGHR 75\x1e"
    "@INTVALUE MINHR 73\x1e";
constexpr char AnalysedValues[] =
    "@FLOATVALUE TRAININGEFFECT 1.10000000000000008881784197001\x1e"
    "@INTVALUE MAXVENTILATION 20\x1e"
    "@INTVALUE MAXOXYGENCONSUMPTION 10\x1e"
    "@INTVALUE MAXBREATHINGFREQUENCY 23\x1e"
    "@INTVALUE TOTALENERGYCONSUMPTION 51\x1e"
    "@BOOLVALUE LOGANALYZED 1\x1e"
    "@FLOATVALUE LOGPERSONALEPOCLEVEL1 15\x1e"
    "@FLOATVALUE LOGPERSONALEPOCLEVEL2 44\x1e"
    "@FLOATVALUE LOGPERSONALEPOCLEVEL3 100\x1e"
    "@FLOATVALUE LOGPERSONALEPOCLEVEL4 158\x1e";

struct Case {
    const char* name;
    int storeInterval;
    std::size_t altitudes;     // 0: no altitude series
    const char* beatEntries;   // the store interval and the stored series
    const char* statistics;    // the heart-rate times
    const char* peak;          // the highest EPOC the log keeps, with its decimals
    const char* series;        // the analysis's series
};

const Case Cases[] = {
    {"EverySecond", 1, 0,
     "@INTVALUE STOREINTERVAL 1\x1e"
     "@DOUBLEVECTOR IBISAMPLES 1200 0\x1e",
     "@INTVALUE SECONDSABOVE 80\x1e"
     "@INTVALUE SECONDSBELOW 15\x1e"
     "@INTVALUE SECONDINSIDE 852\x1e",
     "@FLOATVALUE PEAKEPOC 1.96738333919928565229895411903\x1e",
     "@INTVECTOR HRSAMPLES 947 9600\x1e"
     "@DOUBLEVECTOR EFFORTSAMPLES 947 13388\x1e"
     "@INTVECTOR VENTILATIONSAMPLES 947 20964\x1e"
     "@INTVECTOR RESPIRATIONSAMPLES 947 24752\x1e"
     "@INTVECTOR VO2SAMPLES 947 28540\x1e"
     "@DOUBLEVECTOR ENERGYSAMPLES 947 32328\x1e"
     "@DOUBLEVECTOR CORRECTEDSAMPLES 1200 39904\x1e"},
    // 189 samples of 5 s, lengthened to the 300 altitudes; the times are
    // those of the 189.
    {"EveryFiveSecondsWithAltitude", 5, 300,
     "@INTVALUE STOREINTERVAL 5\x1e"
     "@INTVECTOR ALTITUDESAMPLES 300 0\x1e"
     "@DOUBLEVECTOR IBISAMPLES 1200 1200\x1e",
     "@INTVALUE SECONDSABOVE 10\x1e"
     "@INTVALUE SECONDSBELOW 10\x1e"
     "@INTVALUE SECONDINSIDE 925\x1e",
     "@FLOATVALUE PEAKEPOC 1.96474609222090101923186011845\x1e",
     "@INTVECTOR HRSAMPLES 300 10800\x1e"
     "@DOUBLEVECTOR EFFORTSAMPLES 300 12000\x1e"
     "@INTVECTOR VENTILATIONSAMPLES 300 14400\x1e"
     "@INTVECTOR RESPIRATIONSAMPLES 300 15600\x1e"
     "@INTVECTOR VO2SAMPLES 300 16800\x1e"
     "@DOUBLEVECTOR ENERGYSAMPLES 300 18000\x1e"
     "@DOUBLEVECTOR CORRECTEDSAMPLES 1200 20400\x1e"},
};

class WorkerFolderTest : public Testing::LogFolderTest {
protected:
    void SetUp() override
    {
        LogFolderTest::SetUp();
        SetErrorLogFile((m_folder / "ErrorLog.txt").string());
        Testing::OpenMainThreadQueue();
        loader = std::make_unique<Testing::FolderLoader>(m_folder);
        logs.SetLoader(loader.get());
    }
    void TearDown() override
    {
        Os::FunctorMgr::Instance().ExecutePosted();
        logs.SetLoader(nullptr);
        LogFolderTest::TearDown();
    }

    std::unique_ptr<Testing::FolderLoader> loader;
    Training::LogManager logs;
    MergeCounter counter;
};

class StoredResultsTest : public WorkerFolderTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StoredResultsTest, FileHoldsTheEnginesSeriesAsEverWritten)
{
    const Case& c = GetParam();
    const std::vector<double> beats = Beats();
    std::vector<int> altitudes(c.altitudes);
    for (std::size_t i = 0; i < altitudes.size(); ++i)
        altitudes[i] = 100 + static_cast<int>(i % 17);
    ASSERT_TRUE(Testing::StoreWaitingLog(loader->PathOf(1).string(), 1, beats, c.storeInterval, 74, 76, altitudes));
    {
        TthrAnalyze worker(false, &logs);
        worker.AnalyzeLog(1);
        Testing::DrainUntil([&] { return counter.merges == 1; });
    }

    const Expected expected = EngineAlone(beats, c.storeInterval, c.altitudes);
    ASSERT_FALSE(expected.hr.empty());
    Training::TrainingLog stored(loader->PathOf(1).string());
    EXPECT_EQ(stored.GetCorrectedSamples().GetValue(), expected.corrected);
    EXPECT_EQ(stored.GetHrSamples().GetValue(), expected.hr);
    EXPECT_EQ(stored.GetEffortSamples().GetValue(), expected.epoc);
    EXPECT_EQ(stored.GetVentilationSamples().GetValue(), expected.ventilation);
    EXPECT_EQ(stored.GetRespirationSamples().GetValue(), expected.respiration);
    EXPECT_EQ(stored.GetVo2Samples().GetValue(), expected.vo2);
    EXPECT_EQ(stored.GetEnergySamples().GetValue(), expected.energy);
    EXPECT_EQ(stored.GetAltitudeSamples().GetValue(), altitudes);
    // The peak is the top of the curve the log keeps, not rounded.
    EXPECT_EQ(stored.GetPeakEpoc().GetValue(), *std::max_element(expected.epoc.begin(), expected.epoc.end()));

    // The whole file: the directory as ever, then the elements of every
    // series back to back in the directory's order.
    const std::string bytes = Testing::FileBytes(loader->PathOf(1));
    const std::string text = TextPart(bytes);
    EXPECT_EQ(text, std::string(StoredEntries) + c.beatEntries + c.statistics + HeartRates + c.peak + AnalysedValues + c.series);
    const std::string binary = ImageOf(altitudes) + ImageOf(beats) + ImageOf(expected.hr) + ImageOf(expected.epoc) +
                               ImageOf(expected.ventilation) + ImageOf(expected.respiration) +
                               ImageOf(expected.vo2) + ImageOf(expected.energy) + ImageOf(expected.corrected);
    ASSERT_EQ(bytes.size(), 8 + text.size() + binary.size());
    EXPECT_TRUE(bytes.compare(8 + text.size(), std::string::npos, binary) == 0);
}

INSTANTIATE_TEST_SUITE_P(Logs, StoredResultsTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A view failing on the announcement after the log was saved: the log is
// marked unanalysable and saved again, still with its corrected beats; the
// next log gets its own.
TEST_F(WorkerFolderTest, FailureAfterTheHandOverKeepsTheCorrectedBeats)
{
    const std::vector<double> beats = Beats();
    const std::vector<double> others = Testing::RestingIntervals(900);
    ASSERT_TRUE(Testing::StoreWaitingLog(loader->PathOf(1).string(), 1, beats, 1, 74, 76));
    ASSERT_TRUE(Testing::StoreWaitingLog(loader->PathOf(2).string(), 2, others, 1, 74, 76));
    counter.failOnMerge = true;
    {
        TthrAnalyze worker(false, &logs);
        worker.AnalyzeLog(1);
        worker.AnalyzeLog(2);
        // Each log: the hand-over's refresh, then the failure's.
        Testing::DrainUntil([&] { return counter.refreshes == 4; });
    }
    for (const auto& [id, intervals] : {std::pair{1, &beats}, std::pair{2, &others}}) {
        SCOPED_TRACE(id);
        IBICorrection correction;
        ASSERT_EQ(correction.correct(intervals->data(), static_cast<std::int32_t>(intervals->size())), 0);
        const std::vector<double> corrected(correction.correctedSeries(),
                                            correction.correctedSeries() + correction.correctedCount());
        Training::TrainingLog stored(loader->PathOf(id).string());
        EXPECT_EQ(stored.GetLogType().GetValue(), 3);
        EXPECT_EQ(stored.GetCorrectedSamples().GetValue(), corrected);
    }
}

// A store without history or profiles that fails when it is asked for the
// analysis flags a second time, as a database gone away would.
struct FailingStore final : Training::IAnalysisStore {
    std::optional<TrainingHistory> GetTrainingHistory(int, SwToolkit::TDateTime) override { return std::nullopt; }
    std::optional<AthleteAnalysisFlags> GetAthleteAnalysisFlags(int) override
    {
        if (++flagQueries == 2)
            throw std::runtime_error("the database is gone");
        return std::nullopt;
    }
    bool MayAccess(int) override { return true; }
    void StoreLogSummary(int) override {}
    bool RaiseAthleteMaxima(int, int, int, int) override { return false; }
    bool SetLogItemType(int, int) override { return true; }
    std::vector<int> WaitingLogIds() override { return {}; }
    int flagQueries = 0;
};

// The preparation of the second log fails: that log is marked unanalysable
// without the corrected beats of the log analysed before it.
TEST_F(WorkerFolderTest, FailedPreparationStoresNoOtherLogsCorrectedBeats)
{
    ASSERT_TRUE(Testing::StoreWaitingLog(loader->PathOf(1).string(), 1, Beats(), 1, 74, 76));
    ASSERT_TRUE(Testing::StoreWaitingLog(loader->PathOf(2).string(), 2, Testing::RestingIntervals(900), 1, 74, 76));
    for (int id : {1, 2}) {   // two athletes: the second log starts a batch of its own and asks again
        Training::TrainingLog log(loader->PathOf(id).string());
        log.GetAthleteId().SetValue(100 + id);
        ASSERT_TRUE(log.Save());
    }
    FailingStore store;
    {
        TthrAnalyze worker(false, &logs);
        worker.FDataModule = &store;
        worker.AnalyzeLog(1);
        worker.AnalyzeLog(2);
        Testing::DrainUntil([&] { return counter.refreshes == 2; });
    }
    ASSERT_EQ(store.flagQueries, 2);
    EXPECT_FALSE(Training::TrainingLog(loader->PathOf(1).string()).GetCorrectedSamples().GetValue().empty());
    Training::TrainingLog second(loader->PathOf(2).string());
    EXPECT_EQ(second.GetLogType().GetValue(), 3);
    EXPECT_FALSE(second.GetLogAnalyzed().GetValue());
    EXPECT_TRUE(second.GetCorrectedSamples().GetValue().empty());
}

} // namespace
