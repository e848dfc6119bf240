/*
 * Checks that LogCommunicator, reached as a singleton, passes each request to the object last
 * plugged in for it. One fake implements the nine interfaces and derives most answers from the log
 * id; the fixture plugs it into every slot before a test and clears the slots afterwards. Tests
 * call the communicator, then compare the results and the fake's records. A test may replace or
 * clear a slot without restoring it, since the next SetUp sets all nine again.
 */
#include "LogTools/LogCommunicator.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vaskel::Training {
namespace {

// Answers from fixed tables and records what it was asked.
class FakeLogs : public ICreateLog, public IGetIbiVector, public IGetLogDuration, public IGetLogName,
                 public IGetLogStartTime, public IGetHrDataVector, public IDeleteLog, public IGetFriedlyLogName,
                 public IGetLogData {
public:
    // The offset shows which of two fakes answered: the duration of log 1 is 60 with offset 0 and
    // 65 with offset 5. Names and start times ignore it.
    explicit FakeLogs(int offset = 0) : offset(offset) {}

    int CreateLog(int sourceLogId, const std::vector<int>& intervals) override
    {
        created.push_back(intervals);
        return sourceLogId + 100 + offset;
    }
    // Assignment replaces the old contents, so a caller can reuse one vector for several requests.
    void GetIbiVector(int logId, std::vector<int>& intervals) override { intervals = {logId, 800 + offset}; }
    int GetLogDuration(int logId) override { return logId * 60 + offset; }
    std::string GetLogName(int logId) override { return "Log" + std::to_string(logId) + ".dat"; }
    SwToolkit::time_type GetLogStartTime(int logId) override
    {
        SwToolkit::time_type start;
        start.year = static_cast<std::int16_t>(2000 + logId);
        return start;
    }
    void GetHrDataVector(int logId, std::vector<int>& heartRates) override { heartRates = {logId, 120 + offset}; }
    void DeleteLog(int itemId) override { deleted.push_back(itemId); }
    // An id other than 1 or 2 makes at throw std::out_of_range, which is itself a
    // std::logic_error. The unset-interface test therefore asks for id 1, so its expected
    // exception cannot come from here.
    std::string GetFriedlyLogName(int logId) override { return names.at(logId); }
    void GetLogData(int logId, LogFields& fields) override { fields.MaxHr = logId + offset; }

    int offset;
    std::map<int, std::string> names {{1, "Morning run"}, {2, "Evening ride"}};
    std::vector<std::vector<int>> created;
    std::vector<int> deleted;
};

class LogCommunicatorTest : public ::testing::Test {
protected:
    void SetUp() override { Plug(&m_logs); }
    void TearDown() override { Plug(nullptr); }   // the singleton outlives the fakes

    // Sets or, with null, clears every slot. An interface missing here would not be cleared by
    // TearDown, and the singleton could keep a pointer to a destroyed fake.
    static void Plug(FakeLogs* logs)
    {
        LogCommunicator& c = Communicator();
        c.SetGetIbiVector(logs);
        c.SetGetLogDuration(logs);
        c.SetGetLogName(logs);
        c.SetCreateLog(logs);
        c.SetGetLogStartTime(logs);
        c.SetGetHrDataVector(logs);
        c.SetDeleteLog(logs);
        c.SetGetFriedlyLogName(logs);
        c.SetGetLogData(logs);
    }
    static LogCommunicator& Communicator() { return SwToolkit::TSingleton<LogCommunicator>::Instance(); }

    FakeLogs m_logs;
};

TEST_F(LogCommunicatorTest, ForwardsEachCallToItsInterface)
{
    LogCommunicator& c = Communicator();
    std::vector<int> values;
    c.GetIbiVector(7, values);
    EXPECT_EQ(values, (std::vector<int> {7, 800}));
    c.GetHrDataVector(8, values);
    EXPECT_EQ(values, (std::vector<int> {8, 120}));
    EXPECT_EQ(c.GetLogDuration(3), 180);
    EXPECT_EQ(c.GetLogStartTime(4).year, 2004);
    EXPECT_EQ(c.CreateLog(5, {900, 901}), 105);
    EXPECT_EQ(m_logs.created, (std::vector<std::vector<int>> {{900, 901}}));
    c.DeleteLog(105);
    EXPECT_EQ(m_logs.deleted, (std::vector<int> {105}));
    LogFields fields;
    c.GetLogData(42, fields);
    EXPECT_EQ(fields.MaxHr, 42);
}

TEST_F(LogCommunicatorTest, NamesShareOneTextModel)
{
    LogCommunicator& c = Communicator();
    ModelToolkit::TTextModel& first = c.GetFriedlyLogName(1);
    EXPECT_EQ(ModelToolkit::ReadText(first), "Morning run");
    ModelToolkit::TTextModel& second = c.GetFriedlyLogName(2);
    // Both calls return the same object, so the second request overwrites the text seen through
    // the first reference. A caller that needs the earlier name must read it before asking again.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(ModelToolkit::ReadText(first), "Evening ride");
}

struct CountingObserver : ModelToolkit::ITextModel::Observer {
    void Notify(const ModelToolkit::ITextModel::Event&) override { ++count; }
    int count = 0;
};

TEST_F(LogCommunicatorTest, ANameNotifiesTheModelsObservers)
{
    CountingObserver observer;
    // This request comes before Subscribe and is not counted; the two after it give the expected
    // 2.
    ModelToolkit::TTextModel& model = Communicator().GetFriedlyLogName(1);
    model.Subscribe(&observer);
    Communicator().GetFriedlyLogName(1);   // the same name still tells
    Communicator().GetFriedlyLogName(2);
    // The observer is a local variable, so it must be withdrawn before the test ends.
    model.Unsubscribe(&observer);
    EXPECT_EQ(observer.count, 2);
}

TEST_F(LogCommunicatorTest, ASetterCalledTwiceKeepsTheLastPointer)
{
    // This fake is destroyed before TearDown clears the slots, so nothing may call the
    // communicator in between.
    FakeLogs other(5);
    LogCommunicator& c = Communicator();
    c.SetGetLogDuration(&other);
    EXPECT_EQ(c.GetLogDuration(1), 65);
    c.SetCreateLog(&other);
    // 1 + 100 + 5; the first fake would have answered 101.
    EXPECT_EQ(c.CreateLog(1, {}), 106);
    EXPECT_TRUE(m_logs.created.empty());
    std::vector<int> values;
    c.GetIbiVector(1, values);   // the others still go to the first
    EXPECT_EQ(values, (std::vector<int> {1, 800}));
}

TEST_F(LogCommunicatorTest, AnUnsetInterfaceIsAUsageError)
{
    LogCommunicator& c = Communicator();
    c.SetDeleteLog(nullptr);
    c.SetGetFriedlyLogName(nullptr);
    EXPECT_THROW(c.DeleteLog(1), std::logic_error);
    EXPECT_THROW(c.GetFriedlyLogName(1), std::logic_error);
    EXPECT_TRUE(m_logs.deleted.empty());
}

} // namespace
} // namespace Vaskel::Training
