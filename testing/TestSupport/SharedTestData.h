#pragma once
// The shared test files lie beside the source tree, not in it
// (../shared/testdata). A clone without them still runs every other test:
// a test that needs one is skipped with one line naming the missing file's
// folder. Under CI (CI=true) a missing file fails the test instead, so a
// CI machine without the files never passes by skipping them.
//
//   TEST(Reader, RefusesTheHostileFile) {
//       const auto file = std::filesystem::path(BuildPaths::hostileTestData) / "x.zip";
//       TREVALIX_REQUIRE_SHARED_FILE(file);
//       ...
//   }
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace Vaskel::Testing {

inline bool RunningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

// Empty when the file is there; otherwise the one line that says what is missing.
inline std::string MissingSharedFile(const std::filesystem::path& file)
{
    std::error_code error;
    if (std::filesystem::exists(file, error))
        return {};
    return "shared test data missing: " + file.parent_path().string()
           + " (needed for " + file.filename().string() + "; it lies beside the source tree)";
}

} // namespace Vaskel::Testing

// In a test body (it returns from the test when the file is missing).
#define TREVALIX_REQUIRE_SHARED_FILE(file)                                                \
    do {                                                                                \
        const std::string trevalixMissing_ = ::Vaskel::Testing::MissingSharedFile(file); \
        if (!trevalixMissing_.empty()) {                                                \
            if (::Vaskel::Testing::RunningUnderCi())                                    \
                FAIL() << trevalixMissing_;                                             \
            else                                                                        \
                GTEST_SKIP() << trevalixMissing_;                                       \
        }                                                                               \
    } while (0)
