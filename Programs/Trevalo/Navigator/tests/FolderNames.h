#pragma once
// The names a folder holds, sorted: what a test compares with the names it
// expects to find there.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Vaskel::Testing {

inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace Vaskel::Testing
