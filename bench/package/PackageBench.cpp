// The export package at a diary's size. Makes once (kept under
// $TMPDIR/trevalix-package-bench) a diary of `logs` logs (default 1,000) of
// `hours` hours (default 1) sampled every second, with heart rate and the
// usual channels of a run (speed, distance, altitude, cadence, beat
// intervals), or with every channel when "all" is given; each log with its
// Item row, Log row and log file. Then times, on the offscreen platform:
//   export   the package job writing every log's record and zipping them
//            into one package (what the user waits for), and its peak
//            growth of the resident set;
//   import   the package job storing that package whole into an empty
//            diary, and its peak growth;
//   keys     the longest wait of a key press posted to the progress window
//            every 10 ms through each job (goal: under 100 ms);
//   zip      `zip -q -r` of the same record files (written once more
//            beforehand, that writing not timed) plus `sqlite3` ".dump" of
//            the diary's database loaded into a new one: the goal is an
//            export at most twice this.
// Run by hand: build/bench/package_bench [logs] [hours] [all]. Needs `zip`
// and `sqlite3` on the path for the comparison (scripts/install-deps).
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Community/XmlDataEvents.h"
#include "Community/XmlImportExport.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"
#include "bench/common/LogDiary.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

namespace {

using namespace Vaskel;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The peak of the resident set since the last reset, in MB.
class PeakGrowth {
public:
    PeakGrowth()
    {
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = Peak();
    }
    double Mb() const { return (Peak() - m_base) / 1e6; }

private:
    static double Peak()
    {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::stod(line.substr(6)) * 1024;
        return 0;
    }
    double m_base = 0;
};

// The progress window, and a typist who presses a key on it every 10 ms
// from another thread: the longest wait between a press posted and the
// window receiving it.
class TypedWindow : public QWidget {
public:
    TypedWindow()
    {
        Navigator::SetPackageProgressWindow({[this](const std::string&) { show(); }, [this] { hide(); },
                                             [](std::function<void()>) {}, [this] { return static_cast<QWidget*>(this); }});
    }
    ~TypedWindow() override
    {
        Stop();
        Navigator::SetPackageProgressWindow({});
    }
    void Start()
    {
        m_longest = 0;
        m_presses = 0;
        m_typing = true;
        // The keyboard device a key event names is made on first use: here,
        // on the window's thread, not the typist's.
        QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        m_typist = std::thread([this] {
            while (m_typing) {
                {
                    const std::lock_guard lock(m_mutex);
                    m_sent.push_back(Clock::now());
                }
                QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    void Stop()
    {
        m_typing = false;
        if (m_typist.joinable())
            m_typist.join();
        QCoreApplication::processEvents();
    }
    double LongestMs() const { return m_longest; }
    int Presses() const { return m_presses; }

protected:
    void keyPressEvent(QKeyEvent*) override
    {
        const std::lock_guard lock(m_mutex);
        if (m_sent.empty())
            return;
        m_longest = std::max(m_longest, Seconds(m_sent.front()) * 1000);
        m_sent.erase(m_sent.begin());
        ++m_presses;
    }

private:
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_sent;
    std::atomic<bool> m_typing{false};
    std::thread m_typist;
    double m_longest = 0;
    int m_presses = 0;
};

double Run(const std::string& command)
{
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
    return Seconds(start);
}

std::uintmax_t FolderBytes(const std::filesystem::path& folder)
{
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int logs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int hours = argc > 2 ? std::atoi(argv[2]) : 1;
    const bool all = argc > 3 && std::string(argv[3]) == "all";
    const char* temporary = std::getenv("TMPDIR");
    const std::filesystem::path root = std::filesystem::path(temporary ? temporary : "/tmp") / "trevalix-package-bench";
    const std::string name = std::to_string(logs) + "x" + std::to_string(hours) + "h" + (all ? "-all" : "");
    const std::filesystem::path work = root / ("run-" + name);
    std::filesystem::remove_all(work);
    std::filesystem::create_directories(work / "records");

    TypedWindow window;
    std::vector<Navigator::TPackageExport::Item> items;
    std::filesystem::path database;
    double exportSeconds = 0, exportMb = 0, exportKeys = 0, recordSeconds = 0;
    {
        ZkTools::Bench::LogDiary diary(
            root / ("diary-" + name), logs, 365, nullptr,
            {all ? ZkTools::Bench::LogDiary::Channels::All : ZkTools::Bench::LogDiary::Channels::Usual, hours * 3600});
        database = diary.data->Cnn.DatabaseFile();
        Db::TADOQuery query(&diary.data->Cnn);
        query.SetSQL("SELECT ID, Name FROM Item WHERE Type = 3 ORDER BY ID");
        for (query.Open(); !query.Eof(); query.Next())
            items.push_back({3, query.Fields(0).AsInteger(), query.Fields(1).AsString(), "R6005A"});
        Community::TXmlImportExport xml(&diary.data->Logs());

        // The same records as files, for zip (timed apart: what writing the
        // records alone costs, within the export).
        const Clock::time_point writing = Clock::now();
        for (const auto& item : items) {
            bool written = false;
            Community::XMLDataToLoad request;
            request.ItemType = item.type;
            request.FileName = (work / "records" / (std::to_string(item.id) + ".xml")).string();
            request.MessageName = item.messageName;
            request.ItemId = item.id;
            request.Written = &written;
            Community::XMLDataToLoadEvent event(request);
            Community::XMLDataToLoadEvent::Publisher().Notify(event);
        }

        recordSeconds = Seconds(writing);
        const PeakGrowth growth;
        window.Start();
        const Clock::time_point start = Clock::now();
        Navigator::TPackageExport job(diary.DataFolder());
        const std::string told = job.Run(items, work / "diary.vte");
        exportSeconds = Seconds(start);
        window.Stop();
        exportMb = growth.Mb();
        exportKeys = window.LongestMs();
        std::printf("%s\n", told.substr(0, 200).c_str());
    }
    const std::uintmax_t records = FolderBytes(work / "records");
    const std::uintmax_t package = std::filesystem::file_size(work / "diary.vte");

    double importSeconds = 0, importMb = 0, importKeys = 0;
    int stored = 0, storedRows = 0, withoutFile = 0;
    {
        ZkTools::Bench::LogDiary empty(work / "empty", 0, 1);
        Community::TXmlImportExport xml(&empty.data->Logs());
        const PeakGrowth growth;
        window.Start();
        const Clock::time_point start = Clock::now();
        Navigator::TPackageImport job(empty.data->Cnn, empty.folder, empty.user);
        const std::string told = job.Run(work / "diary.vte");
        importSeconds = Seconds(start);
        window.Stop();
        importMb = growth.Mb();
        importKeys = window.LongestMs();
        std::printf("%s\n", told.substr(0, 200).c_str());
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(empty.DataFolder()))
            if (entry.path().extension() == ".dat")
                ++count;
        stored = count;
        // Every log the import stored has its file in its own diary: a log
        // saved into another diary's folder (a cache that served the export
        // diary's log of the same ID) is a fault, not a figure.
        Db::TADOQuery rows(&empty.data->Cnn);
        rows.SetSQL("SELECT ID FROM Log ORDER BY ID");
        for (rows.Open(); !rows.Eof(); rows.Next()) {
            ++storedRows;
            if (!std::filesystem::exists(empty.data->LogFileName(rows.Fields(0).AsInteger())))
                ++withoutFile;
        }
    }
    if (withoutFile > 0 || storedRows != static_cast<int>(items.size())) {
        std::fprintf(stderr, "FAULT: the import stored %d of %zu logs, %d of them without their file in its diary\n",
                     storedRows, items.size(), withoutFile);
        std::filesystem::remove_all(work);
        return 1;
    }

    const double zipSeconds = Run("cd '" + (work / "records").string() + "' && zip -q -r ../records.zip .");
    const double zipFastSeconds = Run("cd '" + (work / "records").string() + "' && zip -1 -q -r ../fast.zip .");
    std::printf("zip -1: %.2f s, %.1f MB; zip (level 6): %.1f MB\n", zipFastSeconds,
                std::filesystem::file_size(work / "fast.zip") / 1e6, std::filesystem::file_size(work / "records.zip") / 1e6);
    const double sqliteSeconds = Run("sqlite3 '" + database.string() + "' .dump | sqlite3 '" +
                                     (work / "copy.db").string() + "'");
    std::printf("logs %d of %d h (%s): records %.1f MB, package %.1f MB, %d log files stored by the import\n", logs,
                hours, all ? "every channel" : "usual channels", records / 1e6, package / 1e6, stored);
    std::printf("export %.2f s (writing the records alone: %.2f s), peak growth %.0f MB, longest key wait %.0f ms\n",
                exportSeconds, recordSeconds, exportMb, exportKeys);
    std::printf("import %.2f s, peak growth %.0f MB, longest key wait %.0f ms\n", importSeconds, importMb, importKeys);
    std::printf("zip %.2f s + sqlite3 %.2f s = %.2f s; export / (zip + sqlite3) = %.2f (goal <= 2)\n", zipSeconds,
                sqliteSeconds, zipSeconds + sqliteSeconds, exportSeconds / (zipSeconds + sqliteSeconds));
    std::filesystem::remove_all(work);
    return 0;
}
