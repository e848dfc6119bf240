// libFuzzer target for the storage file loader. Any input must load without
// a crash, a leak or an oversized allocation, and what a load keeps must
// survive a save and a second load unchanged:
// save(load(save(load(input)))) == save(load(input)).
//
// The files live in memory (MemoryFiles.h): each input is written, loaded,
// saved and read twice, and on a disk, even one in memory with the flushes
// left out, the system calls and the temporary files of the saves cost more
// than the loader itself.
//
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DTREVALIX_FUZZ=ON
//   cmake --build build-fuzz --target storage_fuzz
//   build-fuzz/bin/storage_fuzz -max_len=4096 -rss_limit_mb=512 corpus/
#include "Common/Storage/LogFile.h"
#include "Common/Storage/fuzz/MemoryFiles.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <cstdint>
#include <cstdlib>

using namespace Vaskel::Storage;

namespace {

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
    static const std::string path = [] {
        Vaskel::SetErrorLogFile("/dev/null");   // damaged inputs write check lines
        return std::string("input.dat");
    }();
    static std::string first;
    FuzzFiles::Put(path, data, size);
    if (!LoadAndSave(path))
        return 0;
    first = *FuzzFiles::Content(path);
    if (!LoadAndSave(path))
        std::abort();
    if (*FuzzFiles::Content(path) != first)
        std::abort();
    return 0;
}
