#include "Data/TrData.h"

#include "Common/SWToolkit/DateTime.h"
#include "Common/SWToolkit/TDateTime.h"
#include "Data/LogLookup.h"
#include "Data/tests/TrDataLogsFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Vaskel {
namespace {

using Training::TrainingLog;

struct SelectRecorder : SwToolkit::IObserver<const ValueEvents::SelectItemFromTreeEvent&> {
    SelectRecorder() { ValueEvents::SelectItemFromTreeEvent::Publisher().Subscribe(this); }
    ~SelectRecorder() { ValueEvents::SelectItemFromTreeEvent::Publisher().Unsubscribe(this); }
    void Notify(const ValueEvents::SelectItemFromTreeEvent& event) override
    {
        selected.push_back(event.Value().ItemId);
        if (onSelect)
            onSelect(event.Value().ItemId);
    }
    std::vector<int> selected;
    std::function<void(int)> onSelect;
};

class TrDataLogsTest : public Testing::TrDataLogsFixture {};

// One log manager serves two diaries one after the other (as the process's
// one manager does when a diary is closed and another opened): the second
// diary's log of an ID never is the first one's, and it is saved into the
// second diary's folder; the first diary's file keeps its bytes.
TEST_F(TrDataLogsTest, ASecondDiaryOnTheSameManagerNeverGetsTheFirstOnesLogs)
{
    const int first = NewStoredLog(m_user, m_user, [](TrainingLog& log) { log.GetLogName().SetValue("first diary"); });
    const std::string firstBytes = [&] {
        std::ifstream in(LogPath(first), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    ASSERT_FALSE(firstBytes.empty());
    // The first diary closes; its logs stay cached in nobody's hands.
    m_data.reset();
    const std::filesystem::path other = m_folder / "Other";
    std::filesystem::create_directories(other);
    m_data = std::make_unique<TTrData>(other, std::make_unique<Testing::MemoryKvStore>(), m_logs.get());
    m_data->SetLogAnalyzer(&m_analyzer);
    m_user = NewUser("Second coach");
    LogIn(m_user);
    // A new database numbers its items as the first did: the same ID.
    const int second =
        NewStoredLog(m_user, m_user, [](TrainingLog& log) { log.GetLogName().SetValue("second diary"); });
    ASSERT_EQ(second, first);
    const std::shared_ptr<TrainingLog> log = m_data->Logs().GetLog(second);
    EXPECT_EQ(log->GetFileName(), (other / ("Log" + std::to_string(second) + ".dat")).string());
    EXPECT_EQ(log->GetLogName().GetValue(), "second diary");
    EXPECT_TRUE(std::filesystem::exists(other / ("Log" + std::to_string(second) + ".dat")));
    std::ifstream in(LogPath(first), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), firstBytes);
}

TEST_F(TrDataLogsTest, DownloadedLogSurvivesARestartWithEveryField)
{
    int athlete = NewTestAthlete("Anna");
    std::vector<std::string> order;
    SelectRecorder select;
    m_analyzer.onQueue = [&](int id) {
        // Queued only once the row and the file are there.
        EXPECT_FALSE(Column("Log", id, "ID").IsNull());
        EXPECT_TRUE(std::filesystem::exists(LogPath(id)));
        order.push_back("analyse");
    };
    select.onSelect = [&](int) { order.push_back("select"); };
    std::vector<Training::k7LapData> laps(2);
    std::strcpy(laps[1].Name, "lap two");
    laps[1].LapTime = 301.5;

    TrainingLog* log = m_data->InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45.500");
    EXPECT_EQ(log->GetAthleteName().GetValue(), "Anna");
    EXPECT_EQ(log->GetLogNxAge().GetValue(), SwToolkit::DateTime::Now().Year() - 1980);
    EXPECT_EQ(log->GetLogNxLength().GetValue(), 181);
    EXPECT_EQ(log->GetFeeling().GetValue(), 2);
    EXPECT_EQ(log->GetLogPersonalEpocLevel3().GetValue(), 100.0);
    EXPECT_EQ(log->GetLogNxBreathingFrequence().GetValue(), 0);   // not copied
    const int id = log->GetLogId().GetValue();
    EXPECT_FALSE(std::filesystem::exists(LogPath(id)));   // no file and no Log row before the commit
    EXPECT_TRUE(Column("Log", id, "ID").IsNull());
    Testing::FillEveryField(*log);
    log->GetLaps().SetValue(laps);
    EXPECT_TRUE(m_data->CommitLog(log));

    EXPECT_EQ(order, (std::vector<std::string>{"analyse", "select"}));
    EXPECT_EQ(m_analyzer.queued, std::vector<int>{id});
    EXPECT_EQ(select.selected, std::vector<int>{id});
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 6);
    EXPECT_EQ(Column("Item", id, "OwnerId").AsInteger(), m_user);
    EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), athlete);
    EXPECT_DOUBLE_EQ(Column("Item", id, "Date").AsFloat(),
                     SwToolkit::EncodeDate(2008, 5, 1) + SwToolkit::EncodeTime(12, 30, 45, 0));
    EXPECT_EQ(Column("Item", id, "Name").AsString(), SwToolkit::DateTime::FromFields(2008, 5, 1, 12, 30, 45, 500).Format("%c"));

    // The log goes with the data module: all that follows is read back from
    // the file (its address may well be given to the reloaded log).
    log = nullptr;
    Reopen();
    std::shared_ptr<TrainingLog> reloaded = m_logs->GetLog(id);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->GetLogId().GetValue(), id);
    Testing::ExpectEveryField(*reloaded);
    auto storedLaps = reloaded->GetLaps().GetValue();
    ASSERT_EQ(storedLaps.size(), 2u);
    EXPECT_STREQ(storedLaps[1].Name, "lap two");
    EXPECT_EQ(storedLaps[1].LapTime, 301.5);
    EXPECT_EQ(Column("Log", id, "AthleteId").AsInteger(), reloaded->GetAthleteId().GetValue());
}

