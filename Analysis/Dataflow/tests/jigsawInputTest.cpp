/*
 * Checks which frames an input's window covers at a given position, and in what form it hands them
 * over. A test builds a source and a reader, initialises the host, writes numbered frames, asks
 * windowState() whether the window is usable, and then calls fetchWindow() before looking at
 * windowData(). The states seen here are 0 for too few frames, 1 for a full window, 2 for one cut
 * at the start of the data and 3 for one whose later frames are missing.
 */
#include "Analysis/Dataflow/jigsawInput.h"
#include "JigsawTestSupport.h"
#include "QuantityTestSupport.h"
#include "ToyNetwork.h"

#include <gtest/gtest.h>

namespace {

// "src" writes frames 1, 2, 3 ... at step 1 (frame k ends at tick k);
// "p" reads them through one input with the given window.
class window : public testing::Test {
protected:
    void build(int length, int delay, int minimum, int width = 1)
    {
        host.addPiece("src", anything());
        host.addOutput("src", "x", 1, width);
        host.addPiece("p", anything());
        host.addInput("p", "src:x", length, delay, minimum);
    }

    void writeFrames(int count)
    {
        jigsawOutput& out = host.findPiece("src")->output(0);
        for (int k = 0; k < count; ++k) {
            // The counter runs on across calls, so a frame's value equals its tick and the
            // expected windows can be read as tick numbers.
            ++m_written;
            out.write(qVector(out.width(), m_written, qNames::plain));
        }
    }

    jigsawInput& input() { return host.inputOf("p", 0); }

    burstHost host;

private:
    int m_written = 0;
};

TEST_F(window, AFullWindowAroundTheCurrentFrame)
{
    build(5, 2, 3);
    ASSERT_TRUE(host.initialize());
    writeFrames(12);
    // The window ends 2 frames after tick 10 and is 5 frames long, so it covers 8 to 12. In this
    // window validStart() is 2, the zero-based index of frame 10.
    EXPECT_EQ(input().windowState(10), 1);
    input().fetchWindow(10);
    EXPECT_EQ(elements(input().windowData()), vec({8, 9, 10, 11, 12}));
    EXPECT_EQ(input().validStart(), 2);
    EXPECT_TRUE(input().advance(10, host));
    // After advancing, the request stands at tick 2, before the first frame of the window just
    // fetched.
    EXPECT_EQ(host.oldestRequest(input().stream()->requestSlot()), 2);
}

TEST_F(window, TheFramesAfterTheCurrentOneMissing)
{
    build(5, 2, 3);
    ASSERT_TRUE(host.initialize());
    writeFrames(10);
    EXPECT_EQ(input().windowState(10), 3);
    writeFrames(1);
    // Frame 11 alone does not complete the window 8 to 12, so the state stays 3. Fetching is
    // possible anyway and returns the four frames present.
    EXPECT_EQ(input().windowState(10), 3);
    input().fetchWindow(10);
    EXPECT_EQ(elements(input().windowData()), vec({8, 9, 10, 11}));
    writeFrames(1);
    EXPECT_EQ(input().windowState(10), 1);
}

TEST_F(window, APartialWindowAtTheStartOfTheData)
{
    build(5, 0, 2);
    ASSERT_TRUE(host.initialize());
    writeFrames(1);
    EXPECT_EQ(input().windowState(2), 0); // fewer frames than the minimum
    writeFrames(1);
    // The minimum of 2 is now met. The state is 2 and not 3 because the missing frames lie before
    // the first one and cannot arrive later.
    EXPECT_EQ(input().windowState(2), 2);
    input().fetchWindow(2);
    EXPECT_EQ(elements(input().windowData()), vec({1, 2}));
    EXPECT_EQ(input().validStart(), 1);
}

TEST_F(window, AOneValueWindowIsAScalar)
{
    build(1, 0, 1);
    ASSERT_TRUE(host.initialize());
    writeFrames(4);
    input().fetchWindow(3);
    EXPECT_NE(dynamic_cast<const qScalar*>(&input().windowData()), nullptr);
    EXPECT_EQ(elements(input().windowData()), vec({3}));
}

TEST_F(window, AShapedWindowIsACopyTimesTheWeights)
{
    build(3, 0, 1);
    host.setInputShape("p", 0, std::make_unique<flatWindow>());
    ASSERT_TRUE(host.initialize());
    writeFrames(4);
    input().fetchWindow(4);
    // A flat shape over three values weighs them by 1/3 each. The partial window at tick 1 gets a
    // weight of 1 instead, so its value is unchanged.
    EXPECT_EQ(elements(input().windowData()), vec({2.0 / 3, 3.0 / 3, 4.0 / 3}));
    input().fetchWindow(1); // partial: weights for one value
    EXPECT_EQ(elements(input().windowData()), vec({1}));
}

TEST_F(window, ShapesNeedStreamsOfWidthOne)
{
    build(3, 0, 1, 2);
    host.setInputShape("p", 0, std::make_unique<flatWindow>());
    ASSERT_TRUE(host.initialize());
    writeFrames(3);
    // The combination of a shape and width 2 passes initialize() and is rejected only when a
    // window is fetched.
    EXPECT_EQ(failureOf([&] { input().fetchWindow(3); }), "246: Call to the disabled function wide window shapes");
}

TEST_F(window, HistoryThatIsGoneFailsARequiredInput)
{
    build(3, 0, 3);
    ASSERT_TRUE(host.initialize());
    // Pushing the request to 50 puts it beyond the window needed at 20. A required input then
    // fails to advance, while an optional one carries on.
    host.moveRequest(input().requestSlot(), 50);
    EXPECT_FALSE(input().advance(20, host));
    input().setRequired(false);
    EXPECT_TRUE(input().advance(20, host));
    EXPECT_EQ(input().earliestPosition(), 3);
}

} // namespace
