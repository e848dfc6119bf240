#include "Common/OS/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

using Vaskel::Os::TSharedLibrary;

namespace {

// The C library is in every process: a symbol of it resolves and works.
TEST(SharedLibraryTest, PresentLibraryResolvesTypedFunctions)
{
    TSharedLibrary library("libc.so.6");
    ASSERT_TRUE(library.Loaded()) << library.Error();
    const auto length = library.Resolve<decltype(&std::strlen)>("strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("heart"), 5u);
    EXPECT_TRUE(library.Error().empty());
}

// The texts are the loader's own, so the user sees what is missing and why.
TEST(SharedLibraryTest, MissingLibraryGivesTheLoadersReason)
{
    TSharedLibrary library("libtrevalix-absent.so.9");
    EXPECT_FALSE(library.Loaded());
    EXPECT_EQ(library.Soname(), "libtrevalix-absent.so.9");
    EXPECT_NE(library.Error().find("libtrevalix-absent.so.9: cannot open shared object file"), std::string::npos)
        << library.Error();
    EXPECT_EQ(library.Symbol("strlen"), nullptr);
}

TEST(SharedLibraryTest, MissingSymbolGivesTheLoadersReasonAndKeepsTheFirst)
{
    TSharedLibrary library("libc.so.6");
    ASSERT_TRUE(library.Loaded());
    EXPECT_EQ(library.Symbol("trevalix_absent_function"), nullptr);
    EXPECT_NE(library.Error().find("undefined symbol: trevalix_absent_function"), std::string::npos)
        << library.Error();
    // A later success or failure does not hide the first missing piece.
    EXPECT_NE(library.Symbol("strlen"), nullptr);
    EXPECT_EQ(library.Symbol("trevalix_other_absent"), nullptr);
    EXPECT_NE(library.Error().find("trevalix_absent_function"), std::string::npos) << library.Error();
}

// A feature that needs the library says which library and why it cannot be
// used, in the caller's own kind of error.
TEST(SharedLibraryTest, RequireThrowsNamingTheLibraryAndTheReasonUnlessComplete)
{
    struct Case {
        const char* soname;
        const char* symbol;
        const char* reason;   // null: complete
    };
    const Case cases[] = {
        {"libc.so.6", "strlen", nullptr},
        {"libtrevalix-absent.so.9", "strlen", "cannot open shared object file"},
        {"libc.so.6", "trevalix_absent_function", "undefined symbol: trevalix_absent_function"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname + std::string(" ") + c.symbol);
        TSharedLibrary library(c.soname);
        library.Symbol(c.symbol);
        EXPECT_EQ(library.Complete(), c.reason == nullptr);
        if (c.reason == nullptr) {
            EXPECT_NO_THROW(library.Require<std::runtime_error>("text"));
            continue;
        }
        try {
            library.Require<std::invalid_argument>("text");
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind(std::string("The text library ") + c.soname + " cannot be used: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        }
    }
}

} // namespace
