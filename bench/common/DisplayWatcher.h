#pragma once
// The X display as a watcher of a program's windows sees it, for the tools
// that time what a user waits for in the real program: top-level windows
// mapped, with their titles; the first damage (painted pixels) of each
// window made from the moment the watcher began; on a window watched more
// closely, every rectangle painted, with the moment it was seen. It acts as
// a user: keys sent to a window, pointer clicks through the server's test
// extension (real input, taken by whichever widget is under the pointer).
// Every moment is the one at which the watcher read the event.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::ZkTools::Bench {

class DisplayWatcher {
public:
    using Clock = std::chrono::steady_clock;

    DisplayWatcher();
    ~DisplayWatcher();
    DisplayWatcher(const DisplayWatcher&) = delete;
    DisplayWatcher& operator=(const DisplayWatcher&) = delete;

    // Connected, with the damage extension (and the test extension for
    // clicks: CanClick).
    bool Usable() const;
    bool CanClick() const { return m_xtest != 0; }

    // Forgets the windows seen before.
    void Reset();

    struct Mapped {
        Clock::time_point seen;
        xcb_window_t window;
    };

    // Waits for the map of a top-level window whose title begins with
    // `prefix`; the moment it was seen and the window, or nothing after the
    // timeout.
    std::optional<Mapped> WaitForMap(const std::string& prefix, int timeoutMs);

    // Waits for the first painted pixels of the window; their moment.
    std::optional<Clock::time_point> WaitForPaint(xcb_window_t window, int timeoutMs);

    // Types the keys (keysyms of the Latin-1 range, Return, arrows) into the
    // window as key presses and releases sent to it: its focused widget
    // takes them.
    void Type(xcb_window_t window, const std::vector<std::uint32_t>& keys);

    // A click of the first button at (x, y) inside the window: the pointer
    // moved there, then, a moment later, pressed.
    void Click(xcb_window_t window, int x, int y);
    void MovePointer(xcb_window_t window, int x, int y);
    // A press and release of the first button where the pointer is.
    void Press();

    // Asks the window to close, as a window manager does when the user
    // clicks its close button.
    void Close(xcb_window_t window);

    struct Box {
        int x = 0, y = 0, width = 0, height = 0;
        bool Empty() const { return width <= 0 || height <= 0; }
    };

    // From now on every rectangle painted in the window is kept.
    void WatchAreas(xcb_window_t window);
    // Forgets the rectangles painted so far.
    void ClearAreas();
    // The window's pixels (0xRRGGBB, row by row) and its size.
    struct Image {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    };
    Image Grab(xcb_window_t window);

    // What a user's act changes on the screen: the cells (squares of Cell
    // pixels) in which two images of the window differ, and the box around
    // the columns and rows where many pixels differ (a row highlighted
    // elsewhere, a button pressed, are left out by that).
    static constexpr int Cell = 4;
    struct Region {
        Box box;
        std::vector<char> cells;   // per cell of the box, row by row: 1 where it changed
        std::size_t changed = 0;
    };
    static Region Changed(const Image& before, const Image& after, int minimum);

    // Waits until the rectangles painted since `since` have covered
    // `fraction` of the region's changed cells; the moment of the rectangle
    // that made it so.
    std::optional<Clock::time_point> WaitForCover(const Region& region, double fraction, Clock::time_point since,
                                                  int timeoutMs);
    // Waits until nothing has been painted in the box for `quietMs`; the
    // moment of the last rectangle painted in it since `since` (nothing
    // when none was, or the painting did not stop before the timeout).
    std::optional<Clock::time_point> WaitForQuiet(const Box& box, int quietMs, Clock::time_point since,
                                                  int timeoutMs);


private:
    template <class Done>
    void Wait(int timeoutMs, Done done);
    void Pump();
    xcb_keycode_t KeyCode(std::uint32_t key);
    xcb_atom_t Atom(const char* name);
    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);
    std::string Title(xcb_window_t window);
    void FakeInput(std::uint8_t type, std::uint8_t detail, int x, int y);

    struct Painted {
        Clock::time_point seen;
        Box area;
    };

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_netName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8 = XCB_ATOM_NONE;
    std::uint8_t m_damageEvent = 0;
    std::uint8_t m_xtest = 0;
    bool m_usable = false;
    std::vector<Mapped> m_maps;
    std::map<xcb_window_t, Clock::time_point> m_painted;
    xcb_window_t m_watched = 0;
    std::uint32_t m_areasDamage = 0;
    std::vector<Painted> m_areas;
};

} // namespace Vaskel::ZkTools::Bench
