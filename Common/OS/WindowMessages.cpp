/*
 * Gives each window a Unix socket for its messages and a small text file that describes it, both
 * in the runtime folder and named after the handle. A sender connects, writes one frame and, for a
 * send, waits for the answer; the receiving side takes waiting connections in Dispatch and passes
 * each message to the handler on the calling thread. Nothing is received between calls of
 * Dispatch, so the owner has to call it regularly. Searches by class or title read the description
 * files and clear away those of ended processes.
 */
#include "Common/OS/WindowMessages.h"

#include "Common/OS/FileReplace.h"
#include "Common/OS/ProcessHasEnded.h"
#include "Common/OS/RuntimeFolder.h"
#include "Common/OS/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <mutex>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace Vaskel::Os {
namespace {

constexpr std::uint32_t FrameMagic = 0x314D5756;   // "VWM1"
constexpr std::uint32_t KindPost = 1;
constexpr std::uint32_t KindSend = 2;
constexpr int Backlog = 64;
// How long a window waits for a connected peer to hand over its message.
constexpr std::chrono::milliseconds PeerTimeout(1000);

// Goes over the socket as raw memory: four 32-bit and four 64-bit fields, 16 + 32 = 48 bytes
// without padding. Sender and receiver must have the same layout, so a changed field needs all
// communicating programs rebuilt, and the data bytes follow directly behind it.
struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t kind;
    std::uint32_t message;
    std::uint32_t hasData;
    std::uint64_t wParam;
    std::int64_t lParam;
    std::uint64_t dataNumber;
    std::uint64_t dataLength;
};

// The windows of this process, so that a thread sending to its own window
// does not wait for itself.
struct LocalWindow {
    TMessageWindow* window;
    std::thread::id owner;
    pid_t process;   // a forked child inherits the table, not the windows
};
// Guards the table below, which windows enter at the end of their constructor and leave at the
// start of their destructor.
std::mutex g_localMutex;
std::map<HWND, LocalWindow>& LocalWindows()
{
    static auto* windows = new std::map<HWND, LocalWindow>;   // outlives every window
    return *windows;
}

// A window of this process owned by the calling thread, or null. Only that
// thread destroys it, so it stays valid while the caller uses it.
TMessageWindow* OwnWindow(HWND window)
{
    std::lock_guard lock(g_localMutex);
    const auto local = LocalWindows().find(window);
    const bool own = local != LocalWindows().end() && local->second.owner == std::this_thread::get_id() &&
                     local->second.process == ::getpid();
    return own ? local->second.window : nullptr;
}

std::filesystem::path SocketPath(const std::filesystem::path& folder, HWND window)
{
    // Eight hex digits at a fixed width: window 0x1a2b gives "00001a2b.sock". WalkWindows reads
    // the handle back from the same form of the ".win" name, so the two must change together.
    char name[32];
    std::snprintf(name, sizeof name, "%08x.sock", static_cast<unsigned>(window));
    return folder / name;
}

