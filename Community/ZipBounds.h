#pragma once
// What an archive's directory may cost, judged from its end records alone
// (the end of central directory record and, when there is one, the ZIP64
// end record its locator points at) before the zip library reads the
// directory: the library allocates every member the end records declare
// and reads the whole directory, so an archive of a few megabytes could
// otherwise name millions of members. Every end record the library might
// take is judged, not only the last.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Vaskel::Community {

struct ZipDirectoryBounds {
    std::uint64_t maxMembers = 0;
    std::uint64_t maxDirectoryBytes = 0;   // the central directory's size
};

// The bounds of a service answer, which holds one document.
inline constexpr ZipDirectoryBounds AnswerDirectoryBounds{1000, 1u << 20};

// Why an archive's directory is refused.
struct ZipDirectoryFault {
    bool beyondBounds = false;   // false: no archive at all
    std::string text;            // for the user: "it names 1300000 files, more than 1000"
};

// Where the archive's directory lies and how many members it names, as the
// end record says (through the ZIP64 end record where it points there):
// the end record whose comment reaches the archive's end, else the last.
struct ZipDirectoryPlace {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t members = 0;
    std::uint64_t endsBefore = 0;   // where the end records begin: the directory lies before
};

// None when the end records keep within the bounds. An archive without an
// end record, or whose ZIP64 locator points at no ZIP64 end record, is
// refused as no archive. `place`, when given, is told where the directory
// lies (only when none is returned).
std::optional<ZipDirectoryFault> CheckZipDirectory(const std::string& archive, const ZipDirectoryBounds& bounds);
std::optional<ZipDirectoryFault> CheckZipDirectory(const std::filesystem::path& archive,
                                                   const ZipDirectoryBounds& bounds);
// The same of an open descriptor (read with pread, never waited on when it
// is no regular file: refused then).
std::optional<ZipDirectoryFault> CheckZipDirectory(int archive, const ZipDirectoryBounds& bounds,
                                                   ZipDirectoryPlace* place = nullptr);

} // namespace Vaskel::Community
