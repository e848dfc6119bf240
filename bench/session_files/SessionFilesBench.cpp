// Opening the session files window on a Sessions folder of 5,000 session
// files: the application manager lists the folder (name and stamp of each
// file) and the window fills its list and sorts it by date. Goal: under
// 300 ms.
#include "Programs/Monitor/ApplicationManager/ApplicationManagerImp.h"
#include "Programs/Monitor/SessionForms/SessionFilesForm.h"

#include <QApplication>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace Vaskel::Monitor;
namespace fs = std::filesystem;

void OpenOn5000Sessions(benchmark::State& state)
{
    const fs::path program = fs::temp_directory_path() / ("session-files-bench-" + std::to_string(::getpid()));
    fs::remove_all(program);
    fs::create_directories(program);
    ::setenv("XDG_RUNTIME_DIR", program.c_str(), 1);
    {
        ApplicationManagerImp manager;
        manager.SetApplicationFolder(program.string());
        manager.LoadManagerFile("");
        const fs::path sessions = manager.SessionFolder();
        // Names and stamps in different orders, so the sort has work to do.
        const std::time_t start = 1'700'000'000;
        for (int k = 0; k < 5000; ++k) {
            const fs::path file = sessions / ("Session " + std::to_string((k * 7919) % 5000) + ".log");
            std::ofstream(file) << "SessionName";
            const std::time_t stamp = start + std::time_t((k * 104729) % 5000) * 3600;
            const timespec times[2] = {{stamp, 0}, {stamp, 0}};
            ::utimensat(AT_FDCWD, file.c_str(), times, 0);
        }
        const SessionFilesModels models{&manager.sessionFiles, &manager.sessionFileCount,
                                        &manager.sessionNameFreeCheck, &manager.renameAllowedCheck};
        for (auto _ : state) {
            TfrmSessionFiles window(nullptr, TfrmSessionFiles::OpenMode, models);
            if (window.dxFileList->topLevelItemCount() != 5000)
                state.SkipWithError("not every session was listed");
            benchmark::DoNotOptimize(window.dxFileList->topLevelItem(0));
        }
    }
    fs::remove_all(program);
}
BENCHMARK(OpenOn5000Sessions)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