TEST_F(TrDataLogsTest, ALogIsFoundByItsStartToTheSecond)
{
    const int athlete = NewTestAthlete("Anna");
    // 2008-05-01 is day 39569; 12:30:45.5 is 45045.5 s into it.
    const double start = 39569 + 45045.5 / 86400;
    EXPECT_FALSE(HasLogStartingAt(m_data->Cnn, start));
    TrainingLog* log = m_data->InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45.500");
    log->GetStartTime().SetValue(start);   // as a download fills it; kept to the whole second
    ASSERT_TRUE(m_data->CommitLog(log));
    EXPECT_TRUE(HasLogStartingAt(m_data->Cnn, start));
    EXPECT_TRUE(HasLogStartingAt(m_data->Cnn, start + 0.3 / 86400));
    EXPECT_FALSE(HasLogStartingAt(m_data->Cnn, start + 2.0 / 86400));
    EXPECT_FALSE(HasLogStartingAt(m_data->Cnn, start - 1.0));

    // Asked for one athlete: another's log of that moment (a team session) is none of hers.
    const int other = NewTestAthlete("Bert");
    EXPECT_TRUE(HasLogStartingAt(m_data->Cnn, start, athlete));
    EXPECT_TRUE(HasLogStartingAt(m_data->Cnn, start - 0.4 / 86400, athlete));
    EXPECT_FALSE(HasLogStartingAt(m_data->Cnn, start, other));
    EXPECT_FALSE(HasLogStartingAt(m_data->Cnn, start + 2.0 / 86400, athlete));
}

