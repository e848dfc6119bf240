// The test main's processes of their own for the tests of isolated suites.
// This program names one such suite, IsolatedChild: each of its two tests
// takes a process-wide flag that the other must find untaken, as the
// monitor's managers are meant to be found fresh.
#include "testing/QtTestMain/IsolatedTests.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <utility>

const char* Vaskel::Testing::IsolatedSuites() { return "IsolatedChild"; }

namespace {

using Vaskel::Testing::MatchesTestFilter;

bool g_processTaken = false;

TEST(IsolatedChild, FirstFindsTheProcessFresh) { EXPECT_FALSE(std::exchange(g_processTaken, true)); }

TEST(IsolatedChild, SecondFindsTheProcessFresh) { EXPECT_FALSE(std::exchange(g_processTaken, true)); }

struct FilterCase {
    const char* test;
    const char* filter;
    bool matches;
};

TEST(IsolatedTests, FiltersSelectAsGoogleTestsDo)
{
    const FilterCase cases[] = {
        {"A.b", "", true},                    // no filter: every test
        {"A.b", "*", true},
        {"A.b", "A.*", true},
        {"B.b", "A.*", false},
        {"A.b", "-A.*", false},               // negative patterns alone: all but those
        {"A.c", "-A.b", true},
        {"A.b", "*-A.b", false},
        {"A.b", "X.*:A.?", true},             // any of the positive patterns
        {"A.bc", "A.?", false},               // '?' is one character
        {"A.b", "A.*-A.c:A.b", false},        // any of the negative patterns
        {"A.d", "A.*-A.c:A.b", true},
        {"Suite.Test", "Suite.Test", true},
        {"Suite.TestTwo", "Suite.Test", false},
        {"A.b", "::A.b", true},               // empty patterns match nothing
        {"A.b", "A*b*", true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(MatchesTestFilter(c.test, c.filter), c.matches) << c.test << " with " << c.filter;
}

// Runs this program with the filter; its exit code, -1 when it did not end
// within the bound.
int RunProgram(const QString& filter, bool asIsolatedChild, QByteArray& output)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (asIsolatedChild)
        environment.insert("TREVALIX_ISOLATED_TEST", "1");
    else
        environment.remove("TREVALIX_ISOLATED_TEST");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
    // Generous: three short programs start under the sanitizers on a
    // loaded machine.
    if (!program.waitForFinished(120000)) {
        program.kill();
        program.waitForFinished();
        return -1;
    }
    output = program.readAll();
    return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
}

TEST(IsolatedTests, EachTestOfAnIsolatedSuiteRunsInAProcessOfItsOwn)
{
    QByteArray output;
    EXPECT_EQ(RunProgram("IsolatedChild.*:IsolatedTests.FiltersSelectAsGoogleTestsDo", false, output), 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains("2 of 2 tests in processes of their own passed")) << output.toStdString();
    // The test that is not isolated ran in the first process.
    EXPECT_TRUE(output.contains("[       OK ] IsolatedTests.FiltersSelectAsGoogleTestsDo")) << output.toStdString();
}

TEST(IsolatedTests, TheTwoTestsSharingAProcessFail)
{
    // What the suite is kept apart from: in one process the second test
    // finds the flag taken.
    QByteArray output;
    EXPECT_EQ(RunProgram("IsolatedChild.*", true, output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("[  FAILED  ] IsolatedChild.SecondFindsTheProcessFresh")) << output.toStdString();
}

TEST(IsolatedTests, OneSelectedTestRunsWhereItIs)
{
    QByteArray output;
    EXPECT_EQ(RunProgram("IsolatedChild.FirstFindsTheProcessFresh", false, output), 0) << output.toStdString();
    EXPECT_FALSE(output.contains("processes of their own")) << output.toStdString();
}

} // namespace
