#include "Community/SendSummary.h"

#include "Common/SWToolkit/FormatResString.h"

#include <algorithm>

namespace Vaskel::Community {

namespace {

const int TakenHeadText = 61684;        // "Taken by Kestrova:"
const int RefusedHeadText = 61685;      // "Refused by Kestrova:"
const int UnconfirmedHeadText = 61688;  // "Kestrova may or may not have kept these:"
const int NotSentHeadText = 61673;      // "Not sent to Kestrova:"

void AddPart(std::string& text, const std::string& part)
{
    if (part.empty())
        return;
    text += (text.empty() ? "" : "\n") + part;
}

} // namespace

void SendSummary::Hint(const std::string& hint)
{
    if (!hint.empty() && std::find(m_hints.begin(), m_hints.end(), hint) == m_hints.end())
        m_hints.push_back(hint);
}

std::string SendSummary::Text(int oneFailedText) const
{
    if (Count() == 0)
        return {};
    std::string text;
    // The single sentence says the item was not sent: an item the service
    // refused, or may have kept, is told under its head instead.
    if (Count() == 1 && m_notSent.size() == 1) {
        const auto& [name, reason] = m_notSent.front();
        text = SwToolkit::FormatResString(oneFailedText, name.c_str(), reason.c_str());
    } else {
        if (!m_taken.empty())
            text = SwToolkit::FormatResString(TakenHeadText) + "\n" + NameList(m_taken);
        AddPart(text, RefusalSummary(SwToolkit::FormatResString(RefusedHeadText), m_refused));
        AddPart(text, RefusalSummary(SwToolkit::FormatResString(UnconfirmedHeadText), m_unconfirmed));
        AddPart(text, RefusalSummary(SwToolkit::FormatResString(NotSentHeadText), m_notSent));
    }
    for (const std::string& hint : m_hints)
        AddPart(text, hint);
    return text;
}

} // namespace Vaskel::Community
