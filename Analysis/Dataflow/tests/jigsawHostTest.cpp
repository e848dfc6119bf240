/*
 * Checks whole networks from building to the end of a run, and the host's handling of names,
 * requests and locks. The network tests chain a source to a sink, initialise, run to the end and
 * compare what the sink collected with values calculated directly. The others drive the host by
 * hand and read the outcome from return values, from takeWarning(), which hands out a pending
 * warning once, or from the code and text that failureOf() returns. Building has to be finished
 * before initialize(), because adding pieces, inputs or outputs throws afterwards.
 */
#include "Analysis/Dataflow/jigsawHost.h"
#include "JigsawTestSupport.h"
#include "ToyNetwork.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The mean of values[j - k ... j + k], cut at both ends of the series.
std::vector<double> bruteForceMovingAverage(const std::vector<double>& values, int k)
{
    const int n = static_cast<int>(values.size());
    std::vector<double> result;
    for (int j = 0; j < n; ++j) {
        const int first = std::max(0, j - k);
        const int last = std::min(n - 1, j + k);
        double sum = 0;
        for (int i = first; i <= last; ++i)
            sum += values[static_cast<std::size_t>(i)];
        // Dividing by the number of values actually summed keeps the ends right: for {1, 2, 3} and
        // k = 1 the first result is (1 + 2) / 2 = 1.5. An empty series gives an empty result.
        result.push_back(sum / (last - first + 1));
    }
    return result;
}

TEST(jigsawHostNetwork, MovingAverageMatchesBruteForce)
{
    // The fixed seed repeats the same series on the next run, so a failure can be reproduced.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> value(-100, 100);
    std::vector<double> series(100000);
    for (double& x : series)
        x = value(random);
    // The first pair has a window longer than the chunk (7 values against 1), the other two a
    // shorter one (25 against 64 and 101 against 1000).
    for (const auto& [k, chunk] : {std::pair{3, 1}, std::pair{12, 64}, std::pair{50, 1000}}) {
        burstHost host;
        std::vector<double> collected;
        buildMovingAverage(
            host, static_cast<long long>(series.size()),
            [&series](long long i) { return series[static_cast<std::size_t>(i)]; }, k, chunk,
            [&collected](double x) { collected.push_back(x); });
        ASSERT_TRUE(host.initialize());
        EXPECT_EQ(host.runToEnd(), 2);
        const std::vector<double> expected = bruteForceMovingAverage(series, k);
        // The loop below indexes collected by the size of expected, so a difference in size has to
        // stop the test here.
        ASSERT_EQ(collected.size(), expected.size()) << k << " " << chunk;
        for (std::size_t j = 0; j < expected.size(); ++j)
            ASSERT_NEAR(collected[j], expected[j], 1e-9) << "frame " << j << " k " << k;
        // The buffers stay bounded by the readers' needs, not the series.
        const jigsawOutput& x = host.findPiece("series")->output(0);
        // For k = 50 and chunk 1000 the limit is 20 * (101 + 1000) = 22020 values, far below the
        // 100000 of the series, so a buffer that kept everything would fail.
        EXPECT_LT(x.buffer()->capacity(), 20 * (2 * k + 1 + chunk));
    }
}

TEST(jigsawHostNetwork, AReaderAtACoarserStepGetsEveryDerivedFrame)
{
    burstHost host;
    std::vector<double> collected;
    // With a constant series the derived means are 3 whatever their weights, which leaves the
    // number of frames as the thing under test.
    host.addPiece("series", std::make_unique<seriesSource>(1001, 7, [](long long) { return 3.0; }));
    host.addOutput("series", "x", 1, 1);
    host.addPiece("sink", std::make_unique<collectingSink>([&collected](double x) { collected.push_back(x); }));
    host.addInput("sink", "series:x", 1, 0, 1);
    host.setInputStep("sink", 0, 4);
    host.setPieceStep("sink", 4);
    ASSERT_TRUE(host.initialize());
    EXPECT_EQ(host.runToEnd(), 2);
    // The first 1000 ticks give 250 derived frames of 4 ticks. Frame 1001 is left over and must
    // still yield one more when the source ends, while the source itself stays at 1001 and is not
    // rounded up to 1004.
    ASSERT_EQ(collected.size(), 251u); // ceil(1001 / 4)
    for (double x : collected)
        EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_EQ(host.streamPosition("series:x"), 1001);
}

