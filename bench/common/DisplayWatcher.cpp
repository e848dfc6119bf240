/*
 * Times what appears on an X display over a connection of its own, and sends keys, pointer input
 * and close requests to the windows it finds. Pump sorts the incoming events into three stores:
 * mapped windows, first paint by window, and rectangles of the one window watched closely. The
 * waiting methods share Wait, which alternates between Pump and a test on those stores. The order
 * of use is therefore to clear the stores, act, then wait. WaitForCover and WaitForQuiet have
 * rectangles to look at only after WatchAreas has been called.
 */
#include "bench/common/DisplayWatcher.h"

#include <xcb/damage.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <sys/uio.h>

namespace Vaskel::ZkTools::Bench {

namespace {

// The test extension's one request used here (no client library needed):
// a key, button or pointer motion made by the server as if the user made it.
xcb_extension_t xtestExtension = {"XTEST", 0};
constexpr std::uint8_t FakeInputRequest = 2;
constexpr std::uint8_t MotionNotify = 6;
// How long the pointer rests on its target before MovePointer returns.
constexpr int PointerRestMs = 100;

// The request as it goes over the wire, so the order, sizes and padding of the fields are fixed.
// The first three fields stay zero here because xcb fills them in when it sends.
struct FakeInputBody {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint16_t length = 0;
    std::uint8_t type = 0;
    std::uint8_t detail = 0;
    std::uint8_t pad0[2] = {};
    // Zero asks the server to act without delay.
    std::uint32_t time = 0;
    xcb_window_t root = 0;
    std::uint8_t pad1[8] = {};
    std::int16_t rootX = 0;
    std::int16_t rootY = 0;
    std::uint8_t pad2[7] = {};
    std::uint8_t device = 0;
};
// X requests are measured in units of four bytes: 36 bytes make nine units.
static_assert(sizeof(FakeInputBody) == 36);

// The far edges do not belong to a box, so boxes that only touch do not intersect: x 0 with width
// 10 ends before x 10.
bool Intersects(const DisplayWatcher::Box& a, const DisplayWatcher::Box& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

// An early return leaves m_usable false, and Usable then tells the caller. The connection is kept
// even then, as xcb_connect gives an object that must be disconnected also when it failed.
DisplayWatcher::DisplayWatcher()
{
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    // Takes the root of the first screen; windows on other screens are not seen.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        return;
    // The server assigns extension event numbers at run time, so the number is computed from the
    // extension's base.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The damage extension expects the version to be agreed before its other requests. The reply
    // is waited for and dropped.
    std::free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    // The test extension is optional: without it m_xtest stays 0 and CanClick is false, but the
    // watching still works.
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &xtestExtension);
    if (xtest != nullptr && xtest->present)
        m_xtest = xtest->major_opcode;
    // On the root this mask reports the creation and mapping of its direct children, the top-level
    // windows.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_netName = Atom("_NET_WM_NAME");
    m_utf8 = Atom("UTF8_STRING");
    xcb_flush(m_connection);
    m_usable = true;
}

DisplayWatcher::~DisplayWatcher()
{
    xcb_disconnect(m_connection);
}

bool DisplayWatcher::Usable() const
{
    return m_usable && !xcb_connection_has_error(m_connection);
}

void DisplayWatcher::Reset()
{
    // Events that have arrived but are still unread are taken in first, so that they are forgotten
    // too and do not turn up in the next wait.
    Pump();
    m_maps.clear();
    m_painted.clear();
    // This also ends the close watch: WatchAreas must be called again before rectangles are kept.
    m_watched = 0;
    m_areas.clear();
}

std::optional<DisplayWatcher::Mapped> DisplayWatcher::WaitForMap(const std::string& prefix, int timeoutMs)
{
    std::optional<Mapped> found;
    Wait(timeoutMs, [&] {
        // Titles are read afresh on each test, since a program may set the title after the window
        // is mapped.
        for (const Mapped& map : m_maps)
            if (Title(map.window).rfind(prefix, 0) == 0) {
                found = map;
                return true;
            }
        return false;
    });
    // The window found is taken off the list, so a second call with the same prefix waits for
    // another window.
    if (found)
        std::erase_if(m_maps, [&](const Mapped& map) { return map.window == found->window; });
    return found;
}

// Returns at once when the window was painted before the call, with the moment of that first paint
// and not of a later one.
std::optional<DisplayWatcher::Clock::time_point> DisplayWatcher::WaitForPaint(xcb_window_t window, int timeoutMs)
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

void DisplayWatcher::Type(xcb_window_t window, const std::vector<std::uint32_t>& keys)
{
    for (std::uint32_t key : keys) {
        const xcb_keycode_t code = KeyCode(key);
        for (std::uint8_t type : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
            // Zeroed, so the state field reports no modifier as held.
            xcb_key_press_event_t event{};
            event.response_type = type;
            event.detail = code;
            event.time = XCB_CURRENT_TIME;
            event.root = m_root;
            event.event = window;
            event.same_screen = 1;
            xcb_send_event(m_connection, 0, window,
                           type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE,
                           reinterpret_cast<const char*>(&event));
        }
    }
    xcb_flush(m_connection);
}

// Fake motion is given in root coordinates, so the point is translated first: (10, 20) in a window
// at (300, 200) becomes (310, 220). If the server gives no answer, as for a window already gone,
// the pointer stays where it is.
void DisplayWatcher::MovePointer(xcb_window_t window, int x, int y)
{
    xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, std::int16_t(x), std::int16_t(y)),
        nullptr);
    if (origin == nullptr)
        return;
    // For a motion, detail 0 means an absolute position.
    FakeInput(MotionNotify, 0, origin->dst_x, origin->dst_y);
    std::free(origin);
    xcb_flush(m_connection);
    // The program sees the pointer come over the widget before the press,
    // as when a hand moves the mouse there.
    Wait(PointerRestMs, [] { return false; });
}