TEST(LogLookupTest, ANameIsTheStartTimeOnlyWhenItIsTheDownloadsTextOfThatMoment)
{
    // The download's text is the C library's; in the "C" locale it reads as below.
    const std::string previous = std::setlocale(LC_TIME, nullptr);
    std::setlocale(LC_TIME, "C");
    const double start = SwToolkit::EncodeDate(2026, 12, 13) + SwToolkit::EncodeTime(14, 7, 0, 0);
    const struct {
        const char* name;
        double start;
        bool expected;
    } cases[] = {
        {"Sun Dec 13 14:07:00 2026", start, true},
        {"Sun Dec 13 14:07:00 2026", start + 60.0 / 86400, false},   // renamed to another moment's text
        {"Sun Dec 13 14:07:00 2026 ", start, false},
        {"Evening run", start, false},
        {"", start, false},
        {"Sun Dec 13 14:07:00 2026", -1e9, false},                    // no date the calendar holds
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsStartTimeName(c.name, c.start), c.expected) << '"' << c.name << "\" at " << c.start;
    std::setlocale(LC_TIME, previous.c_str());
}

// A download of many logs: all are instantiated before any is committed, so
// the cache is full of held logs; none may be freed in between, and every
// Log row takes its own item's ID.
TEST_F(TrDataLogsTest, HundredTwentyOneLogsHeldBetweenInstantiateAndCommit)
{
    int athlete = NewTestAthlete("Anna");
    std::vector<std::pair<TrainingLog*, int>> made;
    for (int n = 0; n < 121; ++n) {
        TrainingLog* log = m_data->InstantiateLog(athlete, athlete, 11, "2009-01-02 03:04:05");
        made.emplace_back(log, log->GetLogId().GetValue());
        m_logs->GetLog(100000 + n);   // other logs pass through the cache meanwhile
    }
    for (auto& [log, id] : made) {
        log->GetHrSamples().SetValue({id, id});
        m_data->CommitLog(log);
    }
    for (const auto& [log, id] : made) {
        EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
        EXPECT_EQ(TrainingLog(LogPath(id).string()).GetHrSamples().GetValue(), (std::vector<int>{id, id}));
    }
}

TEST_F(TrDataLogsTest, ItemRowNameLosesItsFileEndingAndTakesTheCurrentParent)
{
    int folder = m_data->CreateFolder(m_user, "Runs", -1);
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", folder));
    int id = m_data->InsertItemRow(3, "Run.dat", -1, 39000.5);
    EXPECT_EQ(Column("Item", id, "Name").AsString(), "Run");
    EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), m_user);
    int other = 0;
    ValueEvents::InsertIntoItemTableEvent event(ValueEvents::InsertIntoItemTable{&other, 5, folder, "x.data", 1.0});
    ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(event);
    EXPECT_EQ(Column("Item", other, "Name").AsString(), "x");
}

struct RowCase {
    bool analyzed;
    int maxHr, feeling, interval;
    Db::Variant expectMaxHr;
    int expectFeeling, expectInterval;
};

TEST_F(TrDataLogsTest, LogRowLimitsHeartRatesFeelingAndInterval)
{
    const RowCase cases[] = {
        {true, 300, 10, 100, Db::Variant(0), 0, 2},
        {true, 299, 9, 99, Db::Variant(299), 9, 99},
        {false, 150, 3, 1, Db::Variant(), 3, 1},   // not analysed: the analysed columns stay empty
    };
    for (const RowCase& c : cases) {
        int id = 0;
        ValueEvents::InsertIntoItemTableEvent item(ValueEvents::InsertIntoItemTable{&id, 3, m_user, "manual", 1.0});
        ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(item);
        TrainingLog log(LogPath(id).string());
        log.GetLogId().SetValue(4242);   // a foreign ID carried by an imported file
        log.GetLogAnalyzed().SetValue(c.analyzed);
        log.GetMaxHr().SetValue(c.maxHr);
        log.GetFeeling().SetValue(c.feeling);
        log.GetStoreInterval().SetValue(c.interval);
        ValueEvents::InsertLogToDBEvent row(ValueEvents::InsertLogToDB{&log, false, true});
        ValueEvents::InsertLogToDBEvent::Publisher().Notify(row);
        EXPECT_EQ(Column("Log", id, "MaxHR"), c.expectMaxHr);
        EXPECT_EQ(Column("Log", id, "LogFeeling").AsInteger(), c.expectFeeling);
        EXPECT_EQ(Column("Log", id, "SampleInterval").AsInteger(), c.expectInterval);
        EXPECT_EQ(log.GetLogId().GetValue(), id);
        EXPECT_TRUE(Column("Log", 4242, "ID").IsNull());
    }
}

