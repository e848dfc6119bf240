// How long the window's thread is held during a package export and import
// of a diary with long logs among many short ones. Makes once (kept under
// $TMPDIR/trevalix-package-stall) a diary of `logs` one-hour logs (default
// 1,000) with the usual channels, plus two of 24 hours and one of 56 hours
// with every channel and both beat lists; then, on the offscreen platform,
// exports them all into one package and imports that into an empty diary,
// while a 10 ms timer on the window's thread notes the longest time between
// two of its turns (goal: under 100 ms) and how many exceeded 100 ms.
// Run by hand: build/bench/package_stall_bench [logs].
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Community/XmlImportExport.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"
#include "bench/common/LogDiary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Vaskel;

// The window's thread as a user feels it: a timer due every 10 ms, and the
// longest time between two of its turns while a job runs.
class StallProbe {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const double ms = m_last.nsecsElapsed() / 1e6;
            m_last.restart();
            m_longest = std::max(m_longest, ms);
            m_over += ms > 100 ? 1 : 0;
        });
    }
    void Start()
    {
        m_longest = 0;
        m_over = 0;
        m_last.start();
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    double LongestMs() const { return m_longest; }
    int Over() const { return m_over; }

private:
    QTimer m_timer;
    QElapsedTimer m_last;
    double m_longest = 0;
    int m_over = 0;
};

// The progress window the jobs show (it takes the input while they run).
class Progress : public QWidget {
public:
    Progress()
    {
        Navigator::SetPackageProgressWindow({[this](const std::string&) { show(); }, [this] { hide(); },
                                             [](std::function<void()>) {}, [this] { return static_cast<QWidget*>(this); }});
    }
    ~Progress() override { Navigator::SetPackageProgressWindow({}); }
};

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int logs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const char* temporary = std::getenv("TMPDIR");
    const std::filesystem::path root = std::filesystem::path(temporary ? temporary : "/tmp") / "trevalix-package-stall";
    std::filesystem::create_directories(root);
    // The run's package and empty diary go into a folder made new for it:
    // nothing there is anyone else's.
    std::string made = (root / "run-XXXXXX").string();
    if (::mkdtemp(made.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path work = made;

    using Diary = ZkTools::Bench::LogDiary;
    Progress window;
    StallProbe probe;
    std::vector<Navigator::TPackageExport::Item> items;
    double exportSeconds = 0, exportLongest = 0, importSeconds = 0, importLongest = 0;
    int exportOver = 0, importOver = 0;
    {
        // The long logs come first, among the short ones: the job meets
        // them while the window is being watched from the start.
        Diary diary(root / ("diary-" + std::to_string(logs)), logs, 365, [](Diary& made) {
            const double day = 43900;
            made.AddLog(made.folder, 100001, day, {Diary::Channels::All, 24 * 3600});
            made.AddLog(made.folder, 100002, day + 2, {Diary::Channels::All, 24 * 3600});
            made.AddLog(made.folder, 100003, day + 4, {Diary::Channels::All, 56 * 3600});
        }, {Diary::Channels::Usual, 3600});
        Db::TADOQuery query(&diary.data->Cnn);
        query.SetSQL("SELECT ID, Name FROM Item WHERE Type = 3 ORDER BY ID DESC");
        for (query.Open(); !query.Eof(); query.Next())
            items.push_back({3, query.Fields(0).AsInteger(), query.Fields(1).AsString(), "R6005A"});
        // The long logs a little way in, not first.
        if (items.size() > 10)
            std::rotate(items.begin(), items.begin() + 3, items.begin() + 10);
        Community::TXmlImportExport xml(&diary.data->Logs());
        probe.Start();
        QElapsedTimer start;
        start.start();
        Navigator::TPackageExport job(diary.DataFolder());
        const std::string told = job.Run(items, work / "diary.vte");
        exportSeconds = start.nsecsElapsed() / 1e9;
        probe.Stop();
        exportLongest = probe.LongestMs();
        exportOver = probe.Over();
        std::printf("%s\n", told.substr(0, 200).c_str());
    }
    {
        Diary empty(work / "empty", 0, 1);
        Community::TXmlImportExport xml(&empty.data->Logs());
        probe.Start();
        QElapsedTimer start;
        start.start();
        Navigator::TPackageImport job(empty.data->Cnn, empty.folder, empty.user);
        const std::string told = job.Run(work / "diary.vte");
        importSeconds = start.nsecsElapsed() / 1e9;
        probe.Stop();
        importLongest = probe.LongestMs();
        importOver = probe.Over();
        std::printf("%s\n", told.substr(0, 200).c_str());
    }
    std::printf("%zu logs (three of 24, 24 and 56 hours with every channel)\n", items.size());
    std::printf("export %.2f s: longest turn of the window's thread %.0f ms, %d over 100 ms\n", exportSeconds,
                exportLongest, exportOver);
    std::printf("import %.2f s: longest turn of the window's thread %.0f ms, %d over 100 ms\n", importSeconds,
                importLongest, importOver);
    std::filesystem::remove_all(work);
    return 0;
}
