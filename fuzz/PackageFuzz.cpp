// libFuzzer target for the export package as an import takes it: any file
// the user picks is opened with the package reader, and every entry it
// lists is unpacked into a file of the fuzzing process's folder. Any bytes
// give a package or a PackageError without a crash, a leak or undefined
// behaviour, and the reader keeps its word: no more entries than the bound,
// bare names only, stated sizes within the entry bound that add up to what
// it tells, and no unpacked file beyond its entry's stated size (exactly
// that size when the unpacking succeeds), nor a finished unpacking after it
// was told to stop.
#include "fuzz/support/FuzzFolder.h"

#include "Programs/Trevalo/Navigator/PackageArchive.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

using namespace Vaskel::Navigator;

namespace {

// Small entries keep each input quick: a few thousand directory records
// may all point at the same data.
PackageLimits Limits()
{
    PackageLimits limits;
    limits.maxEntrySize = 256u << 10;
    return limits;
}

bool BareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::uintmax_t FileSize(const std::filesystem::path& file)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

void CheckPackage(const TPackageReader& package, const PackageLimits& limits, const std::filesystem::path& target)
{
    if (package.Count() > limits.maxEntries)
        std::abort();
    std::uint64_t total = 0;
    std::uint64_t largest = 0;
    for (std::size_t i = 0; i < package.Count(); ++i) {
        const std::uint64_t size = package.Size(i);
        if (size > limits.maxEntrySize || !BareName(package.Name(i)))
            std::abort();
        total += size;
        largest = std::max(largest, size);
        // Every fourth entry is told to stop at its first block.
        const bool stop = i % 4 == 3;
        bool stopped = false;
        bool unpacked = false;
        try {
            package.Unpack(i, target, [&] {
                stopped = stop;
                return !stop;
            });
            unpacked = true;
        } catch (const PackageError&) {
        }
        const std::uintmax_t written = FileSize(target);
        if (written > size || (unpacked && (stopped || written != size)))
            std::abort();
        std::error_code ignored;
        std::filesystem::remove(target, ignored);
    }
    if (total != package.TotalSize() || largest != package.LargestSize())
        std::abort();
    if (RoomToImport(package) < largest)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path file = Vaskel::Fuzz::FuzzFolder() / "package.vte";
    static const std::filesystem::path target = Vaskel::Fuzz::FuzzFolder() / "0.xml";
    Vaskel::Fuzz::WriteInput(file, data, size);
    (void)IsPackageFile(file);
    const PackageLimits limits = Limits();
    try {
        const TPackageReader package(file, limits);
        CheckPackage(package, limits, target);
    } catch (const PackageError&) {
    }
    return 0;
}
