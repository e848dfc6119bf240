/*
 * Checks the huge page helpers against the kernel's own record. The tests hand memory to a helper
 * or get it from one, then look in /proc/self/smaps for the hg flag, which marks a mapping as
 * advised to use huge pages. Flag checks run only where the kernel offers transparent huge pages.
 */
#include "Common/OS/HugePages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace Vaskel::Os {
namespace {

constexpr std::size_t Huge = std::size_t(2) << 20;

bool HugePagesOffered()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    // The kernel puts brackets round the active choice, as in "always [madvise] never". A file
    // that cannot be read leaves the text empty and counts as not offered.
    return !text.empty() && text.find("[never]") == std::string::npos;
}

// The VmFlags line of the mapping that holds `address`, from the kernel's
// own account of the process's memory.
std::string FlagsAt(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        // A mapping starts with a line like "7f00-7f80 rw-p 0 08:01 5", its first blank before its
        // first colon; a detail line like "Size: 4 kB" has the colon first. The end address is
        // exclusive.
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

TEST(HugePagesTest, MarksOnlyTheWholeHugePagesInsideTheBlockAndKeepsItsContent)
{
    if (!HugePagesOffered())
        GTEST_SKIP() << "this system offers no huge pages";
    // Three huge pages, the block starting half a page into the first.
    const std::size_t mapped = 3 * Huge;
    void* area = mmap(nullptr, mapped + Huge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(area, MAP_FAILED);
    // Rounds up to a huge page boundary; the extra huge page mapped above leaves room for it. With
    // area at 5 MiB, base is 6 and block 7 MiB; its 4 MiB end at 11, so only 8 to 10 MiB is a
    // whole huge page.
    const auto base = (reinterpret_cast<std::uintptr_t>(area) + Huge - 1) / Huge * Huge;
    char* const block = reinterpret_cast<char*>(base + Huge / 2);
    std::memcpy(block, "kept", 5);

    PreferHugePages(block, 2 * Huge);

    EXPECT_STREQ(block, "kept");
    EXPECT_EQ(FlagsAt(block).find(" hg"), std::string::npos) << "the part before the first whole huge page";
    EXPECT_NE(FlagsAt(block + Huge / 2).find(" hg"), std::string::npos) << "the whole huge page inside";
    EXPECT_EQ(FlagsAt(block + 3 * Huge / 2).find(" hg"), std::string::npos) << "the part after it";
    munmap(area, mapped + Huge);
}

TEST(HugePagesTest, ABlockSmallerThanAHugePageOrNoneIsLeftAlone)
{
    std::string small(1000, 'x');
    PreferHugePages(small.data(), small.size());
    // The size alone would hold eight huge pages, so it is the null pointer that must stop the
    // call.
    PreferHugePages(nullptr, 8 * Huge);
    EXPECT_EQ(small, std::string(1000, 'x'));
}

TEST(HugePagesTest, ABlockForALargeWriteLiesOnHugePagesWhole)
{
    const HugePageBlock block = AllocateHugePageBlock(Huge + 10);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.get()) % Huge, 0u);
    std::memset(block.get(), 7, Huge + 10);   // all of it is there to be written
    EXPECT_EQ(block[Huge + 9], 7);
    if (HugePagesOffered()) {
        EXPECT_NE(FlagsAt(block.get()).find(" hg"), std::string::npos);
        // The ten bytes beyond the first huge page lie in a second one, which must be marked too.
        EXPECT_NE(FlagsAt(block.get() + Huge + 9).find(" hg"), std::string::npos);
    }
}

TEST(HugePagesTest, AMappedAreaIsAlignedZeroFilledAndMarkedUpToItsLastByte)
{
    char* const area = static_cast<char*>(MapHugePageArea(Huge + 10));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(area) % Huge, 0u);
    EXPECT_EQ(area[0], 0);
    EXPECT_EQ(area[2 * Huge - 1], 0);   // rounded up to whole huge pages
    area[2 * Huge - 1] = 7;
    if (HugePagesOffered()) {
        EXPECT_NE(FlagsAt(area + 2 * Huge - 1).find(" hg"), std::string::npos);
    }
    UnmapHugePageArea(area, Huge + 10);
    // FlagsAt only compares the address as a number, so it may be asked about memory already
    // unmapped; no mapping gives an empty text.
    EXPECT_EQ(FlagsAt(area), "") << "given back whole";
    EXPECT_EQ(MapHugePageArea(0), nullptr);
}

} // namespace
} // namespace Vaskel::Os
