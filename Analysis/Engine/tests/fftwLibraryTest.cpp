#include "Analysis/Engine/fftwLibrary.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The process's library has every function used; one without them gives an
// error naming the library, as an analysis that cannot plan does.
TEST(fftwLibraryTest, installedLibraryIsCompleteAndOneLackingTheFunctionsThrows)
{
    EXPECT_TRUE(fftwLibrary(fftwLibrary::soname).Complete());
    const fftwLibrary lacking("libc.so.6");
    EXPECT_FALSE(lacking.Complete());
    EXPECT_THROW(lacking.Require(), std::runtime_error);
}

} // namespace
