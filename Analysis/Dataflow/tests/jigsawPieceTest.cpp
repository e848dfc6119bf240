/*
 * Checks how a piece reconciles what its function declares with what the builder configured. The
 * fixture feeds a piece "p" from a source; a test gives "p" a declaration of inputs and outputs,
 * adds streams, and then runs single negotiation passes or the host's whole initialize(). Values
 * left open by the builder are filled in from the declaration, and conflicting ones throw. In
 * these tests code 245 reports a network that does not fit the declaration, and 244 a declaration
 * that cannot be applied. Where a test needs a second network, it builds a separate host, so the
 * first one has no influence on it.
 */
#include "Analysis/Dataflow/jigsawPiece.h"
#include "JigsawTestSupport.h"
#include "ToyNetwork.h"

#include <gtest/gtest.h>

namespace {

using F = jigsawFunction;
using inputEntry = declaredFunction::inputEntry;
using outputEntry = declaredFunction::outputEntry;

// Negative fractions act as markers here: anyStep leaves the step to the builder, and equalStep
// takes over the step of the first input.
const fractional anyStep(-1, 1);
const fractional equalStep(-2, 1);

// A network of one piece "p" under test, fed by a source "src" whose one
// output "x" has step 1 and the given width.
class negotiation : public testing::Test {
protected:
    void SetUp() override
    {
        host.addPiece("src", anything());
        host.addOutput("src", "x", 1, 1);
    }

    void addPiece(inputDeclaration limits, outputDeclaration settings = {F::any, {}, {}}, int step = 1)
    {
        host.addPiece("p", std::make_unique<declaredFunction>(std::move(limits), std::move(settings)));
        host.setPieceStep("p", step);
    }

    // A value of -1 leaves the setting open, so that negotiation can fill it from the declaration.
    int addInput(int length = -1, int delay = -1, int minimum = -1)
    {
        return host.addInput("p", "src:x", length, delay, minimum);
    }

    jigsawPiece& piece() { return *host.findPiece("p"); }

    // The negotiation passes of the host's initialisation, without the
    // validation and the placement.
    void negotiateAll()
    {
        for (const auto& [name, p] : host.pieces())
            p->negotiateInputs();
        for (const auto& [name, p] : host.pieces())
            p->negotiateOutputs();
        // Resolving comes after the output pass because that pass may create the outputs the names
        // refer to. On failure ASSERT_TRUE leaves only this helper, and the calling test goes on.
        for (int i = 0; i < piece().inputCount(); ++i)
            ASSERT_TRUE(input(i).resolve());
        for (const auto& [name, p] : host.pieces())
            p->negotiateWindows();
    }
    jigsawInput& input(int n) { return host.inputOf("p", n); }

