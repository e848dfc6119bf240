#pragma once
// One message for the items an operation left out, instead of one box per
// item: each reason once, after the names it refused (the first
// NamesPerReason as the caller gives them, the rest counted), reasons in the order they
// first came. Shared by every operation that goes on past a refused item.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Community {

inline constexpr std::size_t NamesPerReason = 20;

// (name, reason) pairs in the order the items were refused.
using Refusals = std::vector<std::pair<std::string, std::string>>;

// `head` on a line of its own, then one line per reason; empty when
// nothing was refused.
std::string RefusalSummary(const std::string& head, const Refusals& refused);

// The names joined by ", ": the first NamesPerReason, the rest counted.
std::string NameList(const std::vector<std::string>& names);

} // namespace Vaskel::Community