TEST_F(TrDataLogsTest, ItemPlaceAnswersParentAndType)
{
    const int athlete = NewTestAthlete("Anna");
    int id = 0;
    ValueEvents::InsertIntoItemTableEvent item(ValueEvents::InsertIntoItemTable{&id, 10, athlete, "belt", 1.0});
    ValueEvents::InsertIntoItemTableEvent::Publisher().Notify(item);
    int parent = -7, type = -7;
    ValueEvents::GetItemPlaceEvent::Publisher().Notify(
        ValueEvents::GetItemPlaceEvent(ValueEvents::GetItemPlace{id, &parent, &type}));
    EXPECT_EQ(parent, athlete);
    EXPECT_EQ(type, 10);
    parent = type = -7;
    ValueEvents::GetItemPlaceEvent::Publisher().Notify(
        ValueEvents::GetItemPlaceEvent(ValueEvents::GetItemPlace{987654, &parent, &type}));
    EXPECT_EQ(parent, -7);   // no such item: left alone
    EXPECT_EQ(type, -7);
}

TEST_F(TrDataLogsTest, ManualLogSummaryRewritesTheRowsButKeepsAnUnsetActivity)
{
    int athlete = NewTestAthlete("Anna");
    int id = NewStoredLog(athlete, athlete, [](TrainingLog& log) {
        log.GetActivityId().SetValue(3);
        log.GetActivityName().SetValue("Run");
    });
    {
        auto log = m_logs->GetLog(id);
        log->GetActivityId().SetValue(0);
        log->GetLogName().SetValue("Evening");
        log->GetLogNotes().SetValue("easy");
        log->GetPersonalWeight().SetValue(70.9);
        log->GetLogType().SetValue(5);
        log->Save();
    }
    int logId = id;
    ValueEvents::SaveManualLogEvent event(ValueEvents::SaveManualLog{&logId, "", 0});
    ValueEvents::SaveManualLogEvent::Publisher().Notify(event);
    EXPECT_EQ(Column("Item", id, "Name").AsString(), "Evening");
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 5);
    EXPECT_EQ(Column("Log", id, "Notes").AsString(), "easy");
    EXPECT_EQ(Column("Log", id, "LogWeight").AsFloat(), 70.0);
    EXPECT_EQ(Column("Log", id, "ActivityId").AsInteger(), 3);
    EXPECT_TRUE(m_data->ItemTable.Filtered());

    const int items = CountRows("Item");
    m_data->StoreLogSummary(99999);   // no such item: nothing changes
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_TRUE(m_data->ItemTable.Filtered());
}

