// libFuzzer target for the converter's loader of the previous generation's
// database: the bytes are written to a file and copied table by table (Jet
// read with libmdb) into a fresh SQLite file, as the converter's loader
// process does before the converter opens the copy. Any file is copied or
// refused with an error without a crash, a leak or undefined behaviour in
// our code, and a refused file leaves no copy behind.
//
// libmdb warns on the error stream for every damaged page it meets; run
// with -close_fd_mask=2 (libFuzzer keeps its own reports).
#include "fuzz/support/FuzzFolder.h"

#include "Programs/Converter/Database/OldDatabaseLoader.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using Vaskel::Converter::OldDatabaseLoader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path source = Vaskel::Fuzz::FuzzFolder() / "k7.vdb";
    static const std::filesystem::path copy = Vaskel::Fuzz::FuzzFolder() / "copy.db";
    Vaskel::Fuzz::WriteInput(source, data, size);
    std::filesystem::remove(copy);
    if (!OldDatabaseLoader::IsJetFile(source))
        return 0;   // the converter takes such a file as a database of its own kind
    try {
        OldDatabaseLoader::Load(source, copy);
    } catch (const std::runtime_error&) {
        if (std::filesystem::exists(copy))
            std::abort();   // a failed load left its half-made copy
    }
    return 0;
}
