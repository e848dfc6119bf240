// The log download into a real SQLite file and Data folder through the data
// module: every field of a log item reaches the stored log, results are
// filed by their own task, and a log that cannot be stored leaves nothing.
#include "SDK/DevicePolicy/TrevaloDevicePolicy.h"

#include "Common/SWToolkit/Event.h"
#include "SDK/DevicePolicy/tests/DownloadFixture.h"
#include "SDK/DevicePolicy/tests/PolicyTestSupport.h"
#include "Data/tests/KilledChange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <map>

namespace Vaskel::Training {
namespace {

using SwToolkit::DateTime;
using Testing::IntRecorder;
using Testing::RecordingOwner;
using Testing::TestDevice;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// Takes the pair that Pointwise hands over, one actual and one expected value. The tolerance is
// absolute, 1e-9, because the smoothed speeds are ninths and thirds that binary doubles hold only
// approximately.
MATCHER(NearlyEq, "")
{
    return std::abs(std::get<0>(arg) - std::get<1>(arg)) < 1e-9;
}

// Cached texts of a watch holding two logs. The lists start with a space and have one entry per
// log, so index 0 is the log of 14 May and index 1 that of 15 May. LOGCOUNT has to agree with the
// lists' length. The model varies because it decides the item type a stored log gets.
std::map<std::string, std::string> WatchOfModel(int model)
{
    return {{"DEVICENAME", "k7"}, {"DEVICEMODEL", std::to_string(model)}, {"SERIALNUMBER", "4242"},
            {"LOGTIMES", " 2008-05-14 10:00:00 2008-05-15 10:00:00"}, {"LOGDURATIONS", " 01:02:03.400 00:30:00"},
            {"LOGCOUNT", "2"}};
}

// Every property the download reads, with values whose results are known.
std::map<std::string, std::string> FullLog()
{
    // Several values are chosen for their edge cases: seconds with fractions, heart rates of 0 and
    // 255, a zero lap speed, and one lap descent for two laps. The first test works out what
    // becomes of them, so a change here needs the matching change there.
    return {
        {"LOGTIME", "2008-05-14 10:00:00"},
        {"LOGDURATION", "01:02:03.400"},
        {"LOGDISTANCE", "1234.5"},
        {"LOGMAXSPEED", "9.5"},   // replaced by the speed series
        {"LOGAVERAGESPEED", "2.25"},
        {"LOGAVECADENCE", "88"},
        {"LOGHRLIMITHIGH", "160"},
        {"LOGHRLIMITLOW", "110"},
        {"LOGTIMEABOVELIMITS", "00:10:00.900"},
        {"LOGTIMEBELOWLIMITS", "00:01:05"},
        {"LOGTIMEINSIDELIMITS", "00:50:30.500"},
        {"LOGHRMAX", "171"},
        {"LOGHRAVG", "142"},
        {"LOGHRMIN", "99"},
        {"LOGEPOC", "87.5"},
        {"LOGTRAININGEFFECT", "3.4"},
        {"LOGCALORIES", "650"},
        {"LOGHIGHALTITUDE", "420"},
        {"LOGLOWALTITUDE", "-12"},
        {"LOGASCENTALTITUDE", "300"},
        {"LOGDESCENTALTITUDE", "280"},
        {"LOGASCENTTIME", "00:20:00"},
        {"LOGDESCENTTIME", "00:15:30"},
        {"LOGSAMPLERATE", "5"},
        {"LOGLOWALTITUDETIME", "00:00:05"},
        {"LOGHIGHALTITUDETIME", "00:40:10"},
        {"HRSAMPLES", " 120 0 0 130 255"},
        {"TEMPSAMPLES", " 21 22 23 24 25"},
        {"ENERGYSAMPLES", " 10 25 25 40 45"},
        {"ALTITUDESAMPLES", " 1 2 3 4 5"},
        {"DISTANCESAMPLES", " 0 15 0 15 0"},
        {"IBISAMPLES", " 800 812.5 790"},
        {"CADENCESAMPLES", " 80 81 82"},
        {"EPOCSAMPLES", " 0.5 1.5 2.5"},
        {"LAPCOUNT", "2"},
        {"LAPTIMES", " 00:05:00 00:04:00"},
        {"LAPTYPES", " 4 7"},
        {"LAPASCENTS", " 10 20"},
        {"LAPDESCENTS", " 5"},
        {"LAPAVEHRS", " 140 150"},
        {"LAPAVESPEEDS", " 0 3.5"},
        {"LAPHRS", " 145 155"},
        {"LAPALTITUDES", " 200 220"},
        {"LAPDISTANCES", " 1000 900"},
    };
}

// The data module, with something put in the way of each new log's file
// once its item is made: the file cannot be written.
class FileInTheWay : public IInstantiateLog {
public:
    // Keeps a reference, so the data module must outlive this object.
    explicit FileInTheWay(TTrData& data) : m_data(data) {}
    // The real module makes the item first, since the file's path depends on the new log's ID. A
    // directory is then put at that very path, and the log is returned as if nothing had happened,
    // so the failure comes later, when the policy stores it.
    TrainingLog* InstantiateLog(int athleteId, int parentId, int logType, const std::string& startTime) override
    {
        TrainingLog* log = m_data.InstantiateLog(athleteId, parentId, logType, startTime);
        int id = -1;
        {
            // The ID is read under the log's lock. The inner block releases that lock before the
            // log is handed to the caller.
            auto lock = log->Lock();
            id = log->GetLogId().GetValue();
        }
        // Makes two levels: a directory named like the log file, and "held" inside it. Being
        // non-empty, the directory can be neither replaced by renaming a file over it nor removed
        // by a plain delete.
        std::filesystem::create_directories(m_data.LogFilePath(id) / "held");
        return log;
    }
    bool CommitLog(TrainingLog* log) override { return m_data.CommitLog(log); }

private:
    TTrData& m_data;
};

// The tests play the device manager's part. RecordingOwner keeps the policy's requests without
// answering them, and a test delivers a result by calling onDeviceEvent with the recorded request
// name. That lets it choose the order, repeat a result or let the device go first.
class LogDownloadTest : public Testing::DownloadFixture {
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        // The data module is passed twice, in two roles. The first argument is where new logs are
        // made and committed, and it is the one StoreThrough swaps.
        m_policy = std::make_unique<TrevaloDevicePolicy>(m_data.get(), m_data.get(), &m_link.devices());
        m_status.emplace(*m_policy);
        m_progress.emplace(m_policy->progress());
    }

