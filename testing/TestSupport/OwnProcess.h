#pragma once
// A test that starts threads of the program which live until the process
// ends (a process-wide service) runs in a process of its own, started from
// the same program file with a filter that selects it alone: the tests
// after it in this process may then fork (ChildProcess.h).
//
//     TEST(Suite, Name)
//     {
//         if (Testing::RanInAProcessOfItsOwn())
//             return;
//         ...   // runs in the process of its own
//     }
#include "testing/TestSupport/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Vaskel::Testing {

// True where the current test was run in a process of its own just now
// (which must exit 0 within `bound`, else the test fails here); false in
// that process, where the test's body is to run.
inline bool RanInAProcessOfItsOwn(std::chrono::milliseconds bound = std::chrono::minutes(10))
{
    constexpr const char* Mark = "TREVALIX_OWN_PROCESS_TEST";
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info.test_suite_name()) + "." + info.name();
    if (const char* here = std::getenv(Mark); here && test == here)
        return false;
    std::fflush(nullptr);   // what this process wrote comes first
    ChildProcess child = ChildProcess::Spawn("/proc/self/exe", {"own-process-test", "--gtest_filter=" + test},
                                             EnvironmentWith(std::string(Mark) + "=" + test));
    EXPECT_TRUE(child.started()) << "no process of its own for " << test;
    EXPECT_EQ(child.ExitCode(bound), 0) << test << " failed in its process of its own (its output above), or did"
                                        << " not end within " << bound.count() << " ms";
    return true;
}

} // namespace Vaskel::Testing
