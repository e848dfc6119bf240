#pragma once
// The running converter's own file and folder (/proc/self/exe): the
// diagnostic log, the step log, the error file and the ini file lie there,
// never in the working folder.
#include <filesystem>

namespace Vaskel::Converter {

std::filesystem::path ProgramFile();
std::filesystem::path ProgramFolder();

} // namespace Vaskel::Converter
