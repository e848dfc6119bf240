// The exchange files written by one program and read back by the other's
// code: sizes, golden bytes, damaged entries, and who may read them.
#include "MonitorLink/Files/AthleteLog.h"
#include "MonitorLink/Files/MonitorProtocol.h"
#include "MonitorLink/Files/TAthletesFile.h"
#include "MonitorLink/Files/TCoachesFile.h"
#include "MonitorLink/Files/TLogTransferFile.h"

#include "Common/Storage/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Gives each test a folder of its own, named by process id and test name, so that runs at the same
// time do not meet. The helpers look at entries, whole files and rights directly, past the classes
// under test.
class ExchangeFilesTest : public testing::Test {
protected:
    ExchangeFilesTest()
        : m_folder(fs::temp_directory_path() /
                   ("exchange-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        // An earlier run that ended early can leave a folder of the same name, and its files would
        // change what a test finds.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    ~ExchangeFilesTest() override { fs::remove_all(m_folder); }

    std::string PathOf(const char* name) const { return (m_folder / name).string(); }

    // The raw bytes of a "@BYTEVECTOR" entry, as the storage engine reads them.
    static Bytes EntryBytes(const std::string& path, const char* name)
    {
        Vaskel::Storage::LogFile file(path);
        file.Load();
        Bytes bytes;
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(file.GetValue(name, bytes)) << name;
        return bytes;
    }

    static Bytes FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    static unsigned Mode(const std::string& path)
    {
        // Zeroed first, so a file that stat cannot find gives mode 0 and fails the comparison with
        // 0600.
        struct stat info {};
        ::stat(path.c_str(), &info);
        // Drops the file type and the special bits and keeps the nine read, write and execute
        // bits.
        return info.st_mode & 0777;
    }

    fs::path m_folder;
};

// Derives two zone limits from the maximum so that mixed-up fields show: for 190, zone 1 is 190 /
// 2 = 95 and zone 5 is 190 - 5 = 185.
MonitorAthleteData Athlete(const std::string& name, int id, int maxHr)
{
    MonitorAthleteData athlete;
    CopyText(athlete.Name, name);
    athlete.ID = id;
    athlete.MaxHR = maxHr;
    athlete.HRZoneValue1 = maxHr / 2;
    athlete.HRZoneValue5 = maxHr - 5;
    return athlete;
}

TEST_F(ExchangeFilesTest, TheManagerFileIsReadBackFieldForFieldAndOnlyByItsUser)
{
    const std::string path = PathOf(TAthletesFile::FileName);
    // A long name must come back uncut and must not spill into the id that is checked with it.
    const std::string longName(511, 'n');
    {
        // The writer is gone before the reader opens the path, so the values checked below come
        // from the disk.
        TAthletesFile file(path);
        file.Write({Athlete("Anna Berg", 7, 190), Athlete(longName, 12, 201)}, "Coach Carl", 3, 0x1234, true);
    }
    EXPECT_EQ(Mode(path), 0600u);
    // Two records of 540 bytes. The reader splits the entry by record size, so a changed record
    // layout shows here first.
    EXPECT_EQ(EntryBytes(path, "MonitorAthletes").size(), 1080u);

    std::vector<MonitorAthleteData> athletes;
    std::string coach;
    int coachId = 0, window = 0;
    bool isTeam = false;
    TAthletesFile(path).Read(athletes, coach, coachId, window, isTeam);
    ASSERT_EQ(athletes.size(), 2u);
    EXPECT_EQ(FieldText(athletes[0].Name), "Anna Berg");
    EXPECT_EQ(athletes[0].ID, 7);
    EXPECT_EQ(athletes[0].MaxHR, 190);
    EXPECT_EQ(athletes[0].HRZoneValue1, 95);
    EXPECT_EQ(athletes[0].HRZoneValue5, 185);
    EXPECT_EQ(FieldText(athletes[1].Name), longName);
    EXPECT_EQ(athletes[1].ID, 12);
    EXPECT_EQ(coach, "Coach Carl");
    EXPECT_EQ(coachId, 3);
    EXPECT_EQ(window, 0x1234);
    EXPECT_TRUE(isTeam);
}

TEST_F(ExchangeFilesTest, ARewriteKeepsUnknownEntriesAndTightensWideRights)
{
    const std::string path = PathOf(TAthletesFile::FileName);
    {
        // Written without the class under test: one entry that it has no field for and must keep,
        // and one that it must replace.
        Vaskel::Storage::LogFile older(path);
        older.SetValue("FutureSetting", 42);
        older.SetValue("MonitorCoach", std::string("Old Coach"));
        ASSERT_TRUE(older.Save());
    }
    ::chmod(path.c_str(), 0644);
    // The file already exists with mode 0644, so the narrow rights checked next must come from the
    // save and not from the file's creation.
    TAthletesFile(path).Write({}, "New Coach", 4, 9, false);
    EXPECT_EQ(Mode(path), 0600u);

    Vaskel::Storage::LogFile check(path);
    check.Load();
    int future = 0;
    EXPECT_TRUE(check.GetValue("FutureSetting", future));
    EXPECT_EQ(future, 42);
    // The athletes, and isTeam below, start with values the file does not hold, so a read that
    // left them alone would fail.
    std::vector<MonitorAthleteData> athletes{Athlete("x", 1, 1)};
    std::string coach;
    int coachId = 0, window = 0;
    bool isTeam = true;
    TAthletesFile(path).Read(athletes, coach, coachId, window, isTeam);
    EXPECT_TRUE(athletes.empty());
    EXPECT_EQ(coach, "New Coach");
    EXPECT_FALSE(isTeam);
}

TEST_F(ExchangeFilesTest, ALinkOrAnotherUsersFileIsNotRead)
{
    const std::string real = PathOf("elsewhere.dat");
    // The target is a good file of the same user, so the link alone can be the reason for the
    // empty result.
    TAthletesFile(real).Write({Athlete("Anna", 7, 190)}, "Coach", 3, 5, true);
    const std::string link = PathOf(TAthletesFile::FileName);
    fs::create_symlink(real, link);

    std::vector<MonitorAthleteData> athletes;
    std::string coach;
    int coachId = 0, window = 0;
    bool isTeam = false;
    TAthletesFile(link).Read(athletes, coach, coachId, window, isTeam);
    // A refused file reads like one without entries: the outputs get their defaults and Read
    // reports nothing.
    EXPECT_TRUE(athletes.empty());
    EXPECT_EQ(window, 0);

    if (::geteuid() == 0) {   // only root can give a file away
        ASSERT_EQ(::chown(real.c_str(), 65534, 65534), 0);
        // Read by its real path this time, so the owner alone decides.
        TAthletesFile(real).Read(athletes, coach, coachId, window, isTeam);
        EXPECT_TRUE(athletes.empty());
        EXPECT_EQ(coach, "");
    }
}

TEST_F(ExchangeFilesTest, TheCoachesFileHoldsItsRecordsInOrder)
{
    const std::string path = PathOf(TCoachesFile::FileName);
    std::vector<ManagerCoachData> coaches(3);
    CopyText(coaches[0].Name, std::string(511, 'c'));
    coaches[0].ID = 1;
    CopyText(coaches[1].Name, "Bea");
    coaches[1].ID = 2;
    CopyText(coaches[2].Name, "Cid");
    coaches[2].ID = 3;
    TCoachesFile(path).Write(coaches);
    EXPECT_EQ(Mode(path), 0600u);
    const Bytes bytes = EntryBytes(path, "ManagerCoaches");
    // Three records of 516 bytes: 512 for a name of up to 511 characters with its zero byte, and 4
    // for the id.
    ASSERT_EQ(bytes.size(), 1548u);
    EXPECT_EQ(bytes[511], 0);   // the 511-character name, then its zero byte
    EXPECT_EQ(bytes[510], 'c');
    const auto read = TCoachesFile(path).Read();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(FieldText(read[1].Name), "Bea");
    EXPECT_EQ(read[2].ID, 3);
}

TEST_F(ExchangeFilesTest, TheTransferFileListsItsLogsAndTheSession)
{
    const std::string path = PathOf(TLogTransferFile::FileName);
    // The slash and 510 letters make 511 characters, the longest path a record takes; one more is
    // refused below.
    const std::string longPath = "/" + std::string(510, 'p');
    std::vector<LogTransferData> logs(2);
    ASSERT_TRUE(logs[0].SetPath(longPath));
    ASSERT_TRUE(logs[1].SetPath("/home/coach/Sessions/Runner_20080307_090503_5.vml"));
    EXPECT_FALSE(LogTransferData().SetPath(longPath + "x"));   // refused, never cut
    {
        TLogTransferFile file(path);
        // The session fields are set before Write, whose save stores them together with the logs
        // and the coach.
        file.SessionNameModel.SetText("Morning run");
        file.StartTimeModel.SetValue({2008, 3, 7, 9, 5, 3, 0});
        file.DurationModel.SetValue(3600.0);
        file.Write(logs, 12);
    }
    EXPECT_EQ(Mode(path), 0600u);
    // Two records of 512 bytes, each a path with its zero byte.
    EXPECT_EQ(EntryBytes(path, "LogsToTransfer").size(), 1024u);

    const Bytes before = FileBytes(path);
    std::vector<LogTransferData> read;
    int coach = 0;
    {
        // The block ends before the bytes are compared, so the comparison covers the reader's
        // destruction as well as its reads.
        TLogTransferFile file(path);
        file.Read(read, coach);
        char name[1024];
        file.SessionNameModel.GetText(name, sizeof name);
        EXPECT_STREQ(name, "Morning run");
        // The outer parentheses keep the macro from taking the commas inside the braces for its
        // own separators.
        EXPECT_EQ(file.StartTimeModel.GetValue(), (Vaskel::SwToolkit::time_type{2008, 3, 7, 9, 5, 3, 0}));
        EXPECT_EQ(file.DurationModel.GetValue(), 3600.0);
    }
    EXPECT_EQ(FileBytes(path), before);   // reading rewrote nothing
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Path(), longPath);
    EXPECT_EQ(read[1].Path(), "/home/coach/Sessions/Runner_20080307_090503_5.vml");
    EXPECT_EQ(coach, 12);
}

TEST_F(ExchangeFilesTest, ADamagedRecordVectorReadsAsEmptyAndTheOtherFieldsNormally)
{
    struct Case {
        const char* entry;
        std::size_t bytes;
    };
    // One byte or one record's worth off a whole number of records.
    const Case cases[] = {{"LogsToTransfer", 1000}, {"LAPS", 273}, {"MonitorAthletes", 541}};
    // 1000 is 512 + 488, 273 is 272 + 1 and 541 is 540 + 1, so each entry ends in a partial
    // record. The whole vector must then read as empty, even where a complete record comes first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::string path = PathOf("damaged.dat");
        // Each round starts without the last one's file, so one entry is damaged at a time.
        fs::remove(path);
        {
            Vaskel::Storage::LogFile file(path);
            file.SetValue(c.entry, Bytes(c.bytes, 'a'));
            file.SetValue("LogsCoachID", 5);
            file.SetValue("MONITORID", 6);
            file.SetValue("MonitorCoachID", 7);
            ASSERT_TRUE(file.Save());
        }
        // One element to begin with, so an empty list afterwards is the work of Read.
        std::vector<LogTransferData> logs(1);
        int coach = 0;
        TLogTransferFile(path).Read(logs, coach);
        // All three classes open the same file and look up their own entry names. In each round
        // one vector is damaged and the other two are missing, while the three numbers must still
        // arrive.
        AthleteLog log(path);
        std::vector<MonitorAthleteData> athletes(1);
        std::string coachName;
        int coachId = 0, window = 0;
        bool isTeam = false;
        TAthletesFile(path).Read(athletes, coachName, coachId, window, isTeam);
        EXPECT_TRUE(logs.empty());
        EXPECT_TRUE(log.LapsModel().GetValue().empty());
        EXPECT_TRUE(athletes.empty());
        EXPECT_EQ(coach, 5);
        EXPECT_EQ(log.MonitorIdModel().GetValue(), 6);
        EXPECT_EQ(coachId, 7);
    }
}

