// One heart-rate tick on a full grid: 42 monitoring cells, each with its own
// athlete, showing heart rate and percentage with the zone colours; every
// athlete's heart rate changes (so every cell rewrites its text and most
// change colour), then the grid is drawn. Goal: under 20 ms per tick.
#include "Programs/Monitor/Frames/MonitoringWin.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

namespace {

using namespace Vaskel::Monitor;
namespace Model = Vaskel::ModelToolkit;

// The models one athlete's cell reads; the settings are shared.
struct Settings {
    Settings()
    {
        // Gives the limits 50, 60, 70, 80 and 90.
        for (std::size_t i = 0; i < 5; ++i)
            limits[i].SetValue(int(50 + 10 * i));
        // Five limits divide the scale into six bands, hence six colours. The general set runs
        // from 0x202020 to 0xC0C0C0 and the individual one from 0x101010 to 0x606060.
        for (std::size_t i = 0; i < 6; ++i) {
            general[i].SetValue(int(0x202020 * (i + 1)));
            individual[i].SetValue(int(0x101010 * (i + 1)));
        }
    }
    Model::TSelectionModel view{{"%", "hr", "both"}, 2};
    Model::TValueModel<bool> colours{true};
    Model::TValueModel<bool> generalZones{true};
    std::array<Model::TValueModel<int>, 5> limits;
    std::array<Model::TValueModel<int>, 6> general;
    std::array<Model::TValueModel<int>, 6> individual;
    Model::TValueModel<bool> recording{true};
    Model::TValueModel<MonitoringFontSizeData> fonts{MonitoringFontSizeData{20, 18, 12}};
};

struct Athlete {
    Model::TTextModel name{"Athlete"};
    Model::TValueModel<int> hr{120};
    Model::TValueModel<int> max{190};
    std::array<Model::TValueModel<int>, 5> zones;
};

void TickOn42Cells(benchmark::State& state)
{
    Settings settings;
    // Sized once and never changed afterwards, because the cells are given the addresses of the
    // models inside.
    std::deque<Athlete> athletes(42);
    QWidget grid;
    grid.resize(1400, 1000);
    // Declared after the grid, the athletes and the settings, so the cells are destroyed first.
    // Each is also a child widget of the grid; deleting it takes it off its parent, so the grid
    // does not delete it again.
    std::vector<std::unique_ptr<TfraMonitoringWin>> cells;
    for (std::size_t i = 0; i < athletes.size(); ++i) {
        Athlete& a = athletes[i];
        for (std::size_t z = 0; z < 5; ++z)
            a.zones[z].SetValue(int(100 + 20 * z));
        MonitoringCellModels m;
        m.Name = &a.name;
        m.CurrentHr = &a.hr;
        m.MaxHr = &a.max;
        m.ViewMode = &settings.view;
        m.ShowColors = &settings.colours;
        m.GeneralZones = &settings.generalZones;
        for (std::size_t z = 0; z < 5; ++z) {
            m.AthleteZones[z] = &a.zones[z];
            m.GeneralLimits[z] = &settings.limits[z];
        }
        for (std::size_t b = 0; b < 6; ++b) {
            m.IndividualColors[b] = &settings.individual[b];
            m.GeneralColors[b] = &settings.general[b];
        }
        m.Recording = &settings.recording;
        m.FontSizes = &settings.fonts;
        auto cell = std::make_unique<TfraMonitoringWin>(int(i + 1), m, &grid);
        // Seven columns of 200 by six rows of 166 fill 1400 by 996 of the grid. The last cell, i =
        // 41, lands at 1200, 830.
        cell->Place(int(i % 7) * 200, int(i / 7) * 166, 200, 166);
        cells.push_back(std::move(cell));
    }
    // Showing the grid and handling its events here keeps the first display out of the first
    // measured tick.
    grid.show();
    QApplication::processEvents();
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        // Rates stay within 90 to 189. Each tick moves the remainder by 13 modulo 100, so no
        // athlete keeps a value: the first one has 103, then 116. The factor 7 gives the 42
        // athletes different rates within a tick.
        for (std::size_t i = 0; i < athletes.size(); ++i)
            athletes[i].hr.SetValue(90 + int((i * 7 + tick * 13) % 100));
        // repaint draws before it returns; update would only queue the drawing for an event loop
        // that does not run here.
        grid.repaint();
    }
}
BENCHMARK(TickOn42Cells)->Unit(benchmark::kMillisecond);

} // namespace

// The platform is chosen before QApplication reads it, and a value already set is kept. The
// application must exist before the benchmarks run, since they create widgets.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
