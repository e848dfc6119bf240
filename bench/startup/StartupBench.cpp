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

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int StartTimeoutMs = 60000;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The display as a watcher sees it: top-level windows mapped, with their
// titles, and the first damage (painted pixels) of each window made from
// the moment the watcher began.
class Display {
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        if (damage == nullptr || !damage->present)
            return;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        std::free(xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr));
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_netName = Atom("_NET_WM_NAME");
        m_utf8 = Atom("UTF8_STRING");
        xcb_flush(m_connection);
        m_usable = true;
    }
    ~Display() { xcb_disconnect(m_connection); }

    bool Usable() const { return m_usable && !xcb_connection_has_error(m_connection); }

    // Forgets the windows seen before.
    void Reset()
    {
        Pump();
        m_maps.clear();
        m_painted.clear();
    }

    struct Mapped {
        Clock::time_point seen;
        xcb_window_t window;
    };

    // Waits for the map of a top-level window whose title begins with
    // `prefix`; the moment it was seen and the window, or nothing after the
    // timeout.
    std::optional<Mapped> WaitForMap(const std::string& prefix, int timeoutMs)
    {
        std::optional<Mapped> found;
        Wait(timeoutMs, [&] {
            for (const Mapped& map : m_maps)
                if (Title(map.window).rfind(prefix, 0) == 0) {
                    found = map;
                    return true;
                }
            return false;
        });
        if (found)
            std::erase_if(m_maps, [&](const Mapped& map) { return map.window == found->window; });
        return found;
    }

    // Waits for the first painted pixels of the window; their moment.
    std::optional<Clock::time_point> WaitForPaint(xcb_window_t window, int timeoutMs)
    {
        std::optional<Clock::time_point> found;
        Wait(timeoutMs, [&] {
            const auto painted = m_painted.find(window);
            if (painted != m_painted.end())
                found = painted->second;
            return found.has_value();
        });
        return found;
    }

    // Types the keys (keysyms of the Latin-1 range and Return) into the
    // window as key presses and releases sent to it.
    void Type(xcb_window_t window, const std::vector<xcb_keysym_t>& keys)
    {
        for (xcb_keysym_t key : keys) {
            const xcb_keycode_t code = KeyCode(key);
            for (std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
                xcb_key_press_event_t event{};
                event.response_type = type;
                event.detail = code;
                event.time = XCB_CURRENT_TIME;
                event.root = m_root;
                event.event = window;
                event.same_screen = 1;
                xcb_send_event(m_connection, 0, window, type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS
                                                                               : XCB_EVENT_MASK_KEY_RELEASE,
                               reinterpret_cast<const char*>(&event));
            }
        }
        xcb_flush(m_connection);
    }

private:
    template <class Done>
    void Wait(int timeoutMs, Done done)
    {
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (!done()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0 || xcb_connection_has_error(m_connection))
                return;
            ::poll(&descriptor, 1, int(std::min<long long>(left, 100)));
            Pump();
        }
    }

    // Takes in the events that have come: each is stamped with the moment it
    // was read.
    void Pump()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            const Clock::time_point seen = Clock::now();
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                // Watched from its making: its first pixels can come right after its map.
                const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
                xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(m_connection);
            } else if (type == XCB_MAP_NOTIFY) {
                m_maps.push_back({seen, reinterpret_cast<xcb_map_notify_event_t*>(event)->window});
            } else if (type == m_damageEvent) {
                const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
                m_painted.emplace(damage->drawable, seen);
            }
            std::free(event);
        }
    }

    xcb_keycode_t KeyCode(xcb_keysym_t key)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, std::uint8_t(count)), nullptr);
        xcb_keycode_t found = 0;
        if (reply) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
            const int perCode = reply->keysyms_per_keycode;
            for (int i = 0; i < count * perCode && found == 0; ++i)
                if (syms[i] == key)
                    found = xcb_keycode_t(setup->min_keycode + i / perCode);
            std::free(reply);
        }
        return found;
    }

    xcb_atom_t Atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 256), nullptr);
        std::string text;
        if (reply) {
            text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                        std::size_t(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return text;
    }

    std::string Title(xcb_window_t window)
    {
        std::string title = Property(window, m_netName, m_utf8);
        return title.empty() ? Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    std::uint8_t m_damageEvent = 0;
    bool m_usable = false;
    std::vector<Mapped> m_maps;
    std::map<xcb_window_t, Clock::time_point> m_painted;
};

constexpr const char* Password = "pw";
constexpr xcb_keysym_t ReturnKey = 0xff0d;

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
        if (!program.logsIn) {
            if (const auto painted = display.WaitForPaint(mapped->window, StartTimeoutMs)) {
                program.toPaint.push_back(Ms(start, *painted));
                whole = true;
            }
        } else {
            std::vector<xcb_keysym_t> keys(Password, Password + std::strlen(Password));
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
    }
    ::kill(pid, SIGTERM);
    Vaskel::Os::WaitForProcess(pid);
    return whole;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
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

// A diary's own folder: the program, the device library beside it, a
// Data folder; configuration and runtime folders of its own.
fs::path PrepareDiaryFolder(const fs::path& trevalix)
{
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    for (const char* name : {"config", "runtime"}) {
        fs::create_directories(folder / name);
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    fs::create_directories(folder / "program" / "Data");
    for (const auto& [from, to] : {std::pair<fs::path, fs::path>{trevalix, "Trevalix"},
                                   {BuildPaths::fenwyr, "libFenwyr.so"}}) {
        std::error_code error;
        fs::create_hard_link(from, folder / "program" / to, error);
        if (error)
            fs::copy_file(from, folder / "program" / to, fs::copy_options::overwrite_existing);
    }
    return folder;
}

void Print(const char* name, const std::vector<double>& values)
{
    std::printf("  %-34s median %7.1f  rounds", name, Median(values));
    for (double ms : values)
        std::printf(" %.0f", ms);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "startup_bench: no DISPLAY; run it on an X display of its own (Xvfb :41)\n");
        return 2;
    }
    Display display;
    if (!display.Usable()) {
        std::fprintf(stderr, "startup_bench: cannot watch the display %s (or it has no DAMAGE extension)\n",
                     std::getenv("DISPLAY"));
        return 2;
    }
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
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i)
            TimeStart(display, programs[(i + std::size_t(round)) % programs.size()]);
        hashes.push_back(TimeHash(hash));
    }
    cleanUp();

    const Program& yardstick = programs.back();
    std::printf("%d alternated rounds of fresh processes (ms)\n", rounds);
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
