#include "testing/LoopbackHttp/LoopbackHttpServer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Vaskel::Testing {

namespace {

// Bounds both the length a request announces and the bytes received for it, headers included.
const std::size_t MaxRequestSize = 256u * 1024u * 1024u;

// Port 0 lets the system pick a free port, which getsockname then reads back. The socket is bound
// but not yet listening, and the caller must close it.
int ListenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind to 127.0.0.1 failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// One send may take only part of the data, so it repeats with the rest. MSG_NOSIGNAL turns a
// connection closed by the client into an error; otherwise SIGPIPE could end the whole process.
bool SendAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t sent = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::string Lower(std::string text)
{
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Trim(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    // A character other than blank and tab exists here, so the last one is found too: for "  5 "
    // both positions are 2 and the length is 1.
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
{
    m_listener = ListenOnLoopback(m_port);
    // A constructor that throws gets no destructor call, so the listener is closed here by hand.
    if (::listen(m_listener, 8) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
        ::close(m_listener);
        throw std::runtime_error("listen failed");
    }
    // Started last, since Run uses the listener and the pipe at once.
    m_thread = std::thread([this] { Run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    const char stop = 'x';
    // The byte is never read, so the pipe stays readable: a wait inside Serve ends first, then the
    // one in Run. The descriptors may be closed only after the join, as the thread polls them
    // until then.
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &stop, 1);
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void LoopbackHttpServer::SetHandler(Handler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
}

// Queued replies are used up in order, one per request, and go before the handler.
void LoopbackHttpServer::Enqueue(Reply reply)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queued.push_back(std::move(reply));
}

void LoopbackHttpServer::ReadBodyAtMost(std::size_t bytes)
{
    const std::lock_guard guard(m_lock);
    m_readAtMost = bytes;
}

// Returns a copy, so the caller can go through it while the server adds more.
std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

int LoopbackHttpServer::UnusedPort()
{
    int port = 0;
    const int fd = ListenOnLoopback(port);
    ::close(fd);  // bound but never listening: the port now refuses
    return port;
}

void LoopbackHttpServer::Run()
{
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            continue;
        // Looked at before the listener, so a connection still waiting is not taken up once the
        // server is stopping.
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLIN) {
            const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                // Runs on this same thread: the next client waits in the listen queue until this
                // connection is closed.
                Serve(connection);
                ::close(connection);
            }
        }
    }
}

LoopbackHttpServer::Reply LoopbackHttpServer::Answer(const Request& request)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Recorded before the reply goes out, so a client that has its reply will find its request in
    // Requests().
    m_requests.push_back(request);
    if (!m_queued.empty()) {
        Reply reply = std::move(m_queued.front());
        m_queued.pop_front();
        return reply;
    }
    // Copied and called without the lock, so the handler may itself call Enqueue, SetHandler or
    // Requests; with the lock held that would deadlock.
    Handler handler = m_handler;
    guard.unlock();
    if (handler)
        return handler(request);
    return Reply{404, "no reply scripted", "text/plain"};
}

