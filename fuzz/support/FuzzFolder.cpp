#include "fuzz/support/FuzzFolder.h"

#include "Common/OS/ProcessHasEnded.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Vaskel::Fuzz {

namespace {

constexpr const char* Prefix = "trevalix-fuzz-";

std::filesystem::path g_folder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_folder, ignored);
}

// Folders named after a process id that names no running process.
void RemoveDeadFolders(const std::filesystem::path& parent)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(Prefix, 0) != 0)
            continue;
        const long pid = std::strtol(name.c_str() + std::char_traits<char>::length(Prefix), nullptr, 10);
        if (pid > 0 && Os::ProcessHasEnded(pid)) {
            std::error_code ignored;
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }
}

// TMPDIR when set; else memory (/dev/shm) when there is one: the readers
// flush what they store to disk, and on a disk the flushes cost more than
// the reading.
std::filesystem::path ParentFolder()
{
    std::error_code error;
    if (!std::getenv("TMPDIR") && std::filesystem::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

} // namespace

const std::filesystem::path& FuzzFolder()
{
    if (g_folder.empty()) {
        const std::filesystem::path parent = ParentFolder();
        RemoveDeadFolders(parent);
        std::string pattern = (parent / (Prefix + std::to_string(::getpid()) + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        g_folder = pattern;
        std::atexit(RemoveFolder);
    }
    return g_folder;
}

void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    stream.close();
    if (!stream)
        std::abort();
}

} // namespace Vaskel::Fuzz
