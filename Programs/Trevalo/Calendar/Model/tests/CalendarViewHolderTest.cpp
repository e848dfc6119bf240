/*
 * Drives TCalendarViewHolder with seven fake day cells and checks what clicks leave behind: the
 * selected flags, the anchor cell and the date ranges published as DateShiftSelectEvent. One test
 * goes further and lets a TCalendar answer the published range, checking which planned items it
 * sends on. A second fixture covers double clicks, which travel through the functor queue and
 * reach their observer only when the posted functors are executed.
 */
#include "Common/OS/FunctorMgr.h"
#include "Common/OS/MainThreadQueue.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarWinMsgHandler.h"
#include "Programs/Trevalo/Calendar/Model/tests/CalendarFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace Vaskel::Calendar {
namespace {

using Testing::Sent;

// A day cell of a week view, starting at Day1Date + index.
class DayCell : public ICalendarCell {
public:
    // The default start lets std::array create its seven elements before SetUp assigns the real
    // dates.
    explicit DayCell(double start = 0) : m_start(start) {}
    bool IsSelected() const override { return m_selected; }
    SwToolkit::TDateTime StartDate() const override { return m_start; }
    // Half a day after the start, so a range that must end at 23:59:59 cannot be taken straight
    // from this value.
    SwToolkit::TDateTime EndDate() const override { return m_start + 0.5; }
    void Select(bool selected) override { m_selected = selected; }

private:
    double m_start;
    bool m_selected = false;
};

// Holds one week of cells and records each published range. The fixture observes the events
// itself, so a test can compare the cells' state with what was announced.
class CalendarViewHolderTest : public Testing::CalendarFixture {
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        for (int i = 0; i < 7; ++i) {
            // Assigns into the existing array element, so the address handed to Add on the next
            // line stays valid for the whole test. The cells are added in date order, and a Shift
            // click without an anchor starts at the first of them.
            m_cells[static_cast<std::size_t>(i)] = DayCell(Day1Date + i);
            m_holder.Add(&m_cells[static_cast<std::size_t>(i)]);
        }
    }

    // Days count from 1 as in the case tables: Cell(1) is m_cells[0] and Cell(7) the last one.
    // Other numbers run outside the array.
    DayCell* Cell(int day) { return &m_cells[static_cast<std::size_t>(day - 1)]; }
    // Writes the selected days as digits in day order, so cells 2 and 4 give "24". One digit per
    // day is unambiguous with seven cells.
    std::string Selected() const
    {
        std::string days;
        for (std::size_t i = 0; i < m_cells.size(); ++i)
            if (m_cells[i].IsSelected())
                days += std::to_string(i + 1);
        return days;
    }
    void OnShift(const DateShiftSelectEvent& event) { m_shifts.push_back(event.Value()); }

    // Declared before m_holder, which is given raw pointers to these cells, so that the holder is
    // destroyed first.
    std::array<DayCell, 7> m_cells;
    TCalendarViewHolder m_holder;
    std::vector<DateShiftSelectData> m_shifts;
    // Declared last, so it is destroyed before m_shifts, the vector its callback appends to.
    SwToolkit::TValueEventObserverProxy<CalendarViewHolderTest, DateShiftSelectEvent> m_shiftProxy {
        this, &CalendarViewHolderTest::OnShift};
};

