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
    bool beyondBounds = false;   // false: no archive at all, or a damaged one
    std::string text;            // for the user: "it names 1300000 files, more than 1000"
    bool damaged = false;        // its end records contradict themselves or each other
};

// Where the archive's directory lies and how many members it names, as the
// end record says (through the ZIP64 end record where it points there).
struct ZipDirectoryPlace {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t members = 0;
    std::uint64_t endsBefore = 0;   // where the end records begin: the directory lies before
    bool zip64 = false;             // `members` is a ZIP64 record's, never wrapped past 65,535
};

// For a reader of its own that reads the directory where one end record
// says, as careful readers do: the end record taken is the one nearest the
// archive's end whose directory (through its ZIP64 end record where it
// has one) ends right where the end records begin; a signature elsewhere
// in the tail that is no such record (bytes of an entry, say) counts for
// nothing. Refused as damaged: an end record after the one taken, a
// second one whose directory also ends right before it (an archive that
// shows one reader other files than another), end records that disagree
// with each other, an archive split over several disks, or one with bytes
// put before it that its offsets do not count (its list lies that much
// later than its end record says). Refused as no archive when no end
// record's directory ends right before it. Beyond the
// bounds when the one taken is. `place` is told where the directory lies
// when none is returned; its member count may have wrapped past 65,535
// where it is no ZIP64 record's (the directory's records tell).
std::optional<ZipDirectoryFault> FindZipDirectory(int archive, const ZipDirectoryBounds& bounds,
                                                  ZipDirectoryPlace& place);

// None when the end records keep within the bounds. An archive without an
// end record, or whose ZIP64 locator points at no ZIP64 end record, is
// refused as no archive. An end record whose directory would reach past
// the record itself is no candidate (the zip library refuses it before it
// allocates a member).
std::optional<ZipDirectoryFault> CheckZipDirectory(const std::string& archive, const ZipDirectoryBounds& bounds);
std::optional<ZipDirectoryFault> CheckZipDirectory(const std::filesystem::path& archive,
                                                   const ZipDirectoryBounds& bounds);
// The same of an open descriptor (read with pread, never waited on when it
// is no regular file: refused then).
std::optional<ZipDirectoryFault> CheckZipDirectory(int archive, const ZipDirectoryBounds& bounds);

} // namespace Vaskel::Community
