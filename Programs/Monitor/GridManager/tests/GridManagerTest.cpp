// Placing monitoring windows on the grid: sizes, growth and shrinking,
// dragging, resizing and clearing, on a 700 x 500 frame unless a test
// resizes it.
#include "Programs/Monitor/GridManager/GridManagerImp.h"

#include "Common/SWToolkit/ValueEventObserverProxy.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
using Vaskel::SwToolkit::TValueEventObserverProxy;

// Goes through the event type's shared publisher, so the record takes the observers' route to the
// grid instead of a direct call.
template <class T>
void Publish(const T& record)
{
    Event<T> event(record);
    Event<T>::Publisher().Notify(event);
}

// Stands in for a real window and keeps the last rectangle it was given. The starting -1 values
// cannot be mistaken for the first cell, which begins at 0, 0.
struct Window : DataWindow {
    void Place(int l, int t, int w, int h) override
    {
        place = {l, t, w, h};
        ++placed;
    }
    std::array<int, 4> place{-1, -1, -1, -1};
    int placed = 0;
};

struct FontWidths {
    void On(const SetMonitoringFontSizeEvent& e) { widths.push_back(e.Value().Width); }
    std::vector<int> widths;
    // Declared after the vector it fills, so the vector exists before the first event can arrive
    // and is still there until the proxy is gone.
    TValueEventObserverProxy<FontWidths, SetMonitoringFontSizeEvent> p{this, &FontWidths::On};
};

// The member order matters: the grid takes the address of choice, and fonts listens before the
// grid is built.
class GridTest : public testing::Test {
protected:
    Vaskel::ModelToolkit::TValueModel<GridSizeData> choice{GridSizeData{9, 3, 3}};
    FontWidths fonts;
    GridManagerImp grid{&choice};
    // The grid is given pointers to these windows. A deque leaves its elements where they are when
    // one is added at the end; a vector could move them.
    std::deque<Window> windows;

    Window& Show()
    {
        windows.emplace_back();
        Publish(CreateNewWindowData{&windows.back()});
        return windows.back();
    }
    void Hide(Window& window) { Publish(removeData{&window}); }
    GridSizeData Size() { return grid.GridSizeModel().GetValue(); }
};

// Sizes are whole-number divisions of the frame: 700 / 3 = 233 and 500 / 3 = 166. The announced
// font width is the cell width less 4, so 233 gives 229 and 175 gives 171.
TEST_F(GridTest, CellSizesAndFontWidthsFollowTheGrid)
{
    struct Case {
        GridSizeData choice;
        int width, height, font;
    };
    const Case cases[] = {{{9, 3, 3}, 233, 166, 229}, {{12, 4, 3}, 233, 125, 229}, {{16, 4, 4}, 175, 125, 171}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice.CellCount);
        // Drops the widths of earlier layouts, so the check below demands exactly one event per
        // choice, even for the first case, which repeats the starting value.
        fonts.widths.clear();
        choice.SetValue(c.choice);
        EXPECT_EQ(grid.CellWidth(), c.width);
        EXPECT_EQ(grid.CellHeight(), c.height);
        EXPECT_EQ(fonts.widths, std::vector<int>{c.font});
        EXPECT_EQ(Size(), c.choice);
        EXPECT_EQ(grid.Cells().size(), std::size_t(c.choice.CellCount));
    }
    // Rows first: 12 cells are 4 rows of 3.
    choice.SetValue(GridSizeData{12, 4, 3});
    // Rows and columns count from 1: index 11 is (4 - 1) * 3 + (3 - 1).
    EXPECT_EQ(grid.Cells()[11]->Row(), 4);
    EXPECT_EQ(grid.Cells()[11]->Column(), 3);
}

TEST_F(GridTest, WindowsFillTheFirstFreeCellsAndTheGridGrowsRowThenColumn)
{
    std::vector<int> sizes;
    for (int n = 1; n <= 49; ++n) {
        // A size is noted when it differs from the last one noted, or from the initial 9 while
        // none has been.
        Show();
        if (Size().CellCount != (sizes.empty() ? 9 : sizes.back()))
            sizes.push_back(Size().CellCount);
    }
    EXPECT_EQ(sizes, (std::vector<int>{12, 16, 20, 25, 30, 36, 42, 49}));
    EXPECT_EQ(Size(), (GridSizeData{49, 7, 7}));
    // Seven columns and rows give cells of 700 / 7 = 100 by 500 / 7 = 71. The ninth window is then
    // second in the second row, although it first stood in the third.
    EXPECT_EQ(windows[0].place, (std::array<int, 4>{0, 0, 100, 71}));
    EXPECT_EQ(windows[8].place, (std::array<int, 4>{100, 71, 100, 71}));
}

