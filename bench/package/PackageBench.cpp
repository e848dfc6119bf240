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
//   keys     the longest wait of a key press on the progress window, one
//            every 10 ms through each job (goal: under 100 ms). On an X
//            display (QT_QPA_PLATFORM=xcb DISPLAY=:N, a window manager
//            running) they are real key presses through the X server's
//            test extension; on the offscreen platform (the default) they
//            are key events posted to the window's queue, which measure
//            only how long the window's thread leaves its queue alone. The
//            output says which, and how many of those sent arrived;
//   zip      `zip -q -r` of the same record files (written once more
//            beforehand, that writing not timed) plus `sqlite3` ".dump" of
//            the diary's database loaded into a new one: the goal is an
//            export at most twice this.
// Run by hand: build/bench/package_bench [logs] [hours] [all]. Needs `zip`
// and `sqlite3` on the path for the comparison (scripts/install-deps).
// Fails (exit 1) when a log the import stored has no file in its own diary.
#include "Common/Db/ADOConnection.h"
#include "Common/Db/ADOQuery.h"
#include "Community/XmlDataEvents.h"
#include "Community/XmlImportExport.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Navigator/PackageJob.h"
#include "bench/common/LogDiary.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>

#ifdef PACKAGE_BENCH_XTEST
#include <xcb/xcb.h>
#include <xcb/xtest.h>
#endif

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

// Presses and releases a key through the X server's test extension, as a
// keyboard would: the event goes through the server to whichever window
// has the focus. Made on the typist's thread and used there only.
class XKeyboard {
public:
#ifdef PACKAGE_BENCH_XTEST
    XKeyboard()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        const xcb_query_extension_reply_t* test = xcb_get_extension_data(m_connection, &xcb_test_id);
        if (!test || !test->present)
            return;
        // The key that gives "a" in the server's keyboard map.
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, static_cast<std::uint8_t>(count)),
            nullptr);
        if (!map)
            return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
        for (int key = 0; key < count && m_key == 0; ++key)
            if (symbols[key * map->keysyms_per_keycode] == 'a')
                m_key = static_cast<std::uint8_t>(setup->min_keycode + key);
        std::free(map);
    }
    ~XKeyboard()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }
    bool Works() const { return m_key != 0; }
    void Press()
    {
        xcb_test_fake_input(m_connection, XCB_KEY_PRESS, m_key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(m_connection, XCB_KEY_RELEASE, m_key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(m_connection);
    }
    // Gives the window the keyboard's focus, as a click on it would.
    void Focus(std::uint32_t window)
    {
        xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection = nullptr;
    std::uint8_t m_key = 0;
#else
    bool Works() const { return false; }
    void Press() {}
    void Focus(std::uint32_t) {}
#endif
};

// The progress window, and a typist who presses a key on it every 10 ms
// from another thread: the longest wait between a press sent and the window
// receiving it. On an X display (QT_QPA_PLATFORM=xcb) with the server's test
// extension, the presses are real key presses through the window system,
// sent once the window has the focus; elsewhere (the offscreen platform)
// they are key events posted to the window's event queue, which measure
// only how long the window's thread leaves its queue alone.
class TypedWindow : public QWidget {
public:
    // The window stays shown from one job to the next: a window shown again
    // is not always given the focus back, which real presses need.
    TypedWindow()
    {
        Navigator::SetPackageProgressWindow({[this](const std::string&) { show(); }, [] {},
                                             [](std::function<void()>) {}, [this] { return static_cast<QWidget*>(this); }});
    }
    ~TypedWindow() override
    {
        Stop();
        Navigator::SetPackageProgressWindow({});
    }
    // True when the presses go through the window system.
    bool Start()
    {
        m_longest = 0;
        m_presses = 0;
        m_sentCount = 0;
        m_sent.clear();
        m_real = QGuiApplication::platformName() == "xcb" && Focused();
        m_typing = true;
        // The keyboard device a key event names is made on first use: here,
        // on the window's thread, not the typist's.
        QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        std::promise<bool> ready;
        std::future<bool> typing = ready.get_future();
        m_typist = std::thread([this, &ready] {
            XKeyboard keyboard;
            const bool real = m_real && keyboard.Works();
            ready.set_value(real);
            while (m_typing) {
                {
                    const std::lock_guard lock(m_mutex);
                    m_sent.push_back(Clock::now());
                    ++m_sentCount;
                }
                if (real)
                    keyboard.Press();
                else
                    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        m_real = typing.get();
        return m_real;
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
    int Sent() const { return m_sentCount; }
    bool Real() const { return m_real; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->isAutoRepeat())
            return;
        const std::lock_guard lock(m_mutex);
        if (m_sent.empty())
            return;
        m_longest = std::max(m_longest, Seconds(m_sent.front()) * 1000);
        m_sent.erase(m_sent.begin());
        ++m_presses;
    }

private:
    // Shows the window and waits (at most 10 s) until it has the focus,
    // which real presses need. The window manager does not always give the
    // focus to a window that asks for it: the X server is then told to.
    bool Focused()
    {
        show();
        raise();
        activateWindow();
        const Clock::time_point start = Clock::now();
        bool told = false;
        while (!isActiveWindow() && Seconds(start) < 10) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (!isActiveWindow() && !told && Seconds(start) > 1) {
                XKeyboard keyboard;
                if (keyboard.Works())
                    keyboard.Focus(static_cast<std::uint32_t>(winId()));
                told = true;
            }
        }
        return isActiveWindow();
    }

    std::mutex m_mutex;
    std::vector<Clock::time_point> m_sent;
    std::atomic<bool> m_typing{false};
    std::thread m_typist;
    bool m_real = false;
    double m_longest = 0;
    int m_presses = 0;
    int m_sentCount = 0;
};

// What the key waits of a job were measured on, for the output.
std::string Typing(const TypedWindow& window)
{
    return std::string(window.Real() ? "key presses through the window system"
                                     : "key events posted to the window's queue, not key presses") +
           ", " + std::to_string(window.Presses()) + " of " + std::to_string(window.Sent()) + " received";
}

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
    std::string exportTyping, importTyping;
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
        exportTyping = Typing(window);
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
        importTyping = Typing(window);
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
    std::printf("export %.2f s (writing the records alone: %.2f s), peak growth %.0f MB, longest key wait %.0f ms"
                " (%s)\n",
                exportSeconds, recordSeconds, exportMb, exportKeys, exportTyping.c_str());
    std::printf("import %.2f s, peak growth %.0f MB, longest key wait %.0f ms (%s)\n", importSeconds, importMb,
                importKeys, importTyping.c_str());
    std::printf("zip %.2f s + sqlite3 %.2f s = %.2f s; export / (zip + sqlite3) = %.2f (goal <= 2)\n", zipSeconds,
                sqliteSeconds, zipSeconds + sqliteSeconds, exportSeconds / (zipSeconds + sqliteSeconds));
    std::filesystem::remove_all(work);
    return 0;
}
