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
#include <filesystem>
#include <fstream>
#include <sstream>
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

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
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
    const std::string path = Folder() + "/input.dat";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    if (!LoadAndSave(path))
        return 0;
    const std::string first = ReadAll(path);
    if (!LoadAndSave(path))
        std::abort();
    if (ReadAll(path) != first)
        std::abort();
    return 0;
}