// Derives the numbers from the lap number, so that laps and fields can be told apart: lap 2 has a
// lap time of 60, a session time of 120 and a heart rate of 142.
MonitorLapData Lap(int number, const std::string& text)
{
    MonitorLapData lap;
    lap.LapTime = 30 * number;
    lap.SessionTime = 60 * number;
    lap.LapNumber = number;
    lap.HeartRate = 140 + number;
    CopyText(lap.Text, text);
    lap.Color = 0x0000F2;
    return lap;
}

TEST_F(ExchangeFilesTest, ASessionLogKeepsItsValuesAndItsStartTimeBytes)
{
    const std::string path = PathOf("Runner_20080214_093000_5.vml");
    // 249 characters are the most a lap's text gives back, as the test of unterminated texts below
    // shows.
    const std::string longText(249, 't');
    {
        AthleteLog log(path);
        log.AthleteNameModel().SetText("Runner");
        // 65535 would come back as -1 if it passed through a signed 16-bit value.
        log.DeviceIdModel().SetValue(65535);
        log.StartTimeModel().SetValue({2008, 2, 14, 9, 30, 0, 0});
        log.LogAnalyzedModel().SetValue(false);
        log.StoreIntervalModel().SetValue(1);
        log.AthleteIdModel().SetValue(44);
        log.MonitorIdModel().SetValue(5);
        // Saved halfway, when the samples and laps are not set yet. What is set after this must
        // reach the disk by the end of the block without another call of Save.
        ASSERT_TRUE(log.Save());
        EXPECT_EQ(Mode(path), 0600u);
        // The -1 must come back as it is, neither dropped nor raised to zero.
        log.HrSamplesModel().SetValue({-1, 120, 121});
        log.IbiSamplesModel().SetValue({500.0, 495.0});
        log.LapsModel().SetValue({Lap(1, "one"), Lap(2, longText), Lap(3, "End Of Session")});
        log.DurationModel().SetValue(3.0);
    }
    // 2008 = 0x07D8, then 2, 14, 9, 30, 0, 0, each as a little-endian int16.
    EXPECT_EQ(EntryBytes(path, "STARTTIME"),
              (Bytes{0xD8, 0x07, 0x02, 0x00, 0x0E, 0x00, 0x09, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00}));
    // Three laps of 272 bytes.
    EXPECT_EQ(EntryBytes(path, "LAPS").size(), 816u);

    const Bytes before = FileBytes(path);
    {
        AthleteLog log(path);
        char name[64];
        log.AthleteNameModel().GetText(name, sizeof name);
        EXPECT_STREQ(name, "Runner");
        EXPECT_EQ(log.DeviceIdModel().GetValue(), 65535);
        EXPECT_EQ(log.AthleteIdModel().GetValue(), 44);
        EXPECT_EQ(log.MonitorIdModel().GetValue(), 5);
        EXPECT_EQ(log.StoreIntervalModel().GetValue(), 1);
        EXPECT_EQ(log.DurationModel().GetValue(), 3.0);
        EXPECT_EQ(log.HrSamplesModel().GetValue(), (std::vector<int>{-1, 120, 121}));
        EXPECT_EQ(log.IbiSamplesModel().GetValue(), (std::vector<double>{500.0, 495.0}));
        const auto laps = log.LapsModel().GetValue();
        ASSERT_EQ(laps.size(), 3u);
        EXPECT_EQ(FieldText(laps[1].Text), longText);
        EXPECT_EQ(FieldText(laps[2].Text), "End Of Session");
        EXPECT_EQ(laps[2].LapNumber, 3);
        EXPECT_EQ(laps[2].Color, 0x0000F2u);
    }
    // Opening, reading and closing the log must leave the file's bytes as they were.
    EXPECT_EQ(FileBytes(path), before);
}

