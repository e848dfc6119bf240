// libFuzzer target for the storage file loader. Any input must load without
// a crash, a leak or an oversized allocation, and what a load keeps must
// survive a save and a second load unchanged:
// save(load(save(load(input)))) == save(load(input)).
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTREVALIX_FUZZ=ON
//   cmake --build build-fuzz --target storage_fuzz
//   build-fuzz/bin/storage_fuzz -max_len=4096 -rss_limit_mb=512 corpus/
#include "Common/Storage/LogFile.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace Vaskel::Storage;

namespace {

std::string Folder()
{
    static const std::string folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path();
        const auto path = base / ("storage-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        Vaskel::SetErrorLogFile("/dev/null");   // damaged inputs write check lines
        return path.string();
    }();
    return folder;
}

// Plain reads and writes into buffers kept between runs: a stream per file
// and run cost more than the loader itself under the sanitizers.
const std::string& ReadAll(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char block[16384];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;)
        bytes.append(block, static_cast<std::size_t>(got));
    ::close(fd);
    return bytes;
}

void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::write(fd, data + done, size - done);
        if (put <= 0)
            std::abort();
        done += static_cast<std::size_t>(put);
    }
    ::close(fd);
}

// Loads the file, reads every vector, marks it modified and saves it.
bool LoadAndSave(const std::string& path)
{
    LogFile file(path);
    file.Load();
    for (const auto& entry : file.Entries()) {
        const std::size_t tag = FindTag(entry.key.substr(0, entry.key.find(' ')));
        if (tag >= FirstVectorTag && tag < TagCount && !preloaded[tag - FirstVectorTag].second(entry.value))
            std::abort();   // the loader took an entry whose elements cannot be read
    }
    int touch = 0;
    file.GetValue("fuzz", touch);
    file.SetValue("fuzz", touch);
    const bool saved = file.Save();
    file.Clear();
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = Folder() + "/input.dat";
    static std::string first;
    static std::string second;
    WriteAll(path, data, size);
    if (!LoadAndSave(path))
        return 0;
    ReadAll(path, first);
    if (!LoadAndSave(path))
        std::abort();
    if (ReadAll(path, second) != first)
        std::abort();
    return 0;
}
