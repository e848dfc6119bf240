#pragma once
// The archives the service exchanges: a request archive built in memory from
// files, optionally protected with the traditional PKWARE encryption of the
// ZIP format, and the one document read out of an answer archive. Nothing
// is written to disk.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Vaskel::Community {

// A zip step that failed; what() says why.
class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The archive holding each file under its bare name, in list order,
// deflated, each entry encrypted with the password when one is given.
// Throws ZipError when a file cannot be read, the archive not made or the
// zip library not loaded.
std::string ZipFiles(const std::vector<std::filesystem::path>& files, const std::optional<std::string>& password);

// The content of the one entry named exactly `name` (case counts, no
// folder) in the archive. The password opens encrypted entries. None when
// the bytes are no archive, hold no such entry or more than one, the entry
// cannot be read, it inflates to more than maxSize bytes, or its end
// records name more members or a larger directory than an answer may
// (ZipBounds.h); in the last two cases *tooLarge (when given) is set, and
// nothing is inflated. Throws
// ZipError when the zip library cannot be loaded.
std::optional<std::string> ReadZipEntry(const std::string& archive, const std::string& name, const std::string& password,
                                        std::size_t maxSize, bool* tooLarge = nullptr);

} // namespace Vaskel::Community
