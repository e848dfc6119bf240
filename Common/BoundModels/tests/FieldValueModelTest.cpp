// Needs the storage library: built into swtoolkit_tests once its CMake entry
// has TEST_DEPS storage (storage links swtoolkit, so swtoolkit itself must not).
#include "Common/BoundModels/FieldValueModel.h"
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace Vaskel::ModelToolkit {
namespace {

namespace fs = std::filesystem;
using Testing::NotificationLog;

// A small stored file with one field of each kind the models sit on.
class SampleFile : public Storage::LogBase {
public:
    explicit SampleFile(const std::string& fileName) : Storage::LogBase(fileName) {}

    // A field is given its file and its key. The LogBase part is already constructed when these
    // members receive *this.
    Storage::TScalarField<int> count{*this, "COUNT"};
    Storage::TScalarField<std::string> name{*this, "NAME"};
    Storage::TVectorField<double> speeds{*this, "SPEEDS"};
};

class FieldValueModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep runs at the same time, and tests within one run,
        // out of each other's files.
        dir = fs::temp_directory_path() / ("fieldmodels-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would otherwise supply stored
        // values where a test expects none.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "Log1.dat").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
};

TEST_F(FieldValueModelTest, ModelsReadTheFileAndTheirWritesReachItAtTheSave)
{
    {
        // The inner block ends this file object before the path is opened again, so the second
        // half can see nothing but what Save wrote. The models point at the file's fields and are
        // therefore declared after it.
        SampleFile file(path);
        TScalarFieldValueModel<int> count(&file.count);
        TScalarFieldTextModel name(&file.name);
        TVectorFieldValueModel<double> speeds(&file.speeds);
        EXPECT_EQ(count.GetValue(), 0);        // no entry yet: the zero value
        EXPECT_EQ(ReadText(name), "");
        count.SetValue(7);
        name.SetText("Morning run");
        speeds.SetValue({2.5, 3.0});
        ASSERT_TRUE(file.Save());
    }
    SampleFile again(path);
    TScalarFieldValueModel<int> count(&again.count);
    TScalarFieldTextModel name(&again.name);
    TVectorFieldValue<double> speeds(&again.speeds);
    EXPECT_EQ(count.GetValue(), 7);
    EXPECT_EQ(ReadText(name), "Morning run");
    EXPECT_EQ(speeds.GetValue(), (std::vector<double>{2.5, 3.0}));
}

TEST_F(FieldValueModelTest, WritingTheStoredValueStillNotifiesAndRewritesTheFile)
{
    {
        SampleFile file(path);
        file.count.Set() = 5;
        ASSERT_TRUE(file.Save());
    }
    const auto written = fs::last_write_time(path);
    // Setting the time back an hour makes a rewrite visible even where file times are coarse and
    // two quick saves could carry the same time.
    fs::last_write_time(path, written - std::chrono::hours(1));

    SampleFile file(path);
    TScalarFieldValueModel<int> count(&file.count);
    NotificationLog log;
    Testing::TEventRecorder<const IValueModel<int>::Event&> observer("view", log);
    count.Subscribe(&observer);
    // The file already holds 5. The model does not compare old and new: it notifies once, and the
    // next Save writes the file again.
    count.SetValue(5);
    EXPECT_EQ(log.size(), 1u);
    ASSERT_TRUE(file.Save());
    EXPECT_GT(fs::last_write_time(path), written - std::chrono::hours(1));   // rewritten
    // The observer is declared after the model and so destroyed before it; it has to be taken off
    // first.
    count.Unsubscribe(&observer);
}

TEST_F(FieldValueModelTest, TwoModelsOnOneFieldSeeEachOtherButOnlyTheWrittenOneNotifies)
{
    SampleFile file(path);
    TScalarFieldValueModel<int> first(&file.count);
    TScalarFieldValueModel<int> second(&file.count);
    NotificationLog log;
    Testing::TEventRecorder<const IValueModel<int>::Event&> a("first", log), b("second", log);
    first.Subscribe(&a);
    second.Subscribe(&b);
    first.SetValue(12);
    // The value lives in the field, so the second model reads 12 at once, although its own
    // observers hear nothing of the change.
    EXPECT_EQ(second.GetValue(), 12);
    EXPECT_EQ(log, (NotificationLog{{"first", &first}}));
    first.Unsubscribe(&a);
    second.Unsubscribe(&b);
}

TEST_F(FieldValueModelTest, TextModelBufferEdgesAndRejectedTexts)
{
    SampleFile file(path);
    TTextAcceptor<char> digits("0123456789");
    // The model is handed a pointer to the acceptor, so the acceptor is declared first and
    // outlives it.
    TScalarFieldTextModel name(&file.name, &digits);
    // The explicit length of 5 keeps the part after the NUL; from the bare literal the string
    // would end at "ab". Writing to the field directly also goes round the acceptor, which would
    // refuse letters.
    file.name.Set() = std::string("ab\0cd", 5);

    char one[1] = {'x'};
    // One byte has room for the terminator alone, so no characters are counted and the 'x' is
    // overwritten.
    EXPECT_EQ(name.GetText(one, sizeof one), 0u);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(name.GetText(nullptr, 10), 0u);
    char buffer[16];
    EXPECT_EQ(name.GetText(buffer, sizeof buffer), 2u);   // stops at the NUL inside
    EXPECT_STREQ(buffer, "ab");

    NotificationLog log;
    Testing::TEventRecorder<const ITextModel::Event&> observer("edit", log);
    name.Subscribe(&observer);
    // The one letter rejects the whole text; "12" is not kept as an accepted part.
    name.SetText("12x");                  // rejected: unchanged, still notified
    EXPECT_EQ(file.name.Get(), std::string("ab\0cd", 5));
    name.SetText("42");
    EXPECT_EQ(file.name.Get(), "42");
    // One notification comes from the rejected text and one from the accepted one.
    EXPECT_EQ(log.size(), 2u);
    name.Unsubscribe(&observer);
}

} // namespace
} // namespace Vaskel::ModelToolkit
