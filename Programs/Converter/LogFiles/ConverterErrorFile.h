#pragma once
// The converter's error file: ErrorLog.txt beside the program, without a
// header line, holding only the lines of failed checks. It is made (an old
// one emptied) by the first failed check of a run, so a run without
// failures leaves none behind; lines of checks that fail during teardown are
// still appended.
#include <filesystem>

namespace Vaskel::Converter {

// Points the process's error log at `folder`/ErrorLog.txt (the program's
// folder unless told otherwise). Call once at start, before any check.
void UseConverterErrorFile(const std::filesystem::path& folder);
void UseConverterErrorFile();

} // namespace Vaskel::Converter
