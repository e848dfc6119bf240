/*
 * Shares the selected tests out between this process and child processes. RunAllTestsIsolating
 * walks GoogleTest's registry and uses MatchesTestFilter to find which tests of the named suites
 * are selected. It runs the others here under a filter that shuts those suites out, then starts
 * the program again for each test set apart. An environment variable marks the children, so that a
 * child goes straight to RUN_ALL_TESTS and starts no children itself. The result here and those of
 * the children are merged into 0 or 1.
 */
#include "testing/QtTestMain/IsolatedTests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Vaskel::Testing {
namespace {

// Set in the child processes: their one test runs where they are.
constexpr const char* ChildMark = "TREVALIX_ISOLATED_TEST";

// Keeps empty parts: "a::b" gives "a", "" and "b", and an empty text gives one empty part.
// MatchesAny therefore skips empty patterns itself.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

// Name and pattern advance in step until a star, which hands the rest to recursion. For "A.b" with
// "A*b", the star first covers nothing, 'b' fails against '.', then it covers '.' and 'b' matches.
bool MatchesPattern(const char* name, const char* pattern)
{
    for (;; ++name, ++pattern) {
        switch (*pattern) {
        case '\0':
            return *name == '\0';
        case '*':
            // Either the star covers nothing, or one more character.
            return MatchesPattern(name, pattern + 1) || (*name != '\0' && MatchesPattern(name + 1, pattern));
        case '?':
            // Without this check '?' would match the terminator and the loop would step past the
            // end of the name. A literal character needs none, as it differs from the terminator.
            if (*name == '\0')
                return false;
            break;
        default:
            if (*name != *pattern)
                return false;
        }
    }
}

bool MatchesAny(const std::string& name, const std::string& patterns)
{
    for (const std::string& pattern : Split(patterns, ':')) {
        if (!pattern.empty() && MatchesPattern(name.c_str(), pattern.c_str()))
            return true;
    }
    return false;
}

// Runs the program file again with the filter of one test; true when it
// passed.
bool RunInChild(int argc, char** argv, const std::string& test)
{
    // The strings must all be in place before their pointers are taken: a later push_back could
    // move them.
    std::vector<std::string> arguments(argv, argv + argc);
    arguments.push_back("--gtest_filter=" + test);
    std::vector<char*> childArgv;
    for (std::string& argument : arguments)
        childArgv.push_back(argument.data());
    childArgv.push_back(nullptr);

    std::string mark = std::string(ChildMark) + "=1";
    std::vector<char*> childEnvironment;
    // An inherited mark is dropped so that the child sees one only. The pointers borrow from
    // environ and mark, which must stay unchanged until posix_spawn returns.
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, ChildMark, std::strlen(ChildMark)) != 0)
            childEnvironment.push_back(*variable);
    }
    childEnvironment.push_back(mark.data());
    childEnvironment.push_back(nullptr);

    // Buffered output goes out first, so that it stands before what the child prints to the same
    // place.
    std::fflush(nullptr);
    pid_t child = -1;
    // On Linux this path names the running program file, whatever argv[0] or the working directory
    // is.
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, childArgv.data(), childEnvironment.data()) != 0) {
        std::fprintf(stderr, "%s: its process could not be started\n", test.c_str());
        return false;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    // A child ended by a signal, as in a crash, has not exited and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Weak, so that a program's own definition takes its place at link time.
__attribute__((weak)) const char* IsolatedSuites() { return nullptr; }

bool MatchesTestFilter(const char* testName, const char* filter)
{
    const std::string text(filter ? filter : "");
    // The first '-' divides the filter: "A.*-A.c:A.b" gives the positive "A.*" and the negative
    // "A.c:A.b".
    const std::size_t minus = text.find('-');
    std::string positive = text.substr(0, minus);
    const std::string negative = minus == std::string::npos ? std::string() : text.substr(minus + 1);
    if (positive.empty())
        positive.push_back('*');   // negative patterns alone: every other test
    return MatchesAny(testName, positive) && !MatchesAny(testName, negative);
}

int RunAllTestsIsolating(int argc, char** argv)
{
    const char* isolated = IsolatedSuites();
    if (!isolated || std::getenv(ChildMark) || GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    const std::vector<std::string> suites = Split(isolated, ':');
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool withDisabled = GTEST_FLAG_GET(also_run_disabled_tests);
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    std::vector<std::string> apart;
    int selected = 0;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        const std::string suiteName = suite.name();
        const bool ofIsolated = std::find(suites.begin(), suites.end(), suiteName) != suites.end();
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string testName = suite.GetTestInfo(t)->name();
            const std::string full = suiteName + "." + testName;
            const bool disabled = suiteName.rfind("DISABLED_", 0) == 0 || testName.rfind("DISABLED_", 0) == 0;
            if ((disabled && !withDisabled) || !MatchesTestFilter(full.c_str(), filter.c_str()))
                continue;
            ++selected;
            if (ofIsolated)
                apart.push_back(full);
        }
    }
    // A single selected test already has this process to itself.
    if (apart.empty() || selected == 1)
        return RUN_ALL_TESTS();

    std::string rest = filter;
    // A filter may hold one '-' section, so the suites join an existing one. With the suite B,
    // "A.*:B.*" becomes "A.*:B.*-B.*", and "*-A.b" becomes "*-A.b:B.*".
    rest += rest.find('-') == std::string::npos ? "-" : ":";
    for (const std::string& suite : suites)
        rest += suite + ".*:";
    rest.pop_back();
    GTEST_FLAG_SET(filter, rest);
    // When every selected test is set apart, nothing is left to run here.
    int result = selected > static_cast<int>(apart.size()) ? RUN_ALL_TESTS() : 0;

    std::vector<std::string> failed;
    for (const std::string& test : apart) {
        std::printf("[ PROCESS  ] %s runs in a process of its own\n", test.c_str());
        if (!RunInChild(argc, argv, test))
            failed.push_back(test);
    }
    std::printf("[ PROCESS  ] %zu of %zu tests in processes of their own passed\n", apart.size() - failed.size(),
                apart.size());
    for (const std::string& test : failed)
        std::printf("[  FAILED  ] %s (in its own process)\n", test.c_str());
    std::fflush(stdout);
    return result != 0 || !failed.empty() ? 1 : 0;
}

} // namespace Vaskel::Testing
