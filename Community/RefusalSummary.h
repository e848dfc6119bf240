#pragma once
// One message for the items an operation left out, instead of one box per
// item: each reason once, after the names it refused (the first
// NamesPerReason as the caller gives them, the rest counted), reasons in the order they
// first came. Shared by every operation that goes on past a refused item.
//
// The message fits a box on the screen however many items and reasons
// there are and however long their names: a name longer than
// MaxNameLength characters and a reason longer than MaxReasonLength are
// cut (ending in "…"), a reason's names stop at NamesBytesPerReason bytes,
// and the reasons stop once the message holds SummaryBytes; the items of
// the reasons left out are counted on a last line ("… and 12 more").
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Community {

inline constexpr std::size_t NamesPerReason = 20;
inline constexpr std::size_t MaxNameLength = 48;      // characters
inline constexpr std::size_t MaxReasonLength = 160;   // characters
inline constexpr std::size_t NamesBytesPerReason = 400;
inline constexpr std::size_t SummaryBytes = 1600;

// (name, reason) pairs in the order the items were refused.
using Refusals = std::vector<std::pair<std::string, std::string>>;

// `head` on a line of its own, then one line per reason; empty when
// nothing was refused.
std::string RefusalSummary(const std::string& head, const Refusals& refused);

// The names joined by ", " and cut as in a summary: the first
// NamesPerReason within NamesBytesPerReason, the rest counted.
std::string NameList(const std::vector<std::string>& names);

// The text cut to `characters` UTF-8 characters, the last of them "…",
// when it is longer; as it is otherwise.
std::string CutText(const std::string& text, std::size_t characters);

} // namespace Vaskel::Community
