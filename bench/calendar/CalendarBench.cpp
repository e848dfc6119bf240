// Goal: a Shift range over one year with 3,000 items, from the click until
// the selected-items event, under 30 ms.
#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/Model/TCalendarViewHolder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Vaskel::Calendar;

constexpr int kDays = 365;
constexpr int kItems = 3000;

class DayCell : public ICalendarCell {
public:
    explicit DayCell(double start) : m_start(start) {}
    bool IsSelected() const override { return m_selected; }
    Vaskel::SwToolkit::TDateTime StartDate() const override { return m_start; }
    // The cell ends 0.99 of a day after its start, so it stops short of the next cell's start.
    Vaskel::SwToolkit::TDateTime EndDate() const override { return m_start + 0.99; }
    void Select(bool selected) override { m_selected = selected; }

private:
    double m_start;
    bool m_selected = false;
};

struct MainForm {
    // Keeps just the count of the latest event; a later event overwrites it.
    void OnSelection(const SendSelectedItemsEvent& event) { selected = event.Value().Items.size(); }
    std::size_t selected = 0;
    // Declared after the counter, so that the counter is initialised before an event can reach the
    // handler.
    Vaskel::SwToolkit::TValueEventObserverProxy<MainForm, SendSelectedItemsEvent> proxy {this,
                                                                                         &MainForm::OnSelection};
};

void ShiftRangeOverAYear(benchmark::State& state)
{
    const double first = Vaskel::SwToolkit::EncodeDate(2025, 1, 1);
    std::vector<DayCell> cells;
    // The holder is given the address of each cell below. Growing past the reserved room would
    // move the cells and leave those addresses dangling.
    cells.reserve(kDays);
    TCalendarViewHolder holder;
    for (int day = 0; day < kDays; ++day) {
        cells.emplace_back(first + day);
        holder.Add(&cells.back());
    }
    // The items spread evenly over the year, as the data module lists them.
    CalendarItems items;
    for (int i = 0; i < kItems; ++i) {
        // The 0.01 keeps the last item inside the last day: item 2999 falls at 364.99 * 2999 /
        // 3000, about 364.87 days after the first.
        const CalendarTime time = DateTimeToTimeT(first + (kDays - 0.01) * i / kItems);
        items.push_back(std::make_shared<TCalendarItem>("Run", "Anna", time, time, 3, i + 1, 3, 2, 1));
    }
    Vaskel::ModelToolkit::TValueModel<CalendarItems> model;
    TCalendar calendar(&model);
    model.SetValue(items);
    MainForm mainForm;

    for (auto _ : state) {
        // The plain click comes first in each pass, so that the range click always starts from the
        // first cell and spans the 365 days.
        holder.Click(&cells.front(), select_single);
        holder.Click(&cells.back(), select_range);
        // A range that reports fewer items would look fast, so the count is checked within the
        // pass.
        if (mainForm.selected != static_cast<std::size_t>(kItems))
            state.SkipWithError("the range missed items");
    }
}
BENCHMARK(ShiftRangeOverAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
