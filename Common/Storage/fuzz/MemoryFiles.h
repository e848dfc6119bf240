#pragma once
// The storage fuzz target's files, held in memory. The target is linked with
// MemoryFiles.cpp in place of the storage engine's reader (CFile.cpp) and
// of the durable file replace (FileReplace.cpp): the loader, the vectors'
// lazy reads and the writer run unchanged, but an input costs no system
// call, no disk and no flush. A replace gives the file a new identity, as a
// rename gives it a new inode, so vectors of the replaced file read as gone.
//
// One thread (libFuzzer runs the inputs one after the other).
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vaskel::Storage::FuzzFiles {

// Makes `name` hold these bytes, as a new file; forgets every other file.
void Put(const std::string& name, const std::uint8_t* data, std::size_t size);

// The bytes `name` holds now; null when there is no such file.
const std::string* Content(const std::string& name);

} // namespace Vaskel::Storage::FuzzFiles