// Pieces "averHR" (outputs "rate" and unnamed) and "other" (output "averHR").
class streamNames : public testing::Test {
protected:
    void SetUp() override
    {
        host.addPiece("averHR", anything());
        host.addOutput("averHR", "rate", 1, 1);
        host.addOutput("averHR", "", 1, 1);
        host.addPiece("other", anything());
        // This output has the same name as a piece, so the tests can tell apart "averHR" alone,
        // which means the output, and "averHR:" with something behind it, which means the piece.
        host.addOutput("other", "averHR", 1, 1);
    }


    burstHost host;
};

TEST_F(streamNames, ByPieceAndOutputNameOrIndex)
{
    // The part behind the colon may be an index or an output name, so 0 and "rate" lead to the
    // same output. A failed lookup returns nullptr and leaves a warning.
    EXPECT_EQ(host.resolveStreamName("averHR:0").first, &host.findPiece("averHR")->output(0));
    EXPECT_EQ(host.resolveStreamName("averHR:0").second, "averHR:0");
    EXPECT_EQ(host.resolveStreamName("averHR:1").first, &host.findPiece("averHR")->output(1));
    EXPECT_EQ(host.resolveStreamName("averHR:rate").first, &host.findPiece("averHR")->output(0));
    EXPECT_EQ(host.takeWarning(), "");
    EXPECT_EQ(host.resolveStreamName("averHR:7").first, nullptr);
    EXPECT_EQ(host.takeWarning(), "Piece averHR does not have an output called 7");
    EXPECT_EQ(host.resolveStreamName("nope:0").first, nullptr);
    EXPECT_EQ(host.takeWarning(), "Could not find piece nope");
    EXPECT_EQ(host.takeWarning(), "");
}

TEST_F(streamNames, ByOutputNameAlone)
{
    EXPECT_EQ(host.resolveStreamName("averHR").first, &host.findPiece("other")->output(0));
    EXPECT_EQ(host.resolveStreamName("averHR").second, "other:averHR");
    EXPECT_EQ(host.resolveStreamName(":rate").second, "averHR:rate");
    EXPECT_EQ(host.takeWarning(), "");
    // With nothing behind the colon the lookup fails without a warning, unlike the unknown names
    // before and after it.
    EXPECT_EQ(host.resolveStreamName("averHR:").first, nullptr);
    EXPECT_EQ(host.takeWarning(), "");
    EXPECT_EQ(host.resolveStreamName("pulse").first, nullptr);
    EXPECT_EQ(host.takeWarning(), "Could not find stream pulse");

    host.addPiece("third", anything());
    host.addOutput("third", "averHR", 1, 1);
    // A second output of the same name does not make the lookup fail: the one in "other" is still
    // returned, and the ambiguity shows up only as a warning.
    EXPECT_EQ(host.resolveStreamName("averHR").second, "other:averHR");
    EXPECT_EQ(host.takeWarning(), "Reference to stream by non-unique name: averHR");
}

TEST_F(streamNames, AnUnresolvedInputLeavesTheHostUninitialised)
{
    host.addInput("other", "nope:0", 1, 0, 1);
    // An unresolved input makes initialize() return false and leave a warning instead of throwing.
    // Running the host in that state does throw.
    EXPECT_FALSE(host.initialize());
    EXPECT_FALSE(host.initialised());
    EXPECT_EQ(host.takeWarning(), "Could not find piece nope");
    EXPECT_EQ(failureOf([&] { host.run(1); }), "240: Initializing system toy failed");
}

TEST(jigsawHost, BuildingRules)
{
    burstHost host;
    // A host without pieces cannot be initialised.
    EXPECT_FALSE(host.initialize());
    EXPECT_FALSE(host.initialised());

    host.addPiece("p", anything());
    host.setPieceStep("p", 10);
    // The third argument divides the piece's step: 10 / 2 = 5 ticks for a frame. Zero is accepted
    // and leaves the step at 0.
    EXPECT_EQ(host.addOutput("p", "half", 2, 1), 0);
    EXPECT_EQ(host.addOutput("p", "later", 0, 1), 1);
    EXPECT_EQ(host.findPiece("p")->output(0).step(), 5);
    EXPECT_EQ(host.findPiece("p")->output(1).step(), 0);
    // A piece may read its own output and may read the same stream twice; the second call returns
    // the next index.
    EXPECT_EQ(host.addInput("p", "p:half", 1, 0, 1), 0);
    EXPECT_EQ(host.addInput("p", "p:half", 1, 0, 1), 1);

    EXPECT_EQ(failureOf([&] { host.addPiece("p", anything()); }),
              "245: Illegal configuration in piece p: A piece of this name is already in the network.");
    EXPECT_EQ(failureOf([&] { host.addInput("q", "p:half", 1, 0, 1); }), "243: Could not find piece q.");
    EXPECT_EQ(failureOf([&] { host.setPieceStep("q", 1); }), "243: Could not find piece q.");
    EXPECT_EQ(failureOf([&] { host.inputOf("p", 5); }).substr(0, 4), "237:");

    // The default step applies to pieces added after it is set.
    host.setDefaultStep(4);
    host.addPiece("q", anything());
    EXPECT_EQ(host.findPiece("q")->step(), 4);
}

