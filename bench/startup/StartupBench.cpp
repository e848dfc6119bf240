// startup_bench [rounds [typing pause in ms]]
//
// How long the diary takes from its start until its login window is on the
// screen, against a bare Qt Widgets window (startup_bare) on the same X
// display: each round starts both, one after the other, the order changing
// every round, and times each from the spawn to the X server's map of its
// first top-level window whose title begins with the expected text ("Login"
// for the diary, "Bare window" for the yardstick).
//
// In the diary's rounds the user then logs in: after a pause as long as a
// user takes to type (1500 ms unless given; the window goes on working
// meanwhile, and 0 times a login as quick as a machine), the password
// and Return are sent to the login window, and the time from the Return to
// the map of the main window ("Trevalo ...") is taken. With 0 the frames
// the login would have made while the user types are all made after the
// Return: `startup_bench 11 0` is the login typed at once. The password check
// (a memory-hard hash, slow on purpose) is timed on its own in this process
// with the stored hash, so that the figure beyond it can be given. The
// program is then ended.
//
// The diary runs from a folder of its own (a copy of the program beside the
// device library, a Data folder whose database holds one user with a
// password, last logged in, its own configuration and runtime folders); one
// start of each program before the rounds warms the file cache. Run it on a
// display where nothing else maps windows and no window manager reparents
// them (Xvfb :41, DISPLAY=:41). STARTUP_BENCH_TREVALIX names another build
// of the diary to time instead (an earlier one kept for a before/after);
// STARTUP_BENCH_KEEP=1 keeps the diary's folder, whose error log times the
// steps of the last start. A desktop has a session bus, where the diary also
// asks the keyring: DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent times
// that without one.
#include "BuildPaths.h"
#include "Common/OS/Process.h"
#include "Common/SWToolkit/IniFile.h"
#include "Data/KvPasswordStore.h"
#include "Data/PasswordHash.h"
#include "Data/TrData.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

class Display {
public:
    Display()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_netName = Atom("_NET_WM_NAME");
        m_utf8 = Atom("UTF8_STRING");
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }

    bool Usable() const { return !xcb_connection_has_error(m_connection); }

    // Drops the events that came before.
    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection))
            std::free(event);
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
        const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
        while (Clock::now() < until) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const Clock::time_point seen = Clock::now();
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                const xcb_window_t window = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(event)->window : 0;
                std::free(event);
                if (mapped && Title(window).rfind(prefix, 0) == 0)
                    return Mapped{seen, window};
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
            ::poll(&descriptor, 1, int(std::max<long long>(1, std::min<long long>(left, 100))));
            if (xcb_connection_has_error(m_connection))
                return std::nullopt;
        }
        return std::nullopt;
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
};

struct Program {
    const char* name;
    fs::path path;
    std::string titlePrefix;
    std::vector<double> milliseconds;
};

constexpr const char* Password = "pw";
constexpr xcb_keysym_t ReturnKey = 0xff0d;
// About what a user takes to type a short password once the login shows.
int TypingPauseMs = 1500;

