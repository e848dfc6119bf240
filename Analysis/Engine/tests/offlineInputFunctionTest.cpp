/*
 * Sends a series through a two-piece network, one piece writing it into a stream and the other
 * collecting that stream into a caller's vector, and checks what arrives, the state returned by
 * the run and the stream position. One case has four samples, the other none.
 */
#include "Analysis/Engine/offlineInputFunction.h"

#include "Analysis/Engine/offlineOutputFunction.h"
#include "EngineNetworkSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace qNames;

TEST(offlineInputFunction, WritesTheWholeSeriesOnceAndEnds)
{
    const double values[] = {1, 2, 3, 4};
    qVector series(values, 4, millisecond);
    qVector collected;
    std::int32_t first = -1;
    offlineJigsaw host("io", qScalar(0.001, second));
    host.addPiece("in", std::make_unique<offlineInputFunction>(series));
    host.addOutput("in", "", 1, 1);
    host.addPiece("out", std::make_unique<offlineOutputFunction>(collected, first));
    host.addInput("out", "in:0", 1, 0, 1);

    // 2 means that both pieces have ended, well within the 1000 steps allowed.
    EXPECT_EQ(host.run(1000), 2);
    ASSERT_EQ(collected.length(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(collected.in(i, millisecond), values[i], 1e-12);
    // The collector overwrites the -1 start value when it computes; with a step of 1 the first
    // frame gives 1, not 0.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(host.streamPosition("in:0"), 4);
    // The caller's series is shared, never changed.
    EXPECT_EQ(series.length(), 4);
}

TEST(offlineInputFunction, AnEmptySeriesEndsWithoutSamples)
{
    qVector collected;
    std::int32_t first = -1;
    offlineJigsaw host("io", qScalar(0.001, second));
    host.addPiece("in", std::make_unique<offlineInputFunction>(qVector()));
    host.addOutput("in", "", 1, 1);
    host.addPiece("out", std::make_unique<offlineOutputFunction>(collected, first));
    host.addInput("out", "in:0", 1, 0, 1);
    EXPECT_EQ(host.run(1000), 2);
    EXPECT_TRUE(collected.isEmpty());
    EXPECT_EQ(first, -1); // never computed
}

} // namespace
