#pragma once
// Where the calendar views put their panels and cells, as plain arithmetic
// on pixel sizes (integer division throughout), so that it can be checked
// without widgets. A Span is a position and a length along one axis.
#include <array>
#include <vector>

namespace Vaskel::Calendar {

struct Span {
    int Pos = 0;
    int Size = 0;
    bool Visible = true;
    bool operator==(const Span&) const = default;
};

// A strategy's four panels and the three bevels between them, across the
// frame's width, for 1 to 4 periods (other counts are taken as the nearest).
struct StrategyLayout {
    std::array<Span, 4> Panels;
    std::array<Span, 3> Bevels;
};
StrategyLayout ArrangeStrategy(int width, int count, int bevelWidth);

// A week: the three columns across the width, the height of the upper area
// (two thirds of the frame) and the two cells of a column of that height.
std::array<Span, 3> WeekColumns(int width);
int WeekTopHeight(int height);
std::array<Span, 2> WeekColumnCells(int columnHeight);

// A month's six week rows below its title: the visible rows share the
// height; hidden rows are placed after them with the same height. Empty
// when no row is visible.
std::vector<Span> MonthRows(int height, int titleHeight, int visibleRows);
// The same rows where one of them needs more than its share to show its
// items (`needs`: the height each visible row needs): each then gets what
// it needs and the rest is shared out evenly, while all fit; when they do
// not, the rows that need least get their needs (up to an even share of
// what is left) and the busiest rows the rest.
std::vector<Span> MonthRows(int height, int titleHeight, const std::vector<int>& needs);

// A year's four season panels below its title, and the three months of a
// season panel across its width.
std::array<Span, 4> YearSeasons(int height, int titleHeight);
std::array<Span, 3> SeasonMonths(int width);

// The calendar frame's step buttons: centred on the navigation bar, but
// never over the view buttons, whose right edge is yearRight.
struct StepButtons {
    int PrevLeft;
    int NextLeft;
};
StepButtons ArrangeStepButtons(int barWidth, int yearRight, int prevWidth, int nextWidth);

} // namespace Vaskel::Calendar
