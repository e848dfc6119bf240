#pragma once
// Tests of suites that set up process-wide state (managers that live until
// the process ends) need a process of their own. CTest gives each of them
// one; a test program run whole, or with a filter that selects more than one
// test, runs the other tests in its own process and each selected test of
// those suites in a child process of its own, started from the same program
// file, one after another.

namespace Vaskel::Testing {

// The ':'-separated suites the build names for this program (the component's
// ISOLATED_SUITES), or null when it names none.
const char* IsolatedSuites();

// Whether the full test name matches a GoogleTest filter
// ("positive patterns[-negative patterns]", ':'-separated, '*' and '?').
bool MatchesTestFilter(const char* testName, const char* filter);

// In place of RUN_ALL_TESTS, after InitGoogleTest: argc and argv are what
// InitGoogleTest left. 0 when every test passed.
int RunAllTestsIsolating(int argc, char** argv);

} // namespace Vaskel::Testing
