// startup_bench [rounds]
//
// What a user of the diary waits for, from the X server's point of view, in
// alternated rounds of fresh processes beside a bare Qt Widgets window
// (startup_bare) on the same display: each round starts the diary with an
// empty diary, with a diary of 20,000 items and with one of 100,000 items,
// and the bare window, in an order that turns every round.
//
// Each diary start is timed from the spawn to the map of the login window
// ("Login"). The password and Return are then typed at once (no pause: the
// work the login would do while a user types is all after the Return), and
// the time is taken from the Return to the map of the main window
// ("Trevalo ...") and to its first painted pixels: the first damage the X
// server reports on that window, i.e. the first frame the user can see,
// with the tree of the user's items in it. What lies between the Return and
// those pixels: the password check (a memory-hard hash, slow on purpose), the
// frames not made yet, the announcement of the user with the reading of his
// items, the main window's layout and its first frame. The password check
// is timed on its own in this process with the stored hash, and its median
// is taken from the medians to give the figure beyond it. The yardstick,
// the bare window, is timed from its spawn to its map and to its first
// painted pixels. The program is then ended (its deferred work need not be
// over).
//
// A diary: the program's own folder (a copy of the program beside the device
// library), a Data folder whose database holds one coach with a password,
// last logged in, with his items: two teams of six athletes, a folder of
// his own and a folder for each athlete, the logs (Item rows with their Log
// rows) shared out among those folders; its own configuration and runtime
// folders. One start of each program before the rounds warms the file
// cache. Run it on a display where nothing else maps windows and no window
// manager reparents them (Xvfb :41, DISPLAY=:41). STARTUP_BENCH_TREVALIX
// names another build of the diary to time instead; STARTUP_BENCH_BEFORE
// names an earlier build kept for a before/after, timed with copies of the
// empty and the 100,000-item diary in the same rounds; STARTUP_BENCH_KEEP=1 keeps the diaries' folders, whose
// error logs time the steps of the last start. A desktop has a session bus,
// where the diary also asks the keyring: DBUS_SESSION_BUS_ADDRESS=
// unix:path=/nonexistent times that without one.
#include "BuildPaths.h"
#include "Common/Db/ADOConnection.h"
#include "Common/OS/Process.h"
#include "Common/SWToolkit/IniFile.h"
#include "Data/KvPasswordStore.h"
#include "Data/PasswordHash.h"
#include "Data/TrData.h"
#include "bench/common/DisplayWatcher.h"
#include "bench/common/ProgramRounds.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int StartTimeoutMs = 60000;

using Display = Vaskel::ZkTools::Bench::DisplayWatcher;
using Vaskel::ZkTools::Bench::Median;
using Vaskel::ZkTools::Bench::Ms;

void Print(const char* name, const std::vector<double>& values)
{
    Vaskel::ZkTools::Bench::PrintRounds(name, values);
}

fs::path PrepareDiaryFolder(const fs::path& trevalix)
{
    return Vaskel::ZkTools::Bench::PrepareProgramFolder("startup-bench", trevalix, BuildPaths::fenwyr);
}

constexpr const char* Password = "pw";
constexpr std::uint32_t ReturnKey = 0xff0d;

// One program timed in the rounds: a diary (with a login) or the yardstick.
struct Program {
    std::string name;
    fs::path path;
    std::string titlePrefix;
    bool logsIn = false;
    fs::path folder;   // a diary's own folder (configuration, runtime)
    std::vector<double> toMap;        // spawn -> first window mapped
    std::vector<double> toPaint;      // spawn -> first window painted (the yardstick)
    std::vector<double> loginMap;     // Return -> main window mapped
    std::vector<double> loginPaint;   // Return -> main window painted
};

// Starts the program and times it; a diary is logged into at once. The
// program is then ended. False when a window did not come.
bool TimeStart(Display& display, Program& program)
{
    if (!program.logsIn)
        return Vaskel::ZkTools::Bench::TimeBareWindow(display, program.path, program.titlePrefix, program.toMap,
                                                      program.toPaint, StartTimeoutMs);
    ::setenv("XDG_CONFIG_HOME", (program.folder / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (program.folder / "runtime").c_str(), 1);
    display.Reset();
    const Clock::time_point start = Clock::now();
    const pid_t pid = Vaskel::Os::SpawnProcess(program.path, {});
    if (pid < 0)
        return false;
    bool whole = false;
    if (const std::optional<Display::Mapped> mapped = display.WaitForMap(program.titlePrefix, StartTimeoutMs)) {
        program.toMap.push_back(Ms(start, mapped->seen));
        std::vector<std::uint32_t> keys(Password, Password + std::strlen(Password));
        display.Type(mapped->window, keys);
        const Clock::time_point pressed = Clock::now();
        display.Type(mapped->window, {ReturnKey});
        if (const auto main = display.WaitForMap("Trevalo ", StartTimeoutMs)) {
            program.loginMap.push_back(Ms(pressed, main->seen));
            if (const auto painted = display.WaitForPaint(main->window, StartTimeoutMs)) {
                program.loginPaint.push_back(Ms(pressed, *painted));
                whole = true;
            }
        }
    }
    ::kill(pid, SIGTERM);
    Vaskel::Os::WaitForProcess(pid);
    return whole;
}

// Community passwords are not needed here: nothing is kept.
class NoPasswords final : public Vaskel::Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    bool Store(int, const std::string&) override { return false; }
};

