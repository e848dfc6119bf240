#include "Programs/Trevalo/LogLists/Model/GridMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace Vaskel::ZkTools {
namespace {

struct Block {
    unsigned char* data;
    std::size_t bytes;
    unsigned char mark;
};

TEST(GridMemoryTest, BlocksOfEverySizeAreAlignedAndKeepTheirOwnBytes)
{
    // Around each size-class edge, the largest pooled size and beyond it,
    // and more than one chunk in all.
    const std::size_t sizes[] = {1,    15,   16,    17,    88,     120,        255,       256,       257,
                                 511,  512,  513,   4095,  65536,  kGridChunkBytes / 4, kGridChunkBytes / 4 + 1,
                                 kGridChunkBytes + 3};
    std::vector<Block> blocks;
    unsigned char mark = 1;
    for (int round = 0; round < 3; ++round)
        for (std::size_t bytes : sizes) {
            auto* data = static_cast<unsigned char*>(GridAllocate(bytes));
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 16, 0u) << bytes;
            std::memset(data, mark, bytes);
            blocks.push_back({data, bytes, mark});
            mark = static_cast<unsigned char>(mark % 250 + 1);
        }
    for (const Block& block : blocks) {
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < block.bytes; ++i)
            wrong += block.data[i] != block.mark;
        EXPECT_EQ(wrong, 0u) << block.bytes;
    }
    for (const Block& block : blocks)
        GridFree(block.data, block.bytes);
    GridFree(nullptr, 10);   // as free() does
}

TEST(GridMemoryTest, AFreedBlockServesTheNextRequestOfItsSize)
{
    if (!GridMemoryPooled())
        GTEST_SKIP() << "every block comes from the sanitizer's heap";
    // Sizes in steps of 16 bytes up to 256, then four to each doubling:
    // a pair shares its size class or not (by hand: 113..128, 257..320,
    // 897..1024, 196,609..229,376 bytes share one; 330 takes 384 bytes, too
    // few for 500).
    const struct {
        std::size_t freed;
        std::size_t asked;
        bool shared;
    } cases[] = {{120, 113, true}, {300, 257, true}, {1000, 897, true}, {200000, 229376, true}, {330, 500, false}};
    for (const auto& c : cases) {
        void* first = GridAllocate(c.freed);
        GridFree(first, c.freed);
        void* again = GridAllocate(c.asked);
        EXPECT_EQ(again == first, c.shared) << c.freed << " " << c.asked;
        GridFree(again, c.asked);
    }
}

TEST(GridMemoryTest, ContainersGrowAcrossChunksAndKeepTheirElements)
{
    // Vectors that outgrow a quarter chunk leave the pool on the way: the
    // elements must follow every move.
    std::vector<std::uint64_t, GridAllocator<std::uint64_t>> numbers;
    std::vector<std::vector<int, GridAllocator<int>>> lists(50);
    for (std::uint64_t i = 0; i < 400000; ++i) {
        numbers.push_back(i * 7);
        lists[i % lists.size()].push_back(static_cast<int>(i));
    }
    std::size_t wrong = 0;
    for (std::uint64_t i = 0; i < numbers.size(); ++i)
        wrong += numbers[i] != i * 7;
    for (std::size_t l = 0; l < lists.size(); ++l)
        for (std::size_t k = 0; k < lists[l].size(); ++k)
            wrong += lists[l][k] != static_cast<int>(k * lists.size() + l);
    EXPECT_EQ(wrong, 0u);
}

TEST(GridMemoryTest, ThreadsTakeAndGiveBackBlocksAtTheSameTime)
{
    const auto work = [](unsigned char mark, std::size_t& wrong) {
        std::vector<std::vector<unsigned char, GridAllocator<unsigned char>>> kept;
        for (int i = 0; i < 2000; ++i) {
            kept.emplace_back(static_cast<std::size_t>(16 + i % 300), mark);
            if (i % 3 == 0)
                kept.erase(kept.begin());
        }
        for (const auto& block : kept)
            for (unsigned char byte : block)
                wrong += byte != mark;
    };
    std::size_t wrongA = 0, wrongB = 0;
    std::thread other(work, 0xAB, std::ref(wrongB));
    work(0x5C, wrongA);
    other.join();
    EXPECT_EQ(wrongA + wrongB, 0u);
}

} // namespace
} // namespace Vaskel::ZkTools
