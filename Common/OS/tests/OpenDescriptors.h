#pragma once
// How many of the process's descriptors are open on a file, read from
// /proc/self/fd; a descriptor closed meanwhile is passed over.
#include <filesystem>
#include <system_error>

namespace Vaskel::Testing {

inline int DescriptorsOpenOn(const std::filesystem::path& file)
{
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::weakly_canonical(file, error);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code gone;
        if (std::filesystem::read_symlink(entry.path(), gone) == wanted && !gone)
            ++count;
    }
    return count;
}

} // namespace Vaskel::Testing
