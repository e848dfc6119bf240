#pragma once
// The progress text of a run (" - Teams 3/12") and how it reaches the
// progress window: the latest text is always kept, the window is repainted
// at most 20 times a second so that converting thousands of rows is not
// slowed down by painting. The clock is injectable for tests.
#include <chrono>
#include <functional>
#include <string>

namespace Vaskel::Converter {

// What the run asks of its progress window.
class IProgressView {
public:
    virtual void ShowProcess(const std::string& text) = 0;
    // Lets the window paint and follow the user while the run keeps the
    // thread without a new text.
    virtual void KeepAlive() {}
    // True once the user asked the run to stop.
    virtual bool CancelAsked() { return false; }

protected:
    ~IProgressView() = default;
};

class TProgressText {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TProgressText(IProgressView* view = nullptr, Clock clock = {});

    void SetView(IProgressView* view) { m_view = view; }
    // Keeps the text; repaints now unless the last repaint was under 50 ms ago.
    void Set(const std::string& text);
    // The step text, the record number (from 1) and the count.
    void SetStep(const std::string& stepText, int number, int count);
    // Repaints the latest text whatever the time.
    void Flush();
    // Keeps the window alive, at most 20 times a second.
    void KeepAlive();
    const std::string& Text() const { return m_text; }
    // Whether the window's user asked the run to stop (asked every time).
    bool CancelAsked() const { return m_view && m_view->CancelAsked(); }

private:
    IProgressView* m_view;   // not owned; may be null
    Clock m_clock;
    std::string m_text;
    std::string m_shown;
    bool m_painted = false;
    std::chrono::steady_clock::time_point m_lastPaint{};
    std::chrono::steady_clock::time_point m_lastAlive{};
};

} // namespace Vaskel::Converter
