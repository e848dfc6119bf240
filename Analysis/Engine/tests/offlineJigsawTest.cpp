/*
 * Pins how a network host schedules its pieces and what its run call answers: 0 while pieces may
 * still have work, 1 when the unfinished ones can only wait, 2 once they have ended. A source
 * writes a short series, and logging pieces downstream record their names at each compute, so the
 * order of execution can be read from a shared vector. Further cases cover a run that outgrows its
 * position range and a host that cannot initialise.
 */
#include "Analysis/Engine/offlineJigsaw.h"

#include "Analysis/Engine/elementaryFunctions.h"
#include "Analysis/Engine/offlineInputFunction.h"
#include "EngineNetworkSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Notes its piece's name in a shared log at every execution; passes its
// window on when it has an output.
class loggingFunction : public jigsawFunction {
public:
    explicit loggingFunction(std::vector<std::string>& log) : m_log(log) {}

    void compute() override
    {
        m_log.push_back(piece().name());
        // Piece "c" has no output, so without this test it would write to an output that does not
        // exist.
        if (piece().outputCount() > 0)
            writeOutput(0, inputData(0));
    }
    const struct inputLimits& inputLimits() const override
    {
        // Static because a reference is returned: the object has to outlive the call.
        static const struct inputLimits limits = {1, {any, 1, 0, 1, 0, fractional(-1, 1), true}, {}};
        return limits;
    }
    const struct outputSettings& outputSettings() const override
    {
        static const struct outputSettings settings = {any, {}, {}};
        return settings;
    }

private:
    std::vector<std::string>& m_log;
};

// "Source" -> "b" -> "c": three values flow through two logging pieces.
class offlineJigsawTest : public testing::Test {
protected:
    void SetUp() override
    {
        const double values[] = {1, 2, 3};
        host.addPiece("Source", std::make_unique<offlineInputFunction>(qVector(values, 3, qNames::plain)));
        host.addOutput("Source", "", 1, 1);
        host.addPiece("b", std::make_unique<loggingFunction>(log));
        host.addInput("b", "Source:0", 1, 0, 1);
        host.addOutput("b", "", 1, 1);
        host.addPiece("c", std::make_unique<loggingFunction>(log));
        host.addInput("c", "b:0", 1, 0, 1);
    }

    offlineJigsaw host{"three", qScalar(0.001, qNames::second)};
    std::vector<std::string> log;
};

TEST_F(offlineJigsawTest, OneStepDrainsOnlyTheNextReadyPiece)
{
    EXPECT_EQ(host.run(1), 0); // "Source" (upper case first) writes all and ends
    EXPECT_TRUE(log.empty());
    // One step runs "b" for the three waiting values in a row, so the log reads b b b and not b c
    // b c.
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "b", "b"}));
    EXPECT_EQ(host.run(1), 0);
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log.back(), "c");
    // The step that drained "c" still answered 0; the end is reported only by a later call.
    EXPECT_EQ(host.run(1000), 2);
    EXPECT_TRUE(host.unfinishedPieces().empty());
    const long long activity = host.activity();
    EXPECT_EQ(host.run(1), 2);
    EXPECT_EQ(host.activity(), activity);
}

TEST_F(offlineJigsawTest, ZeroStepsDoNothing)
{
    EXPECT_EQ(host.run(0), 0);
    EXPECT_TRUE(host.initialised());
    EXPECT_EQ(host.activity(), 0);
}

TEST(offlineJigsaw, EveryPieceWaitingAnswersOne)
{
    offlineJigsaw host("waiting", qScalar(0.001, qNames::second));
    std::vector<std::string> log;
    host.addPiece("a", std::make_unique<offlineInputFunction>(qVector()));
    host.addOutput("a", "", 1, 1);
    struct neverReady : loggingFunction {
        using loggingFunction::loggingFunction;
        // State 1 keeps the piece waiting even after its source has ended, so it can neither
        // compute nor end.
        int inputsState() override { return 1; }
    };
    host.addPiece("b", std::make_unique<neverReady>(log));
    host.addInput("b", "a:0", 1, 0, 1);
    host.run(1); // "a" writes its empty series and ends
    EXPECT_EQ(host.run(5), 1);
    EXPECT_EQ(host.unfinishedPieces(), "b");
}

TEST(offlineJigsaw, APieceThatNeverStopsProducingEndsTheRun)
{
    // Without inputs it is always ready; its position runs out of ticks.
    offlineJigsaw host("endless", qScalar(0.001, qNames::second));
    host.addPiece("constant", std::make_unique<constantFunction>(qScalar(1.0)));
    // A step of 2^28 = 268435456 ticks per frame uses up the position range after few frames, so a
    // single run(1) call reaches the failure.
    host.setPieceStep("constant", 1 << 28);
    host.addOutput("constant", "", 1, 1);
    EXPECT_EQ(failureOf([&] { host.run(1); }),
              "6: Data is too long to be processed or computational frequency is too high.");
}

TEST(offlineJigsaw, AHostThatCannotInitialiseFailsToRun)
{
    offlineJigsaw host("empty", qScalar(0.001, qNames::second));
    EXPECT_EQ(failureOf([&] { host.run(1); }), "240: Initializing system empty failed");
}

} // namespace
