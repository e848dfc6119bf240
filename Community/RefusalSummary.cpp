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
    for (const std::string& reason : order)
        text += "\n" + NameList(names[reason]) + ": " + reason;
    return text;
}

std::string NameList(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < NamesPerReason; ++i)
        text += (i == 0 ? "" : ", ") + names[i];
    if (names.size() > NamesPerReason)
        text += " " + SwToolkit::FormatResString(MoreText, static_cast<int>(names.size() - NamesPerReason));
    return text;
}

} // namespace Vaskel::Community
