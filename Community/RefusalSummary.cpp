/*
 * Builds one bounded message from the refused items. RefusalSummary groups names by reason, then
 * writes a line per reason, with NameList shortening the names and CutText the reason. Names left
 * out at either level are still counted in the text.
 */
#include "Community/RefusalSummary.h"

#include "Common/SWToolkit/FormatResString.h"

#include <map>

namespace Vaskel::Community {

namespace {

const int MoreText = 61672;  // "and %d more"
const char* const Ellipsis = "\xE2\x80\xA6";

// UTF-8 continuation bytes have the form 10xxxxxx, so skipping them counts characters and keeps a
// cut from splitting one.
bool Continues(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::string CutText(const std::string& text, std::size_t characters)
{
    if (characters == 0)
        return {};
    std::size_t count = 0;
    std::size_t keep = 0;   // bytes of the first characters - 1 characters
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (Continues(static_cast<unsigned char>(text[at])))
            continue;
        // Room is kept for the ellipsis: "abcd" cut to 3 sets keep to 2 and, at the fourth
        // character, gives "ab…".
        if (count == characters - 1)
            keep = at;
        if (++count > characters)
            return text.substr(0, keep) + Ellipsis;
    }
    return text;
}

std::string RefusalSummary(const std::string& head, const Refusals& refused)
{
    if (refused.empty())
        return {};
    // The map sorts by reason text, so first-come order is held here.
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> names;
    for (const auto& [name, reason] : refused) {
        auto [found, added] = names.try_emplace(reason);
        if (added)
            order.push_back(reason);
        found->second.push_back(name);
    }
    std::string text = head;
    std::size_t notListed = 0;
    for (std::size_t r = 0; r < order.size(); ++r) {
        const std::vector<std::string>& list = names[order[r]];
        // The first reason is written however long the head is; the line that crosses the bound
        // stays whole.
        if (r > 0 && text.size() >= SummaryBytes) {
            notListed += list.size();
            continue;
        }
        text += "\n" + NameList(list) + ": " + CutText(order[r], MaxReasonLength);
    }
    if (notListed > 0)
        text += std::string("\n") + Ellipsis + " " + SwToolkit::FormatResString(MoreText, static_cast<int>(notListed));
    return text;
}

std::string NameList(const std::vector<std::string>& names)
{
    std::string text;
    std::size_t shown = 0;
    for (; shown < names.size() && shown < NamesPerReason; ++shown) {
        const std::string name = CutText(names[shown], MaxNameLength);
        // The first name is exempt, so a line never lacks one.
        if (shown > 0 && text.size() + name.size() > NamesBytesPerReason)
            break;
        text += (shown == 0 ? "" : ", ") + name;
    }
    // After a break, shown excludes the name that didn't fit, so it is counted here.
    if (names.size() > shown)
        text += " " + SwToolkit::FormatResString(MoreText, static_cast<int>(names.size() - shown));
    return text;
}

} // namespace Vaskel::Community