// Runs click sequences on one holder and compares three results: the selected cells, the anchor,
// and the last published range, if one is expected.
TEST_F(CalendarViewHolderTest, ClicksSelectCellsAndRangesFromTheAnchor)
{
    struct Click {
        int day;
        SelectMode mode;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        std::string selected;
        int anchor;              // day of the anchor, 0 for none
        int rangeFirst, rangeLast;   // days of the last published range, 0 for none
    };
    // In the last case, click 2 gives {2}, Ctrl 3 gives {2, 3} with the anchor on 3, and Ctrl 2
    // removes day 2 while the anchor stays on 3. Shift 5 therefore selects 3 to 5 and not 2 to 5.
    const Case cases[] = {
        {"single click", {{3, select_single}}, "3", 3, 0, 0},
        {"a single click replaces", {{3, select_single}, {5, select_single}}, "5", 5, 0, 0},
        {"Shift without an anchor starts at the first cell", {{3, select_range}}, "123", 0, 1, 3},
        {"reverse Shift", {{5, select_single}, {2, select_range}}, "2345", 5, 2, 5},
        {"Shift again from the same anchor", {{2, select_single}, {6, select_range}, {4, select_range}}, "234", 2, 2,
         4},
        {"Ctrl adds", {{2, select_single}, {4, select_toggle}}, "24", 4, 0, 0},
        {"Ctrl on a selected cell keeps the anchor",
         {{2, select_single}, {3, select_toggle}, {2, select_toggle}, {5, select_range}},
         "345",
         3,
         3,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one holder, so this has to drop the anchor as well. The second case
        // leaves it on day 5, while the third expects none and a range from day 1.
        m_holder.DeselectAll();
        m_shifts.clear();
        for (const Click& click : c.clicks)
            m_holder.Click(Cell(click.day), click.mode);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(m_holder.Anchor(), c.anchor == 0 ? nullptr : Cell(c.anchor));
        // Single and Ctrl clicks must publish no range at all; that is what 0 demands here.
        if (c.rangeFirst == 0) {
            EXPECT_TRUE(m_shifts.empty());
        } else {
            ASSERT_FALSE(m_shifts.empty());
            // From 00:00:00 of the first day to 23:59:59 of the last.
            EXPECT_EQ(m_shifts.back().From, Day1 + (c.rangeFirst - 1) * Day);
            // For days 2 to 5 the range runs from Day1 + 1 * Day to Day1 + 5 * Day - 1, one second
            // before day 6. Only the last range is compared, because a case may hold several Shift
            // clicks.
            EXPECT_EQ(m_shifts.back().To, Day1 + c.rangeLast * Day - 1);
        }
    }
}

TEST_F(CalendarViewHolderTest, UnknownCellsAndAClearedHolderSelectNothing)
{
    // This cell is never added to the holder.
    DayCell stranger(Day1Date + 10);
    m_holder.Click(&stranger, select_single);
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(stranger.IsSelected());
    // The anchor moves to the clicked cell even though the holder does not know it and leaves it
    // unselected. A Shift click on it then finds no range to publish.
    EXPECT_EQ(m_holder.Anchor(), &stranger);
    m_holder.Click(&stranger, select_range);
    EXPECT_TRUE(m_shifts.empty());

    m_holder.Click(Cell(2), select_single);
    // Cell 2 is selected at this point, so Clear has to deselect the cells as well as forget them.
    m_holder.Clear();
    EXPECT_EQ(Selected(), "");
    // The cells still exist in the fixture, but the holder no longer knows them, so neither click
    // may select one.
    m_holder.Click(Cell(4), select_single);
    m_holder.Click(Cell(6), select_range);
    EXPECT_EQ(Selected(), "");
    EXPECT_EQ(m_holder.Anchor(), nullptr);
    EXPECT_TRUE(m_shifts.empty());
}

TEST_F(CalendarViewHolderTest, AShiftRangeAcrossDaysSelectsExactlyItsItems)
{
    // Days count as in Cell, so 0 is the day before Day1. The plans sit close to the borders of
    // the range 2 to 4: Tuesday at hour 0 is its first moment, and Friday at hour 0 comes one
    // second after its end.
    Plan("Sunday before", 0, 23);
    Plan("Tuesday", 2, 0);
    Plan("Wednesday", 3, 12);
    Plan("Thursday late", 4, 23);
    Plan("Friday", 5, 0);
    TCalendar calendar(&CommonModels::Instance().CalendarItemModel);
    Testing::SelectionRecorder recorder;
    calendar.LoadContents();

    // The recorder already exists here, so the last entry of its trace is what the Shift click
    // caused.
    m_holder.Click(Cell(2), select_single);
    m_holder.Click(Cell(4), select_range);
    ASSERT_FALSE(recorder.Trace.empty());
    EXPECT_EQ(recorder.Trace.back(),
              (Sent {{"Tuesday", "Wednesday", "Thursday late"}, false, Day1 + Day, Day1 + 4 * Day - 1}));
}

// Makes the main thread queue the receiver of posted functors, so that a test decides when they
// run by calling ExecutePosted.
class DoubleClickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Os::MainThreadQueue::Instance().Open();
        Os::FunctorMgr::Instance().SetReceiver(&Os::MainThreadQueue::Instance(), Os::FunctorMgr::FunctorMessage);
    }
    void TearDown() override
    {
        // Runs what a test left behind before the receiver is taken away, so that no functor is
        // carried into the next test.
        Os::FunctorMgr::Instance().ExecutePosted();
        Os::FunctorMgr::Instance().SetReceiver(Os::invalid_handle_value, Os::FunctorMgr::FunctorMessage);
    }
    void OnDoubleClick(const CalendarDblClickEvent&) { ++m_switches; }

    int m_switches = 0;
    SwToolkit::TValueEventObserverProxy<DoubleClickTest, CalendarDblClickEvent> m_frame {
        this, &DoubleClickTest::OnDoubleClick};
};

TEST_F(DoubleClickTest, TheViewSwitchesOnlyAfterTheEventLoopTurned)
{
    TCalendarWinMsgHandler::Instance().PostDoubleClick();
    EXPECT_EQ(m_switches, 0);
    // Exactly one functor was posted. The observer is called during this execution and not inside
    // PostDoubleClick, where the count was still 0.
    EXPECT_EQ(Os::FunctorMgr::Instance().ExecutePosted(), 1u);
    EXPECT_EQ(m_switches, 1);

    // Another message reaching the window does nothing.
    TCalendarWinMsgHandler::Instance().WndProc(TCalendarWinMsgHandler::Instance().Message() + 1);
    EXPECT_EQ(m_switches, 1);
}

} // namespace
} // namespace Vaskel::Calendar
