/*
 * Computes pixel positions for the calendar's panels, rows and buttons from sizes alone, keeping
 * no state. Most functions divide the length evenly and then chain the spans, each starting one
 * pixel after the end of the one before. The month rows with individual needs start from the even
 * split and depart from it only when some row wants more than its share.
 */
#include "Programs/Trevalo/Calendar/Model/CalendarLayout.h"

#include <algorithm>

namespace Vaskel::Calendar {

StrategyLayout ArrangeStrategy(int width, int count, int bevelWidth)
{
    count = std::clamp(count, 1, 4);
    StrategyLayout layout;
    for (Span& bevel : layout.Bevels)
        bevel = {0, bevelWidth, false};
    if (count == 1) {
        layout.Panels[0] = {0, width, true};
        for (int i = 1; i < 4; ++i)
            layout.Panels[i] = {0, 0, false};
        return layout;
    }
    const int w = width / count;
    // With four periods the first panel gives up the room of the bevels and
    // of their one-pixel gaps, so that the fourth panel ends inside the frame.
    layout.Panels[0] = {0, count == 4 ? w - 3 * (bevelWidth + 2) : w, true};
    // Each visible panel is chained to its left neighbour through a bevel. With width 800, count 4
    // and bevel 4, w is 200 and the first panel 182; the others start at 188, 394 and 600, so the
    // last ends at 800.
    for (int i = 1; i < 4; ++i) {
        if (i >= count) {
            layout.Panels[i] = {0, w, false};
            continue;
        }
        const Span& before = layout.Panels[i - 1];
        Span& bevel = layout.Bevels[i - 1];
        bevel = {before.Pos + before.Size + 1, bevelWidth, true};
        layout.Panels[i] = {bevel.Pos + bevel.Size + 1, w, true};
    }
    return layout;
}

std::array<Span, 3> WeekColumns(int width)
{
    const int w = width / 3;
    const Span left {0, w};
    const Span mid {left.Size + 1, w};
    const Span right {mid.Pos + mid.Size + 1, w};
    return {left, mid, right};
}

int WeekTopHeight(int height)
{
    // Multiplied before dividing to lose less: 101 gives 67, where dividing first would give 66.
    return height * 2 / 3;
}

std::array<Span, 2> WeekColumnCells(int columnHeight)
{
    const int h = columnHeight / 2;
    return {Span {0, h}, Span {h + 1, h}};
}

std::vector<Span> MonthRows(int height, int titleHeight, int visibleRows)
{
    std::vector<Span> rows;
    if (visibleRows <= 0)
        return rows;
    const int h = (height - titleHeight) / visibleRows;
    int top = titleHeight;
    for (int i = 0; i < 6; ++i) {
        rows.push_back({top, h, i < visibleRows});
        top += h + 1;
    }
    return rows;
}

std::vector<Span> MonthRows(int height, int titleHeight, const std::vector<int>& needs)
{
    const int count = static_cast<int>(needs.size());
    std::vector<Span> rows = MonthRows(height, titleHeight, count);
    // Without visible rows there is no rows[0] to compare with, so the empty test has to come
    // first.
    if (rows.empty() || std::all_of(needs.begin(), needs.end(), [&](int need) { return need <= rows[0].Size; }))
        return rows;
    int total = count - 1;   // the pixels between the rows
    for (int need : needs)
        total += need;
    const int room = height - titleHeight;
    std::vector<int> sizes(needs);
    if (total <= room) {
        // Needs of 10, 50 and 20 in a room of 100 total 82 with the two gaps; each row gains 18 /
        // 3 = 6 and becomes 16, 56 and 26.
        const int extra = (room - total) / count;
        for (int& size : sizes)
            size += extra;
    } else {
        // The quiet rows first, each its need up to an even share of what
        // is left; the busiest row takes the rest and scrolls its items.
        std::vector<std::size_t> order(needs.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return needs[a] < needs[b]; });
        int left = room - (count - 1);
        int remaining = count;
        // Going from the smallest need up passes unused room on to the later rows. Needs of 20, 90
        // and 50 in a room of 102 leave 100 after the gaps: 20 is met in full, 50 is cut to 80 / 2
        // = 40, and 90 gets the last 40.
        for (const std::size_t i : order) {
            sizes[i] = std::min(needs[i], left / remaining);
            left -= sizes[i];
            --remaining;
        }
    }
    int top = titleHeight;
    for (int i = 0; i < 6; ++i) {
        // Hidden rows have no need of their own and keep the even height.
        const int size = i < count ? sizes[static_cast<std::size_t>(i)] : rows[0].Size;
        rows[static_cast<std::size_t>(i)] = {top, size, i < count};
        top += size + 1;
    }
    return rows;
}

std::array<Span, 4> YearSeasons(int height, int titleHeight)
{
    const int h = (height - titleHeight) / 4;
    std::array<Span, 4> seasons;
    int top = titleHeight + 1;
    for (Span& season : seasons) {
        season = {top, h};
        // Seasons touch each other, unlike the month rows, which keep a pixel between them.
        top += h;
    }
    return seasons;
}

std::array<Span, 3> SeasonMonths(int width)
{
    const int w = width / 3;
    const Span first {0, w};
    const Span second {first.Pos + first.Size + 1, w};
    const Span third {second.Pos + second.Size + 1, w};
    return {first, second, third};
}

StepButtons ArrangeStepButtons(int barWidth, int yearRight, int prevWidth, int nextWidth)
{
    const int half = barWidth / 2;
    StepButtons buttons {half - prevWidth, half + nextWidth};
    // With a bar of 400, buttons of 30 and yearRight 180, PrevLeft would be 170; the pair moves to
    // 182 and 214 instead.
    if (buttons.PrevLeft < yearRight) {
        buttons.PrevLeft = yearRight + 2;
        buttons.NextLeft = buttons.PrevLeft + prevWidth + 2;
    }
    return buttons;
}

} // namespace Vaskel::Calendar