// Starts the program and times it to the map of its window; with a login
// time, logs in after the typing pause and times the Return to the map of
// the main window (negative when it did not come). The program is ended.
// A negative time when the window did not come.
double TimeStart(Display& display, const Program& program, double* loginMs = nullptr)
{
    display.Drain();
    const Clock::time_point start = Clock::now();
    const pid_t pid = Vaskel::Os::SpawnProcess(program.path, {});
    if (pid < 0)
        return -1;
    const std::optional<Display::Mapped> mapped = display.WaitForMap(program.titlePrefix, StartTimeoutMs);
    if (mapped && loginMs != nullptr) {
        *loginMs = -1;
        // The window works on while the user types; its events are its own.
        std::optional<Display::Mapped> early = display.WaitForMap("Trevalo ", TypingPauseMs);
        if (!early) {
            std::vector<xcb_keysym_t> keys(Password, Password + std::strlen(Password));
            display.Type(mapped->window, keys);
            const Clock::time_point pressed = Clock::now();
            display.Type(mapped->window, {ReturnKey});
            if (const std::optional<Display::Mapped> main = display.WaitForMap("Trevalo ", StartTimeoutMs))
                *loginMs = std::chrono::duration<double, std::milli>(main->seen - pressed).count();
        }
    }
    ::kill(pid, SIGTERM);
    Vaskel::Os::WaitForProcess(pid);
    return mapped ? std::chrono::duration<double, std::milli>(mapped->seen - start).count() : -1;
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

// The database with one user who has a password, last logged in: the login
// window shows that user, waiting for the password. The stored hash.
std::string AddUser(const fs::path& program)
{
    int id = -1;
    std::string hash;
    {
        Vaskel::TTrData data(program / "Data", std::make_unique<NoPasswords>());
        Vaskel::TCoachAthleteData person;
        person.Type = 0;
        person.Name = "Bench User";
        person.Password = Password;
        data.SaveCoachAthlete(id, person);
        hash = data.CoachTable.Lookup("ID", id, "Password").AsString();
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
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The diary's own folder: the program, the device library beside it, a
// Data folder; configuration and runtime folders of its own.
fs::path PrepareDiaryFolder()
{
    char pattern[] = "/tmp/startup-bench-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    for (const char* name : {"config", "runtime"}) {
        fs::create_directories(folder / name);
        fs::permissions(folder / name, fs::perms::owner_all);
    }
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    fs::create_directories(folder / "program" / "Data");
    const char* other = std::getenv("STARTUP_BENCH_TREVALIX");
    const fs::path trevalix = other && *other ? fs::path(other) : fs::path(BuildPaths::trevalix);
    for (const auto& [from, to] : {std::pair<fs::path, fs::path>{trevalix, "Trevalix"},
                                   {BuildPaths::fenwyr, "libFenwyr.so"}}) {
        std::error_code error;
        fs::create_hard_link(from, folder / "program" / to, error);
        if (error)
            fs::copy_file(from, folder / "program" / to, fs::copy_options::overwrite_existing);
    }
    return folder;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    if (argc > 2)
        TypingPauseMs = std::max(0, std::atoi(argv[2]));
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "startup_bench: no DISPLAY; run it on an X display of its own (Xvfb :41)\n");
        return 2;
    }
    Display display;
    if (!display.Usable()) {
        std::fprintf(stderr, "startup_bench: cannot open the display %s\n", std::getenv("DISPLAY"));
        return 2;
    }
    const fs::path folder = PrepareDiaryFolder();
    std::string hash;
    try {
        hash = AddUser(folder / "program");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "startup_bench: cannot prepare the database: %s\n", error.what());
        fs::remove_all(folder);
        return 1;
    }
    Program diary{"Trevalix (login window)", folder / "program" / "Trevalix", "Login", {}};
    Program bare{"bare Qt Widgets window", BuildPaths::bareWindow, "Bare window", {}};
    std::vector<double> logins;
    std::vector<double> hashes;

    // Both warm the file cache.
    for (Program* program : {&diary, &bare})
        if (TimeStart(display, *program) < 0) {
            std::fprintf(stderr, "startup_bench: no window of %s within %d ms\n", program->name, StartTimeoutMs);
            fs::remove_all(folder);
            return 1;
        }
    for (int round = 0; round < rounds; ++round) {
        Program* order[2] = {&diary, &bare};
        if (round % 2 == 1)
            std::swap(order[0], order[1]);
        for (Program* program : order) {
            double login = -1;
            const double ms = TimeStart(display, *program, program == &diary ? &login : nullptr);
            if (ms >= 0)
                program->milliseconds.push_back(ms);
            if (program == &diary && login >= 0)
                logins.push_back(login);
        }
        hashes.push_back(TimeHash(hash));
    }
    if (const char* keep = std::getenv("STARTUP_BENCH_KEEP"); keep && *keep)
        std::printf("the diary's folder (its ErrorLog.txt timed): %s\n", folder.c_str());
    else
        fs::remove_all(folder);

    const auto print = [](const char* name, const std::vector<double>& values) {
        std::printf("  %-26s median %7.1f  rounds", name, Median(values));
        for (double ms : values)
            std::printf(" %.0f", ms);
        std::printf("\n");
    };
    std::printf("start -> window mapped, %d alternated rounds (ms)\n", rounds);
    for (const Program* program : {&diary, &bare})
        print(program->name, program->milliseconds);
    const double yardstick = Median(bare.milliseconds);
    if (yardstick > 0)
        std::printf("  ratio %.2f (goal <= 1.5)\n", Median(diary.milliseconds) / yardstick);
    std::printf("login (Return, %d ms after the login showed) -> main window mapped (ms)\n", TypingPauseMs);
    print("Return -> main window", logins);
    print("password check alone", hashes);
    if (!logins.empty())
        std::printf("  beyond the password check %.1f (goal <= 150)\n", Median(logins) - Median(hashes));
    return 0;
}
