#pragma once
// Counts the opens of one file as the kernel reports them (inotify), so that
// a test sees every open whoever makes it, with no hook in the code under
// test. The file must exist when the counter is made; once it is replaced by
// a rename, the new file is another one and is not counted.
//
// inotify merges an event into an identical one that is still unread just
// before it, so closes are watched too: an open, its close and the next open
// stay three events. Two opens with no close between them would still count
// as one. The events of an open are queued before the open returns, so a
// count taken right after the code under test ran is complete.
// Not copyable; one thread at a time.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace Vaskel::Testing {

class FileOpenCounter {
public:
    explicit FileOpenCounter(const std::filesystem::path& path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd < 0 || ::inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
            if (m_fd >= 0)
                ::close(m_fd);
            throw std::runtime_error("cannot watch the opens of " + path.string());
        }
    }
    ~FileOpenCounter() { ::close(m_fd); }
    FileOpenCounter(const FileOpenCounter&) = delete;
    FileOpenCounter& operator=(const FileOpenCounter&) = delete;

    // The opens since the counter was made or last asked.
    int Opens()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof(buffer));
            if (got <= 0)
                return opens;   // nothing more queued
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;   // the inotify instance, watching the one file
};

} // namespace Vaskel::Testing
