// Goal: a year view of four periods over ten years with 20,000 logs and 500
// planned sessions loads its items, and redraws after a step, in under
// 200 ms each.
#include "Common/SWToolkit/TDateTime.h"
#include "Programs/Trevalo/Calendar/Model/TCalendar.h"
#include "Programs/Trevalo/Calendar/TfraCalendarStrategy.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace Vaskel::Calendar;

constexpr int kLogs = 20000;
constexpr int kPlans = 500;
constexpr int kDays = 3650;
const char* const kNames[] = {"Morning run", "Intervals", "Long ride", "Swim", "Recovery"};

// Logs and plans both number their ids from 1, so the first 500 ids occur twice and only the type
// (3 or 5 against 9) tells such items apart.
CalendarItems TenYears()
{
    const double first = Vaskel::SwToolkit::EncodeDate(2000, 1, 1);
    CalendarItems items;
    for (int i = 0; i < kLogs; ++i) {
        const CalendarTime time = DateTimeToTimeT(first + (kDays - 0.01) * i / kLogs);
        // One log in seven, beginning with the first, gets type 5; the others get type 3.
        const int type = i % 7 == 0 ? 5 : 3;
        items.push_back(std::make_shared<TCalendarItem>(kNames[i % 5], "Anna", time, time, type, i + 1, type, 2, 1));
    }
    // The data module lists the plans after the logs.
    for (int i = 0; i < kPlans; ++i) {
        // The plans lie about 7.3 days apart. The last one falls at 3642.69 + 0.3 = 3642.99 days,
        // still inside the ten years.
        const CalendarTime time = DateTimeToTimeT(first + (kDays - 0.01) * i / kPlans + 0.3);
        items.push_back(std::make_shared<TCalendarItem>(kNames[i % 5], "Anna", time, time, 9, i + 1, 9, 2, 1));
    }
    return items;
}

void LoadYearViewOfFourPeriods(benchmark::State& state)
{
    // Built once, outside the timed loop, so that making 20,500 items is not measured.
    const CalendarItems items = TenYears();
    auto& model = CommonModels::Instance().CalendarItemModel;
    TCalendar calendar(&model);
    auto strategy = MakeCalendarStrategy(view_year, &calendar, Vaskel::SwToolkit::EncodeDate(2004, 6, 1));
    strategy->resize(1600, 900);
    strategy->SetViewCount(4);
    strategy->show();
    for (auto _ : state) {
        model.SetValue(items);
        // Runs the pending events inside the timed pass, so that repaints queued by the new value
        // are counted.
        QApplication::processEvents();
    }
}
BENCHMARK(LoadYearViewOfFourPeriods)->Unit(benchmark::kMillisecond);

void StepYearViewOfFourPeriods(benchmark::State& state)
{
    auto& model = CommonModels::Instance().CalendarItemModel;
    TCalendar calendar(&model);
    // The items are in the model before the view is made, so the loop below times the steps and
    // not the loading.
    model.SetValue(TenYears());
    auto strategy = MakeCalendarStrategy(view_year, &calendar, Vaskel::SwToolkit::EncodeDate(2003, 6, 1));
    strategy->resize(1600, 900);
    strategy->SetViewCount(4);
    strategy->show();
    int step = 1;
    for (auto _ : state) {
        strategy->Shift(step);
        // Steps forward and back in turn (1, -1, 1, ...), so that the view stays near its start
        // however many passes are run.
        step = -step;
        QApplication::processEvents();
    }
}
BENCHMARK(StepYearViewOfFourPeriods)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. This must come before
    // the application object, which loads the platform plugin.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    // The application has already taken the Qt options out of argc and argv; the benchmark library
    // parses what is left.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
