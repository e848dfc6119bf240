/*
 * Holds the newest progress text and passes it to the view, leaving out repaints that come too
 * soon after the last. A text held back this way waits in m_text for a later Set or a Flush, so
 * the final text of a series needs a Flush.
 */
#include "Programs/Converter/Model/ProgressText.h"

namespace Vaskel::Converter {

namespace {
constexpr auto MinimumGap = std::chrono::milliseconds(50);
}

TProgressText::TProgressText(IProgressView* view, Clock clock) : m_view(view), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now(); };
}

void TProgressText::Set(const std::string& text)
{
    m_text = text;
    const auto now = m_clock();
    if (m_painted && now - m_lastPaint < MinimumGap)
        return;
    m_painted = true;
    m_lastPaint = now;
    Flush();
}

void TProgressText::SetStep(const std::string& stepText, int number, int count)
{
    Set(stepText + std::to_string(number) + "/" + std::to_string(count));
}

void TProgressText::KeepAlive()
{
    const auto now = m_clock();
    if (!m_view || now - m_lastAlive < MinimumGap)
        return;
    m_lastAlive = now;
    m_view->KeepAlive();
}

void TProgressText::Flush()
{
    // m_shown changes only when a view is there, so a text set without one still counts as unshown
    // later.
    if (m_view && m_shown != m_text) {
        m_shown = m_text;
        m_view->ShowProcess(m_text);
    }
}

} // namespace Vaskel::Converter