void DisplayWatcher::Press()
{
    FakeInput(XCB_BUTTON_PRESS, 1, 0, 0);
    FakeInput(XCB_BUTTON_RELEASE, 1, 0, 0);
    xcb_flush(m_connection);
}

void DisplayWatcher::Click(xcb_window_t window, int x, int y)
{
    MovePointer(window, x, y);
    Press();
}

// Only queues the request; the callers flush. CanClick must be true before this is reached,
// because xcb shuts the connection down when a request names an extension the server lacks.
void DisplayWatcher::FakeInput(std::uint8_t type, std::uint8_t detail, int x, int y)
{
    static const xcb_protocol_request_t request = {1, &xtestExtension, FakeInputRequest, 1};
    FakeInputBody body;
    body.type = type;
    body.detail = detail;
    body.root = m_root;
    body.rootX = std::int16_t(x);
    body.rootY = std::int16_t(y);
    // xcb_send_request uses the two entries before the one it is given for its own data, so the
    // body goes in the third and the first two are left free.
    iovec parts[3];
    parts[2].iov_base = &body;
    parts[2].iov_len = sizeof body;
    xcb_send_request(m_connection, 0, parts + 2, &request);
}

// This is a message, not a forced close: the program receives it and closes the window itself, so
// it may first ask the user something.
void DisplayWatcher::Close(xcb_window_t window)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = Atom("WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(m_connection);
}

