/*
 * Tests TSelectionHolder, which remembers the kind of the selected items and whether several are
 * selected. From these two values it derives the popup to show and whether another item may join
 * the selection. The last test follows a popup request into the shared PopupModel, where an
 * observer receives it.
 */
#include "Programs/Trevalo/Calendar/Model/TSelectionHolder.h"

#include <gtest/gtest.h>

namespace Vaskel::Calendar {
namespace {

// The holder is a singleton that outlives each test, so its kind and multi-selection are reset
// both before and after.
class SelectionHolderTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        TSelectionHolder::Instance().SetKind(0);
        TSelectionHolder::Instance().SetMultiSelect(false);
    }
};

TEST_F(SelectionHolderTest, PopupKindFollowsTheKindAndTheMultiSelection)
{
    struct Case {
        unsigned char kind;
        bool multiSelect;
        unsigned char popupKind;
    };
    // A multi-selection turns kind 1 into popup 4 and kind 2 into popup 3. Kind 0 and the unknown
    // kind 7 give 0, meaning no popup of their own.
    const Case cases[] = {
        {0, false, 0}, {0, true, 0}, {1, false, 1}, {1, true, 4}, {2, false, 2}, {2, true, 3}, {7, false, 0},
    };
    TSelectionHolder& holder = TSelectionHolder::Instance();
    for (const Case& c : cases) {
        holder.SetKind(c.kind);
        holder.SetMultiSelect(c.multiSelect);
        EXPECT_EQ(holder.PopupKind(), c.popupKind) << int(c.kind) << " " << c.multiSelect;
    }
}

TEST_F(SelectionHolderTest, AMultiSelectionGrowsOnlyWithinItsKind)
{
    TSelectionHolder& holder = TSelectionHolder::Instance();
    holder.SetKind(2);
    holder.SetMultiSelect(true);
    EXPECT_FALSE(holder.CanSelect(1));
    EXPECT_TRUE(holder.CanSelect(2));
    holder.SetMultiSelect(false);
    // Without a multi-selection a click replaces the selection, so another kind is allowed.
    EXPECT_TRUE(holder.CanSelect(1));
    holder.SetKind(0);
    holder.SetMultiSelect(true);
    // With kind 0 there is nothing yet that a new item would have to match.
    EXPECT_TRUE(holder.CanSelect(1));
}

TEST_F(SelectionHolderTest, PopupsReachTheTrainingCalendarThroughTheModel)
{
    struct Counter : ModelToolkit::IValueModel<PopupData>::Observer {
        void Notify(const ModelToolkit::IValueModel<PopupData>::Event&) override { ++count; }
        int count = 0;
    } frame;
    auto& model = CommonModels::Instance().PopupModel;
    // The model is shared and keeps a pointer to this local observer, so Unsubscribe must be
    // reached before the function ends. The checks in between are EXPECT and not ASSERT, which
    // would return early.
    model.Subscribe(&frame);
    TSelectionHolder& holder = TSelectionHolder::Instance();

    holder.SetKind(1);
    holder.ShowPopup({}, 1772409600);
    EXPECT_EQ(frame.count, 1);
    EXPECT_EQ(model.GetValue().Kind, 1);
    EXPECT_EQ(model.GetValue().Date, 1772409600);
    EXPECT_FALSE(model.GetValue().FromActions);
    EXPECT_TRUE(model.GetValue().Items.empty());

    const CalendarItems items {std::make_shared<TCalendarItem>("Run", "Anna", 5, 5, 3, 42, 3, 2, 7)};
    holder.SetKind(2);
    holder.SetMultiSelect(true);
    holder.ShowActionsPopup(items, 99);
    holder.ShowActionsPopup(items, 99);   // the same again still opens the menu
    // One popup from ShowPopup and two from ShowActionsPopup. The repeated request carries equal
    // data, so the model has to notify even when its value does not change.
    EXPECT_EQ(frame.count, 3);
    EXPECT_EQ(model.GetValue().Kind, 3);
    EXPECT_TRUE(model.GetValue().FromActions);
    EXPECT_EQ(model.GetValue().Items, items);
    model.Unsubscribe(&frame);
}

} // namespace
} // namespace Vaskel::Calendar
