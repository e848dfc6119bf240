/*
 * Exercises how a piece's function judges its inputs and reacts to signals, on small networks
 * built in a burstHost. The fixture wires a source to a piece; its tests initialise the network,
 * write to the source or end it, and read inputsState(), where 0 means execute, 1 wait and 2 end.
 * The other tests set positions by hand and call reaction() directly, or run a probe whose
 * compute() passes on what its accessors return. Changes to an input, such as setRequired(), come
 * before initialize().
 */
#include "Analysis/Dataflow/jigsawFunction.h"
#include "JigsawTestSupport.h"
#include "QuantityTestSupport.h"
#include "ToyNetwork.h"

#include <gtest/gtest.h>

namespace {

qVector plainFrames(std::vector<double> values)
{
    return qVector(values.data(), static_cast<int>(values.size()), qNames::plain);
}

// "src" writes x; "p" reads it with a window of 3 frames, 2 of them after
// the current one, and needs at least 1.
class functionState : public testing::Test {
protected:
    void SetUp() override
    {
        host.addPiece("src", anything());
        host.addOutput("src", "x", 1, 1);
        host.addPiece("p", anything());
        host.addInput("p", "src:x", 3, 2, 1);
    }

    jigsawOutput& source() { return host.findPiece("src")->output(0); }
    jigsawFunction& function() { return host.findPiece("p")->function(); }

    burstHost host;
};

TEST_F(functionState, APartialWindowWaitsUntilItsSourceEnds)
{
    ASSERT_TRUE(host.initialize());
    EXPECT_EQ(host.findPiece("p")->position(), 1);
    EXPECT_EQ(function().inputsState(), 1); // no frame yet
    source().write(plainFrames({5}));
    // The window at position 1 spans frames 1 to 3, but only frame 1 exists. The minimum of 1 is
    // met, yet state 3 says that later frames may still come, so the function waits. Once the
    // source has ended, the same single frame is enough.
    EXPECT_EQ(host.inputOf("p", 0).windowState(1), 3);
    EXPECT_EQ(function().inputsState(), 1);
    source().end();
    EXPECT_EQ(function().inputsState(), 0);
}

TEST_F(functionState, AnEndedSourceWithoutWindowEndsThePiece)
{
    ASSERT_TRUE(host.initialize());
    // No frame was written, so the minimum of 1 can no longer be met: the answer is 2, not the 1
    // given while the source is open.
    source().end();
    EXPECT_EQ(function().inputsState(), 2);
}

TEST_F(functionState, OptionalInputsNeverWaitForData)
{
    host.inputOf("p", 0).setRequired(false);
    ASSERT_TRUE(host.initialize());
    EXPECT_EQ(function().inputsState(), 0);
    host.findPiece("p")->execute(); // an optional input without data gets an empty window
    EXPECT_EQ(host.inputOf("p", 0).windowData().length(), 0);
}

TEST(jigsawFunction, GapSignalFillsOutputsWithZeroFrames)
{
    burstHost host;
    jigsawOutput& out = initialisedOutput(host, "p", 10, 2);
    jigsawPiece& p = *host.findPiece("p");
    out.write(qVector(2, 7.0, qNames::second));
    out.setPosition(60);
    p.setPosition(100);
    // The output must end up one step before the piece: 100 - 10 = 90, reached from 60 by frames
    // at 70, 80 and 90. The buffer shows just the last of them because nobody reads this stream,
    // and the zeros keep the type of the earlier write in seconds.
    p.function().reaction(2);
    EXPECT_EQ(out.position(), 90); // 3 frames of 2 zero values
    EXPECT_EQ(elements(*out.buffer()), vec({0, 0}));
    EXPECT_EQ(out.buffer()->type(), qNames::time);
}

TEST(jigsawFunction, GapMovesAPieceBehindItsOutputs)
{
    burstHost host;
    initialisedOutput(host, "p", 10, 1).setPosition(60);
    jigsawPiece& p = *host.findPiece("p");
    p.setPosition(20);
    // Here the output is already ahead, so the piece moves instead, to one step past it: 60 + 10 =
    // 70.
    p.function().reaction(2);
    EXPECT_EQ(p.position(), 70);
    EXPECT_EQ(p.output(0).position(), 60);
}

TEST(jigsawFunction, EndSignalAndUnknownSignals)
{
    burstHost host;
    initialisedOutput(host, "p", 1, 1);
    jigsawFunction& f = host.findPiece("p")->function();
    EXPECT_EQ(failureOf([&] { f.reaction(3); }),
              "239: Signal 3 was not recognized by jigsawFunction::reaction(int)");
    // A rejected signal must leave the function running; signal 1 then ends the function and its
    // output together.
    EXPECT_FALSE(f.ended());
    f.reaction(1);
    EXPECT_TRUE(f.ended());
    EXPECT_TRUE(host.findPiece("p")->output(0).ended());
}

TEST(jigsawFunction, AccessorsDescribeTheInputs)
{
    burstHost host;
    host.addPiece("src", anything());
    host.addOutput("src", "x", 1, 1);
    int seenStep = 0;
    int seenLength = 0;
    std::string seenShape;
    struct probe : declaredFunction {
        using declaredFunction::declaredFunction;
        void compute() override
        {
            *step = inputStep(0);
            *length = inputWindowLength(0);
            *shape = inputShapeName(0);
        }
        // The probe is moved into the host, so its results leave through pointers to the test's
        // locals. They start out unset and must be assigned before execute() reaches compute().
        int* step;
        int* length;
        std::string* shape;
    };
    auto function = std::make_unique<probe>(inputDeclaration{jigsawFunction::any, {}, {}},
                                            outputDeclaration{jigsawFunction::any, {}, {}});
    function->step = &seenStep;
    function->length = &seenLength;
    function->shape = &seenShape;
    host.addPiece("p", std::move(function));
    host.addInput("p", "src:x", 4, 0, 1);
    host.setInputShape("p", 0, std::make_unique<cutOffHanningWindow>());
    ASSERT_TRUE(host.initialize());
    host.findPiece("src")->output(0).write(plainFrames({1, 2}));
    host.findPiece("p")->execute();
    EXPECT_EQ(seenStep, 1);
    // The configured length is reported, although just two frames were written.
    EXPECT_EQ(seenLength, 4);
    EXPECT_EQ(seenShape, "cutOffHanning");
}

} // namespace