// The database: one coach with a password, last logged in (the login window
// shows him, waiting for the password), and `items` items of his: two teams
// of six athletes, a folder of his own and one for each athlete, the rest
// logs shared out among the folders. The stored hash.
std::string MakeDiary(const fs::path& program, int items)
{
    constexpr int Teams = 2;
    constexpr int AthletesPerTeam = 6;
    int id = -1;
    std::string hash;
    {
        Vaskel::TTrData data(program / "Data", std::make_unique<NoPasswords>());
        Vaskel::TCoachAthleteData person;
        person.Type = 0;
        person.Name = "Bench Coach";
        person.Password = Password;
        data.SaveCoachAthlete(id, person);
        hash = data.CoachTable.Lookup("ID", id, "Password").AsString();
        if (items > 0) {
            Vaskel::Db::TADOConnection& cnn = data.Cnn;
            Vaskel::Db::TTransaction transaction(cnn);
            const auto add = [&](int parent, int type, const std::string& name, double date) {
                cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId, Date) VALUES (?, ?, ?, ?, ?)",
                            {parent, type, name, id, date});
                return static_cast<int>(cnn.LastInsertRowId());
            };
            // The coach's first folder came with him.
            std::vector<std::pair<int, int>> folders;   // folder, the person its logs are of
            folders.emplace_back(add(id, 4, "Own runs", 0), id);
            int made = 1 + 1;   // the coach and his first folder count as items
            for (int team = 0; team < Teams; ++team) {
                const int teamId = add(id, 1, "Team " + std::to_string(team + 1), 0);
                ++made;
                for (int athlete = 0; athlete < AthletesPerTeam; ++athlete) {
                    const int athleteId = add(teamId, 2, "Athlete " + std::to_string(team * AthletesPerTeam + athlete + 1), 0);
                    cnn.Execute("INSERT INTO Athlete (ID) VALUES (?)", {athleteId});
                    folders.emplace_back(add(athleteId, 4, "Season", 0), athleteId);
                    made += 2;
                }
            }
            for (int log = 0; made < items; ++log, ++made) {
                const auto& [folder, person] = folders[std::size_t(log) % folders.size()];
                const double date = 44000.0 + log / 12.0;
                const int logId = add(folder, 33, "Run " + std::to_string(log + 1), date);
                cnn.Execute("INSERT INTO Log (ID, AthleteId, ActivityId, Duration, Distance, AvgHR) "
                            "VALUES (?, ?, 1, 3600, 10000, 140)",
                            {logId, person});
            }
            transaction.Commit();
        }
    }
    Vaskel::SwToolkit::TIniFile ini(program / "Trevalix.ini");
    ini.WriteInteger("Settings", "LastLoggedIn", id);
    return hash;
}