    // The recorders unsubscribe in their destructors from publishers that belong to the policy, so
    // they must go before it. The base fixture is torn down last because the policy points into
    // its data module.
    void TearDown() override
    {
        m_progress.reset();
        m_status.reset();
        m_policy.reset();
        DownloadFixture::TearDown();
    }

    // The policy stores its logs through `logs`.
    void StoreThrough(IInstantiateLog& logs)
    {
        // The recorders refer to the old policy's publishers and have to be gone before the
        // assignment below destroys it. They start again empty, and a device connected earlier
        // must be connected anew, as the new policy has not heard of it.
        m_progress.reset();
        m_status.reset();
        m_policy = std::make_unique<TrevaloDevicePolicy>(&logs, m_data.get(), &m_link.devices());
        m_status.emplace(*m_policy);
        m_progress.emplace(m_policy->progress());
    }

    // The returned address is the key under which the policy knows the device, so the TestDevice
    // must stay where it is while the key is in use.
    DeviceItem* connect(TestDevice& device)
    {
        m_policy->onDeviceEvent(&device.item, "", DeviceManager::DeviceConnected);
        return &device.item;
    }

    // Asks for the logs and answers with the name each request was made under.
    std::vector<std::string> requestDownload(DeviceItem* device, const std::vector<int>& indices, int target, int owner)
    {
        // The event goes through the global publisher, and the policy under test answers it by
        // making requests on m_owner. The names come back in the order the requests were made,
        // which need not be the order of the indices.
        std::vector<std::pair<DeviceItem*, int>> logs;
        for (int index : indices)
            logs.emplace_back(device, index);
        // Requests from earlier calls stay in m_owner, so only those added after this point belong
        // to this download.
        const std::size_t before = m_owner.requests.size();
        Testing::PublishDeviceGetData(logs, target, owner);
        std::vector<std::string> names;
        for (std::size_t i = before; i < m_owner.requests.size(); ++i)
            names.push_back(m_owner.requests[i].name);
        return names;
    }