TEST_F(ExchangeFilesTest, AnUnsetLogOnAMissingPathReadsEmptyAndLeavesNoFile)
{
    const std::string path = PathOf("missing.vml");
    {
        // A missing file is no error: each number reads as zero, the flag as false and the samples
        // as empty.
        AthleteLog log(path);
        EXPECT_EQ(log.AthleteIdModel().GetValue(), 0);
        EXPECT_EQ(log.DurationModel().GetValue(), 0.0);
        EXPECT_FALSE(log.LogAnalyzedModel().GetValue());
        EXPECT_EQ(log.StoreIntervalModel().GetValue(), 0);
        EXPECT_TRUE(log.HrSamplesModel().GetValue().empty());
        EXPECT_EQ(log.StartTimeModel().GetValue(), Vaskel::SwToolkit::time_type{});
        std::vector<LogTransferData> logs;
        int coach = 0;
        // The temporary is destroyed at the end of this statement, so a file it left behind would
        // be found below.
        TLogTransferFile(PathOf("missing.dat")).Read(logs, coach);
        EXPECT_EQ(coach, 0);
    }
    // Checked after the log is destroyed, since closing a log in which nothing was set must not
    // create its file either.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(PathOf("missing.dat")));
}

TEST_F(ExchangeFilesTest, TextFieldsReadFromAFileAreAlwaysTerminated)
{
    const std::string path = PathOf("open-texts.dat");
    {
        Vaskel::Storage::LogFile file(path);
        // Exactly one whole record of each kind, without a zero byte anywhere, so the sizes are
        // accepted and the texts run to the end of their fields.
        file.SetValue("LAPS", Bytes(272, 'z'));
        file.SetValue("LogsToTransfer", Bytes(512, 'y'));
        ASSERT_TRUE(file.Save());
    }
    AthleteLog log(path);
    const auto laps = log.LapsModel().GetValue();
    ASSERT_EQ(laps.size(), 1u);
    // The terminating zero takes the place of the field's last byte, which leaves 249 characters
    // of the lap's text.
    EXPECT_EQ(FieldText(laps[0].Text), std::string(249, 'z'));
    std::vector<LogTransferData> logs;
    int coach = 0;
    TLogTransferFile(path).Read(logs, coach);
    ASSERT_EQ(logs.size(), 1u);
    // Likewise 512 bytes give a path of 511 characters.
    EXPECT_EQ(logs[0].Path(), std::string(511, 'y'));
}

