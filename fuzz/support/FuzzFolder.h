#pragma once
// The files of the targets whose readers take a path: one folder per fuzzing
// process under the temporary folder (in memory where there is one), removed
// when the process ends. A worker that crashed or was killed cannot remove
// its own, so the first use also removes the folders of processes that no
// longer run.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace Vaskel::Fuzz {

// This process's folder, made on first use.
const std::filesystem::path& FuzzFolder();

// Replaces the file with the bytes; aborts when they cannot be written (the
// run would test nothing).
void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size);

} // namespace Vaskel::Fuzz
