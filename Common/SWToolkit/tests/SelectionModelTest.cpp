/*
 * Checks which index and item texts the selection models report, and when they notify. Covered are
 * a plain list with an optional acceptor, a pluggable model standing in front of another one, a
 * model that finds its index by looking up a value among choices, and a text model showing the
 * selected item. Where notifications matter, a recorder is subscribed after the model is built,
 * the model or its source is changed, and the recorded events are compared. The recorder is
 * unsubscribed while it and the model are both still alive.
 */
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/tests/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {
namespace {

// Records selection events with their list-changed flag.
class SelectionRecorder : public ISelectionModel::Observer {
public:
    void Notify(const ISelectionModel::Event& event) override { events.push_back({event.Model, event.ListChanged}); }
    std::vector<std::pair<const void*, bool>> events;
};

TEST(SelectionModelTest, SetSelectionTable)
{
    // Accepts the indexes 0 and 1, so index 2 is inside the three-item list and can be refused by
    // the acceptor alone.
    TRangeAcceptor<int> notTheLast(0, 1);
    struct Case {
        int from;
        int to;
        int expected;
        std::size_t notifications;
    };
    const Case cases[] = {
        {0, 1, 1, 1},    // moves
        {1, 1, 1, 0},    // already selected: nobody is told
        {1, -1, -1, 1},  // clears
        {-1, -1, -1, 0},
        {0, 3, 0, 0},    // beyond the list
        {0, -2, 0, 0},   // other negative values are ignored
        {0, 2, 0, 0},    // the acceptor rejects
    };
    // Each row gets its own model and recorder, subscribed after construction, so the count holds
    // just what the one SetSelection call sent.
    for (const Case& c : cases) {
        TSelectionModel model({"a", "b", "c"}, c.from, &notTheLast);
        SelectionRecorder recorder;
        model.Subscribe(&recorder);
        model.SetSelection(c.to);
        EXPECT_EQ(model.GetSelection(), c.expected) << c.from << "->" << c.to;
        EXPECT_EQ(recorder.events.size(), c.notifications) << c.from << "->" << c.to;
        for (auto [who, listChanged] : recorder.events) {
            EXPECT_EQ(who, &model);
            EXPECT_FALSE(listChanged);
        }
        model.Unsubscribe(&recorder);
    }
}

TEST(SelectionModelTest, ItemTextsOutOfRangeAreEmptyOnEveryModel)
{
    // Both lists hold two items, so index 2 is the first one past the end; the unplugged model has
    // none at all.
    TSelectionModel plain({"walk", "run"}, 0);
    TValueModel<int> value(2);
    TValueModel<std::vector<std::pair<int, std::string>>> choices({{1, "one"}, {2, "two"}});
    TMutableValueSelectionModel<int> mutableModel(&value, &choices);
    TPluggableSelectionModel unplugged;
    TPluggableSelectionModel plugged;
    plugged.SetModel(&plain, false);

    const ISelectionModel* models[] = {&plain, &mutableModel, &unplugged, &plugged};
    for (const ISelectionModel* model : models) {
        EXPECT_EQ(ReadItemText(*model, -1), "");
        EXPECT_EQ(ReadItemText(*model, 2), "");
        EXPECT_EQ(ReadItemText(*model, 1000000), "");
    }
    EXPECT_EQ(ReadItemText(plain, 1), "run");
    EXPECT_EQ(ReadItemText(mutableModel, 1), "two");
    EXPECT_EQ(ReadItemText(plugged, 0), "walk");

    // Room for two characters and the terminator: "walk" becomes "wa", and the result counts the
    // copied characters without the terminator.
    char small[3];
    EXPECT_EQ(plain.GetItemText(0, small, sizeof small), 2u);   // cut to the buffer
    EXPECT_STREQ(small, "wa");
}

TEST(PluggableSelectionModelTest, ForwardsAndRepublishesWithTheSourcesFlag)
{
    TPluggableSelectionModel pluggable;
    SelectionRecorder recorder;
    pluggable.Subscribe(&recorder);
    EXPECT_EQ(pluggable.GetSelection(), -1);
    EXPECT_EQ(pluggable.GetCount(), 0);
    // With no source there is nothing to forward to, so the request vanishes without an event.
    pluggable.SetSelection(0);
    EXPECT_TRUE(recorder.events.empty());

    TSelectionModel source({"a", "b"}, 0);
    pluggable.SetModel(&source, false);
    pluggable.SetSelection(1);
    EXPECT_EQ(source.GetSelection(), 1);
    using Events = std::vector<std::pair<const void*, bool>>;
    // The first event comes from plugging in the source, which replaces the whole list; the second
    // is the forwarded move from 0 to 1. Both name the pluggable model as sender, not the source.
    EXPECT_EQ(recorder.events, (Events{{&pluggable, true}, {&pluggable, false}}));

    // The third event is this plug. The later move of the old source from 1 back to 0 is a real
    // change, so a leftover subscription would show as a fourth.
    pluggable.SetModel(std::make_unique<TSelectionModel>(std::vector<std::string>{"x"}, 0));
    EXPECT_EQ(pluggable.GetCount(), 1);
    source.SetSelection(0);   // unplugged: no longer heard
    EXPECT_EQ(recorder.events.size(), 3u);
    pluggable.Unsubscribe(&recorder);
}

class MutableValueSelectionModelTest : public ::testing::Test {
protected:
    using Choices = std::vector<std::pair<int, std::string>>;
    // The models under test keep pointers to these two, which works because fixture members
    // outlive the locals of a test body. The value 20 stands at the indexes 1 and 2 on purpose, to
    // show which duplicate wins.
    TValueModel<int> value{20};
    TValueModel<Choices> choices{Choices{{10, "ten"}, {20, "twenty"}, {20, "twenty again"}, {30, "thirty"}}};
};

TEST_F(MutableValueSelectionModelTest, SelectionFollowsTheValue)
{
    TMutableValueSelectionModel<int> model(&value, &choices);
    EXPECT_EQ(model.GetSelection(), 1);

    SelectionRecorder recorder;
    model.Subscribe(&recorder);
    value.SetValue(30);
    EXPECT_EQ(model.GetSelection(), 3);
    value.SetValue(30);   // re-published although the index stays
    value.SetValue(99);   // not among the choices
    EXPECT_EQ(model.GetSelection(), -1);
    // One event for each SetValue call: the move to index 3, the repeated 30 and the loss of the
    // selection at 99.
    EXPECT_EQ(recorder.events.size(), 3u);
    model.Unsubscribe(&recorder);
}

TEST_F(MutableValueSelectionModelTest, ChoosingWritesTheValueAndDuplicatesEndOnTheFirst)
{
    TMutableValueSelectionModel<int> model(&value, &choices);
    SelectionRecorder recorder;
    model.Subscribe(&recorder);

    model.SetSelection(3);
    EXPECT_EQ(value.GetValue(), 30);
    EXPECT_EQ(recorder.events.size(), 2u);   // the value model's round, then the move

    // Only the value 20 is stored, not the chosen index; looking it up again finds the first
    // match, so asking for 2 ends on 1.
    model.SetSelection(2);   // "twenty again"
    EXPECT_EQ(value.GetValue(), 20);
    EXPECT_EQ(model.GetSelection(), 1);

    recorder.events.clear();
    // Unlike in the plain list model, -1 does not clear the selection here, as no choice stands
    // for it. Index 4 is the first past the four choices.
    model.SetSelection(-1);
    model.SetSelection(4);
    EXPECT_EQ(model.GetSelection(), 1);
    EXPECT_TRUE(recorder.events.empty());
    model.Unsubscribe(&recorder);
}

TEST_F(MutableValueSelectionModelTest, NewChoicesThatHoldTheValueSelectItWithListChanged)
{
    // 40 is missing from the fixture's choices, so the model starts at -1 and the new list alone
    // brings the selection to 0.
    value.SetValue(40);
    TMutableValueSelectionModel<int> model(&value, &choices);
    EXPECT_EQ(model.GetSelection(), -1);

    SelectionRecorder recorder;
    model.Subscribe(&recorder);
    choices.SetValue(Choices{{40, "forty"}});
    EXPECT_EQ(model.GetSelection(), 0);
    EXPECT_EQ(model.GetCount(), 1);
    // List and index both change, yet observers get a single event with the flag set.
    EXPECT_EQ(recorder.events, (std::vector<std::pair<const void*, bool>>{{&model, true}}));
    model.Unsubscribe(&recorder);
}

TEST_F(MutableValueSelectionModelTest, RejectedValueSnapsTheSelectionBack)
{
    // Lets 10 and 20 through but not 30. The refused write leaves 10 in place, and the index
    // follows it back to 0.
    TRangeAcceptor<int> upToTwenty(0, 20);
    TValueModel<int> guarded(10, &upToTwenty);
    TMutableValueSelectionModel<int> model(&guarded, &choices);
    model.SetSelection(3);   // 30 is rejected by the value model
    EXPECT_EQ(guarded.GetValue(), 10);
    EXPECT_EQ(model.GetSelection(), 0);
}

TEST(SelectionTextModelTest, ShowsTheSelectedItemAndIgnoresWrites)
{
    TSelectionModel selection({"walk", "run"}, -1);
    TSelectionTextModel text(&selection);
    Testing::NotificationLog log;
    Testing::TEventRecorder<const ITextModel::Event&> observer("label", log);
    text.Subscribe(&observer);

    EXPECT_EQ(ReadText(text), "");
    selection.SetSelection(1);
    EXPECT_EQ(ReadText(text), "run");
    // "walk" is the text of item 0, but writing it neither selects that item nor notifies; the one
    // log entry below stems from the move from -1 to 1.
    text.SetText("walk");
    EXPECT_EQ(selection.GetSelection(), 1);
    EXPECT_EQ(log, (Testing::NotificationLog{{"label", &text}}));
    text.Unsubscribe(&observer);
}

} // namespace
} // namespace Vaskel::ModelToolkit
