#pragma once
// The window-message layer: what the programs of the suite use of Windows'
// messages between processes. A window is registered under a class name and
// a title in the user's runtime folder (RuntimeFolder.h); other processes of
// the same user find it (FindWindow) and post or send it messages, numbered
// as Windows numbers them, including copied-data records (WM_COPYDATA).
//
// Each window listens on a Unix-domain socket "<handle>.sock" beside a small
// description file "<handle>.win" (class name, title, process id). A handle
// is a 32-bit id, never 0, unique among the windows of the folder, so it can
// be written into a file for another program to answer to.
//
// Safety: the folder is private to the user, and both ends check the peer's
// user on every connection (SO_PEERCRED); a message from another user is
// dropped unread. Records are limited to MaxCopyDataSize bytes.
//
// Free of any toolkit: a program pumps its windows from its event loop by
// watching TMessageWindow::Descriptor and calling TMessageWindow::Dispatch.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Os {

using HWND = std::uint32_t;                          // 0: no window
using WPARAM = std::uint64_t;
using LPARAM = std::int64_t;
using LRESULT = std::int64_t;

inline constexpr unsigned WM_SHOWWINDOW_COMMAND = 0x0018;   // wParam: the show command (SW_RESTORE)
inline constexpr unsigned WM_SETFOREGROUND = 0x0406;       // bring the window to the front
inline constexpr unsigned WM_COPYDATA = 0x004A;
inline constexpr int SW_RESTORE = 9;
inline constexpr std::size_t MaxCopyDataSize = 1u << 20;

// A copied-data record: its number and its bytes.
struct CopyDataRecord {
    std::uint64_t number = 0;
    std::vector<std::uint8_t> bytes;
};

// One message as the window receives it. For WM_COPYDATA, wParam is the
// sending window (as Windows passes it) and `data` the record.
struct WindowMessage {
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    const CopyDataRecord* data = nullptr;
};

// A window of this process that other processes reach. Its handler runs on
// the thread that calls Dispatch (the program's main thread). Not copyable;
// destroying it removes it from the folder.
class TMessageWindow {
public:
    using Handler = std::function<LRESULT(const WindowMessage& message)>;

    // Throws std::system_error when the runtime folder or the socket cannot
    // be used.
    TMessageWindow(const std::string& className, const std::string& title, Handler handler);
    ~TMessageWindow();
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;

    HWND Handle() const { return m_handle; }
    const std::string& ClassName() const { return m_className; }
    const std::string& Title() const { return m_title; }
    // Rewrites the description file; FindWindow sees the new title.
    void SetTitle(const std::string& title);

    // The listening socket: readable when messages wait.
    int Descriptor() const { return m_listener; }

    // Handles every message waiting now, in arrival order, and returns their
    // number. A peer that stalls is given up after a short timeout.
    std::size_t Dispatch();

    // Called by SendMessage of this thread to its own window.
    LRESULT Deliver(const WindowMessage& message);

private:
    void WriteDescription();
    void HandleConnection(int connection);

    HWND m_handle = 0;
    std::string m_className;
    std::string m_title;
    Handler m_handler;
    int m_listener = -1;
};

// The same id for the same name in every process: 0xC000 to 0xFFFF, derived
// from the name. The empty name gives 0.
unsigned RegisterWindowMessage(const std::string& name);

// A live window of that class (and title, when one is given), or 0.
HWND FindWindow(const std::string& className, const std::optional<std::string>& title = std::nullopt);

// Queues the message for the window and returns at once; false when the
// window is gone or is not of this user.
bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam);

// True when the window lives and is of that class (and, as every window
// found, of this user).
bool WindowHasClass(HWND window, const std::string& className);

// Posts the message to every window of that class of this user, standing in
// for a broadcast to all top-level windows; returns how many it reached.
std::size_t PostMessageToClass(const std::string& className, unsigned message, WPARAM wParam, LPARAM lParam);

// Delivers the message and waits for the window's answer, at most `timeout`;
// nothing when the window is gone, not of this user, or did not answer in time.
std::optional<LRESULT> SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

// WM_COPYDATA from `sender` with the record; waits for the answer as SendMessage.
std::optional<LRESULT> SendCopyData(HWND window, HWND sender, const CopyDataRecord& record,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Posts SW_RESTORE and the request to come to the front.
bool RestoreAndBringToFront(HWND window);

} // namespace Vaskel::Os