std::filesystem::path DescriptionPath(const std::filesystem::path& folder, HWND window)
{
    char name[32];
    std::snprintf(name, sizeof name, "%08x.win", static_cast<unsigned>(window));
    return folder / name;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // The terminating zero must fit too, hence >=: with the 108 bytes of Linux, a path of 107
    // characters passes and one of 108 is refused.
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool PeerIsThisUser(int socket)
{
    // The kernel supplies these credentials, not the peer's message. Both ends use the check:
    // Connect for the window's server, Dispatch for the sender.
    ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Waits until the socket is ready for `events`; false at the deadline.
bool WaitFor(int socket, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        // Worked out anew in each round, so that signals interrupting poll cannot stretch the
        // total wait. The cast cuts fractions off, so less than 1 ms left counts as the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd entry {socket, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        // Also true when poll reports only an error or a hang-up; the caller's next recv or send
        // then meets the condition itself.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

bool ReadAll(int socket, void* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    while (size > 0) {
        // Reads first and waits only when nothing is there, so bytes that have already arrived are
        // taken even after the deadline. A size of 0 succeeds without touching the socket.
        const ssize_t count = ::recv(socket, bytes, size, MSG_DONTWAIT);
        if (count > 0) {
            bytes += count;
            size -= static_cast<std::size_t>(count);
        } else if (count == 0) {
            // The peer closed its end before all requested bytes came; a partly filled buffer
            // counts as failure.
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!WaitFor(socket, POLLIN, deadline))
                return false;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool WriteAll(int socket, const void* buffer, std::size_t size, std::chrono::steady_clock::time_point deadline)
{
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    while (size > 0) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error; without it SIGPIPE would by
        // default end the whole process.
        const ssize_t count = ::send(socket, bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0) {
            bytes += count;
            size -= static_cast<std::size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(socket, POLLOUT, deadline))
                return false;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// A connection to the window whose server runs as this user; -1 otherwise.
int Connect(HWND window)
{
    // 0 means "no window"; the constructor never takes it as a handle.
    if (window == 0)
        return -1;
    std::filesystem::path folder;
    try {
        folder = RuntimeFolder();
    } catch (const std::system_error& error) {
        Trace(std::string("Window messages: ") + error.what() + "\n");
        return -1;
    }
    sockaddr_un address;
    if (!FillAddress(SocketPath(folder, window), address))
        return -1;
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0)
        return -1;
    // On a non-blocking Unix socket connect does not stay pending: it succeeds or fails at once,
    // also when the window's backlog is full.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !PeerIsThisUser(socket)) {
        ::close(socket);
        return -1;
    }
    return socket;
}

std::optional<LRESULT> Transmit(HWND window, std::uint32_t kind, unsigned message, WPARAM wParam, LPARAM lParam,
                                const CopyDataRecord* data, std::chrono::milliseconds timeout)
{
    // Refused before connecting, since HandleConnection drops any frame that announces more than
    // this.
    if (data != nullptr && data->bytes.size() > MaxCopyDataSize)
        return std::nullopt;
    const int socket = Connect(window);
    if (socket < 0)
        return std::nullopt;
    // One deadline covers header, data and answer together; they do not get the timeout each.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    FrameHeader header {FrameMagic, kind, message, data != nullptr ? 1u : 0u, wParam, lParam,
                        data != nullptr ? data->number : 0, data != nullptr ? data->bytes.size() : 0};
    std::optional<LRESULT> result;
    if (WriteAll(socket, &header, sizeof header, deadline) &&
        (data == nullptr || WriteAll(socket, data->bytes.data(), data->bytes.size(), deadline))) {
        LRESULT answer = 0;
        // A post succeeds once its bytes are handed to the socket. That does not tell whether the
        // window has handled it, or will.
        if (kind == KindPost)
            result = 0;
        else if (ReadAll(socket, &answer, sizeof answer, deadline))
            result = answer;
    }
    ::close(socket);
    return result;
}

// The description "class\ntitle\npid\n" of a window file; false when unreadable.
bool ReadDescription(const std::filesystem::path& file, std::string& className, std::string& title, long& pid)
{
    // Three plain getline calls are enough because OneLine has removed line breaks from class and
    // title.
    std::ifstream in(file);
    std::string pidText;
    if (!std::getline(in, className) || !std::getline(in, title) || !std::getline(in, pidText))
        return false;
    try {
        pid = std::stol(pidText);
    } catch (const std::exception&) {
        return false;
    }
    return pid > 0;
}

bool SameClassName(const std::string& a, const std::string& b)
{
    // Folds only A to Z, whatever the locale: "Main" equals "MAIN", while bytes outside ASCII must
    // match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string OneLine(std::string text)
{
    // A line break inside a field would shift the lines of the description: with the title "a\nb",
    // readers would take "b" for the pid.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

} // namespace

TMessageWindow::TMessageWindow(const std::string& className, const std::string& title, Handler handler)
    : m_className(OneLine(className)), m_title(OneLine(title)), m_handler(std::move(handler))
{
    const std::filesystem::path folder = RuntimeFolder();
    m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listener < 0)
        throw std::system_error(errno, std::generic_category(), "window socket");

    std::random_device random;
    // Binding is what claims a handle: it creates the socket file and fails with EADDRINUSE when
    // that path already exists, even if left by an ended process. Only then is another random
    // number worth trying; other errors end the loop.
    for (int attempt = 0; attempt < 64 && m_handle == 0; ++attempt) {
        const HWND candidate = static_cast<HWND>(random());
        sockaddr_un address;
        if (candidate == 0 || !FillAddress(SocketPath(folder, candidate), address))
            continue;
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            m_handle = candidate;
        else if (errno != EADDRINUSE)
            break;
    }
    if (m_handle == 0 || ::listen(m_listener, Backlog) != 0) {
        // Saved first, because unlink and close may overwrite errno before the exception is built.
        const int error = errno;
        if (m_handle != 0)
            ::unlink(SocketPath(folder, m_handle).c_str());
        ::close(m_listener);
        throw std::system_error(error, std::generic_category(), "window socket in " + folder.string());
    }
    // Written only after listen, so whoever finds the description can already connect.
    WriteDescription();
    std::lock_guard lock(g_localMutex);
    LocalWindows()[m_handle] = LocalWindow {this, std::this_thread::get_id(), ::getpid()};
}

TMessageWindow::~TMessageWindow()
{
    {
        // Leaves the table first, so that OwnWindow no longer hands out this object while it is
        // being taken down.
        std::lock_guard lock(g_localMutex);
        LocalWindows().erase(m_handle);
    }
    // The description goes before the socket, so searches stop finding the window before its
    // address disappears.
    try {
        const std::filesystem::path folder = RuntimeFolder();
        ::unlink(DescriptionPath(folder, m_handle).c_str());
        ::unlink(SocketPath(folder, m_handle).c_str());
    } catch (const std::system_error&) {
        // The folder went away: nothing is left to remove.
    }
    ::close(m_listener);
}

void TMessageWindow::SetTitle(const std::string& title)
{
    m_title = OneLine(title);
    WriteDescription();
}

void TMessageWindow::WriteDescription()
{
    const std::filesystem::path folder = RuntimeFolder();
    const std::filesystem::path file = DescriptionPath(folder, m_handle);
    // The pid in the third line is what lets WalkWindows recognise the files of an ended process.
    const std::string text = m_className + '\n' + m_title + '\n' + std::to_string(::getpid()) + '\n';
    const FilePart part {text.data(), text.size()};
    // Readers see either the old or the new description, never half of one;
    // a description outlives its process only as a stale file, so it is not
    // flushed to disk (the window's start does not wait for the disk).
    std::string error;
    if (!ReplaceRuntimeFileContent(file.string(), std::span(&part, 1), &error))
        throw std::system_error(std::make_error_code(std::errc::io_error), "window file " + file.string() + ": " + error);
}

std::size_t TMessageWindow::Dispatch()
{
    std::size_t handled = 0;
    for (;;) {
        // The listener is non-blocking, so an empty queue ends the loop through an error instead
        // of waiting. Each connection carries one message and is closed after it.
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break;   // nothing more waits
        }
        if (PeerIsThisUser(connection)) {
            HandleConnection(connection);
            // Counts connections of this user, including those whose message HandleConnection
            // dropped.
            ++handled;
        } else {
            Trace("Window messages: message of another user dropped\n");
        }
        ::close(connection);
    }
    return handled;
}

void TMessageWindow::HandleConnection(int connection)
{
    // Limits how long a silent peer can hold up the dispatching thread; header and data share this
    // one second.
    const auto deadline = std::chrono::steady_clock::now() + PeerTimeout;
    FrameHeader header {};
    // The length is checked before record.bytes is resized, so a frame cannot ask for more memory
    // than MaxCopyDataSize.
    if (!ReadAll(connection, &header, sizeof header, deadline) || header.magic != FrameMagic ||
        (header.kind != KindPost && header.kind != KindSend) || header.dataLength > MaxCopyDataSize) {
        Trace("Window messages: malformed message dropped\n");
        return;
    }
    // Lives on this stack frame: message.data points to it and is valid only until the handler
    // returns, so a handler that needs the bytes later must copy them.
    CopyDataRecord record;
    WindowMessage message {header.message, header.wParam, header.lParam, nullptr};
    if (header.hasData != 0) {
        record.number = header.dataNumber;
        record.bytes.resize(static_cast<std::size_t>(header.dataLength));
        if (!ReadAll(connection, record.bytes.data(), record.bytes.size(), deadline))
            return;
        message.data = &record;
    }
    const LRESULT result = Deliver(message);
    // The answer gets a fresh deadline, since the handler may have used up the one for reading. A
    // post gets no answer, because its sender does not read one.
    if (header.kind == KindSend)
        WriteAll(connection, &result, sizeof result, std::chrono::steady_clock::now() + PeerTimeout);
}

LRESULT TMessageWindow::Deliver(const WindowMessage& message)
{
    return m_handler ? m_handler(message) : 0;
}

unsigned RegisterWindowMessage(const std::string& name)
{
    if (name.empty())
        return 0;
    std::uint32_t hash = 2166136261u;   // FNV-1a: the same in every process and build
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    // The remainder is at most 0x3FFF, so results stay within 0xC000 to 0xFFFF. For "a" the hash
    // is 0xE40C292C, the remainder 0x292C and the result 0xE92C. With 16384 possible values, two
    // names can share a number.
    return 0xC000u + hash % 0x4000u;
}

namespace {

// Calls visit(window, class name, title) for every live window of the
// folder until it returns true; removes what ended processes left behind.
template <class Visit>
void WalkWindows(Visit visit)
{
    std::filesystem::path folder;
    try {
        folder = RuntimeFolder();
    } catch (const std::system_error& error) {
        Trace(std::string("Window messages: ") + error.what() + "\n");
        return;
    }
    // With an error code the iterator of an unreadable folder equals the end, so the loop body
    // does not run and no window is visited.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() != ".win")
            continue;
        std::string windowClass;
        std::string windowTitle;
        long pid = 0;
        if (!ReadDescription(file, windowClass, windowTitle, pid))
            continue;
        unsigned long number = 0;
        // Turns the file name back into the handle: "00001a2b.win" has the stem "00001a2b" and
        // gives 0x1a2b. Names that are not hex, or give 0, are passed over.
        if (std::sscanf(file.stem().c_str(), "%8lx", &number) != 1 || number == 0)
            continue;
        const HWND window = static_cast<HWND>(number);
        if (ProcessHasEnded(pid)) {
            // Left behind by a process that ended without removing its window.
            std::filesystem::remove(file, error);
            // Removing the socket file as well frees its number for a later bind.
            std::filesystem::remove(SocketPath(folder, window), error);
            continue;
        }
        if (visit(window, windowClass, windowTitle))
            return;
    }
}

} // namespace

HWND FindWindow(const std::string& className, const std::optional<std::string>& title)
{
    HWND found = 0;
    // Takes the first match in directory order, which is not specified, so with several matching
    // windows the choice is open. The class ignores ASCII case; a given title must match exactly.
    WalkWindows([&](HWND window, const std::string& windowClass, const std::string& windowTitle) {
        if (SameClassName(windowClass, className) && (!title || *title == windowTitle))
            found = window;
        return found != 0;
    });
    return found;
}

bool WindowHasClass(HWND window, const std::string& className)
{
    bool found = false;
    WalkWindows([&](HWND candidate, const std::string& windowClass, const std::string&) {
        found = candidate == window && SameClassName(windowClass, className);
        // Stops at the handle whether or not its class fits, since a handle has only one
        // description file.
        return candidate == window;
    });
    return found;
}

std::size_t PostMessageToClass(const std::string& className, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Handles are gathered first and the messages sent after the walk, so slow peers do not hold
    // the folder iteration open. A window that closes in between simply does not count as reached.
    std::vector<HWND> windows;
    WalkWindows([&](HWND window, const std::string& windowClass, const std::string&) {
        if (SameClassName(windowClass, className))
            windows.push_back(window);
        return false;
    });
    std::size_t reached = 0;
    for (HWND window : windows)
        reached += PostMessage(window, message, wParam, lParam) ? 1 : 0;
    return reached;
}

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam)
{
    // Takes the socket even for a window of the calling thread, so the handler runs in a later
    // Dispatch and not inside this call.
    return Transmit(window, KindPost, message, wParam, lParam, nullptr, PeerTimeout).has_value();
}