TEST_F(TrDataLogsTest, LogAccessInterfacesReadTheStoredLog)
{
    int athlete = NewTestAthlete("Anna");
    int id = NewStoredLog(athlete, athlete, [](TrainingLog& log) {
        log.GetIbiSamples().SetValue({812.9, 799.1, 1000.0});
        log.GetDuration().SetValue(3600.9);
        log.GetLogName().SetValue("Morning run");
        log.GetStartTime().SetValue(SwToolkit::EncodeDate(2008, 5, 1) + SwToolkit::EncodeTime(12, 30, 45, 250));
        log.GetHrSamples().SetValue({100, 101});
        log.GetFeeling().SetValue(4);
    });
    std::vector<int> values{1, 2, 3, 4, 5};
    m_data->GetIbiVector(id, values);
    EXPECT_EQ(values, (std::vector<int>{812, 799, 1000}));
    m_data->GetHrDataVector(id, values);
    EXPECT_EQ(values, (std::vector<int>{100, 101}));
    EXPECT_EQ(m_data->GetLogDuration(id), 3600);
    EXPECT_EQ(m_data->GetLogName(7), "Log7.dat");
    EXPECT_EQ(m_data->GetFriedlyLogName(id), "Morning run");
    EXPECT_EQ(m_data->GetLogStartTime(id), (SwToolkit::time_type{2008, 5, 1, 12, 30, 45, 250}));
    LogFields fields;
    fields.SourceName = "tool's own";
    m_data->GetLogData(id, fields);
    EXPECT_EQ(fields.SourceName, "tool's own");
    EXPECT_EQ(fields.Feeling, 4);
    EXPECT_EQ(fields.LogName, "Morning run");
    EXPECT_EQ(m_data->GetLogDuration(123456), 0);   // no such log: initial values
}

TEST_F(TrDataLogsTest, DeletingALogRemovesItsRowsAndThenItsFile)
{
    int athlete = NewTestAthlete("Anna");
    int id = NewStoredLog(athlete, athlete);
    ASSERT_TRUE(std::filesystem::exists(LogPath(id)));
    m_data->DeleteLog(id);
    EXPECT_TRUE(Column("Item", id, "ID").IsNull());
    EXPECT_TRUE(Column("Log", id, "ID").IsNull());
    EXPECT_FALSE(std::filesystem::exists(LogPath(id)));

    // Another user's log is not shown, so it is not deleted.
    int other = NewUser("Other");
    LogIn(other);
    int otherAthlete = NewTestAthlete("Bea", other);
    int foreign = NewStoredLog(otherAthlete, otherAthlete);
    LogIn(m_user);
    m_data->DeleteLog(foreign);
    EXPECT_FALSE(Column("Log", foreign, "ID").IsNull());
    EXPECT_TRUE(std::filesystem::exists(LogPath(foreign)));
}

TEST_F(TrDataLogsTest, ADeletedLogWithUnsavedChangesIsNeverWrittenAgain)
{
    int athlete = NewTestAthlete("Anna");
    // A stored log changed by a holder that is still using it, and a log
    // whose download could not be stored (no Log row): both go, and neither
    // the holder's later changes nor the cache's last writes bring a file back.
    int stored = NewStoredLog(athlete, athlete);
    std::shared_ptr<TrainingLog> holder = m_logs->GetLog(stored);
    holder->GetLogNotes().SetValue("changed, not saved");
    TrainingLog* unstored = m_data->InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45.500");
    const int unstoredId = unstored->GetLogId().GetValue();
    unstored->GetLogNotes().SetValue("never committed");

    m_data->DeleteLog(stored);
    m_data->DeleteLog(unstoredId);
    holder->GetLogNotes().SetValue("changed after the delete");
    EXPECT_TRUE(holder->Save());   // nothing to write for a deleted log
    holder.reset();
    m_data.reset();
    m_logs.reset();   // drops and destroys every cached log

    EXPECT_FALSE(std::filesystem::exists(LogPath(stored)));
    EXPECT_FALSE(std::filesystem::exists(LogPath(unstoredId)));
}

// A download given up between its file and its Log row (its commit failed
// there): deleting its item takes the file too, and leaves no note for the
// next start.
TEST_F(TrDataLogsTest, ADownloadGivenUpAfterItsFileLeavesNeitherFileNorNote)
{
    int athlete = NewTestAthlete("Anna");
    TrainingLog* log = m_data->InstantiateLog(athlete, athlete, 6, "2008-05-01 12:30:45.500");
    const int id = log->GetLogId().GetValue();
    ASSERT_TRUE(log->Save());
    ASSERT_TRUE(std::filesystem::exists(LogPath(id)));

    m_data->DeleteLog(id);
    EXPECT_TRUE(Column("Item", id, "ID").IsNull());
    EXPECT_FALSE(std::filesystem::exists(LogPath(id)));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
        if (entry.path().extension() == ".pending" || entry.path().extension() == ".dat")
            left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{});
}

