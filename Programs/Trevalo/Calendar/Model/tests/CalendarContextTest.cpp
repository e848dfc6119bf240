/*
 * Checks two helpers of the calendar. A recording context turns its drawing into a line of text,
 * which shows that an item's values are drawn at the end of the scope and not while they are being
 * set. The range search is run over a small list of items with ascending start times, including
 * empty, reversed and very late ranges.
 */
#include "Programs/Trevalo/Calendar/Model/CalendarContext.h"
#include "Programs/Trevalo/Calendar/Model/FindItemRange.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Vaskel::Calendar {
namespace {

// What a view would show: one line per drawing.
class RecordingContext : public CalendarContext {
public:
    explicit RecordingContext(std::vector<std::string>& view) : m_view(view) {}
    // Has to be called here and not left to the base destructor: by then the derived part is gone,
    // and a virtual call would no longer reach this Draw.
    ~RecordingContext() override { DrawOnce(); }

protected:
    void Draw() override
    {
        const auto text = [this](int i) { return Text(i) == nullptr ? std::string("-") : std::string(Text(i)); };
        m_view.push_back(std::to_string(Value(0)) + " " + std::to_string(Value(1)) + " " + text(0) + " " + text(1));
    }

private:
    std::vector<std::string>& m_view;
};

TEST(CalendarContextTest, DrawsWhatTheItemFilledOnceWhenItGoesOutOfScope)
{
    std::vector<std::string> view;
    { RecordingContext nobody(view); }
    EXPECT_EQ(view, std::vector<std::string> {"0 0 - -"});

    view.clear();
    // The context keeps the item's text pointers: the item outlives it.
    const TCalendarItem item("Tempo run", "Anna", 0, 0, 9, 1, 9, 2, 0);
    {
        RecordingContext context(view);
        item.Describe(context);
        // Indexes 2 and -1 name no slot the drawing uses; the line expected below holds neither
        // "ignored" nor 77.
        context.SetText(2, "ignored");
        context.SetInteger(-1, 77);
        EXPECT_TRUE(view.empty());
    }
    EXPECT_EQ(view, std::vector<std::string> {"2 9 Tempo run Anna"});

    // A filling that throws still draws what was set.
    view.clear();
    // Unwinding destroys the context before the handler is entered, so the line is already in view
    // when the test goes on.
    try {
        RecordingContext context(view);
        context.SetInteger(0, 3);
        throw std::runtime_error("broken item");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(view, std::vector<std::string> {"3 0 - -"});
}

TEST(FindItemRangeTest, FindsTheItemsFromFromUpToTo)
{
    CalendarItems items;
    for (CalendarTime time : {10, 20, 30, 40})
        items.push_back(std::make_shared<TCalendarItem>(std::to_string(time), "", time, time, 9, 0, 9, 2, 0));
    const auto times = [](ItemRange range) {
        std::vector<CalendarTime> found;
        // The second iterator is exclusive and must not lie before the first, or this loop would
        // run past the end; the reversed case 30 to 15 depends on that.
        for (auto it = range.first; it != range.second; ++it)
            found.push_back((*it)->StartTime);
        return found;
    };
    struct Case {
        CalendarTime from, to;
        std::vector<CalendarTime> expected;
    };
    // The start is included and the end is not: 15 to 30 finds 20 but not 30, and 10 to 40 finds
    // 10 but not 40.
    const Case cases[] = {
        {15, 30, {20}},
        {10, 40, {10, 20, 30}},
        {0, 100, {10, 20, 30, 40}},
        {50, 60, {}},
        {30, 15, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(times(FindItemRange(items, c.from, c.to)), c.expected) << c.from << " " << c.to;

    const ItemRange beyond = FindItemRange(items, 50, 60);
    EXPECT_EQ(beyond.first, items.end());
    EXPECT_EQ(beyond.second, items.end());
    const CalendarItems none;
    EXPECT_EQ(FindItemRange(none, 0, 10).first, none.end());

    // 3,000,000,000 is above 2,147,483,647, the largest signed 32-bit value, so a search that
    // narrowed the times would miss this item.
    items.push_back(std::make_shared<TCalendarItem>("late", "", 3'000'000'000LL, 0, 9, 0, 9, 2, 0));
    EXPECT_EQ(times(FindItemRange(items, 2'999'999'999LL, 3'000'000'001LL)),
              std::vector<CalendarTime> {3'000'000'000LL});
}

} // namespace
} // namespace Vaskel::Calendar
