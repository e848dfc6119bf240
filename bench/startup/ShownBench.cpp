// shown_bench [rounds]
//
// What a coach with a large diary waits for in the real program, from the X
// server's point of view: the diary (build/bin/Trevalix) started in a
// folder of its own, logged in, then the user's own acts, each timed from
// the act to the pixels it brings, in alternated rounds of fresh processes
// beside a bare Qt Widgets window (startup_bare) on the same display, in an
// order that turns every round.
//
// The diaries (made once in SHOWN_BENCH_DIR, default /tmp/shown_bench, and
// kept): the coach (no password) with a folder "Logs" of 20,000 logs of 40
// athletes, each with its Log<id>.dat in the diary's Data folder, spread
// over three years (the yearly diary) or over 60 days (the daily diary); a
// folder "A few logs" of three logs; a folder "A day" holding a 24-hour log
// sampled every second. Each program gets its own copy of the database and
// links to the log files.
//
// Grids, one process for each diary: the login, the tree focused by a
// click on the row below its selected one (the coach's, found on the
// screen by its highlight): "A day" chosen; Down to "A few logs" (the
// graph holder shows its analysis grid). Then the timed acts: Down to
// "Logs" (the first showing of those 20,000 logs in the process: the
// analysis grid in one band, as the tree's every selection sets it, and
// the log list); a click on "Year View" (the yearly diary: 20,000 logs
// over three years) or "Day View" (the daily diary: over 60 days), the way
// a user gets those bands, since a selection in the tree goes back to one
// band; Up to "A few logs", then Down to "Logs" again (the second
// showing). Each is timed from the key's sending (the button's press, the
// pointer already over it) to the moment the damage the X server reports
// on the main window since the act has covered 90% of the cells (squares
// of 4 pixels) that differ between the window before the act and after it,
// in the columns and rows where 60 pixels or more differ: the analysis
// grid's and the log list's rows (the tree's own row change, a row high,
// is left out). Those cells are found once per program, in its warm-up
// start, by comparing the window's pixels before the act and when it has
// settled; the damage reported is what the program put on the display, so
// covering them means the rows are shown. Also given: the last damage in
// that area before a second without any (the grids settled). The tree
// reports a selection only after 200 ms without another change (the user
// may be moving on with the keys): that wait is in the figures of the
// selections, which are given beyond it too.
//
// Samples list, one process: the login, the tree focused as above ("A day"
// chosen), Right to open it, Down to its whole-day log: the log opened
// (timed as above: its details and graph painted), then a click on the log
// frame's "Data" button, timed to its samples list painted (the cells the
// list changes covered, found as above). The opening reads the log from
// its file (in the page cache after the warm-up), so the two acts together
// are the user's path from the log on disk to its list on the screen.
//
// Not timed: the start, the login and the steps before each act (each
// waits until the window has painted nothing for a second). Each start
// ends as a user ends it, by closing the main window, so that what the
// program keeps for its next start (the store of the log headers it has
// read) is there as after a user's earlier session: the first showing is
// the first in the process, not the first ever (the tool says whether
// the warm-up start left that store). Positions: the
// tree's row is found on the screen; the band and "Data" buttons are
// clicked where the main window's layout puts them at its own first size
// (1280 x 800) on a display of 1600 x 1000 or more, with no window manager;
// an act that changes nothing is reported, not timed. The yardstick: the
// bare window timed from its spawn to its map and to its first painted
// pixels.
//
// SHOWN_BENCH_TREVALIX names another build of the diary to time instead;
// SHOWN_BENCH_BEFORE an earlier build timed in the same rounds on copies of
// the same diaries; SHOWN_BENCH_KEEP=1 keeps the programs' folders;
// SHOWN_BENCH_SHOTS=<folder> saves the window (PPM) after each step of the
// warm-up starts, to see what is timed. Run it on a display where nothing
// else maps windows (Xvfb :41 -screen 0 1600x1000x24, DISPLAY=:41), with
// DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent on a desktop.
#include "BuildPaths.h"
#include "Common/OS/Process.h"
#include "Common/SWToolkit/IniFile.h"
#include "Common/SWToolkit/TDateTime.h"
#include "bench/common/DayLog.h"
#include "bench/common/DisplayWatcher.h"
#include "bench/common/LogDiary.h"
#include "bench/common/ProgramRounds.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace Bench = Vaskel::ZkTools::Bench;
using Display = Bench::DisplayWatcher;
using Clock = Display::Clock;