std::optional<LRESULT> SendMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam,
                                   std::chrono::milliseconds timeout)
{
    // A direct call, because the answer could only come from this same thread's Dispatch. The
    // handler runs before this returns and the timeout plays no part.
    if (TMessageWindow* own = OwnWindow(window))
        return own->Deliver(WindowMessage {message, wParam, lParam, nullptr});
    return Transmit(window, KindSend, message, wParam, lParam, nullptr, timeout);
}

std::optional<LRESULT> SendCopyData(HWND window, HWND sender, const CopyDataRecord& record,
                                    std::chrono::milliseconds timeout)
{
    // The handler gets the caller's own record here, not a copy as over the socket. In both cases
    // the sender's handle travels as wParam and lParam is 0.
    if (TMessageWindow* own = OwnWindow(window))
        return own->Deliver(WindowMessage {WM_COPYDATA, sender, 0, &record});
    return Transmit(window, KindSend, WM_COPYDATA, sender, 0, &record, timeout);
}

bool RestoreAndBringToFront(HWND window)
{
    // The second message is posted only if the first was accepted. Connections are taken in the
    // order they were made, so the window is restored before it is brought forward.
    return PostMessage(window, WM_SHOWWINDOW_COMMAND, SW_RESTORE, 0) && PostMessage(window, WM_SETFOREGROUND, 0, 0);
}

} // namespace Vaskel::Os
