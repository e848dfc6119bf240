#pragma once
// Replaces a file's content so that a crash, a full disk or a write error
// never leaves it truncated or half-written: the new content goes to a new
// file in the same folder, which is flushed to disk (fsync) and then renamed
// over the old file. A file that existed keeps its permission bits, unless
// the caller fixes them (`mode`, e.g. 0600 for a file only its user may read).
#include <cstddef>
#include <span>
#include <string>

namespace Vaskel::Storage {

struct FilePart {
    const void* data;
    std::size_t size;
};

// True when `fileName` now holds the parts, one after the other. On failure
// the old file is untouched, the temporary file removed, and `error` (when
// given) says why.
bool ReplaceFileContent(const std::string& fileName, std::span<const FilePart> parts,
                        std::string* error = nullptr, int mode = -1);

} // namespace Vaskel::Storage