    burstHost host{"NUX"};
};

TEST_F(negotiation, ListEntryAndDependantDefaults)
{
    // The fields stand for width, window length, delay, minimum partial window, shape, step and
    // required, in that order. The list entry applies to input 0, and the default to the inputs
    // after it.
    const inputEntry first{F::any, F::dependant, F::dependant, 1, F::any, anyStep, true};
    const inputEntry others{1, F::dependant, F::dependant, F::any, F::any, equalStep, false};
    addPiece({F::any, others, {{0, first}}}, {F::any, {}, {}}, 10);
    for (int i = 0; i < 3; ++i)
        addInput();
    host.setInputStep("p", 0, 2);
    negotiateAll();
    EXPECT_EQ(input(0).step(), 2);
    // The dependant length is the piece's step over the input's step, 10 / 2 = 5, and the
    // dependant delay is one less, 4.
    EXPECT_EQ(input(0).windowLength(), 5);
    EXPECT_EQ(input(0).delay(), 4);
    EXPECT_EQ(input(0).minimumPartialWindow(), 1);
    for (int i = 1; i < 3; ++i) {
        // The further inputs had no step of their own, so equalStep gives them the 2 of input 0,
        // and length and delay follow from it. Their open minimum becomes the full length of 5.
        EXPECT_EQ(input(i).step(), 2);
        EXPECT_EQ(input(i).windowLength(), 5);
        EXPECT_EQ(input(i).delay(), 4);
        EXPECT_EQ(input(i).minimumPartialWindow(), 5);
    }
}

TEST_F(negotiation, TheFurtherInputsMustReadWidthOne)
{
    const inputEntry first{F::any, F::any, F::any, F::any, F::any, anyStep, true};
    // Only this default entry demands width 1. Input 0 is covered by the list and may have another
    // width, so the wide stream has to be input 1 to be rejected.
    const inputEntry others{1, F::any, F::any, F::any, F::any, anyStep, false};
    addPiece({F::any, others, {{0, first}}});
    host.addOutput("src", "wide", 1, 3);
    addInput();
    host.addInput("p", "src:wide", -1, -1, -1);
    EXPECT_EQ(failureOf([&] { host.initialize(); }),
              "245: Illegal configuration in piece p: Wrong width 3 for input 1: src:wide. Ought to be 1.");
}

struct CountCase {
    int declared;
    int inputs;
    std::string failure;
};

class inputCounts : public negotiation, public testing::WithParamInterface<CountCase> {};

// The declared count is compared with the inputs before single entries are applied. A cyclic
// declaration takes the length of its list as the cycle, so with two entries 2 and 4 inputs pass
// and 3 fail. An open count must still reach the indices listed: entry 5 cannot apply to a piece
// with 3 inputs.
TEST_P(inputCounts, AreCheckedBeforeTheList)
{
    const CountCase& c = GetParam();
    const inputEntry plain{};
    std::vector<std::pair<int, inputEntry>> list;
    // The list is filled just for the two kinds of count whose check involves it; the fixed and
    // the invalid count do without.
    if (c.declared == F::cyclic)
        list = {{0, plain}, {1, plain}};
    if (c.declared == F::any)
        list = {{5, plain}};
    addPiece({c.declared, plain, list});
    for (int i = 0; i < c.inputs; ++i)
        addInput();
    EXPECT_EQ(failureOf([&] { piece().negotiateInputs(); }), c.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Table, inputCounts,
    testing::Values(
        CountCase{F::cyclic, 2, "no failure"}, CountCase{F::cyclic, 4, "no failure"},
        CountCase{F::cyclic, 3, "245: Illegal configuration in piece p: Wrong number of inputs. Ought to be multiple of 2."},
        CountCase{-2, 1, "244: Cannot use requirements for piece p. Count is -2 Possible version conflict."},
        CountCase{F::any, 3, "244: Cannot use requirements for piece p. Input number 5 does not exist. Possible version conflict."},
        CountCase{1, 2, "245: Illegal configuration in piece p: Wrong number of inputs. Ought to be 1. There are 2."}));

TEST_F(negotiation, CountOfTheFirFilterExample)
{
    host.addPiece("FIRfilterForLFHF", std::make_unique<declaredFunction>(inputDeclaration{1, {}, {}},
                                                                         outputDeclaration{F::any, {}, {}}));
    host.addInput("FIRfilterForLFHF", "src:x", -1, -1, -1);
    host.addInput("FIRfilterForLFHF", "src:x", -1, -1, -1);
    try {
        host.initialize();
        // Reached only if initialize() did not throw, which would otherwise let the test pass
        // without checking anything.
        FAIL();
    } catch (const frmException& e) {
        EXPECT_EQ(e.code(), 245);
        // text() holds the raw parts, piece name and complaint, separated by a line break.
        // message() puts them into the sentence for the code and adds the final full stop.
        EXPECT_EQ(e.text(), "FIRfilterForLFHF\nWrong number of inputs. Ought to be 1. There are 2");
        EXPECT_EQ(e.message(),
                  "Illegal configuration in piece FIRfilterForLFHF: Wrong number of inputs. Ought to be 1. There are 2.");
    }
    EXPECT_FALSE(host.initialised());
}

TEST_F(negotiation, CyclicInputsBeyondTheListTakeTheDefault)
{
    const inputEntry fixed{F::any, 3, F::any, F::any, F::any, anyStep, false};
    const inputEntry fallback{F::any, 2, F::any, F::any, F::any, anyStep, false};
    // The cycle governs just the permitted number of inputs. Entries are not repeated: inputs 2
    // and 3 take the default length of 2, not the 3 listed for 0 and 1.
    addPiece({F::cyclic, fallback, {{0, fixed}, {1, fixed}}});
    for (int i = 0; i < 4; ++i)
        addInput();
    piece().negotiateInputs();
    EXPECT_EQ(input(1).windowLength(), 3);
    EXPECT_EQ(input(2).windowLength(), 2);
    EXPECT_EQ(input(3).windowLength(), 2);
}

TEST_F(negotiation, EqualInTheFirstListItemIsUnusable)
{
    // "Equal" refers back to an earlier input, and the first entry has none, so the declaration is
    // refused even though the builder gave a length of 4.
    const inputEntry equalLength{F::any, F::equal, F::any, F::any, F::any, anyStep, false};
    addPiece({F::any, {}, {{0, equalLength}}});
    addInput(4);
    EXPECT_EQ(failureOf([&] { piece().negotiateInputs(); }),
              "244: Cannot use requirements for piece p. The requirement equal appears for window size in the first "
              "item of the specific requirements list! Possible version conflict.");
}

TEST_F(negotiation, StepFromAFraction)
{
    const inputEntry quarter{F::any, F::any, F::any, F::any, F::any, fractional(1, 4), false};
    addPiece({1, quarter, {}}, {F::any, {}, {}}, 10);
    addInput();
    piece().negotiateInputs();
    // A quarter of the piece's step is 10 / 4 = 2.5, which becomes 3. After the builder changes it
    // to 2, a new pass compares against that 3 and fails.
    EXPECT_EQ(input(0).step(), 3);
    host.setInputStep("p", 0, 2);
    EXPECT_EQ(failureOf([&] { piece().negotiateInputs(); }),
              "245: Illegal configuration in piece p: Wrong step size 2 for input 0: src:x. Ought to be 3.");
}

TEST_F(negotiation, DependantWindowLength)
{
    const inputEntry dependant{F::any, F::dependant, F::any, F::any, F::any, anyStep, false};
    addPiece({1, dependant, {}}, {F::any, {}, {}}, 10);
    addInput();
    host.setInputStep("p", 0, 2);
    piece().negotiateInputs();
    EXPECT_EQ(input(0).windowLength(), 5);
    // A dependant length leaves the builder no choice: the steps still call for 10 / 2 = 5, so an
    // explicit 4 is a conflict.
    input(0).setWindowLength(4);
    EXPECT_EQ(failureOf([&] { piece().negotiateInputs(); }),
              "244: Cannot use requirements for piece p. Window length has been set to dependant on execution step "
              "but builder defined length conflicts. Possible version conflict.");
}

TEST_F(negotiation, AnInputStepOfZeroIsAConfigurationError)
{
    const inputEntry dependant{F::any, F::dependant, F::any, F::any, F::any, anyStep, false};
    addPiece({1, dependant, {}}, {F::any, {}, {}}, 10);
    addInput();
    // The dependant length would be 10 divided by this step, so zero must be caught as a
    // configuration error before the division. Only the code is compared, not the wording.
    host.setInputStep("p", 0, 0);
    EXPECT_EQ(failureOf([&] { piece().negotiateInputs(); }).substr(0, 4), "245:");
}

// Expected delay and minimum for a given length. The rows fit delay = length / 2 in whole numbers
// and minimum = length - delay: 5 gives 2 and 3, 4 gives 2 and 2.
struct CentredCase {
    int length;
    int delay;
    int minimum;
};

class centredWindows : public negotiation, public testing::WithParamInterface<CentredCase> {};

TEST_P(centredWindows, DelayAndMinimumFollowTheLength)
{
    const CentredCase& c = GetParam();
    const inputEntry centred{F::any, F::any, F::centred, F::centred, F::any, anyStep, false};
    addPiece({1, centred, {}});
    // Only the length is given, so delay and minimum are open and the centred rule decides them.
    addInput(c.length);
    ASSERT_TRUE(host.initialize());
    EXPECT_EQ(input(0).delay(), c.delay);
    EXPECT_EQ(input(0).minimumPartialWindow(), c.minimum);
}

INSTANTIATE_TEST_SUITE_P(Table, centredWindows, testing::Values(CentredCase{5, 2, 3}, CentredCase{4, 2, 2}));

TEST_F(negotiation, MinimumPartialWindowIsALowerBound)
{
    const inputEntry atLeastThree{F::any, F::any, F::any, 3, F::any, anyStep, false};
    addPiece({1, atLeastThree, {}});
    addInput(5, 0, 4);
    ASSERT_TRUE(host.initialize());
    // The builder's 4 is above the declared 3 and stays as it is; negotiation does not pull it
    // down. In the second network 2 is below 3 and is refused.
    EXPECT_EQ(input(0).minimumPartialWindow(), 4);

    burstHost other;
    other.addPiece("src", anything());
    other.addOutput("src", "x", 1, 1);
    other.addPiece("p", std::make_unique<declaredFunction>(inputDeclaration{1, atLeastThree, {}},
                                                           outputDeclaration{F::any, {}, {}}));
    other.addInput("p", "src:x", 5, 0, 2);
    EXPECT_EQ(failureOf([&] { other.initialize(); }),
              "245: Illegal configuration in piece p: Too small minimum partial window 2 for input 0: src:x. Ought "
              "to be at least 3.");
}

TEST_F(negotiation, ALengthOfOneForbidsAShape)
{
    // The entry asks for a shape and also fixes the length at 1. The length wins, so a shape
    // supplied by the builder is an error.
    const inputEntry single{F::any, 1, F::any, F::any, 1, anyStep, false};
    addPiece({1, single, {}});
    addInput();
    host.setInputShape("p", 0, std::make_unique<flatWindow>());
    EXPECT_EQ(failureOf([&] { host.initialize(); }),
              "245: Illegal configuration in piece p: Input 0 must not have a window shape.");
}

TEST_F(negotiation, ANeededShapeIsFlatAndRequiredInputsStayRequired)
{
    const inputEntry shaped{F::any, F::any, F::any, F::any, 1, anyStep, true};
    addPiece({1, shaped, {}});
    addInput(3);
    ASSERT_TRUE(host.initialize());
    ASSERT_NE(input(0).shape(), nullptr);
    // The builder set no shape although the entry needs one, so initialize() supplies a flat one.
    EXPECT_EQ(input(0).shape()->name(), "flat");

    burstHost other;
    other.addPiece("src", anything());
    other.addOutput("src", "x", 1, 1);
    other.addPiece("p", std::make_unique<declaredFunction>(inputDeclaration{1, shaped, {}},
                                                           outputDeclaration{F::any, {}, {}}));
    other.addInput("p", "src:x", 3, -1, -1);
    // The entry marks the input as required, and the builder cannot relax that.
    other.inputOf("p", 0).setRequired(false);
    EXPECT_EQ(failureOf([&] { other.initialize(); }),
              "245: Illegal configuration in piece p: Input 0 cannot be declared not required.");
}

TEST_F(negotiation, OutputSteps)
{
    // The declared fraction of -1 gives no usable step for an output, so the declaration fails
    // with 244 and not the builder's configuration.
    addPiece({F::any, {}, {}}, {1, {"", F::any, fractional(-1, 1)}, {}}, 10);
    EXPECT_EQ(failureOf([&] { piece().negotiateOutputs(); }),
              "244: Cannot use requirements for piece p. Step size for an output stream must be at least one. "
              "Possible version conflict.");

    burstHost other;
    other.addPiece("src", anything());
    other.addOutput("src", "x", 1, 1);
    other.addPiece("p", std::make_unique<declaredFunction>(inputDeclaration{F::any, {}, {}},
                                                           outputDeclaration{1, {"", F::any, fractional(-5, 2)}, {}}));
    other.setPieceStep("p", 10);
    other.addInput("p", "src:x", -1, -1, -1);
    other.setInputStep("p", 0, 4);
    jigsawPiece& p = *other.findPiece("p");
    p.negotiateInputs();
    p.negotiateOutputs();
    // No output was added by the builder; negotiateOutputs() creates the one that the declared
    // count of 1 calls for.
    ASSERT_EQ(p.outputCount(), 1);
    EXPECT_EQ(p.output(0).step(), 4);
}

TEST_F(negotiation, BuilderOutputsAreChecked)
{
    addPiece({F::any, {}, {}}, {2, {"", 2, fractional(1, 1)}, {{1, {"rate", F::any, fractional(1, 2)}}}}, 10);
    // The builder adds one of the two declared outputs and leaves its width open. Negotiation
    // fills in width 2 from the default and creates output 1 from the list, with half the piece's
    // step: 10 / 2 = 5.
    host.addOutput("p", "", 1, -1);
    piece().negotiateOutputs();
    ASSERT_EQ(piece().outputCount(), 2);
    EXPECT_EQ(piece().output(0).width(), 2);
    EXPECT_EQ(piece().output(0).step(), 10);
    EXPECT_EQ(piece().output(1).name(), "rate");
    EXPECT_EQ(piece().output(1).step(), 5);

    burstHost other;
    other.addPiece("p", std::make_unique<declaredFunction>(inputDeclaration{F::any, {}, {}},
                                                           outputDeclaration{1, {"", 2, fractional(1, 1)}, {}}));
    other.setPieceStep("p", 10);
    // The step would be 10 / 2 = 5 where 10 is declared, but the wrong width is the complaint that
    // is reported.
    other.addOutput("p", "", 2, 3);
    EXPECT_EQ(failureOf([&] { other.findPiece("p")->negotiateOutputs(); }),
              "245: Illegal configuration in piece p: The width of output 0 was set to 3. It should be 2.");
}

TEST_F(negotiation, OutputCountsAndNames)
{
    addPiece({F::any, {}, {}}, {1, {}, {}});
    host.addOutput("p", "a", 1, 1);
    host.addOutput("p", "b", 1, 1);
    EXPECT_EQ(failureOf([&] { piece().negotiateOutputs(); }),
              "245: Illegal configuration in piece p: Wrong number of outputs. There are 2. And there should be 1.");

    burstHost named;
    // A name in the default entry would go to all outputs, so it is refused even where the count
    // is 1.
    named.addPiece("p", std::make_unique<declaredFunction>(inputDeclaration{F::any, {}, {}},
                                                           outputDeclaration{1, {"HR", F::any, fractional(1, 1)}, {}}));
    EXPECT_EQ(failureOf([&] { named.findPiece("p")->negotiateOutputs(); }),
              "245: Illegal configuration in piece p: The name \"HR\" was specified for all outputs.");
}

TEST_F(negotiation, EqualOutputWidthIsValidated)
{
    // Count and width are both tied to the inputs. Output 0 is therefore compared with input 0,
    // which has width 2, and initialize() rejects the difference.
    addPiece({F::any, {}, {}}, {F::equal, {"", F::equal, fractional(1, 1)}, {}});
    host.addOutput("src", "wide", 1, 2);
    host.addInput("p", "src:wide", -1, -1, -1);
    EXPECT_EQ(failureOf([&] { host.initialize(); }),
              "245: Illegal configuration in piece p: Width of input and output streams at index 0 are not equal..");
}

TEST_F(negotiation, OutputNamesMustDiffer)
{
    addPiece({F::any, {}, {}});
    host.addOutput("p", "", 1, 1);
    host.addOutput("p", "", 1, 1);
    ASSERT_TRUE(host.initialize());

    burstHost twice;
    twice.addPiece("p", anything());
    twice.addOutput("p", "HR", 1, 1);
    // Adding a second "HR" is accepted at first; the clash is found by initialize().
    twice.addOutput("p", "HR", 1, 1);
    EXPECT_EQ(failureOf([&] { twice.initialize(); }),
              "245: Illegal configuration in piece p: Two different output streams have the name \"HR\".");
}

TEST_F(negotiation, TheFunctionsOwnComplaint)
{
    addPiece({F::any, {}, {}});
    // The cast holds because addPiece() of this fixture creates a declaredFunction. The complaint
    // is raised during initialize(), wrapped in the 245 sentence with the piece's name and a full
    // stop.
    static_cast<declaredFunction&>(piece().function()).complaint = "Chunk size is less than one";
    EXPECT_EQ(failureOf([&] { host.initialize(); }),
              "245: Illegal configuration in piece p: Chunk size is less than one.");
}

TEST_F(negotiation, PlacementStartsAfterTheInputsEarliestPositions)
{
    addPiece({F::any, {}, {}});
    addInput(5, 0, 5);
    addInput(3, 0, 3);
    input(0).setRequired(false);
    input(1).setRequired(false);
    ASSERT_TRUE(host.initialize());
    EXPECT_EQ(host.findPiece("src")->position(), 0); // no inputs
    // The earliest positions are 5 and 3. With both inputs optional the smaller one decides, so
    // the piece starts at 3.
    EXPECT_EQ(piece().position(), 3);
    EXPECT_TRUE(piece().placed());
}

TEST_F(negotiation, ARequiredInputDecidesThePlacement)
{
    addPiece({F::any, {}, {}});
    addInput(3, 0, 3);
    addInput(5, 0, 5);
    input(0).setRequired(false);
    ASSERT_TRUE(host.initialize());
    // The optional input could start at 3, but the required one has its first full window at 5, so
    // the piece has to start there.
    EXPECT_EQ(piece().position(), 5);
}

} // namespace
