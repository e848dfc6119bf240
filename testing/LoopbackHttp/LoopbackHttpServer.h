#pragma once
// LoopbackHttpServer: an HTTP/1.1 server on 127.0.0.1 for tests. It listens
// on a free port from construction to destruction, answers each request with
// the scripted handler (or the queued replies, in order) and keeps every
// request it received for the test to inspect. One connection at a time,
// each closed after its answer. Never listens on any other address.
//
// The server runs its own thread; every member may be called from the
// test's thread. Not copyable.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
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
        int Status = 200;
        std::string Body;
        std::string ContentType = "application/octet-stream";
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

    // A port on 127.0.0.1 on which nothing listens (a connection is refused).
    static int UnusedPort();

private:
    void Run();
    void Serve(int connection);
    Reply Answer(const Request& request);

    int m_listener = -1;
    int m_wake[2] = {-1, -1};  // a byte here ends the thread
    int m_port = 0;
    mutable std::mutex m_lock;
    Handler m_handler;
    std::deque<Reply> m_queued;
    std::vector<Request> m_requests;
    std::thread m_thread;
};

} // namespace Vaskel::Testing
