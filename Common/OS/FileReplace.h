#pragma once
// Replaces a file so that a crash, a full disk or a write error never leaves
// it truncated or half-written: the new content goes to a new file in the
// same folder, which is flushed to disk (fsync), renamed over the old file,
// and the folder is flushed so that the rename itself survives a power
// loss. A file that existed keeps its permission bits, unless the caller
// fixes them (`mode`, e.g. 0600 for a file only its user may read). Every
// writer of the tree that rewrites a whole file goes through here.
//
// Any thread; two replaces of one file at once end with one of the two
// contents whole.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace Vaskel::Os {

struct FilePart {
    const void* data;
    std::size_t size;
};

// True when `fileName` now holds the parts, one after the other. On failure
// the old file is untouched, the temporary file removed, and `error` (when
// given) says why.
bool ReplaceFileContent(const std::string& fileName, std::span<const FilePart> parts,
                        std::string* error = nullptr, int mode = -1);

// As ReplaceFileContent, without the flushes to disk: for files that only
// describe running processes (in the runtime folder), which a power loss
// leaves stale whatever was flushed. Readers still see the old content or
// the new one, whole.
bool ReplaceRuntimeFileContent(const std::string& fileName, std::span<const FilePart> parts,
                               std::string* error = nullptr);

// The path of temporary file number `n` of this process in `folder`
// (".vlf-<pid>-<n>.tmp"): every writer that puts a file in place through a
// temporary one names it so, and TemporaryOwner reads it back.
std::string TemporaryFileName(const std::string& folder, unsigned long long n);

// The process whose temporary file the name is: ".vlf-<pid>-<n>.tmp" (both
// plain decimal numbers, as the replaces here and Data/FileCopy make them),
// or one of the files SQLite keeps beside such a file while a database is
// built in it (ReplaceFileBy: the same name followed by "-journal", "-wal"
// or "-shm"); 0 for any other name.
long TemporaryOwner(std::string_view fileName);

// Removes the temporary files that saves of ended processes left in `folder`
// (a crash or a kill in the middle of a save); those of running processes
// stay. A file's writer is judged by WriterHasEnded (a later process given
// its id does not keep it). Only regular files of this user, met by their
// own name (a link is neither followed nor removed), whose name is exactly
// one TemporaryOwner knows. With `writer` > 0, only that process's files.
// Returns how many were removed. The replaces here do this once per folder
// and process before their first save there; the diary's start does it in
// its data folder.
int RemoveStaleTemporaries(const std::string& folder, long writer = 0);

// For content that another library writes by path (a database): `write`
// fills the temporary file it is given (made empty beforehand) and returns
// true when it is complete; an exception from it counts as false and is
// rethrown after the temporary is removed. Then as above.
bool ReplaceFileBy(const std::filesystem::path& fileName,
                   const std::function<bool(const std::filesystem::path& temporary)>& write,
                   std::string* error = nullptr);

} // namespace Vaskel::Os
