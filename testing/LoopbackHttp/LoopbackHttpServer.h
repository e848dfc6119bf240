#pragma once
// LoopbackHttpServer: an HTTP/1.1 server on 127.0.0.1 for tests. It listens
// on a free port from construction to destruction, answers each request with
// the scripted handler (or the queued replies, in order) and keeps every
// request it received for the test to inspect. One connection at a time,
// each closed after its answer. Never listens on any other address.
//
// Replies can drip their body byte by byte or stall halfway, for tests of
// a client's deadline; such a reply ends early when the client leaves or
// the server is destroyed.
//
// The server runs its own thread; every member may be called from the
// test's thread. Not copyable.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Vaskel::Testing {

class LoopbackHttpServer {
public:
    struct Request {
        std::string Method;
        std::string Target;                         // path and query as sent
        std::map<std::string, std::string> Headers;  // names in lower case
        std::string Body;
    };
    struct Reply {
        Reply(int status = 200, std::string body = {}, std::string contentType = "application/octet-stream")
            : Status(status), Body(std::move(body)), ContentType(std::move(contentType))
        {
        }

        int Status = 200;
        std::string Body;
        std::string ContentType = "application/octet-stream";
        // Further header lines, e.g. {"Location", url} for a redirect.
        std::map<std::string, std::string> Headers;
        // A slow server: a pause before each byte of the body.
        std::chrono::milliseconds Drip{0};
        // A stalled server: after this many bytes of the body (the header
        // always goes whole) nothing more is sent, and the connection stays
        // open until the client leaves or the server ends.
        std::optional<std::size_t> StallAfter;
        // A server that breaks off: after this many bytes of the body (the
        // header always goes whole) the connection is closed.
        std::optional<std::size_t> CloseAfter;
    };
    using Handler = std::function<Reply(const Request&)>;

    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    std::string Url(const std::string& path) const;

    // The handler answers every request when no queued reply is left.
    void SetHandler(Handler handler);
    // Replies given to the next requests, one each, before the handler.
    void Enqueue(Reply reply);

    std::vector<Request> Requests() const;

    // A server that hangs up on a request: of each body it reads at most
    // this many bytes and closes the connection unanswered (the request is
    // not kept). Nothing restores reading whole requests.
    void ReadBodyAtMost(std::size_t bytes);

    // A port on 127.0.0.1 on which nothing listens (a connection is refused).
    static int UnusedPort();

private:
    void Run();
    void Serve(int connection);
    // Waits `wait` (forever when negative); false when the client left or the server ends.
    bool Linger(int connection, std::chrono::milliseconds wait);
    Reply Answer(const Request& request);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};  // a byte here ends the thread
    int m_port = 0;
    mutable std::mutex m_lock;
    Handler m_handler;
    std::deque<Reply> m_queued;
    std::optional<std::size_t> m_readAtMost;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace Vaskel::Testing