void DisplayWatcher::WatchAreas(xcb_window_t window)
{
    // Takes in older events before the watch begins, so that they are filed under the rules that
    // held when they came.
    Pump();
    m_watched = window;
    m_areas.clear();
    // A second damage object on the window, beside the one Pump made at its creation. Its raw
    // level reports rectangles as they are drawn, with no need to reset it in between.
    m_areasDamage = xcb_generate_id(m_connection);
    xcb_damage_create(m_connection, m_areasDamage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
}

void DisplayWatcher::ClearAreas()
{
    Pump();
    m_areas.clear();
}

// Finds the box in two passes: first the columns with at least `minimum` differing pixels over the
// full height, then the rows with as many between those columns. With a minimum of 20, a changed
// button 10 pixels high cannot reach the limit in a column by itself. Images of different or zero
// size, or too few differences, give an empty region whose changed count is 0.
DisplayWatcher::Region DisplayWatcher::Changed(const Image& before, const Image& after, int minimum)
{
    Region region;
    if (before.width != after.width || before.height != after.height || before.width == 0)
        return region;
    const int width = after.width;
    const int height = after.height;
    std::vector<int> columns(std::size_t(width), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            columns[std::size_t(x)] += before.At(x, y) != after.At(x, y);
    int left = width, right = -1;
    for (int x = 0; x < width; ++x)
        if (columns[std::size_t(x)] >= minimum) {
            // The box runs from the first to the last such column; columns in between belong to it
            // even when they changed less.
            left = std::min(left, x);
            right = x;
        }
    if (right < 0)
        return region;
    int top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        int count = 0;
        for (int x = left; x <= right; ++x)
            count += before.At(x, y) != after.At(x, y);
        if (count >= minimum) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    if (bottom < 0)
        return region;
    region.box = {left, top, right - left + 1, bottom - top + 1};
    // Rounded up, so that a remainder gets a cell of its own: a width of 10 gives (10 + 3) / 4 = 3
    // cells, the last one two pixels wide.
    const int cellColumns = (region.box.width + Cell - 1) / Cell;
    const int cellRows = (region.box.height + Cell - 1) / Cell;
    region.cells.assign(std::size_t(cellColumns) * std::size_t(cellRows), 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (before.At(x, y) != after.At(x, y)) {
                char& cell = region.cells[std::size_t((y - top) / Cell) * std::size_t(cellColumns) +
                                          std::size_t((x - left) / Cell)];
                // Must precede the marking: the cell is counted at its first differing pixel only.
                region.changed += cell == 0;
                cell = 1;
            }
    return region;
}

// Marks the cells each rectangle covers and adds them up over successive rectangles until the
// share is reached. With a fraction of 0.9 and 200 changed cells, the rectangle that brings the
// count to 180 gives the moment. A region with no changed cells is never covered, so the call then
// runs to its timeout and returns nothing.
std::optional<DisplayWatcher::Clock::time_point> DisplayWatcher::WaitForCover(const Region& region, double fraction,
                                                                              Clock::time_point since, int timeoutMs)
{
    const Box& box = region.box;
    // The same rounding as in Changed; the row length must agree, or the cell indexes would point
    // at other cells.
    const int columns = (box.width + Cell - 1) / Cell;
    const int rows = (box.height + Cell - 1) / Cell;
    std::vector<char> covered(region.cells.size(), 0);
    std::size_t count = 0;
    // Lives outside the test, so that each rectangle is looked at once although the test runs many
    // times.
    std::size_t next = 0;
    std::optional<Clock::time_point> found;
    Wait(timeoutMs, [&] {
        for (; next < m_areas.size() && !found && region.changed > 0; ++next) {
            const Painted& painted = m_areas[next];
            if (painted.seen < since || !Intersects(painted.area, box))
                continue;
            // The cells wholly inside the painted rectangle.
            const int firstColumn = std::max(0, (painted.area.x - box.x + Cell - 1) / Cell);
            // The first column is rounded up and the end rounded down. With the box at x 100 and a
            // rectangle from 102 to 112, the first is (2 + 3) / 4 = 1 and the end 12 / 4 = 3, so
            // columns 1 and 2 count.
            const int lastColumn = std::min(columns, (painted.area.x + painted.area.width - box.x) / Cell);
            const int firstRow = std::max(0, (painted.area.y - box.y + Cell - 1) / Cell);
            const int lastRow = std::min(rows, (painted.area.y + painted.area.height - box.y) / Cell);
            for (int row = firstRow; row < lastRow; ++row)
                for (int column = firstColumn; column < lastColumn; ++column) {
                    const std::size_t cell = std::size_t(row) * std::size_t(columns) + std::size_t(column);
                    if (region.cells[cell] && !covered[cell]) {
                        covered[cell] = 1;
                        ++count;
                    }
                }
            if (double(count) >= fraction * double(region.changed))
                found = painted.seen;
        }
        return found.has_value();
    });
    return found;
}

// The quiet time runs from `since` or from the last rectangle in the box, whichever is later. If
// that rectangle came 120 ms after `since` and quietMs is 200, the wait ends at about 320 ms and
// returns the moment at 120 ms. The timeout must leave room for the quiet time itself.
std::optional<DisplayWatcher::Clock::time_point> DisplayWatcher::WaitForQuiet(const Box& box, int quietMs,
                                                                              Clock::time_point since, int timeoutMs)
{
    std::optional<Clock::time_point> last;
    bool quiet = false;
    Wait(timeoutMs, [&] {
        for (const Painted& painted : m_areas)
            if (painted.seen >= since && Intersects(painted.area, box) && (!last || painted.seen > *last))
                last = painted.seen;
        quiet = Clock::now() - std::max(since, last.value_or(since)) >= std::chrono::milliseconds(quietMs);
        return quiet;
    });
    return quiet ? last : std::nullopt;
}

DisplayWatcher::Image DisplayWatcher::Grab(xcb_window_t window)
{
    Image image;
    // The size is asked for first, because the server refuses an image request that reaches
    // outside the window.
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (geometry == nullptr)
        return image;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, std::uint16_t(width),
                      std::uint16_t(height), ~0u),
        nullptr);
    if (reply == nullptr)
        return image;
    const std::size_t bytes = std::size_t(xcb_get_image_data_length(reply));
    // A shorter reply means fewer than four bytes a pixel. The image then stays empty, which
    // Changed reports as no change.
    if (bytes >= std::size_t(width) * std::size_t(height) * 4) {
        // 24-bit colour in 32-bit pixels, as Xvfb and desktops give it.
        image.width = width;
        image.height = height;
        image.pixels.resize(std::size_t(width) * std::size_t(height));
        std::memcpy(image.pixels.data(), xcb_get_image_data(reply), image.pixels.size() * 4);
        // The top byte carries no colour and may differ between grabs; clearing it lets pixels be
        // compared as whole numbers.
        for (std::uint32_t& pixel : image.pixels)
            pixel &= 0xffffff;
    }
    std::free(reply);
    return image;
}

// Tests the condition after each intake of events, and at least once even with a timeout of 0. It
// returns nothing: the callers learn the outcome from what their test captured. A test that is
// never true makes it a pause that still takes in events.
template <class Done>
void DisplayWatcher::Wait(int timeoutMs, Done done)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd descriptor{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    Pump();
    while (!done()) {
        // The sleep is capped at 20 ms because a condition can change without new data on the
        // socket: quiet time passes, a title is set, or xcb has already queued an event while
        // reading a reply.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(m_connection))
            return;
        ::poll(&descriptor, 1, int(std::min<long long>(left, 20)));
        Pump();
    }
}

// Takes in the events that have come: each is stamped with the moment it
// was read.
void DisplayWatcher::Pump()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const Clock::time_point seen = Clock::now();
        // Drops the top bit, which marks events sent by another client.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from its making: its first pixels can come right after its map.
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            // This level reports once, when the damage stops being empty. As the damage is never
            // cleared, a window gives one such event, its first paint.
            xcb_damage_create(m_connection, xcb_generate_id(m_connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            // Sent at once, since the program may paint at any moment. If the window is already
            // gone, the resulting error comes back as type 0 and is merely freed.
            xcb_flush(m_connection);
        } else if (type == XCB_MAP_NOTIFY) {
            m_maps.push_back({seen, reinterpret_cast<xcb_map_notify_event_t*>(event)->window});
        } else if (type == m_damageEvent) {
            // Told apart by the damage object, not the window, as both objects on the watched
            // window report the same drawable.
            const auto* damage = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            if (m_watched != 0 && damage->damage == m_areasDamage)
                m_areas.push_back({seen, {damage->area.x, damage->area.y, damage->area.width, damage->area.height}});
            else
                m_painted.emplace(damage->drawable, seen);
        }
        // xcb hands over ownership of each event it returns.
        std::free(event);
    }
}

// The server lists a fixed number of keysyms for each keycode, one after another, so the position
// divided by that number gives the keycode. With a lowest code of 8 and 7 keysyms a code, position
// 212 gives 8 + 30 = 38. Returns 0 when no key has the keysym.
xcb_keycode_t DisplayWatcher::KeyCode(std::uint32_t key)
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

xcb_atom_t DisplayWatcher::Atom(const char* name)
{
    // The 0 has the server create the atom when the name is not known yet.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Reads at most 256 units of four bytes, so a text is cut at 1,024 bytes. A missing property, or
// one of another type, gives an empty string.
std::string DisplayWatcher::Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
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

// Prefers the UTF-8 title and falls back to the older property for programs that set only that
// one.
std::string DisplayWatcher::Title(xcb_window_t window)
{
    std::string title = Property(window, m_netName, m_utf8);
    return title.empty() ? Property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING) : title;
}

} // namespace Vaskel::ZkTools::Bench
