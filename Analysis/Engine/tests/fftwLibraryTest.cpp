#include "Analysis/Engine/fftwLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct loadCase {
    const char* soname;
    const char* reason;  // in the loader's words; null when the library is usable
};

class fftwLibraryLoad : public testing::TestWithParam<loadCase> {};

// A machine without the library, or with one lacking a function, gets an
// error naming the library and the loader's reason, never a crash.
TEST_P(fftwLibraryLoad, isCompleteOrSaysWhichLibraryAndWhy)
{
    const loadCase& c = GetParam();
    const fftwLibrary library(c.soname);
    if (!c.reason) {
        EXPECT_TRUE(library.complete());
        EXPECT_NO_THROW(library.require());
        return;
    }
    EXPECT_FALSE(library.complete());
    try {
        library.require();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(std::string("The transform library ") + c.soname + " cannot be used"), std::string::npos)
            << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(sonames, fftwLibraryLoad,
                         testing::Values(loadCase{fftwLibrary::soname, nullptr},
                                         loadCase{"libtrevalix-absent.so.9", "cannot open shared object file"},
                                         loadCase{"libc.so.6", "undefined symbol: fftw_alloc_real"}));

} // namespace
