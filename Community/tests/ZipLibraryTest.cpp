#include "Community/ZipLibrary.h"

#include "Community/KvZip.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

using Vaskel::Community::TZipLibrary;
using Vaskel::Community::ZipError;

struct LoadCase {
    const char* soname;
    const char* reason;  // in the loader's words; null when the library is usable
};

class ZipLibraryLoad : public testing::TestWithParam<LoadCase> {};

// A machine without the library, or with one lacking a function, gets a
// ZipError naming the library and the loader's reason, never a crash.
TEST_P(ZipLibraryLoad, IsCompleteOrSaysWhichLibraryAndWhy)
{
    const LoadCase& c = GetParam();
    const TZipLibrary library(c.soname);
    if (!c.reason) {
        EXPECT_TRUE(library.Complete());
        EXPECT_NO_THROW(library.Require());
        return;
    }
    EXPECT_FALSE(library.Complete());
    try {
        library.Require();
        FAIL() << "no ZipError";
    } catch (const ZipError& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(std::string("The zip library ") + c.soname + " cannot be used"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Sonames, ZipLibraryLoad,
                         testing::Values(LoadCase{TZipLibrary::Soname, nullptr},
                                         LoadCase{"libtrevalix-absent.so.9", "cannot open shared object file"},
                                         LoadCase{"libc.so.6", "undefined symbol: zip_open"}));

// Archives are made on worker threads: threads asking first at the same
// time share one table, and each can use it.
TEST(ZipLibraryTest, ThreadsAskingAtOnceShareOneWorkingTable)
{
    auto ask = [] {
        const TZipLibrary& libzip = TZipLibrary::Instance();
        zip_error_t error;
        libzip.zip_error_init(&error);
        zip_source_t* source = libzip.zip_source_buffer_create(nullptr, 0, 0, &error);
        libzip.zip_error_fini(&error);
        EXPECT_NE(source, nullptr);
        libzip.zip_source_free(source);
        return &libzip;
    };
    std::vector<std::future<const TZipLibrary*>> answers;
    for (int t = 0; t < 4; ++t)
        answers.push_back(std::async(std::launch::async, ask));
    const TZipLibrary* first = answers[0].get();
    for (std::size_t t = 1; t < answers.size(); ++t)
        EXPECT_EQ(answers[t].get(), first);
}

} // namespace