TEST_F(TrDataLogsTest, FileStaysWhenTheDeletionIsRolledBack)
{
    int athlete = NewTestAthlete("Anna");
    int id = NewStoredLog(athlete, athlete);
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", id));
    {
        Db::TTransaction transaction(m_data->Cnn);
        m_data->ItemTable.Delete();
        EXPECT_TRUE(std::filesystem::exists(LogPath(id)));   // not committed yet
    }   // rolled back
    m_data->DeleteLog(-5);   // any later delete removes only files of committed deletions
    EXPECT_FALSE(Column("Log", id, "ID").IsNull());
    EXPECT_TRUE(std::filesystem::exists(LogPath(id)));
}

TEST_F(TrDataLogsTest, DeleteLogFileEventReportsWhetherAFileWent)
{
    int athlete = NewTestAthlete("Anna");
    int id = NewStoredLog(athlete, athlete);
    ASSERT_TRUE(m_data->LogTable.Locate("ID", id));
    bool deleted = false;
    ValueEvents::DeleteLogFileEvent event(ValueEvents::DeleteLogFile{&deleted});
    ValueEvents::DeleteLogFileEvent::Publisher().Notify(event);
    EXPECT_TRUE(deleted);
    ValueEvents::DeleteLogFileEvent::Publisher().Notify(event);
    EXPECT_FALSE(deleted);
}

TEST_F(TrDataLogsTest, LoaderMakesLogsInTheDataFolder)
{
    auto log = m_logs->GetLog(42);
    EXPECT_EQ(log->GetFileName(), LogPath(42).string());
    EXPECT_EQ(m_logs->GetLog(-1)->GetFileName(), LogPath(-1).string());
}

TEST_F(TrDataLogsTest, MergedLogIsACopyWithTheCorrectedIntervals)
{
    int athlete = NewTestAthlete("Anna");
    int source = NewStoredLog(athlete, athlete, [](TrainingLog& log) {
        log.GetLogName().SetValue("Morning run");
        log.GetStartTime().SetValue(39569.5);
        log.GetHrSamples().SetValue({120, 130});
    });
    m_logs->GetLog(source)->GetAthleteId().GetValue();
    int id = m_data->CreateLog(source, {800, 805, 790});
    ASSERT_GT(id, source);
    EXPECT_EQ(Column("Item", id, "Type").AsInteger(), 6);
    EXPECT_EQ(Column("Item", id, "Name").AsString(), "Morning run_merged");
    EXPECT_EQ(Column("Item", id, "ParentId").AsInteger(), athlete);
    EXPECT_DOUBLE_EQ(Column("Item", id, "Date").AsFloat(), 39569.5);
    EXPECT_EQ(Column("Log", id, "ID").AsInteger(), id);
    TrainingLog merged(LogPath(id).string());
    EXPECT_EQ(merged.GetIbiSamples().GetValue(), (std::vector<double>{800.0, 805.0, 790.0}));
    EXPECT_EQ(merged.GetLogName().GetValue(), "Morning run_merged");
    EXPECT_EQ(merged.GetHrSamples().GetValue(), (std::vector<int>{120, 130}));
    EXPECT_EQ(merged.GetLogId().GetValue(), id);
    EXPECT_EQ(merged.GetLogFileName().GetValue(), "Log" + std::to_string(id) + ".dat");

    const int items = CountRows("Item");
    EXPECT_EQ(m_data->CreateLog(987654, {1}), -1);   // no such file: refused
    EXPECT_EQ(CountRows("Item"), items);
    for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
        EXPECT_NE(entry.path().filename().string().rfind("copy", 0), 0u) << entry.path();
}

} // namespace
} // namespace Vaskel
