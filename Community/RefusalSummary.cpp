#include "Community/RefusalSummary.h"

#include "Common/SWToolkit/FormatResString.h"

#include <map>

namespace Vaskel::Community {

namespace {

const int MoreText = 61672;  // "and %d more"

} // namespace

std::string RefusalSummary(const std::string& head, const Refusals& refused)
{
    if (refused.empty())
        return {};
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [name, reason] : refused) {
        auto [found, added] = names.try_emplace(reason);
        if (added)
            order.push_back(reason);
        found->second.push_back(name);
    }
    std::string text = head;
    for (const std::string& reason : order) {
        const std::vector<std::string>& list = names[reason];
        text += "\n";
        for (std::size_t i = 0; i < list.size() && i < NamesPerReason; ++i)
            text += (i == 0 ? "" : ", ") + list[i];
        if (list.size() > NamesPerReason)
            text += " " + SwToolkit::FormatResString(MoreText, static_cast<int>(list.size() - NamesPerReason));
        text += ": " + reason;
    }
    return text;
}

} // namespace Vaskel::Community
