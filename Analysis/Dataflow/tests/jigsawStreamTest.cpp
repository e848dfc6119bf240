/*
 * Checks how output streams buffer frames, feed derived streams at coarser steps and write
 * themselves to text files. The derived tests write to a source at step 1 and read the stream that
 * initialisation built for a reader at step 4. The buffer tests use a single output without
 * readers. The dump tests switch writing on with a folder name, write frames, switch it off again
 * so that the files are closed, and only then read the lines back.
 */
#include "Analysis/Dataflow/jigsawStream.h"
#include "Analysis/Dataflow/numberToText.h"
#include "JigsawTestSupport.h"
#include "QuantityTestSupport.h"
#include "ToyNetwork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

qVector frames(std::vector<double> values, qNames::unitName unit = qNames::plain)
{
    return qVector(values.data(), static_cast<int>(values.size()), unit);
}

std::vector<std::string> linesOf(const std::filesystem::path& file)
{
    // A file that cannot be opened gives no lines, so callers check the size or use at() before
    // relying on the content.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// "src" writes x at step 1; "p" reads it at step 4 (a derived stream).
class derivedStream : public testing::Test {
protected:
    void SetUp() override
    {
        host.addPiece("src", anything());
        host.addOutput("src", "x", 1, 1);
        host.addPiece("p", anything());
        host.addInput("p", "src:x", 1, 0, 1);
        host.setInputStep("p", 0, 4);
        ASSERT_TRUE(host.initialize());
    }

    jigsawOutput& source() { return host.findPiece("src")->output(0); }
    // Derived streams are found by their step; at() throws if initialisation created none for step
    // 4.
    jigsawStream& derived() { return *source().derivedStreams().at(4); }

    burstHost host;
};

TEST_F(derivedStream, FramesAreWeightedMeansOfTheOutputsFrames)
{
    EXPECT_EQ(host.history(source().requestSlot()), 6); // (4 - 1) div 1 + 3
    source().write(frames({1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(derived().position(), 8);
    // (s0 + s1 + s2 + s3) / 4, then (s3 + 2 s4 + 2 s5 + 2 s6 + s7) / 8
    EXPECT_EQ(elements(*derived().buffer()), vec({3.75, 45}));
}

TEST_F(derivedStream, EndingCompletesALaggingDerivedStream)
{
    source().write(frames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(derived().position(), 8);
    // Moving the position back leaves two frames to be completed, at 8 and 12. The last one lies
    // beyond the source's 10 ticks because derived positions are multiples of 4.
    derived().setPosition(4); // lags 6 ticks behind
    const int before = derived().buffer()->length();
    source().end();
    EXPECT_TRUE(source().ended());
    EXPECT_EQ(derived().position(), 12);
    const std::vector<double> all = elements(*derived().buffer());
    // The length has to be known before the last two values are read from the end. Both equal (5 +
    // 6 + 7 + 8 + 9 + 10) / 6 = 7.5.
    ASSERT_EQ(static_cast<int>(all.size()), before + 2);
    EXPECT_DOUBLE_EQ(all[all.size() - 1], 7.5); // mean of 5 ... 10
    EXPECT_DOUBLE_EQ(all[all.size() - 2], 7.5);
}

TEST(jigsawStream, AStreamNobodyReadsKeepsOneFrame)
{
    burstHost host;
    jigsawOutput& out = initialisedOutput(host, "src", 1, 2);
    EXPECT_EQ(host.history(out.requestSlot()), 1);
    // One frame of width 2 needs room for two values. Writing three frames at once therefore keeps
    // only the last, while the position still counts all three.
    EXPECT_EQ(out.buffer()->capacity(), 2);
    out.write(frames({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(elements(*out.buffer()), vec({5, 6}));
    EXPECT_EQ(out.position(), 3);
    EXPECT_EQ(out.frames(), 1);
}

TEST(jigsawStream, WritingAnotherTypeIsAMismatch)
{
    burstHost host;
    jigsawOutput& out = initialisedOutput(host, "src", 1, 1);
    // The first write fixes the stream's type as time, so a later write in meters cannot be
    // converted.
    out.write(frames({1}, qNames::second));
    EXPECT_EQ(failureOf([&] { out.write(frames({1}, qNames::meter)); }),
              "255: Quantity type mismatch: Cannot convert distance to time");
}

class dumpFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process number in the folder name keeps test processes running at the same time out
        // of each other's files.
        folder = std::filesystem::temp_directory_path() / ("dataflow-dump-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        host.addPiece("pulse", anything());
        host.addOutput("pulse", "rate", 1, 1);
        host.addOutput("pulse", "", 1, 1);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    burstHost host{"NUX"};
};

TEST_F(dumpFiles, HeaderWidthIndexUnitAndData)
{
    host.setVerbose(folder.string());
    jigsawOutput& rate = host.findPiece("pulse")->output(0);
    rate.write(frames({1.5}, qNames::second));
    // Another unit of the same type is converted to that of the first write, so 2000 milliseconds
    // appear as 2 under the unit second.
    rate.write(frames({2000}, qNames::millisecond));
    host.setVerbose(""); // closes the files
    // The length of a tick, 0.001 seconds, is formatted by the same class as in the dump, so the
    // test does not depend on the exact spelling.
    const std::string tick = qScalar(0.001, qNames::second).text(0, -1, true);
    EXPECT_EQ(linesOf(folder / "pulse_rate.txt"),
              (std::vector<std::string>{"Stream NUX:pulse:rate, also known as NUX:pulse:0",
                                        "Stream width is 1 and step is 1 ticks or " + tick,
                                        "Data begins at index 1", "Unit is second", "--- Data starts here ---", "1.5",
                                        "2"}));
    // An output without a name is filed under its index and has no second name in the header.
    EXPECT_EQ(linesOf(folder / "pulse_1.txt").at(0), "Stream NUX:pulse:1");
}

TEST_F(dumpFiles, OutputsAddedLaterAreDumpedAndWideFramesShareALine)
{
    host.setVerbose(folder.string() + "/");
    // The output is added while dumping is already on and must get a file of its own. The folder
    // is given with a trailing slash this time, which must lead to the same file path.
    host.addOutput("pulse", "pair", 1, 2);
    host.findPiece("pulse")->output(2).write(frames({1, 2, 3, 4}));
    host.setVerbose("");
    const auto lines = linesOf(folder / "pulse_pair.txt");
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].substr(0, 20), "Stream width is 2 an");
    EXPECT_EQ(lines[3], "Unit is plain");
    EXPECT_EQ(lines[5], "1 2");
    EXPECT_EQ(lines[6], "3 4");
}

TEST_F(dumpFiles, AFileThatCannotBeCreated)
{
    // The folder does not exist and setVerbose() does not create it, so opening the first file
    // fails.
    const std::string missing = (folder / "missing" / "deeper").string();
    EXPECT_EQ(failureOf([&] { host.setVerbose(missing); }),
              "3: Cannot write file " + missing + "/pulse_rate.txt.");
    jigsawOutput& unnamed = host.findPiece("pulse")->output(1);
    EXPECT_NO_THROW(unnamed.setDump("", "")); // no dump file: nothing happens
}

} // namespace