// The expected values are written out here and not taken from the edition, so a change to them on
// that side fails the test. Both editions differ in all three values, so a swapped flag fails too.
TEST(MonitorProtocol, EachEditionHasItsRunningMessageAndRecordKinds)
{
    struct Case {
        bool isTeam;
        const char* running;
        std::uint64_t logs, athlete;
    };
    const Case cases[] = {{true, "MonitorIsRunning1235", 3, 7}, {false, "MonitorIsRunningTraining222", 2, 8}};
    for (const Case& c : cases) {
        const MonitorEdition& edition = EditionOf(c.isTeam);
        EXPECT_STREQ(edition.runningMessage, c.running);
        EXPECT_EQ(edition.logTransferKind, c.logs);
        EXPECT_EQ(edition.athleteKind, c.athlete);
    }
}

TEST(MonitorRecords, TheAthleteRecordLaysItsFieldsWhereTheDiaryReadsThem)
{
    AthleteCopyRecord record;
    const auto* base = reinterpret_cast<const unsigned char*>(&record);
    // Counts the bytes from the record's start to a field. Taking const void* lets one table hold
    // fields of different types.
    const auto at = [base](const void* field) { return static_cast<const unsigned char*>(field) - base; };
    struct Case {
        const void* field;
        long offset;
    };
    // The offsets include the gaps that alignment leaves: IsSmoking lies at 117, yet ActivityClass
    // starts at 120. A field added, moved or resized shifts those behind it unless such a gap
    // absorbs the change.
    const Case cases[] = {{&record.YearOfBirth, 0},       {&record.Name, 4},
                          {&record.Weight, 104},          {&record.Height, 112},
                          {&record.IsMale, 116},          {&record.IsSmoking, 117},
                          {&record.ActivityClass, 120},   {&record.AltitudeIsMetric, 128},
                          {&record.TemperatureIsMetric, 129}, {&record.DistanceIsMetric, 130},
                          {&record.PressureIsMetric, 131}, {&record.WeightIsMetric, 132},
                          {&record.SpeedUnit, 136},       {&record.TeamId, 140},
                          {&record.MonitorAthleteId, 144}, {&record.HRZoneValue1, 148}};
    for (const Case& c : cases)
        EXPECT_EQ(at(c.field), c.offset);
    // The table ends with the field at 148; the size also covers the 20 bytes from there to the
    // record's end.
    EXPECT_EQ(sizeof record, 168u);
}

} // namespace
