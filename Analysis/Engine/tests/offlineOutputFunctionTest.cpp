/*
 * Checks the collecting piece behind a source of known values: the index it stores for its first
 * frame, its refusal to append frames of another unit type, and its rejection of a shaped input at
 * initialisation. A helper builds the network in its constructor, and each test then runs or
 * initialises the host.
 */
#include "Analysis/Engine/offlineOutputFunction.h"

#include "Analysis/Engine/offlineInputFunction.h"
#include "EngineNetworkSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace qNames;

// "in" writes `count` plain values with step 1; "out" reads them at
// `step` ticks per frame (means over the step).
struct collectedRun {
    qVector collected;
    std::int32_t first = -1;
    // Declared after the vector and the index that the collector fills, so it is destroyed before
    // them.
    offlineJigsaw host{"io", qScalar(0.001, second)};

    collectedRun(int count, int step, qVector existing = {})
    {
        collected = existing;
        std::vector<double> values(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            values[static_cast<std::size_t>(i)] = i + 1;
        host.addPiece("in", std::make_unique<offlineInputFunction>(qVector(values.data(), count, plain)));
        host.addOutput("in", "", 1, 1);
        host.addPiece("out", std::make_unique<offlineOutputFunction>(collected, first));
        host.setPieceStep("out", step);
        host.addInput("out", "in:0", 1, 0, 1);
    }
};

TEST(offlineOutputFunction, FirstIndexCountsFramesOfTheInputStep)
{
    collectedRun one(8, 1);
    EXPECT_EQ(one.host.run(1000), 2);
    EXPECT_EQ(one.first, 1);
    EXPECT_EQ(one.collected.length(), 8);

    // 40 values read 4 at a time give 10 frames; the first index is still 1, as it counts frames
    // and not ticks.
    collectedRun four(40, 4);
    EXPECT_EQ(four.host.run(1000), 2);
    EXPECT_EQ(four.first, 1);
    EXPECT_EQ(four.collected.length(), 10);
}

TEST(offlineOutputFunction, AWindowOfAnotherTypeThanTheTargetIsRefused)
{
    // The target already holds one frame in seconds while the source writes plain values; the
    // refused append leaves its length at 1.
    collectedRun run(3, 1, qVector(1, 5, second));
    EXPECT_EQ(failureOf([&] { run.host.run(1000); }).substr(0, 4), "255:");
    EXPECT_EQ(run.collected.length(), 1);
}

TEST(offlineOutputFunction, AShapedInputIsRejectedAtInitialisation)
{
    collectedRun run(3, 1);
    run.host.setInputShape("out", 0, std::make_unique<flatWindow>());
    EXPECT_EQ(failureOf([&] { run.host.initialize(); }).substr(0, 4), "245:");
}

} // namespace
