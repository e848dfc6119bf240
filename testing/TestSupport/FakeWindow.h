#pragma once
// A window of the window-message layer standing in for the other program in
// a test: it records every message it receives and answers with `Answer`.
// It is served only when the test dispatches it (Dispatch, WaitFor), so a
// test can also leave a sender waiting for an answer that never comes.
// Main thread only.
#include "Common/OS/WindowMessages.h"

#include <chrono>
#include <functional>
#include <poll.h>
#include <string>
#include <vector>

namespace Vaskel::Testing {

class FakeWindow {
public:
    struct Received {
        unsigned message;
        Os::WPARAM wParam;
        Os::LPARAM lParam;
        bool hasData;
        Os::CopyDataRecord data;
    };

    explicit FakeWindow(const std::string& className, const std::string& title = "")
        : window(className, title, [this](const Os::WindowMessage& message) {
              received.push_back({message.message, message.wParam, message.lParam, message.data != nullptr,
                                  message.data ? *message.data : Os::CopyDataRecord{}});
              return Answer ? Answer(message) : 0;
          })
    {
    }

    Os::HWND Handle() const { return window.Handle(); }
    void Dispatch() { window.Dispatch(); }

    // Dispatches until `count` messages arrived in all; false after the bound.
    bool WaitFor(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (received.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{window.Descriptor(), POLLIN, 0};
            if (::poll(&entry, 1, 50) > 0)
                window.Dispatch();
        }
        return received.size() >= count;
    }

    std::function<Os::LRESULT(const Os::WindowMessage&)> Answer;
    std::vector<Received> received;
    Os::TMessageWindow window;
};

} // namespace Vaskel::Testing
