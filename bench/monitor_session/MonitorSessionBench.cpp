// A recording of 42 athletes over four hours (14,400 ticks) in a real
// sessions folder. Goals: a tick at the end under 10 ms (it samples every
// belt and writes one backup log); Stop with 42 logs saved under 1 s.
#include "Programs/Monitor/SessionManager/SessionManagerImp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace Vaskel::Monitor;
namespace MT = Vaskel::ModelToolkit;

// Plays a whole recording through SessionManagerImp with simulated heart rates, belts and clock.
// Recording owns the models the manager is built on, shows the athletes, starts the session and
// advances the tick counter; after construction the manager is driven only by published events and
// changed model values. One benchmark then times further ticks, the other the stop event.
constexpr int Athletes = 42;
constexpr int Ticks = 14400;

std::uint32_t StillClock() { return 0; }

class Recording {
public:
    Recording()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "session-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, not
        // a constant.
        m_folder = mkdtemp(pattern.data());
        for (int id = 1; id <= Athletes; ++id) {
            m_hr.emplace(id, std::make_unique<MT::TValueModel<int>>(120));
            // The id fills the low bits, which are zero in the constant, so each belt gets its own
            // number: athlete 42 gives 0x0204002A.
            m_belts.emplace(id, std::make_unique<Vaskel::Sorvik::HrBelt>(0x02040000u | std::uint32_t(id), &StillClock));
        }
        SessionManagerImp::Surroundings surroundings{
            [](int id, AthleteData& athlete) {
                athlete.AthleteId = id;
                athlete.BeltId = id;
                std::snprintf(athlete.Name, sizeof athlete.Name, "Athlete %d", id);
                return true;
            },
            [this] { return m_folder.string(); },
            [] { return Vaskel::SwToolkit::time_type{2026, 1, 1, 10, 0, 0, 0}; },
            BeltSource{[this](int id) -> MT::IValueModel<int>& { return *m_hr.at(id); },
                       [this](int id) { return m_belts.at(id).get(); }},
            &m_tick};
        // Built after both maps are filled, since its belt callbacks use at(), which throws for an
        // id that is not there.
        m_manager = std::make_unique<SessionManagerImp>(surroundings);
        for (int id = 1; id <= Athletes; ++id)
            Publish<AthleteVisibleEvent>(AthleteVisibleData{id, true});
        Publish<StartSessionEvent>(StartSessionData{});
        // The four hours are played in the constructor, so neither benchmark counts them.
        for (int i = 0; i < Ticks; ++i)
            Tick();
    }
    ~Recording()
    {
        // The manager goes first, while the models it points to still exist and before its session
        // folder is removed.
        m_manager.reset();
        std::filesystem::remove_all(m_folder);
    }

    void Tick()
    {
        // The counter moves before the rates, so at the moment it changes the rates are still
        // those of the previous tick. They run from 100 to 159: tick 59 gives 159, tick 60 gives
        // 100.
        m_tick.SetValue(m_tick.GetValue() + 1);
        for (auto& [id, hr] : m_hr)
            hr->SetValue(100 + int(m_tick.GetValue() % 60));
    }
    template <class E, class R>
    static void Publish(R record)
    {
        // The publisher belongs to the event type, not to a Recording, which is why this can be
        // static.
        E event(record);
        E::Publisher().Notify(event);
    }

private:
    std::filesystem::path m_folder;
    MT::TValueModel<unsigned> m_tick{0};
    std::map<int, std::unique_ptr<MT::TValueModel<int>>> m_hr;
    std::map<int, std::unique_ptr<Vaskel::Sorvik::HrBelt>> m_belts;
    std::unique_ptr<SessionManagerImp> m_manager;
};

void BM_TickAfterFourHours(benchmark::State& state)
{
    // Made once and shared by the iterations, so each measured tick lengthens the same session a
    // little past four hours.
    Recording recording;
    for (auto _ : state)
        recording.Tick();
}
BENCHMARK(BM_TickAfterFourHours)->Unit(benchmark::kMillisecond);

void BM_StopAfterFourHours(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto recording = std::make_unique<Recording>();
        state.ResumeTiming();
        Recording::Publish<StopSessionEvent>(StopSessionData{});
        state.PauseTiming();
        recording.reset();   // removing the folder is not part of the stop
        state.ResumeTiming();
    }
}
// One iteration, as each needs a complete recording played before it can be stopped.
BENCHMARK(BM_StopAfterFourHours)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
