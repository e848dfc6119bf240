#pragma once
// SendSummary: what became of each item of a send to the community service,
// told in one message at its end: the items the service took, those it
// refused (with its own words), those it may or may not have kept (no
// answer of the service said which) and those it never got, each group
// under its head and grouped by reason. A send of one item that never got
// there is told in a single sentence instead. Hints (where to look:
// the network, the account) follow, each once.
#include "Community/RefusalSummary.h"

#include <string>
#include <vector>

namespace Vaskel::Community {

class SendSummary {
public:
    // `name` as the message shows it (quoted by the caller).
    void Taken(const std::string& name) { m_taken.push_back(name); }
    void Refused(const std::string& name, const std::string& reason) { m_refused.emplace_back(name, reason); }
    void Unconfirmed(const std::string& name, const std::string& reason) { m_unconfirmed.emplace_back(name, reason); }
    void NotSent(const std::string& name, const std::string& reason) { m_notSent.emplace_back(name, reason); }
    void Hint(const std::string& hint);

    std::size_t Count() const { return m_taken.size() + m_refused.size() + m_unconfirmed.size() + m_notSent.size(); }

    // The message; the string-table text `oneFailedText` (name, then reason) for a send
    // of one item that was not sent. Empty when nothing was sent.
    std::string Text(int oneFailedText) const;

private:
    std::vector<std::string> m_taken;
    Refusals m_refused;
    Refusals m_unconfirmed;
    Refusals m_notSent;
    std::vector<std::string> m_hints;
};

} // namespace Vaskel::Community