TEST(jigsawHost, AnInitialisedNetworkCannotChange)
{
    burstHost host;
    host.addPiece("src", anything());
    host.addOutput("src", "x", 1, 1);
    host.addPiece("p", anything());
    host.addInput("p", "x", 1, 0, 1);
    ASSERT_TRUE(host.initialize());
    const std::string guarded = "246: Call to the disabled function jigsawHost::deinitialize";
    // Adding to the network and setting a shape fail with the message of deinitialize, while
    // setInputStep() reports its own name. Setting the piece's step to 1 is still accepted.
    EXPECT_EQ(failureOf([&] { host.addPiece("q", anything()); }), guarded);
    EXPECT_EQ(failureOf([&] { host.addInput("p", "x", 1, 0, 1); }), guarded);
    EXPECT_EQ(failureOf([&] { host.addOutput("p", "", 1, 1); }), guarded);
    EXPECT_EQ(failureOf([&] { host.setInputShape("p", 0, std::make_unique<flatWindow>()); }), guarded);
    EXPECT_EQ(failureOf([&] { host.setInputStep("p", 0, 2); }),
              "246: Call to the disabled function jigsawHost::setInputStep");
    EXPECT_NO_THROW(host.setPieceStep("p", 1));

    host.findPiece("src")->output(0).write(qVector(3, 1.0, qNames::second));
    EXPECT_EQ(host.streamPosition("src:x"), 3);
    // An unknown stream throws here, with the full stream name in the message, where
    // resolveStreamName() returns nullptr and warns.
    EXPECT_EQ(failureOf([&] { host.streamPosition("src:9"); }), "243: Could not find piece src:9.");
}

TEST(jigsawHost, ClearEmptiesTheNetwork)
{
    burstHost host;
    host.addPiece("p", anything());
    host.addOutput("p", "", 1, 1);
    host.setDefaultStep(7);
    host.clear();
    EXPECT_TRUE(host.pieces().empty());
    // The default step goes back from 7 to 1, so a network built after clear() does not inherit
    // it.
    EXPECT_EQ(host.defaultStep(), 1);
    EXPECT_EQ(host.findPiece("p"), nullptr);
}

TEST(jigsawHost, RequestsStayInTickOrder)
{
    burstHost host;
    const int slot = host.registerStream();
    host.addPiece("p", anything());
    host.addOutput("p", "", 1, 1);
    const jigsawStream& stream = host.findPiece("p")->output(0);
    const int first = host.addDataRequest(stream, 3);
    const int second = host.addDataRequest(stream, 5);
    // A stream's history is its largest request, here max(3, 5) = 5. Raising it to 2 must not
    // shrink it, so the call returns the 5 in force.
    EXPECT_EQ(host.history(stream.requestSlot()), 5);
    EXPECT_EQ(host.raiseHistory(stream.requestSlot(), 2), 5);
    host.moveRequest(first, 10);
    // The oldest request is the minimum over the stream's requests: 0 while second has not moved,
    // then 4, then 10 once second has passed first on its way to 12.
    EXPECT_EQ(host.oldestRequest(stream.requestSlot()), 0);
    host.moveRequest(second, 4);
    EXPECT_EQ(host.oldestRequest(stream.requestSlot()), 4);
    host.moveRequest(second, 12);
    EXPECT_EQ(host.oldestRequest(stream.requestSlot()), 10);
    // A registered stream without requests reports -1 as its oldest request and still has a
    // history of 1.
    EXPECT_EQ(host.oldestRequest(slot), -1);
    EXPECT_EQ(host.history(slot), 1);
}

} // namespace