// The time of one password check against the stored hash (ms).
double TimeHash(const std::string& hash)
{
    const Clock::time_point start = Clock::now();
    if (!Vaskel::Training::VerifyPassword(hash, Password))
        return -1;
    return Ms(start, Clock::now());
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<int> rounds = Vaskel::ZkTools::Bench::RoundsOnDisplay("startup_bench", argc, argv);
    const auto watcher = rounds ? Vaskel::ZkTools::Bench::WatchDisplay("startup_bench", false) : nullptr;
    if (!watcher)
        return 2;
    Display& display = *watcher;
    std::vector<Program> programs;
    std::string hash;
    const char* other = std::getenv("STARTUP_BENCH_TREVALIX");
    const fs::path trevalix = other && *other ? fs::path(other) : fs::path(BuildPaths::trevalix);
    const char* before = std::getenv("STARTUP_BENCH_BEFORE");
    const bool withBefore = before != nullptr && *before;
    for (int items : {0, 20000, 100000}) {
        Program diary;
        diary.name = items == 0 ? "empty diary" : std::to_string(items) + " items";
        diary.folder = PrepareDiaryFolder(trevalix);
        diary.path = diary.folder / "program" / "Trevalix";
        diary.titlePrefix = "Login";
        diary.logsIn = true;
        programs.push_back(diary);
        try {
            hash = MakeDiary(diary.folder / "program", items);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "startup_bench: cannot prepare the database: %s\n", error.what());
            for (const Program& made : programs)
                fs::remove_all(made.folder);
            return 1;
        }
        if (withBefore && items != 20000) {
            // The same diary for the earlier build, timed in the same rounds.
            Program earlier = diary;
            earlier.name += " (before)";
            earlier.folder = PrepareDiaryFolder(before);
            earlier.path = earlier.folder / "program" / "Trevalix";
            fs::copy(diary.folder / "program" / "Data", earlier.folder / "program" / "Data",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            fs::copy_file(diary.folder / "program" / "Trevalix.ini", earlier.folder / "program" / "Trevalix.ini");
            programs.push_back(earlier);
        }
    }
    Program bare;
    bare.name = "bare Qt Widgets window";
    bare.path = BuildPaths::bareWindow;
    bare.titlePrefix = "Bare window";
    bare.folder = programs.front().folder;
    programs.push_back(bare);
    const auto cleanUp = [&] {
        const char* keep = std::getenv("STARTUP_BENCH_KEEP");
        for (std::size_t i = 0; i + 1 < programs.size(); ++i) {
            if (keep && *keep)
                std::printf("the folder of the %s (its ErrorLog.txt timed): %s\n", programs[i].name.c_str(),
                            programs[i].folder.c_str());
            else
                fs::remove_all(programs[i].folder);
        }
    };

    // Each warms the file cache; its figures are not kept.
    for (Program& program : programs) {
        Program warm = program;
        if (!TimeStart(display, warm)) {
            std::fprintf(stderr, "startup_bench: no window of the %s within %d ms\n", program.name.c_str(),
                         StartTimeoutMs);
            cleanUp();
            return 1;
        }
    }
    std::vector<double> hashes;
    for (int round = 0; round < *rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i)
            TimeStart(display, programs[(i + std::size_t(round)) % programs.size()]);
        hashes.push_back(TimeHash(hash));
    }
    cleanUp();

    const Program& yardstick = programs.back();
    std::printf("%d alternated rounds of fresh processes (ms)\n", *rounds);
    std::printf("start -> window mapped\n");
    for (const Program& program : programs)
        Print(program.name.c_str(), program.toMap);
    std::printf("the yardstick: start -> first painted pixels\n");
    Print(yardstick.name.c_str(), yardstick.toPaint);
    std::printf("login typed at once: Return -> main window mapped\n");
    for (std::size_t i = 0; i + 1 < programs.size(); ++i)
        Print(programs[i].name.c_str(), programs[i].loginMap);
    std::printf("login typed at once: Return -> main window's first painted pixels\n");
    for (std::size_t i = 0; i + 1 < programs.size(); ++i)
        Print(programs[i].name.c_str(), programs[i].loginPaint);
    Print("password check alone", hashes);
    const double check = Median(hashes);
    const double barePaint = Median(yardstick.toPaint);
    std::printf("beyond the password check (medians less the check's median)\n");
    for (std::size_t i = 0; i + 1 < programs.size(); ++i) {
        const double map = Median(programs[i].loginMap) - check;
        const double paint = Median(programs[i].loginPaint) - check;
        // Against the empty diary of the same build.
        const bool earlier = programs[i].name.ends_with("(before)");
        const double emptyPaint = Median(programs[withBefore && earlier ? 1 : 0].loginPaint) - check;
        std::printf("  %-34s to the map %6.1f (goal <= 150)  to the pixels %6.1f  = %.2fx the empty diary "
                    "(goal <= 1.2), %.2fx the bare window's start to its pixels\n",
                    programs[i].name.c_str(), map, paint, emptyPaint > 0 ? paint / emptyPaint : 0,
                    barePaint > 0 ? paint / barePaint : 0);
    }
    // The load of a shared machine drifts between rounds less than within:
    // each round's difference from the empty diary of the same build.
    std::printf("paired in each round with the empty diary of the same build: median difference to the pixels\n");
    for (std::size_t i = 0; i + 1 < programs.size(); ++i) {
        const Program& empty = programs[withBefore && programs[i].name.ends_with("(before)") ? 1 : 0];
        if (&empty == &programs[i] || empty.loginPaint.size() != programs[i].loginPaint.size())
            continue;
        std::vector<double> differences;
        for (std::size_t r = 0; r < empty.loginPaint.size(); ++r)
            differences.push_back(programs[i].loginPaint[r] - empty.loginPaint[r]);
        std::printf("  %-34s %+6.1f ms  = %.2fx the empty diary beyond the password check\n", programs[i].name.c_str(),
                    Median(differences), 1 + Median(differences) / std::max(1.0, Median(empty.loginPaint) - check));
    }
    std::printf("  the empty diary's first paint after its map: %.1f\n",
                Median(programs[0].loginPaint) - Median(programs[0].loginMap));
    return 0;
}