constexpr int StartTimeoutMs = 60000;
constexpr int ActTimeoutMs = 30000;
constexpr int CloseWaitMs = 20000;
// Settled: nothing painted for this long.
constexpr int QuietMs = 1000;
constexpr int WarmUpQuietMs = 4000;
// The tree's wait before it reports a selection.
constexpr double SelectionWaitMs = 200;
// Share of the act's changed cells the damage must cover.
constexpr double Covered = 0.9;
// Pixels that must differ in a column or row of the window for it to count
// as part of what the act changed.
constexpr int ChangedPixels = 60;

constexpr std::uint32_t KeyDown = 0xff54;
constexpr std::uint32_t KeyUp = 0xff52;
constexpr std::uint32_t KeyRight = 0xff53;
constexpr std::uint32_t KeyReturn = 0xff0d;

// Buttons in the main window at its first size: the graph holder's band
// buttons (shown with the analysis grid) and the log frame's "Data".
struct Place {
    int x, y;
};
constexpr Place YearViewButton{631, 74};
constexpr Place DayViewButton{372, 74};
constexpr Place DataButton{459, 558};

enum class Kind { Yearly, Daily, Samples, Bare };

struct Act {
    Display::Region region;            // what it changes (found in the warm-up)
    std::vector<double> cover, settled;
};

struct Program {
    std::string name;
    Kind kind = Kind::Bare;
    fs::path folder;   // the program's own folder
    fs::path path;
    std::string titlePrefix;
    // Grids: first showing, bands chosen, second showing; samples: the log
    // opened, its list shown.
    Act first, bands, second;
    std::vector<double> toMap, toPaint;   // the yardstick
};

class Shots {
public:
    Shots()
    {
        const char* folder = std::getenv("SHOWN_BENCH_SHOTS");
        if (folder && *folder) {
            m_folder = folder;
            fs::create_directories(m_folder);
        }
    }

    void Save(const Display::Image& image, const std::string& name)
    {
        if (m_folder.empty() || image.width == 0)
            return;
        std::ofstream out(m_folder / (name + ".ppm"), std::ios::binary);
        out << "P6\n" << image.width << ' ' << image.height << "\n255\n";
        for (std::uint32_t pixel : image.pixels) {
            const char rgb[3] = {char((pixel >> 16) & 0xff), char((pixel >> 8) & 0xff), char(pixel & 0xff)};
            out.write(rgb, 3);
        }
    }

    bool On() const { return !m_folder.empty(); }

private:
    fs::path m_folder;
};

// The row below the selected one in the tree: the selected row is the first
// run of rows in the selection's colour (saturated blue, 100 pixels or
// more of a row) in the left third of the window; the next row lies one
// row's height below its middle. (A click on the selected row itself would
// start editing its name.)
std::optional<Place> RowBelowSelected(const Display::Image& image)
{
    const auto highlight = [](std::uint32_t pixel) {
        const int r = int(pixel >> 16 & 0xff), g = int(pixel >> 8 & 0xff), b = int(pixel & 0xff);
        return b >= 150 && b - r >= 80 && b - g >= 30;
    };
    int top = -1, bottom = -1, left = image.width, right = 0;
    for (int y = 0; y < image.height; ++y) {
        int count = 0, first = -1, last = -1;
        for (int x = 0; x < image.width / 3; ++x)
            if (highlight(image.At(x, y))) {
                ++count;
                first = first < 0 ? x : first;
                last = x;
            }
        if (count >= 100) {
            if (bottom >= 0 && y > bottom + 1)
                break;   // the first highlighted row only
            top = top < 0 ? y : top;
            bottom = y;
            left = std::min(left, first);
            right = std::max(right, last);
        }
    }
    if (top < 0)
        return std::nullopt;
    return Place{(left + right) / 2, (top + bottom) / 2 + (bottom - top + 1)};
}

class Session {
public:
    Session(Display& display, Program& program, bool warmUp, Shots& shots)
        : m_display(display), m_program(program), m_warmUp(warmUp), m_shots(shots)
    {
    }

