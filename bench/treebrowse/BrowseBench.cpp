// Goal: the diary's memory after 1,000 different long logs shown one after
// another stays within 150 MB of what it held after the first.
//
// Each log goes the way a selection in the data tree sends it: the item
// controller announces it, the log details bind it whole (the log manager
// reads its file through the data module's loader), the graph holder's
// compare chart draws it and the holder is painted. The resident memory is
// read after the first, the 10th, the 100th and the 1,000th log, as it
// stands and after the allocator gave back what it could.
#include "bench/common/LogDiary.h"

#include "Data/LogManager.h"
#include "Programs/Trevalo/Graphs/GraphHolderFrame.h"
#include "Programs/Trevalo/LogDetails/Model/ItemController.h"
#include "Programs/Trevalo/LogDetails/Model/TrainingLogDetailsModel.h"

#include <QApplication>
#include <QPixmap>
#include <QToolButton>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Vaskel;
namespace Bench = Vaskel::ZkTools::Bench;

constexpr int Logs = 1000;
constexpr int Seconds = 7200;   // two hours, every channel, 15,600 beats
constexpr int Width = 1200;
constexpr int Height = 800;

double ResidentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

std::filesystem::path DiaryFolder(int argc, char** argv, int first)
{
    if (argc > first)
        return argv[first];
    const char* given = std::getenv("BROWSE_BENCH_DIR");
    return given && *given ? std::filesystem::path(given) : std::filesystem::path("/tmp/browse_bench");
}

Bench::LogDiary OpenDiary(const std::filesystem::path& folder)
{
    return Bench::LogDiary(folder, Logs, 365, nullptr, Bench::LogShape{Bench::LogChannels::All, Seconds});
}

std::vector<int> LogIds(Bench::LogDiary& diary)
{
    std::vector<int> ids;
    Db::TStatement query = diary.data->Cnn.Prepare("SELECT ID FROM Item WHERE ParentId = ? AND Type = 3 ORDER BY ID");
    query.BindAll({diary.folder});
    while (query.Step())
        ids.push_back(query.Column(0).AsInteger());
    return ids;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--make") == 0) {
        const std::filesystem::path folder = DiaryFolder(argc, argv, 2);
        Bench::LogDiary diary = OpenDiary(folder);
        std::printf("diary of %zu logs in %s (coach %d)\n", LogIds(diary).size(), diary.DataFolder().c_str(),
                    diary.user);
        return 0;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::filesystem::path folder = DiaryFolder(argc, argv, 1);
    std::printf("browse_bench: making or opening the diary in %s ...\n", folder.c_str());
    std::fflush(stdout);
    Bench::LogDiary diary = OpenDiary(folder);
    const std::vector<int> ids = LogIds(diary);
    if (ids.size() < std::size_t(Logs)) {
        std::fprintf(stderr, "the diary holds %zu logs, not %d\n", ids.size(), Logs);
        return 1;
    }

    Training::TrainingLogDetailsModel details;
    Training::TfraGraphHolder holder(nullptr, folder / "Trevalix.ini");
    holder.resize(Width, Height);
    holder.show();
    holder.btnGraph->click();
    QApplication::processEvents();
    const double before = ResidentMb();

    std::printf("%d logs of %d s (every channel and beats), each different, shown one after another:\n"
                "each read from its file by the log manager (data module's loader), bound whole by the log\n"
                "details, drawn by the graph holder's compare chart and painted (%dx%d, offscreen).\n"
                "Resident memory before the first: %.1f MB\n\n",
                Logs, Seconds, Width, Height, before);
    std::printf("%8s %14s %14s %16s %12s %14s\n", "shown", "resident MB", "after trim MB", "since first MB",
                "cached logs", "ms per log");
    double afterFirst = 0;
    auto stretch = std::chrono::steady_clock::now();
    int stretchStart = 0;
    for (int shown = 1; shown <= Logs; ++shown) {
        Training::ItemController().SelectLogs({ids[std::size_t(shown - 1)]});
        QApplication::processEvents();
        const QPixmap painted = holder.grab();
        if (painted.isNull()) {
            std::fprintf(stderr, "the holder did not paint\n");
            return 1;
        }
        if (shown == 1 || shown == 10 || shown == 100 || shown == 1000) {
            const auto now = std::chrono::steady_clock::now();
            const double ms = std::chrono::duration<double, std::milli>(now - stretch).count() / (shown - stretchStart);
            const double resident = ResidentMb();
            ::malloc_trim(0);
            const double trimmed = ResidentMb();
            if (shown == 1)
                afterFirst = resident;
            std::printf("%8d %14.1f %14.1f %16.1f %12zu %14.1f\n", shown, resident, trimmed, resident - afterFirst,
                        Training::LogManager::Instance().CachedCount(), ms);
            std::fflush(stdout);
            stretch = std::chrono::steady_clock::now();
            stretchStart = shown;
        }
    }
    return 0;
}