TEST_F(GridTest, LeavingWindowsShrinkTheGridNeverBelowTheChoice)
{
    for (int n = 0; n < 12; ++n)
        Show();
    EXPECT_EQ(Size(), (GridSizeData{12, 4, 3}));
    // Eleven and then ten windows still need 12 cells; with nine left the 3 x 3 grid is enough.
    Hide(windows[0]);
    EXPECT_EQ(Size(), (GridSizeData{12, 4, 3}));
    Hide(windows[1]);
    EXPECT_EQ(Size(), (GridSizeData{12, 4, 3}));
    Hide(windows[2]);
    EXPECT_EQ(Size(), (GridSizeData{9, 3, 3}));
    // The rest closed up towards the top left, in their order.
    EXPECT_EQ(windows[3].place, (std::array<int, 4>{0, 0, 233, 166}));
    EXPECT_EQ(windows[11].place, (std::array<int, 4>{466, 332, 233, 166}));
    // Three windows remain, yet the chosen 9 cells stay.
    for (int n = 3; n < 9; ++n)
        Hide(windows[std::size_t(n)]);
    EXPECT_EQ(Size(), (GridSizeData{9, 3, 3}));
}

TEST_F(GridTest, AChoiceTooSmallForTheWindowsOnlyBecomesTheMinimum)
{
    choice.SetValue(GridSizeData{30, 6, 5});
    for (int n = 0; n < 30; ++n)
        Show();
    // Thirty windows cannot fit into 25 cells, so the choice waits as a lower limit. It takes
    // effect once five windows have left.
    choice.SetValue(GridSizeData{25, 5, 5});
    EXPECT_EQ(Size(), (GridSizeData{30, 6, 5}));
    Hide(windows[0]);
    Hide(windows[1]);
    EXPECT_EQ(Size(), (GridSizeData{30, 6, 5}));
    for (int n = 2; n < 5; ++n)
        Hide(windows[std::size_t(n)]);
    EXPECT_EQ(Size(), (GridSizeData{25, 5, 5}));
}

TEST_F(GridTest, DroppedWindowsMoveOnlyToAFreeCell)
{
    Window& a = Show();
    Window& b = Show();
    struct Case {
        const char* what;
        int x, y;
        std::array<int, 4> place;
    };
    // The cases build on each other, as window a starts from where the last one left it. In the
    // fifth, y = 332 is the bottom of cell 4, where a already stands, so it stays.
    const Case cases[] = {{"occupied", 300, 10, {0, 0, 233, 166}},
                          {"own", 10, 10, {0, 0, 233, 166}},
                          {"outside", 800, 10, {0, 0, 233, 166}},
                          {"free", 10, 200, {0, 166, 233, 166}},
                          {"edge of cells 4 and 7 is cell 4", 10, 332, {0, 166, 233, 166}},
                          {"shared edge of 7 and 8 is 7", 233, 400, {0, 332, 233, 166}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Publish(FrameData{&a, c.x, c.y});
        EXPECT_EQ(a.place, c.place);
    }
    EXPECT_EQ(b.place, (std::array<int, 4>{233, 0, 233, 166}));
    // The first cell is free again.
    Window& c = Show();
    EXPECT_EQ(c.place, (std::array<int, 4>{0, 0, 233, 166}));
}

TEST_F(GridTest, ResizesReplaceWindowsAndClearReturnsToTheChoice)
{
    Window& a = Show();
    Show();
    fonts.widths.clear();
    // Height comes first in this record. The first one repeats the frame's 500 x 700, so no font
    // width is announced; the second makes cells of 900 / 3 = 300 by 600 / 3 = 200, with font
    // width 300 - 4 = 296.
    Publish(ResizeData{500, 700});
    EXPECT_TRUE(fonts.widths.empty());
    Publish(ResizeData{600, 900});
    EXPECT_EQ(fonts.widths, std::vector<int>{296});
    EXPECT_EQ(a.place, (std::array<int, 4>{0, 0, 300, 200}));

    for (int n = 0; n < 10; ++n)
        Show();
    ASSERT_EQ(Size().CellCount, 12);
    Publish(ClearGridData{});
    EXPECT_EQ(grid.WindowCount(), 0u);
    EXPECT_EQ(grid.Cells().size(), 9u);
    EXPECT_EQ(Size().CellCount, 12);   // the model is not told
    Window& fresh = Show();
    EXPECT_EQ(fresh.place, (std::array<int, 4>{0, 0, 300, 200}));
}

TEST_F(GridTest, ABrokenGridSizeNeverReachesTheLayout)
{
    // The second value passes a bare product check, as -2 * 2 = -4, and must fail for its sign;
    // the third has positive numbers, but 3 * 3 is not 10.
    for (const GridSizeData& broken : {GridSizeData{0, 0, 0}, GridSizeData{-4, -2, 2}, GridSizeData{10, 3, 3}}) {
        choice.SetValue(broken);
        EXPECT_EQ(Size(), (GridSizeData{9, 3, 3}));
    }
    Publish(SizeData{0, 5});
    EXPECT_EQ(Size(), (GridSizeData{9, 3, 3}));
    Publish(SizeData{4, 4});
    EXPECT_EQ(Size(), (GridSizeData{16, 4, 4}));
}

} // namespace
