// libFuzzer target for the ini reader: any file content reads without a
// crash, a leak or an oversized allocation, and the listed sections are found
// again and their keys read.
//
// Every call of the reader reads and parses the whole file afresh, so
// looking up every key of every section costs the square of the file's
// length: a few kilobytes of short lines took a second per input. The
// lookups run the same code for every name, so the first sections and keys
// of each input stand for the rest, which keeps an input's cost linear.
//
// The file is an anonymous one in memory, reached by its /proc/self/fd
// path: nothing is left behind by a worker that is killed or crashes.
#include "Common/SWToolkit/IniFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using Vaskel::SwToolkit::TIniFile;

namespace {

constexpr std::size_t LookedUpSections = 4;
constexpr std::size_t LookedUpKeys = 4;

// The descriptor of the file in memory.
int Descriptor()
{
    static const int fd = [] {
        const int made = ::memfd_create("Trevalix.ini", MFD_CLOEXEC);
        if (made < 0)
            std::abort();
        return made;
    }();
    return fd;
}

void Write(const std::uint8_t* data, std::size_t size)
{
    const int fd = Descriptor();
    if (::ftruncate(fd, 0) != 0)
        std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t put = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (put <= 0)
            std::abort();
        done += static_cast<std::size_t>(put);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/proc/self/fd/" + std::to_string(Descriptor());
    Write(data, size);
    TIniFile ini(path);
    const std::vector<std::string> sections = ini.ReadSections();
    for (std::size_t s = 0; s < sections.size() && s < LookedUpSections; ++s) {
        const std::string& section = sections[s];
        if (!ini.SectionExists(section))
            std::abort();   // a listed section must be found again
        const std::vector<std::string> keys = ini.ReadSection(section);
        for (std::size_t k = 0; k < keys.size() && k < LookedUpKeys; ++k) {
            ini.ReadString(section, keys[k], "");
            ini.ReadInteger(section, keys[k], 0);
            ini.ReadBool(section, keys[k], false);
        }
        ini.ReadSectionValues(section);
    }
    return 0;
}