    // The user closes the main window: the program ends as a user ends it,
    // leaving what it keeps for its next start (the store of the log
    // headers it has read) as a user's session leaves it; ended at once when
    // it has not gone after a while.
    ~Session()
    {
        if (m_pid <= 0)
            return;
        if (m_window != 0)
            m_display.Close(m_window);
        int status = 0;
        for (int wait = 0; wait < CloseWaitMs / 10 && ::waitpid(m_pid, &status, WNOHANG) == 0; ++wait)
            ::usleep(10000);
        if (::waitpid(m_pid, &status, WNOHANG) == 0) {
            std::fprintf(stderr, "shown_bench: %s did not end when its window was closed\n", m_program.name.c_str());
            ::kill(m_pid, SIGTERM);
            Vaskel::Os::WaitForProcess(m_pid);
        }
    }

    // The diary started and logged into, the main window settled. False
    // when a window did not come.
    bool LogIn()
    {
        ::setenv("XDG_CONFIG_HOME", (m_program.folder / "config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (m_program.folder / "runtime").c_str(), 1);
        m_display.Reset();
        m_pid = Vaskel::Os::SpawnProcess(m_program.path, {});
        if (m_pid < 0)
            return Fail("could not start");
        const auto login = m_display.WaitForMap("Login", StartTimeoutMs);
        if (!login)
            return Fail("no login window");
        m_display.Type(login->window, {KeyReturn});
        const auto main = m_display.WaitForMap("Trevalo ", StartTimeoutMs);
        if (!main)
            return Fail("no main window after the login");
        m_window = main->window;
        m_display.WatchAreas(m_window);
        Settle("logged-in");
        return true;
    }

    // The tree focused by a click on the row below its selected one (the
    // coach's first folder, "A day").
    bool FocusTree()
    {
        const auto row = RowBelowSelected(m_display.Grab(m_window));
        if (!row)
            return Fail("no selected row in the tree");
        m_display.Click(m_window, row->x, row->y);
        Settle("a-day");
        return true;
    }

    bool Keys(const std::vector<std::uint32_t>& keys, const char* step)
    {
        m_display.Type(m_window, keys);
        Settle(step);
        return true;
    }

    // The act (keys sent, or a click) timed to its pixels.
    bool Time(Act& act, const std::vector<std::uint32_t>& keys, std::optional<Place> click, const char* step)
    {
        const Display::Image before = m_warmUp ? m_display.Grab(m_window) : Display::Image{};
        if (click)
            m_display.MovePointer(m_window, click->x, click->y);
        m_display.ClearAreas();
        const Clock::time_point start = Clock::now();
        if (click)
            m_display.Press();
        else
            m_display.Type(m_window, keys);
        if (m_warmUp) {
            // The first start may read the files cold: a longer quiet.
            const Display::Image after = Settle(step, WarmUpQuietMs);
            act.region = Display::Changed(before, after, ChangedPixels);
            if (act.region.changed == 0)
                return Fail(std::string(step) + " changed nothing on the screen");
            return true;
        }
        const auto covered = m_display.WaitForCover(act.region, Covered, start, ActTimeoutMs);
        if (!covered)
            return Fail(std::string(step) + ": its area was not painted");
        const auto settled = m_display.WaitForQuiet(act.region.box, QuietMs, start, ActTimeoutMs);
        act.cover.push_back(Bench::Ms(start, *covered));
        if (settled)
            act.settled.push_back(Bench::Ms(start, *settled));
        Settle(nullptr);
        return true;
    }

private:
    // Until nothing has been painted for a while; the window then, in the
    // warm-up (kept when the step is named and shots are asked for).
    Display::Image Settle(const char* step, int quietMs = QuietMs)
    {
        m_display.WaitForQuiet({0, 0, 1 << 15, 1 << 15}, quietMs, Clock::now(), StartTimeoutMs);
        if (!m_warmUp)
            return {};
        Display::Image image = m_display.Grab(m_window);
        if (step)
            m_shots.Save(image, m_program.name + "-" + step);
        return image;
    }

    bool Fail(const std::string& why)
    {
        std::fprintf(stderr, "shown_bench: %s: %s\n", m_program.name.c_str(), why.c_str());
        return false;
    }

    Display& m_display;
    Program& m_program;
    bool m_warmUp;
    Shots& m_shots;
    pid_t m_pid = -1;
    xcb_window_t m_window = 0;
};

bool TimeGrids(Session& session, Program& program)
{
    const Place band = program.kind == Kind::Yearly ? YearViewButton : DayViewButton;
    return session.LogIn() && session.FocusTree() && session.Keys({KeyDown}, "a-few-logs") &&
           session.Time(program.first, {KeyDown}, {}, "first-showing") &&
           session.Time(program.bands, {}, band, "bands-chosen") && session.Keys({KeyUp}, "a-few-logs-again") &&
           session.Time(program.second, {KeyDown}, {}, "second-showing");
}

bool TimeSamples(Session& session, Program& program)
{
    return session.LogIn() && session.FocusTree() && session.Keys({KeyRight}, "day-folder-open") &&
           session.Time(program.first, {KeyDown}, {}, "day-log-opened") &&
           session.Time(program.second, {}, DataButton, "samples-list");
}

bool Run(Display& display, Program& program, bool warmUp, Shots& shots)
{
    if (program.kind == Kind::Bare)
        return Bench::TimeBareWindow(display, program.path, program.titlePrefix, program.toMap, program.toPaint,
                                     StartTimeoutMs);
    Session session(display, program, warmUp, shots);
    return program.kind == Kind::Samples ? TimeSamples(session, program) : TimeGrids(session, program);
}

fs::path DiaryRoot()
{
    const char* given = std::getenv("SHOWN_BENCH_DIR");
    return given && *given ? fs::path(given) : fs::path("/tmp/shown_bench");
}

// The diary of 20,000 logs over `days` days with the small folders beside.
fs::path MakeDiary(int days, int& user)
{
    const fs::path root = DiaryRoot() / ("diary-20000-days" + std::to_string(days));
    Bench::LogDiary diary(root, 20000, days, [](Bench::LogDiary& made) {
        const double start = Vaskel::SwToolkit::EncodeDate(2023, 3, 1) + 0.3;
        const int few = made.AddFolder(made.user, "A few logs");
        for (int i = 0; i < 3; ++i)
            made.AddLog(few, i, start + i);
        const int day = made.AddFolder(made.user, "A day");
        const int log = made.AddLog(day, 0, start + 10);
        Bench::WriteDayLog(made.data->LogFileName(log), log);
    });
    user = diary.user;
    return diary.DataFolder();
}

// A program's own folder with a diary: its own database and settings,
// links to the log files.
fs::path PrepareFolder(const fs::path& trevalix, const fs::path& data, int user)
{
    // The device library of the same build when it lies beside the program.
    const fs::path beside = trevalix.parent_path() / "libFenwyr.so";
    const fs::path folder = Bench::PrepareProgramFolder("shown-bench", trevalix,
                                                        fs::exists(beside) ? beside : fs::path(BuildPaths::fenwyr));
    const fs::path own = folder / "program" / "Data";
    for (const fs::directory_entry& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Log", 0) == 0 && entry.path().extension() == ".dat")
            fs::create_hard_link(entry.path(), own / name);
        else if (entry.is_regular_file())
            fs::copy_file(entry.path(), own / name);
    }
    Vaskel::SwToolkit::TIniFile ini(folder / "program" / "Trevalix.ini");
    ini.WriteInteger("Settings", "LastLoggedIn", user);
    return folder;
}

void PrintAct(const char* what, const std::vector<Program>& programs, Act Program::*act, double wait)
{
    std::printf("%s\n", what);
    for (const Program& program : programs) {
        if (program.kind == Kind::Bare || (program.*act).cover.empty())
            continue;
        const Act& timed = program.*act;
        Bench::PrintRounds((program.name + ": painted").c_str(), timed.cover);
        if (wait > 0)
            std::printf("  %-34s median %7.1f beyond the tree's %.0f ms wait\n", "", Bench::Median(timed.cover) - wait,
                        wait);
        Bench::PrintRounds((program.name + ": settled").c_str(), timed.settled);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<int> rounds = Vaskel::ZkTools::Bench::RoundsOnDisplay("shown_bench", argc, argv);
    const auto watcher = rounds ? Bench::WatchDisplay("shown_bench", true) : nullptr;
    if (!watcher)
        return 2;
    Display& display = *watcher;
    int yearlyUser = -1, dailyUser = -1;
    fs::path yearly, daily;
    try {
        yearly = MakeDiary(3 * 365, yearlyUser);
        daily = MakeDiary(60, dailyUser);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "shown_bench: cannot make the diaries: %s\n", error.what());
        return 1;
    }
    const char* other = std::getenv("SHOWN_BENCH_TREVALIX");
    const char* before = std::getenv("SHOWN_BENCH_BEFORE");
    std::vector<std::pair<std::string, fs::path>> builds{
        {"", other && *other ? fs::path(other) : fs::path(BuildPaths::trevalix)}};
    if (before && *before)
        builds.emplace_back(" (before)", fs::path(before));
    std::vector<Program> programs;
    for (const auto& [suffix, trevalix] : builds) {
        for (Kind kind : {Kind::Yearly, Kind::Daily, Kind::Samples}) {
            Program program;
            program.kind = kind;
            program.name = (kind == Kind::Yearly ? "yearly grids" : kind == Kind::Daily ? "daily grids" : "samples list") + suffix;
            program.folder = PrepareFolder(trevalix, kind == Kind::Yearly ? yearly : daily,
                                           kind == Kind::Yearly ? yearlyUser : dailyUser);
            program.path = program.folder / "program" / "Trevalix";
            programs.push_back(std::move(program));
        }
    }
    Program bare;
    bare.name = "bare Qt Widgets window";
    bare.kind = Kind::Bare;
    bare.path = BuildPaths::bareWindow;
    bare.titlePrefix = "Bare window";
    programs.push_back(bare);
    const auto cleanUp = [&] {
        const char* keep = std::getenv("SHOWN_BENCH_KEEP");
        for (const Program& program : programs) {
            if (program.kind == Kind::Bare)
                continue;
            if (keep && *keep)
                std::printf("the folder of the %s: %s\n", program.name.c_str(), program.folder.c_str());
            else
                fs::remove_all(program.folder);
        }
    };

    // Each warms the file cache and finds what its acts change; its
    // figures are not kept.
    Shots shots;
    for (Program& program : programs)
        if (!Run(display, program, true, shots)) {
            cleanUp();
            return 1;
        }
    programs.back().toMap.clear();
    programs.back().toPaint.clear();
    for (const Program& program : programs)
        if (program.kind != Kind::Bare)
            std::printf("%s: the store of log headers %s\n", program.name.c_str(),
                        fs::exists(program.folder / "program" / "Data" / "LogHeaders.cache")
                            ? "left by the warm-up start is there for the rounds"
                            : "is not there after the warm-up start");
    for (int round = 0; round < *rounds; ++round)
        for (std::size_t i = 0; i < programs.size(); ++i)
            Run(display, programs[(i + std::size_t(round)) % programs.size()], false, shots);
    cleanUp();

    std::printf("%d alternated rounds of fresh processes (ms); the tree waits %.0f ms before it reports a "
                "selection\n", *rounds, SelectionWaitMs);
    std::vector<Program> grids, samples;
    for (const Program& program : programs)
        if (program.kind != Kind::Bare)
            (program.kind == Kind::Samples ? samples : grids).push_back(program);
    PrintAct("grids: Down to the folder of 20,000 logs in the tree -> the grids' rows painted, first showing",
             grids, &Program::first, SelectionWaitMs);
    PrintAct("grids: then a click on Year View (the yearly diary) or Day View (the daily one) -> the analysis grid "
             "painted in those bands",
             grids, &Program::bands, 0);
    PrintAct("grids: the same folder again after another -> the rows painted, second showing", grids,
             &Program::second, SelectionWaitMs);
    PrintAct("samples list: Down to the whole-day log -> its details and graph painted", samples, &Program::first,
             SelectionWaitMs);
    PrintAct("samples list: click on the log frame's Data -> the list of 86,400 samples painted", samples,
             &Program::second, 0);
    std::printf("the yardstick\n");
    Bench::PrintRounds("bare window: start -> mapped", programs.back().toMap);
    Bench::PrintRounds("bare window: start -> painted", programs.back().toPaint);
    return 0;
}
