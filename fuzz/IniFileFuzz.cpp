// libFuzzer target for the ini reader: any file content reads without a
// crash, a leak or an oversized allocation, and every listed section is found
// again and its keys read.
#include "Common/SWToolkit/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using Vaskel::SwToolkit::TIniFile;

namespace {

std::filesystem::path File()
{
    static const std::filesystem::path file = [] {
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::exists(shm) ? shm : std::filesystem::temp_directory_path();
        const auto folder = base / ("ini-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder / "Trevalix.ini";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TIniFile ini(File());
    for (const std::string& section : ini.ReadSections()) {
        if (!ini.SectionExists(section))
            std::abort();   // a listed section must be found again
        for (const std::string& key : ini.ReadSection(section)) {
            ini.ReadString(section, key, "");
            ini.ReadInteger(section, key, 0);
            ini.ReadBool(section, key, false);
        }
        ini.ReadSectionValues(section);
    }
    return 0;
}
