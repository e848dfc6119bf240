// The beat-interval alignment on long recordings, on the main thread, as the
// merge wizard runs it. Goals: 20,000 watch beats against 20,000 belt beats
// that never agree for 10 beats in a row within 2 s; two identical
// 20,000-beat series within 20 ms. The third case is the search's true worst
// case, for the record: belt beats of which not one agrees with a watch beat,
// so every watch beat scans the whole belt series.
#include "LogTools/IbiCorrector.h"

#include <benchmark/benchmark.h>

#include <numeric>
#include <random>
#include <vector>

namespace {

using Vaskel::Training::IbiCorrector;

constexpr int Beats = 20000;

std::vector<int> Watch()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> interval(650, 1100);
    std::vector<int> beats(Beats);
    for (int& beat : beats)
        beat = interval(random);
    return beats;
}

// Every beat moved by 1 to 25 ms either way: single beats may still agree by
// chance, ten in a row do not.
std::vector<int> Jittered(const std::vector<int>& watch)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> jitter(1, 25);
    std::bernoulli_distribution sign;
    std::vector<int> beats(watch);
    for (int& beat : beats)
        beat += sign(random) ? jitter(random) : -jitter(random);
    return beats;
}

void Align(benchmark::State& state, const std::vector<int>& watch, const std::vector<int>& belt, bool expectRuns)
{
    const unsigned target = std::accumulate(watch.begin(), watch.end(), 0u);
    for (auto _ : state) {
        IbiCorrector<int> corrector(watch, target, belt);
        benchmark::DoNotOptimize(corrector.GetResult().data());
        if (corrector.GetSequences().empty() == expectRuns)
            state.SkipWithError("the series did not align as the case needs");
    }
}

void BM_AlignNoCommonRun(benchmark::State& state)
{
    const std::vector<int> watch = Watch();
    Align(state, watch, Jittered(watch), false);
}
BENCHMARK(BM_AlignNoCommonRun)->Unit(benchmark::kMillisecond);

void BM_AlignIdentical(benchmark::State& state)
{
    const std::vector<int> watch = Watch();
    Align(state, watch, watch, true);
}
BENCHMARK(BM_AlignIdentical)->Unit(benchmark::kMillisecond);

void BM_AlignNoBeatEverAgrees(benchmark::State& state)
{
    // Watch beats are multiples of 4 ms, belt beats 1 more: one belt beat
    // never equals a watch beat and two already exceed the longest.
    std::mt19937 random(5);
    std::uniform_int_distribution<int> quarter(163, 275);
    std::vector<int> watch(Beats), belt(Beats);
    for (int& beat : watch)
        beat = 4 * quarter(random);
    for (int& beat : belt)
        beat = 4 * quarter(random) + 1;
    Align(state, watch, belt, false);
}
BENCHMARK(BM_AlignNoBeatEverAgrees)->Unit(benchmark::kMillisecond);

} // namespace