    // Declared before the policy, which holds a pointer to its device manager, and so destroyed
    // after it.
    Testing::DeviceLink m_link;
    RecordingOwner m_owner;
    // Also declared before the policy, which keeps using it as its log store once StoreThrough has
    // run.
    std::optional<FileInTheWay> m_blocked;
    std::unique_ptr<TrevaloDevicePolicy> m_policy;
    std::optional<IntRecorder> m_status;
    std::optional<IntRecorder> m_progress;
};

TEST_F(LogDownloadTest, EveryValueOfTheLogReachesTheStoredLogAndItIsQueuedForAnalysis)
{
    auto device = std::make_unique<TestDevice>(m_owner, WatchOfModel(20));
    DeviceItem* key = connect(*device);
    const std::vector<std::string> names = requestDownload(key, {0}, m_athlete, m_athlete);
    ASSERT_EQ(names.size(), 1u);
    TestDevice log(m_owner, FullLog(), key);
    // The device goes before its log arrives: the task still knows its model and serial number.
    m_policy->deleteLog(key, {});
    device.reset();
    // Connecting and requesting have already sent values; clearing them leaves just what the
    // arriving result causes.
    m_status->values.clear();
    m_progress->values.clear();

    m_policy->onDeviceEvent(&log.item, names[0], DeviceManager::LogRead);

    EXPECT_THAT(m_status->values, ElementsAre(IDeviceController::LogHandled));
    // Progress is the number of downloads still outstanding, so the single log's arrival takes it
    // to 0.
    EXPECT_THAT(m_progress->values, ElementsAre(0));
    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), 1u);
    const int id = ids[0];
    EXPECT_EQ(m_analyzer.queued, std::vector<int>{id});
    // Model 20 gives type 11. The same number is expected below as the stored LOGTYPE.
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 11);
    EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), m_athlete);
    EXPECT_EQ(Column("Item", id, "OwnerId").AsInteger(), m_user);
    EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
    EXPECT_THAT(LogFiles(), ElementsAre("Log" + std::to_string(id) + ".dat"));

    // Read back from the file alone.
    TrainingLogFields stored(LogPath(id).string());
    const DateTime start = DateTime::FromFields(2008, 5, 14, 10, 0, 0, 0);
    EXPECT_EQ(stored.LogId.Get(), id);
    EXPECT_EQ(stored.AthleteId.Get(), m_athlete);
    EXPECT_EQ(stored.AthleteName.Get(), "Anna");
    EXPECT_EQ(stored.LogName.Get(), start.Format("%c"));
    // Days since 30 December 1899, with the time of day as a fraction: 14 May 2008 is day 39582,
    // and 10:00 adds 10/24.
    EXPECT_DOUBLE_EQ(stored.StartTime.Get(), 39582.0 + 10.0 / 24.0);
    // 01:02:03.400 is 3600 + 120 + 3.4 seconds.
    EXPECT_DOUBLE_EQ(stored.Duration.Get(), 3723.4);
    EXPECT_DOUBLE_EQ(stored.Distance.Get(), 1234.5);
    // The highest value of the speed series checked below, not the 9.5 the log item reported.
    EXPECT_DOUBLE_EQ(stored.MaxSpeed.Get(), 13.0 / 9);
    EXPECT_DOUBLE_EQ(stored.AvgSpeed.Get(), 2.25);
    EXPECT_DOUBLE_EQ(stored.PeakEpoc.Get(), 87.5);
    EXPECT_DOUBLE_EQ(stored.TrainingEffect.Get(), 3.4);
    const std::pair<const char*, int> ints[] = {
        {"AVGCADENCE", stored.AvgCadence.Get()}, {"HRHIGHLIMIT", stored.HrHighLimit.Get()},
        {"HRLOWLIMIT", stored.HrLowLimit.Get()}, {"SECONDSABOVE", stored.SecondsAbove.Get()},
        {"SECONDSBELOW", stored.SecondsBelow.Get()}, {"SECONDINSIDE", stored.SecondInside.Get()},
        {"MAXHR", stored.MaxHr.Get()}, {"AVGHR", stored.AvgHr.Get()}, {"MINHR", stored.MinHr.Get()},
        {"TOTALENERGYCONSUMPTION", stored.TotalEnergyConsumption.Get()}, {"CARPIXID", stored.CarpixId.Get()},
        {"MAXALT", stored.MaxAlt.Get()}, {"MINALT", stored.MinAlt.Get()}, {"ASCENT", stored.Ascent.Get()},
        {"DESCENT", stored.Descent.Get()}, {"ASCENTSECONDS", stored.AscentSeconds.Get()},
        {"DESCENTSECONDS", stored.DescentSeconds.Get()}, {"LOGTYPE", stored.LogType.Get()},
        {"STOREINTERVAL", stored.StoreInterval.Get()}, {"MINALTTIME", stored.MinAltTime.Get()},
        {"MAXALTTIME", stored.MaxAltTime.Get()},
    };
    // Times become whole seconds with the fraction dropped, not rounded: 00:10:00.900 gives 600
    // and 00:50:30.500 gives 3030. CARPIXID is the watch's serial number, which the log item
    // itself does not carry.
    const std::map<std::string, int> expected = {
        {"AVGCADENCE", 88}, {"HRHIGHLIMIT", 160}, {"HRLOWLIMIT", 110}, {"SECONDSABOVE", 600},
        {"SECONDSBELOW", 65}, {"SECONDINSIDE", 3030}, {"MAXHR", 171}, {"AVGHR", 142}, {"MINHR", 99},
        {"TOTALENERGYCONSUMPTION", 650}, {"CARPIXID", 4242}, {"MAXALT", 420}, {"MINALT", -12},
        {"ASCENT", 300}, {"DESCENT", 280}, {"ASCENTSECONDS", 1200}, {"DESCENTSECONDS", 930},
        {"LOGTYPE", 11}, {"STOREINTERVAL", 5}, {"MINALTTIME", 5}, {"MAXALTTIME", 2410},
    };
    // Looking up with at() makes a name missing from the expected values throw, where operator[]
    // would quietly compare with 0.
    for (const auto& [name, value] : ints)
        EXPECT_EQ(value, expected.at(name)) << name;

    // Readings of 0 and 255 do not count as heart rates and take the last good value before them:
    // 120 0 0 130 255 becomes 120 120 120 130 130.
    EXPECT_EQ(stored.HrSamples.Get(), (std::vector<int>{120, 120, 120, 130, 130}));
    EXPECT_EQ(stored.TempSamples.Get(), (std::vector<int>{21, 22, 23, 24, 25}));
    EXPECT_EQ(stored.AltitudeSamples.Get(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(stored.CadenceSamples.Get(), (std::vector<int>{80, 81, 82}));
    // Steps of 0, 15, 0, 15, 0 at 5 s are 0, 3, 0, 3, 0 per second. The expected figures follow
    // from averaging each inner value with its already smoothed left neighbour and its raw right
    // one: (0+3+0)/3 = 1, (1+0+3)/3 = 4/3, (4/3+3+0)/3 = 13/9. The two ends repeat the value next
    // to them.
    EXPECT_THAT(stored.SpeedSamples.Get(), Pointwise(NearlyEq(), std::vector<double>{1, 1, 4.0 / 3, 13.0 / 9, 13.0 / 9}));
    // The watch sends the distance of each step, while the stored series is the running total.
    EXPECT_EQ(stored.DistanceSamples.Get(), (std::vector<double>{0, 15, 15, 30, 30}));
    // Totals 10, 25, 25, 40, 45 at 5 s: 120, 180, 0, 180, 60, averaged over 12 samples (not fewer than 5).
    EXPECT_EQ(stored.EnergySamples.Get(), (std::vector<double>{120, 180, 0, 180, 60}));
    EXPECT_EQ(stored.IbiSamples.Get(), (std::vector<double>{800, 812.5, 790}));
    EXPECT_EQ(stored.EffortSamples.Get(), (std::vector<double>{0.5, 1.5, 2.5}));

    const std::vector<k7LapData> laps = stored.Laps.Get();
    ASSERT_EQ(laps.size(), 2u);
    EXPECT_STREQ(laps[0].Name, "Autolap");
    // The reported lap speed is 0, so it is worked out from the lap itself: 1000 over 5 minutes.
    // The second lap's reported 3.5 is kept.
    EXPECT_DOUBLE_EQ(laps[0].Speed, 1000.0 / 300);
    EXPECT_EQ(laps[0].Descent, 5);
    EXPECT_EQ(laps[0].AvgHR, 140);
    EXPECT_EQ(laps[0].HR, 145);
    EXPECT_EQ(laps[0].Altitude, 200);
    EXPECT_EQ(laps[0].Ascent, 10);
    EXPECT_STREQ(laps[1].Name, "");
    // Split values run from the start of the log: 300 + 240 seconds, and 1000 + 900 for the
    // distance. The split speed is their quotient, not a mean of the lap speeds.
    EXPECT_DOUBLE_EQ(laps[1].SplitTime, 540);
    EXPECT_EQ(laps[1].SplitDistance, 1900);
    EXPECT_DOUBLE_EQ(laps[1].Speed, 3.5);
    EXPECT_DOUBLE_EQ(laps[1].SplitSpeed, 1900.0 / 540);
    // LAPDESCENTS holds a single value, so the second lap gets 0 and is still stored.
    EXPECT_EQ(laps[1].Descent, 0);
}

TEST_F(LogDownloadTest, AbsentValuesLeaveTheNewLogAsItIs)
{
    TestDevice device(m_owner, WatchOfModel(23));
    DeviceItem* key = connect(device);
    const std::vector<std::string> names = requestDownload(key, {1}, m_athlete, m_athlete);
    // A sample rate of 0 gives no time to divide by. The series are therefore stored as they came:
    // distances stay 4, 4 instead of adding up to 4, 8, and the energy totals 3, 9 are not turned
    // into rates.
    TestDevice log(m_owner,
                   {{"LOGTIME", "2008-05-15 10:00:00"}, {"LOGTIMEABOVELIMITS", "00:10:00"}, {"LOGSAMPLERATE", "0"},
                    {"DISTANCESAMPLES", " 4 4"}, {"ENERGYSAMPLES", " 3 9"}, {"LOGMAXSPEED", "7.5"}},
                   key);

    m_policy->onDeviceEvent(&log.item, names[0], DeviceManager::LogRead);

    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(Column("Item", ids[0], "Type").AsInteger(), 12);
    TrainingLogFields stored(LogPath(ids[0]).string());
    EXPECT_EQ(stored.SecondsAbove.Get(), 600);
    EXPECT_EQ(stored.AscentSeconds.Get(), 0);
    EXPECT_DOUBLE_EQ(stored.MaxSpeed.Get(), 7.5);   // no interval: nothing derived
    EXPECT_EQ(stored.DistanceSamples.Get(), (std::vector<double>{4, 4}));
    EXPECT_EQ(stored.EnergySamples.Get(), (std::vector<double>{3, 9}));
    EXPECT_TRUE(stored.SpeedSamples.Get().empty());
    EXPECT_TRUE(stored.HrSamples.Get().empty());
    EXPECT_TRUE(stored.Laps.Get().empty());
    EXPECT_EQ(stored.CarpixId.Get(), 4242);
}

TEST_F(LogDownloadTest, EachLogIsFiledWhereItsOwnRequestSaidWhateverOrderResultsComeIn)
{
    const int otherAthlete = NewTestAthlete("Ben");
    const int folder = m_data->CreateFolder(otherAthlete, "Races", -1);
    TestDevice device(m_owner, WatchOfModel(20));
    DeviceItem* key = connect(device);
    const std::vector<std::string> forAnna = requestDownload(key, {0}, m_athlete, m_athlete);
    const std::vector<std::string> forBen = requestDownload(key, {1}, folder, otherAthlete);
    TestDevice annasLog(m_owner, {{"LOGTIME", "2008-05-14 10:00:00"}}, key);
    TestDevice bensLog(m_owner, {{"LOGTIME", "2008-05-15 10:00:00"}}, key);

    // Ben's result comes first although it was requested second. If results were filed by the
    // latest or oldest request instead of by name, the two logs would not both land in the right
    // place.
    m_policy->onDeviceEvent(&bensLog.item, forBen[0], DeviceManager::LogRead);
    m_policy->onDeviceEvent(&annasLog.item, forAnna[0], DeviceManager::LogRead);

    const std::vector<int> ids = LogItemIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(Column("Item", ids[0], "ParentId").AsInteger(), folder);
    // The parent is the folder, but the name in the file is that of the athlete who owns it, taken
    // from the request's owner.
    EXPECT_EQ(TrainingLogFields(LogPath(ids[0]).string()).AthleteName.Get(), "Ben");
    EXPECT_EQ(Column("Item", ids[0], "Name").AsString(), DateTime::FromFields(2008, 5, 15, 10, 0, 0, 0).Format("%c"));
    EXPECT_EQ(Column("Item", ids[1], "ParentId").AsInteger(), m_athlete);
    EXPECT_EQ(TrainingLogFields(LogPath(ids[1]).string()).AthleteName.Get(), "Anna");
    EXPECT_TRUE(m_policy->tasks().empty());

    // The same result twice stores one log.
    m_policy->onDeviceEvent(&annasLog.item, forAnna[0], DeviceManager::LogRead);
    // The first delivery ended the task, so the repeated name matches none and the result is
    // dropped.
    EXPECT_EQ(LogItemIds().size(), 2u);
}

TEST_F(LogDownloadTest, ALogThatCannotBeStoredLeavesNothingBehindAndIsReported)
{
    // Whatever ID the new log gets, its file cannot be written.
    m_blocked.emplace(*m_data);
    StoreThrough(*m_blocked);
    TestDevice device(m_owner, WatchOfModel(20));
    DeviceItem* key = connect(device);
    const std::vector<std::string> names = requestDownload(key, {0, 1}, m_athlete, m_athlete);
    TestDevice log(m_owner, FullLog(), key);
    m_status->values.clear();
    m_progress->values.clear();

    m_policy->onDeviceEvent(&log.item, names[0], DeviceManager::LogRead);

    // The item already existed when writing the file failed, so storing has to take it back as
    // well. No analysis may be queued for a log that is gone.
    EXPECT_TRUE(LogItemIds().empty());
    EXPECT_EQ(CountRows("Log"), 0);
    EXPECT_TRUE(LogFiles().empty());
    EXPECT_TRUE(m_analyzer.queued.empty());
    // The failure is reported first, and the log still counts as handled, so a listener waiting
    // for LogHandled is not left waiting.
    EXPECT_THAT(m_status->values, ElementsAre(IDeviceController::DownloadFailed, IDeviceController::LogHandled));
    ASSERT_EQ(m_policy->tasks().size(), 1u);   // the other log is still on its way
    EXPECT_EQ(TrevaloDevicePolicy::readRequestName(m_policy->tasks().front().taskId), names[1]);
    EXPECT_THAT(m_progress->values, ElementsAre(1));
}

// A download killed while its file is written (the size limit ends the
// process in the middle of the write), then a start on the same folder:
// neither the log's item nor the part of its file stays.
TEST_F(LogDownloadTest, ADownloadKilledWhileItsFileIsWrittenLeavesNothingAfterTheNextStart)
{
    std::string beats;
    for (int beat = 0; beat < 300000; ++beat)   // 8 bytes each in the file: well past the limit
        beats += " 1000";
    // The child makes its own device link and policy: none of their threads
    // may run in this process when it forks.
    m_progress.reset();
    m_status.reset();
    m_policy.reset();
    m_link.close();
    StopThreads();
    // The child works on its own copy of the memory, so the policy it makes never appears in this
    // process. What both share is on disk: the database and the Data folder.
    ASSERT_TRUE(Testing::KilledIn([&] {
        Testing::DeviceLink link;
        m_policy = std::make_unique<TrevaloDevicePolicy>(m_data.get(), m_data.get(), &link.devices());
        TestDevice device(m_owner, WatchOfModel(20));
        DeviceItem* key = connect(device);
        const std::vector<std::string> names = requestDownload(key, {0}, m_athlete, m_athlete);
        TestDevice log(m_owner, {{"LOGTIME", "2008-05-14 10:00:00"}, {"IBISAMPLES", beats}}, key);
        // Set just before the result is delivered, so the limit of 1,048,576 bytes strikes in the
        // log's file. The 300000 beats need about 2.4 million bytes.
        Testing::KillWhenAFileGrowsPast(1 << 20);
        m_policy->onDeviceEvent(&log.item, names[0], DeviceManager::LogRead);
    }));
    // Killed in the window: the item made, its Log row not, its file cut
    // short in a temporary, the note of the unfinished log there.
    const Testing::DiaryState killed = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
    const auto left = [&](const std::function<bool(const std::string&)>& what) {
        return std::count_if(killed.strays.begin(), killed.strays.end(), what);
    };
    // The total is checked along with the three kinds, so a leftover of some other kind fails the
    // test too.
    EXPECT_EQ(killed.strays.size(), 3u);
    EXPECT_EQ(left([](const std::string& s) { return s.starts_with("file .vlf-"); }), 1);
    EXPECT_EQ(left([](const std::string& s) { return s.starts_with("file Trevalix."); }), 1);
    EXPECT_EQ(left([](const std::string& s) { return s.ends_with(" without its Log row"); }), 1);

    m_progress.reset();
    m_status.reset();
    m_policy.reset();
    // Opening the same folder again is what clears the leftovers; the state read before it shows
    // they were really there.
    Reopen();
    const Testing::DiaryState state = Testing::ReadDiaryState(m_data->Cnn, m_folder / "Data");
    EXPECT_TRUE(state.intact);
    EXPECT_EQ(state.logs, std::vector<std::string>{});
    EXPECT_EQ(state.strays, std::vector<std::string>{});
}

} // namespace
} // namespace Vaskel::Training
