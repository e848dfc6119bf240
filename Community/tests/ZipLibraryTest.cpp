#include "Community/ZipLibrary.h"

#include "Community/KvZip.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace {

using Vaskel::Community::TZipLibrary;
using Vaskel::Community::ZipError;

// The process's library has every function; a machine without it gets a
// ZipError naming the library, never a crash.
TEST(ZipLibraryTest, InstalledLibraryIsCompleteAnAbsentOneGivesAZipError)
{
    EXPECT_TRUE(TZipLibrary(TZipLibrary::Soname).Complete());
    const TZipLibrary absent("libtrevalix-absent.so.9");
    EXPECT_FALSE(absent.Complete());
    EXPECT_THROW(absent.Require(), ZipError);
}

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