void LoopbackHttpServer::Serve(int connection)
{
    std::string data;
    char buffer[65536];
    std::size_t headerEnd = std::string::npos;
    // Adds whatever has arrived to data, possibly more than was needed. False means give up: the
    // server stops, the client closed, or the request grew too large.
    const auto receive = [&] {
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) <= 0 || fds[1].revents)
            return false;
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        data.append(buffer, static_cast<std::size_t>(got));
        return data.size() <= MaxRequestSize;
    };
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!receive())
            return;

    Request request;
    std::size_t lineEnd = data.find("\r\n");
    const std::string requestLine = data.substr(0, lineEnd);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the method is the first 3 characters and
    // the target the 2 from position 4.
    const std::size_t space1 = requestLine.find(' ');
    const std::size_t space2 = requestLine.find(' ', space1 + 1);
    request.Method = requestLine.substr(0, space1);
    request.Target = requestLine.substr(space1 + 1, space2 - space1 - 1);
    // lineEnd moves from one line break to the next and reaches headerEnd after the last header; a
    // request without headers starts there and skips the loop.
    while (lineEnd < headerEnd) {
        const std::size_t next = data.find("\r\n", lineEnd + 2);
        const std::string line = data.substr(lineEnd + 2, next - lineEnd - 2);
        const std::size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.Headers[Lower(Trim(line.substr(0, colon)))] = Trim(line.substr(colon + 1));
        lineEnd = next;
    }
    std::size_t length = 0;
    if (auto found = request.Headers.find("content-length"); found != request.Headers.end())
        length = std::strtoull(found->second.c_str(), nullptr, 10);
    // Checked before length is added to bodyStart, so that the sum cannot overflow.
    if (length > MaxRequestSize)
        return;
    // A client that asks this may hold its body back until it hears the interim reply, so it must
    // go out before the body is awaited.
    if (auto expect = request.Headers.find("expect"); expect != request.Headers.end()
        && Lower(expect->second) == "100-continue" && !SendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    const std::size_t bodyStart = headerEnd + 4;
    std::optional<std::size_t> readAtMost;
    {
        const std::lock_guard guard(m_lock);
        readAtMost = m_readAtMost;
    }
    // Only a body longer than the limit is broken off: with a limit of 10, a body of 100 is
    // dropped unanswered and unrecorded after 10 bytes, while one of 10 is read and answered as
    // usual.
    if (readAtMost && *readAtMost < length) {
        while (data.size() < bodyStart + *readAtMost)
            if (!receive())
                return;
        return;
    }
    while (data.size() < bodyStart + length)
        if (!receive())
            return;
    request.Body = data.substr(bodyStart, length);

    const Reply reply = Answer(request);
    // Announces the full body even when less will be sent, so the client can tell that the reply
    // was cut short.
    std::string head = "HTTP/1.1 " + std::to_string(reply.Status) + " " + Reason(reply.Status) + "\r\n"
        + "Content-Type: " + reply.ContentType + "\r\n"
        + "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
    for (const auto& [name, value] : reply.Headers)
        head += name + ": " + value + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!SendAll(connection, head))
        return;
    const std::string_view body(reply.Body);
    // The smallest of the three: a body of 100 with StallAfter 40 sends 40, and a limit past the
    // body's end changes nothing.
    const std::size_t sent =
        std::min({body.size(), reply.StallAfter.value_or(body.size()), reply.CloseAfter.value_or(body.size())});
    if (reply.Drip.count() > 0) {
        // The pause comes before each byte, so 5 bytes at 20 ms take at least 100 ms.
        for (std::size_t i = 0; i < sent; ++i)
            if (!Linger(connection, reply.Drip) || !SendAll(connection, body.substr(i, 1)))
                return;
    } else if (!SendAll(connection, body.substr(0, sent))) {
        return;
    }
    // Holds the connection open until the client leaves or the server stops; with CloseAfter
    // alone, Run closes it at once.
    if (reply.StallAfter)
        Linger(connection, std::chrono::milliseconds(-1));
}

// True only when the whole wait has passed; false when the client closed or the server stops. A
// negative wait has no end.
bool LoopbackHttpServer::Linger(int connection, std::chrono::milliseconds wait)
{
    // A fixed end, so that stray data or an interrupted poll does not start the wait anew.
    const auto end = std::chrono::steady_clock::now() + wait;
    for (;;) {
        int timeout = -1;
        if (wait.count() >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return true;
            timeout = static_cast<int>(left.count());
        }
        pollfd fds[2] = {{connection, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0)
            continue;
        if (fds[1].revents)
            return false;
        if (fds[0].revents) {
            // The client sends nothing more: readable means it closed.
            char ignored[256];
            if (::recv(connection, ignored, sizeof ignored, MSG_DONTWAIT) <= 0)
                return false;
        }
    }
}

} // namespace Vaskel::Testing
