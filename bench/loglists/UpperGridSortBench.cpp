// The analysis grid's fill in the user period, where it sorts its rows by
// their names: 20,000 logs of four athletes, named as diaries name them
// (sport, place, number; accents and case mixed), filled by the adapter the
// program uses, without painting. "KeyedNames" is the fill as the program
// does it, one collation key per row for the sort; "CollatedPairs" is the
// same fill with the names collated anew on every comparison, the grid's
// way before it kept keys, for comparison in one run:
//   loglists_bench --benchmark_filter=UpperGridUserPeriod
// The default locale is the environment's; German when LANG names none.
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/Graphs/UpperGridAdapter.h"
#include "Programs/Trevalo/LogLists/TfraTreeGrid.h"

#include "Common/SWToolkit/TDateTime.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Data/ValueEvents.h"

#include <QDir>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Vaskel::ZkTools;

constexpr int kSortRows = 20000;
constexpr int kSortAthletes = 4;

class Names {
public:
    void On(const Vaskel::ValueEvents::GetUserNameEvent& event)
    {
        *event.Value().Name = "Athlete " + std::to_string(event.Value().ID);
    }

private:
    Vaskel::SwToolkit::TValueEventObserverProxy<Names, Vaskel::ValueEvents::GetUserNameEvent> m_observer{
        this, &Names::On};
};

std::vector<UpperGridData> NamedRows()
{
    const std::array<const char*, 8> sports = {"Lauf", "run", "Ski", "Rad", "Schwimmen", "Über", "éte", "Ölberg"};
    const std::array<const char*, 5> places = {"Wald", "stadion", "See", "Bahn", "Öhringen"};
    std::vector<UpperGridData> rows;
    rows.reserve(kSortRows);
    const double first = Vaskel::SwToolkit::EncodeDate(2020, 1, 6);
    for (int i = 0; i < kSortRows; ++i) {
        UpperGridData row;
        row.athleteId = i % kSortAthletes;
        row.athleteName = "Athlete " + std::to_string(row.athleteId);
        row.itemType = 3;
        row.itemId = i;
        // Spread so that neighbours differ: the grid's own order is not the data's.
        const int mixed = (i * 7919) % kSortRows;
        row.name = std::string(sports[mixed % sports.size()]) + " " + places[(mixed / 8) % places.size()] + " " +
                   std::to_string(mixed % 997);
        row.start = first + (static_cast<double>(i) * 365) / kSortRows + 0.25;
        row.duration = 1800 + i % 3600;
        row.end = row.start + row.duration / 86400;
        row.distance = 5000 + i % 20000;
        row.avgHr = 120 + i % 50;
        row.maxHr = 160 + i % 30;
        row.epocLevels = {20, 40, 60, 80};
        rows.push_back(row);
    }
    return rows;
}

void UserPeriodFill(benchmark::State& state, bool keyed)
{
    if (qEnvironmentVariableIsEmpty("LANG") || qgetenv("LANG").startsWith("C"))
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::vector<UpperGridData> rows = NamedRows();
    Names names;
    CommonModels::Instance().GridMode().SetValue(static_cast<int>(pmUser));
    TfraTreeGrid grid;
    UpperGridAdapter adapter(grid, std::filesystem::path(QDir::tempPath().toStdString()) / "sort_bench_absent.ini");
    if (!keyed)
        grid.OnExternalSort = nullptr;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        adapter.FillRows(rows);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    CommonModels::Instance().GridMode().SetValue(CommonModels::OneBandMode);
}

void KeyedNames(benchmark::State& state) { UserPeriodFill(state, true); }
void CollatedPairs(benchmark::State& state) { UserPeriodFill(state, false); }

BENCHMARK(KeyedNames)->Name("UpperGridUserPeriod/KeyedNames")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CollatedPairs)->Name("UpperGridUserPeriod/CollatedPairs")->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
