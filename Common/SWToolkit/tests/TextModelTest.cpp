/*
 * Checks the text models' reading into caller buffers, their handling of rejected and null text,
 * and the pluggable model that forwards to a replaceable source. Notifications go to a log of
 * label and sender, so a test can tell both how many were sent and which model sent them. Sources
 * that count their destruction show whether the pluggable model owns or merely borrows what is
 * plugged in.
 */
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/PluggableTextModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/tests/CountedModel.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Vaskel::ModelToolkit {
namespace {

using Testing::NotificationLog;
using Recorder = Testing::TEventRecorder<const ITextModel::Event&>;

TEST(TextModelTest, GetTextContract)
{
    TTextModel model("abcdefgh");
    struct Case {
        std::size_t size;
        std::size_t copied;
        const char* text;
    };
    // The size includes the terminator: 5 gives four characters, 8 still loses the last one, and 9
    // is the smallest that holds all eight.
    const Case cases[] = {{1, 0, ""}, {5, 4, "abcd"}, {8, 7, "abcdefg"}, {9, 8, "abcdefgh"}, {128, 8, "abcdefgh"}};
    for (const Case& c : cases) {
        char buffer[128];
        // Filled with a visible character, so the terminator the comparison relies on has to come
        // from GetText itself, even for size 1.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(model.GetText(buffer, c.size), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    char untouched = 'x';
    // Size 0 leaves no room even for a terminator, so the byte must stay as it was.
    EXPECT_EQ(model.GetText(&untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(model.GetText(nullptr, 10), 0u);
}

TEST(TextModelTest, RejectedTextIsKeptOutButStillNotifiesOnce)
{
    TTextAcceptor<char> digits("0123456789");
    TTextModel model("12", &digits);
    NotificationLog log;
    Recorder observer("edit", log);
    model.Subscribe(&observer);

    // The rows build on one another, as the model is kept: "1.5" fails on the point and leaves
    // "12", and null leaves the "007" of the row before, while an empty string does clear the
    // text.
    const std::pair<const char*, const char*> writes[] = {{"1.5", "12"}, {"007", "007"}, {nullptr, "007"}, {"", ""}};
    for (auto [written, expected] : writes) {
        log.clear();
        model.SetText(written);
        EXPECT_EQ(ReadText(model), expected);
        EXPECT_EQ(log, (NotificationLog{{"edit", &model}}));
    }
    model.Unsubscribe(&observer);
}

TEST(TextModelTest, GetModelTextCutsAt2047Characters)
{
    struct Case {
        std::size_t length;
        std::size_t expected;
    };
    // The lengths 2047 and 2048 sit on either side of the limit: the first comes back whole, the
    // second loses one character.
    for (const Case& c : {Case{0, 0}, Case{2047, 2047}, Case{2048, 2047}, Case{3000, 2047}}) {
        TTextModel model(std::string(c.length, 'x'));
        EXPECT_EQ(GetModelText(&model), std::string(c.expected, 'x')) << c.length;
    }
    EXPECT_EQ(GetModelText(nullptr), "");
}

TEST(TextModelTest, PlainTextHolder)
{
    Text text("abc");
    // Null empties this holder, whereas TTextModel keeps its old text.
    text.SetText(nullptr);
    EXPECT_EQ(ReadText(text), "");
    text.SetText("xyz");
    EXPECT_EQ(ReadText(text), "xyz");
}

using CountedTextModel = Testing::TCounted<TTextModel>;

class PluggableTextModelTest : public ::testing::Test {
protected:
    void SetUp() override { pluggable.Subscribe(&observer); }
    void TearDown() override { pluggable.Unsubscribe(&observer); }

    NotificationLog log;
    Recorder observer{"label", log};
    int destroyed = 0;
    // Declared after the log, the observer and the counter, and so destroyed before them.
    TPluggableTextModel pluggable;
};

TEST_F(PluggableTextModelTest, WithoutSourceReadsEmptyIgnoresWritesSilentlyAndRejects)
{
    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(pluggable.GetText(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
    pluggable.SetText("abc");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(pluggable.Accepts("abc"));
}

TEST_F(PluggableTextModelTest, ForwardsToTheSourceAndRepublishes)
{
    TTextModel source("first");
    pluggable.SetModel(&source, false);
    EXPECT_EQ(ReadText(pluggable), "first");
    EXPECT_TRUE(pluggable.Accepts("x"));

    // Plugging in the source has already logged a notification; clearing it leaves the write's
    // own.
    log.clear();
    pluggable.SetText("second");   // the source notifies, the pluggable re-publishes
    EXPECT_EQ(ReadText(source), "second");
    EXPECT_EQ(log, (NotificationLog{{"label", &pluggable}}));

    log.clear();
    source.SetText("third");
    EXPECT_EQ(log, (NotificationLog{{"label", &pluggable}}));
    // The source is a local that dies before the fixture's pluggable model, so it has to be
    // unplugged here.
    pluggable.SetModel(nullptr, false);
}

TEST_F(PluggableTextModelTest, OwnedAndBorrowedSources)
{
    CountedTextModel borrowed(destroyed, "borrowed");
    pluggable.SetModel(&borrowed, false);
    // Replacing the borrowed source must not destroy it, hence the count of 0 below.
    pluggable.SetModel(std::make_unique<CountedTextModel>(destroyed, "owned"));
    EXPECT_EQ(destroyed, 0);
    borrowed.SetText("not heard");   // unplugged: no longer observed
    EXPECT_EQ(log.size(), 2u);       // the two plug notifications

    pluggable.SetModel(nullptr, false);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(ReadText(pluggable), "");
    {
        TPluggableTextModel inner;
        // With true the model takes over the raw pointer and deletes it in its destructor, raising
        // the count from 1 to 2.
        inner.SetModel(new CountedTextModel(destroyed, "inner"), true);
    }
    EXPECT_EQ(destroyed, 2);
    {
        TPluggableTextModel inner;
        inner.SetModel(&borrowed, false);
    }
    borrowed.SetText("after");   // must not reach the dead model
    EXPECT_EQ(destroyed, 2);
}

} // namespace
} // namespace Vaskel::ModelToolkit
