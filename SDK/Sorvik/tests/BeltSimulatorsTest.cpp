// Belt simulators made by name: what they announce and the intervals they hand out.
#include "SDK/Sorvik/BeltSimulators.h"

#include "SorvikTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace Vaskel::Sorvik;

// Registers before every Create, so each test also works when run alone. The registration must
// therefore bear being repeated within one process. A key that nobody registered gives null.
std::unique_ptr<BeltSimulatorAbs> Make(const std::string& key, const std::string& spec)
{
    RegisterBeltSimulators();
    return BeltSimulatorFactory::Instance().Create(key, spec);
}

TEST(BeltSimulators, ARandomSimulatorAnnouncesItsBeltAndDrawsWithinItsRange)
{
    struct Case {
        const char* spec;
        std::uint32_t id;
        unsigned minRate, maxRate;
        std::uint16_t shortest, longest;   // 60000 / rate rounded: at the highest and the lowest rate
    };
    // The id carries 0x0204 above the number from the spec, so 12 gives 0x0204000C. The intervals
    // follow from the rates: 90 x 3 / 4 is cut to 67, and 60000 / 67 = 895.5 rounds to 896. A spec
    // without rates gets 120 to 180 bpm.
    const Case cases[] = {
        {"[RANIBI] 7 90 150", 0x02040007, 67, 200, 300, 896},   // three quarters of 90, four thirds of 150
        {"[RANIBI] 9 60 60", 0x02040009, 45, 80, 750, 1333},
        {"[RANIBI] 12", 0x0204000C, 120, 180, 333, 500},
        {"[RANIBI] 3 10 400", 0x02040003, 20, 250, 240, 3000},   // held within 20-250 bpm
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        // Has to exist before Make, because the announcement goes out while the simulator is being
        // created.
        SorvikTest::Recorder recorder;
        auto simulator = Make("[RANIBI]", c.spec);
        ASSERT_NE(simulator, nullptr);
        ASSERT_EQ(recorder.heard.size(), 1u);
        EXPECT_EQ(recorder.heard[0].id, c.id);
        EXPECT_EQ(recorder.heard[0].data[0], 0xFF);   // a belt is created, nothing decoded
        auto* random = dynamic_cast<RandomBeltSimulator*>(simulator.get());
        ASSERT_NE(random, nullptr);
        EXPECT_EQ(random->MinRate(), c.minRate);
        EXPECT_EQ(random->MaxRate(), c.maxRate);
        EXPECT_GE(simulator->StartInterval(), c.shortest);
        EXPECT_LE(simulator->StartInterval(), c.longest);
        // The draws are random, so only their limits can be checked, over many of them.
        for (int i = 0; i < 500; ++i) {
            const std::uint16_t interval = simulator->NextInterval();
            ASSERT_GE(interval, c.shortest);
            ASSERT_LE(interval, c.longest);
        }
    }
}

TEST(BeltSimulators, ASpecWithoutANumberAnnouncesNothing)
{
    SorvikTest::Recorder recorder;
    // Without a number there is still a simulator, with 0 in the low half of its id; only the
    // announcement is left out.
    auto simulator = Make("[RANIBI]", "[RANIBI]");
    ASSERT_NE(simulator, nullptr);
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(simulator->Id(), 0x02040000u);
    EXPECT_EQ(Make("[NOSUCH]", "[NOSUCH] 4"), nullptr);
}

TEST(BeltSimulators, AFileSimulatorReplaysTheNumbersOfItsLinesThenHolds30Seconds)
{
    const auto path = std::filesystem::temp_directory_path() / ("belt-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << "800\n0\nx\n750\n";
    SorvikTest::Recorder recorder;
    auto simulator = Make("[FILEIBI]", "[FILEIBI] 21 " + path.string());
    // Removed before the first interval is asked for, so the replay must not need the path after
    // creation. The same path then serves as the missing file below.
    std::filesystem::remove(path);
    ASSERT_NE(simulator, nullptr);
    ASSERT_EQ(recorder.heard.size(), 1u);
    EXPECT_EQ(recorder.heard[0].id, 0x02040015u);
    EXPECT_EQ(simulator->StartInterval(), 800);
    EXPECT_EQ(simulator->NextInterval(), 750);
    EXPECT_EQ(simulator->NextInterval(), 30000);
    EXPECT_EQ(simulator->NextInterval(), 30000);

    auto missing = Make("[FILEIBI]", "[FILEIBI] 22 " + path.string());
    EXPECT_EQ(missing->StartInterval(), 30000);
}

} // namespace
