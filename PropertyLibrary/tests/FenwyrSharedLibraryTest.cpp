// libFenwyr.so as the main program meets it: loaded with dlopen, bound by
// name, used through the twelve exports only.
#include "PropertyLibrary/tests/FenwyrApi.h"
#include "BuildPaths.h"
#include "Common/OS/tests/OpenDescriptors.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Vaskel::Fenwyr::Testing::FenwyrApi;

// The library is loaded once and shared by the whole suite, so what one test does to it, such as
// opening it or writing to its log, is still there for the next. Tests must therefore not rely on
// running first or on a fresh library.
class FenwyrSharedLibraryTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_library = FenwyrApi::Library();
        ASSERT_NE(s_library, nullptr) << dlerror();
        s_api = FenwyrApi::Bound();
        // An export that could not be bound is a null pointer; it is caught here, before a test
        // calls through it.
        ASSERT_TRUE(s_api.complete());
    }

    static std::string Get(FENWYR_HANDLE handle, const char* name, int* error = nullptr)
    {
        return s_api.get(handle, name, error);
    }

    static void* s_library;
    // A copy of the bound table, empty until SetUpTestSuite fills it.
    static FenwyrApi s_api;
};

void* FenwyrSharedLibraryTest::s_library = nullptr;
FenwyrApi FenwyrSharedLibraryTest::s_api{};

TEST_F(FenwyrSharedLibraryTest, ExportsOnlyItsOwnFunctions)
{
    // The toolkit inside is a private copy: none of its symbols are visible.
    EXPECT_EQ(dlsym(s_library, "_ZN6Vaskel15SetErrorLogFileEPKc"), nullptr);
    // dlsym wants the mangled name, which contains the parameter types. If the signature of either
    // function changes, its string here must change too, or the lookup finds nothing whether or
    // not the symbol is visible.
    EXPECT_EQ(dlsym(s_library, "_ZN6Vaskel12VerifyFailedEPKcS1_i"), nullptr);
}

// The library keeps nothing in thread-local storage: its threads, loaded at
// run time, would reach it through the loader's __tls_get_addr, where
// ThreadSanitizer's runtime has aborted test programs now and then.
TEST_F(FenwyrSharedLibraryTest, KeepsNoThreadLocalStorage)
{
    // Starts with all bits set, so the 0 expected below must have been written by dlinfo. Module
    // number 0 means that the library has no such block.
    std::size_t module = ~std::size_t{0};
    ASSERT_EQ(dlinfo(s_library, RTLD_DI_TLS_MODID, &module), 0) << dlerror();
    EXPECT_EQ(module, 0u) << "libFenwyr.so has a thread-local storage block";
}

TEST_F(FenwyrSharedLibraryTest, VersionIsTheFileVersionAfterOpenAndLogGoesBesideTheLibrary)
{
    // Other tests may already have opened it; the version before Open is
    // covered in process.
    s_api.Open(0);
    const std::string version = Get(0, "VERSION");
    int a = -1, b = -1, c = -1, d = -1;
    char dot1 = 0, dot2 = 0, dot3 = 0;
    std::istringstream in(version);
    in >> a >> dot1 >> b >> dot2 >> c >> dot3 >> d;
    EXPECT_TRUE(in && dot1 == '.' && dot2 == '.' && dot3 == '.' && a >= 1) << version;
    EXPECT_TRUE(std::filesystem::exists(
        ::Vaskel::Testing::PrivateLogFolder::Path() / "Fenwyr.log"));
    s_api.Close();
    EXPECT_EQ(Get(0, "VERSION"), version);   // the library stays usable after Close
}

// The main program may unload the library after Close; nothing of its log
// stays open, and a later Open adds to the log instead of starting it again.
TEST_F(FenwyrSharedLibraryTest, CloseLeavesItsLogClosedAndTheNextOpenWritesAfterIt)
{
    const std::filesystem::path log = ::Vaskel::Testing::PrivateLogFolder::Path() / "Fenwyr.log";
    // Reads the file anew at each call, so it counts the open lines written up to that moment.
    const auto opens = [&] {
        std::ifstream in(log);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find("] Open Fenwyr") != std::string::npos;
        return count;
    };
    s_api.Open(0);
    s_api.Close();
    EXPECT_EQ(::Vaskel::Testing::DescriptorsOpenOn(log), 0);
    // Other tests may have opened the library before, so the count is compared with itself plus
    // one and not with a fixed number.
    const int before = opens();
    ASSERT_GE(before, 1);
    s_api.Open(0);
    EXPECT_EQ(opens(), before + 1);
    s_api.Close();
    EXPECT_EQ(::Vaskel::Testing::DescriptorsOpenOn(log), 0);
}

TEST_F(FenwyrSharedLibraryTest, AllPropertiesListsEveryNameOnceInByteOrder)
{
    const std::string all = Get(0, "ALLPROPERTIES");
    EXPECT_EQ(s_api.GetPropertySize(0, "ALLPROPERTIES"), int(all.size()) + 1);
    std::vector<std::string> names;
    std::istringstream in(all);
    for (std::string name; std::getline(in, name, ';');)
        names.push_back(name);
    EXPECT_EQ(names.size(), 140u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Equal names stand side by side only in a sorted list, so this finds every duplicate because
    // the order was checked first.
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
        // Keys such as SETTINGS_TONES::K7 belong to the descriptor table and must not appear among
        // the property names.
        EXPECT_EQ(name.find("::"), std::string::npos) << name;
    }
    // Byte order puts a name before its longer forms, and 'I' (0x49) before '_' (0x5F).
    EXPECT_NE(all.find("SETTINGS_STORE;SETTINGS_STOREINTERVAL;SETTINGS_STORE_ALTITUDE"),
              std::string::npos);
    EXPECT_EQ(all.front(), 'A');
    // Needs its own check, because getline yields no empty last name for a trailing separator.
    EXPECT_NE(all.back(), ';');
}

TEST_F(FenwyrSharedLibraryTest, DevicesListsTheModelTable)
{
    EXPECT_EQ(Get(0, "DEVICES"), "K7;K2;K5;BREVANT;Q7;Q7HR;TOLLAN");
    // A fixed size and not the length of the text, which takes 31 characters and a terminator.
    EXPECT_EQ(s_api.GetPropertySize(0, "DEVICES"), 100);
}

TEST_F(FenwyrSharedLibraryTest, PropertyInfoWithoutDevice)
{
    struct Case {
        FENWYR_HANDLE handle;
        const char* name;
        const char* descriptor;
    };
    // A handle that was never issued is answered like 0: names with a general descriptor still get
    // it, while names described per model give an empty text.
    const Case cases[] = {
        {0, "LOGCOUNT", "DEVICE;INT;R"},
        {123456, "LOGCOUNT", "DEVICE;INT;R"},
        {0, "TIVERSION", "DEVICE;TEXT;R"},
        {0, "VERSION", "SDK;TEXT;R"},
        {0, "ALLPROPERTIES", "SDK;TEXT;R"},
        {0, "CHECKCONNECTION", "DEVICE;COMMAND;W"},
        {0, "LOGTIMES", "DEVICE;DATETIMEVECTOR;R"},
        {0, "LOGDURATION", "LOG;TIMESPAN;R"},
        {0, "SETTINGS_STORE", "DEVICE;COMMAND;W"},
        {0, "SETTINGS_TONES", ""},           // per model only
        {0, "settings_tones", ""},
        {0, "BATTERYSTATUS", ""},            // no descriptor at all
        {0, "SETTINGS_TONES::K7", "DEVICE;SELECTION;RW;[OFF][ON]"},   // keys are descriptor keys
        {0, "NOSUCHNAME", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(s_api.GetPropertyInfo(c.handle, c.name), c.descriptor) << c.name;
    EXPECT_STREQ(s_api.GetPropertyInfo(0, nullptr), "");
}

TEST_F(FenwyrSharedLibraryTest, HandleMisuse)
{
    // No test in this suite gets a device open, so the small numbers are as unknown to the library
    // as 0 and the largest value.
    for (FENWYR_HANDLE handle : {0u, 1u, 77u, 0xFFFFFFFFu}) {
        EXPECT_EQ(s_api.GetError(handle), 5) << handle;
        EXPECT_EQ(s_api.OpenLog(handle, 0), 0u);
        s_api.CloseDevice(handle);
        s_api.CloseLog(handle);
        int error = -1;
        EXPECT_EQ(Get(handle, "DEVICENAME", &error), "");
        EXPECT_EQ(error, 2);
        EXPECT_EQ(Get(handle, "LOGDURATION", &error), "");
        EXPECT_EQ(error, 5);
        EXPECT_EQ(s_api.SetProperty(handle, "CHECKCONNECTION", ""), 2);
        // The size of DEVICENAME is fixed and needs no device. LOGTIMES is sized by the number of
        // logs, so without a device it is 0.
        EXPECT_EQ(s_api.GetPropertySize(handle, "DEVICENAME"), 20);
        EXPECT_EQ(s_api.GetPropertySize(handle, "LOGTIMES"), 0);
    }
}

TEST_F(FenwyrSharedLibraryTest, NoDeviceWithoutADriverThatAnswers)
{
    EXPECT_EQ(s_api.OpenDevice("NOSUCHMODEL"), 0u);
    EXPECT_EQ(s_api.OpenDevice(""), 0u);
    EXPECT_EQ(s_api.OpenDevice(nullptr), 0u);
}

TEST_F(FenwyrSharedLibraryTest, UnknownReadOnlyAndWriteOnlyNames)
{
    char buffer[64] = "untouched";
    EXPECT_EQ(s_api.GetProperty(0, "NOSUCHNAME", buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "");
    // Filled again, so that the second empty result proves that this call cleared the buffer too.
    std::snprintf(buffer, sizeof buffer, "untouched");
    EXPECT_EQ(s_api.GetProperty(0, "SETTINGS_STORE", buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "");
    // With handle 0 the result is 5 and not the 2 that a writable device property gives, so a name
    // that cannot be written is refused before the handle matters.
    EXPECT_EQ(s_api.SetProperty(0, "DEVICENAME", "x"), 5);
    EXPECT_EQ(s_api.SetProperty(0, "VERSION", "9"), 5);
    EXPECT_EQ(s_api.SetProperty(0, "NOSUCHNAME", "x"), 5);
    EXPECT_EQ(s_api.SetProperty(0, "CHECKCONNECTION", nullptr), 5);
    EXPECT_EQ(s_api.GetProperty(0, nullptr, buffer, sizeof buffer), 5);
    EXPECT_EQ(s_api.GetProperty(0, "VERSION", nullptr, 10), 5);
    EXPECT_EQ(s_api.GetPropertySize(0, nullptr), 0);
    EXPECT_EQ(s_api.GetPropertySize(0, "NOSUCHNAME"), 0);
}

TEST_F(FenwyrSharedLibraryTest, TextThatDoesNotFitIsAnErrorNotACutValue)
{
    const std::string devices = Get(0, "DEVICES");
    char buffer[100];
    // The filling makes each byte the library writes visible, and with it any write past the size
    // it was given.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    EXPECT_EQ(s_api.GetProperty(0, "DEVICES", buffer, 5), 5);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[5], 'x');   // nothing beyond the given size
    EXPECT_EQ(s_api.GetProperty(0, "DEVICES", buffer, 1), 5);
    EXPECT_EQ(buffer[0], '\0');
    // With size 0 there is no room even for the terminator.
    EXPECT_EQ(s_api.GetProperty(0, "DEVICES", buffer, 0), 5);
    // The 31 characters alone would fit, but not the terminator; one byte more, 32, is the
    // smallest size that succeeds.
    EXPECT_EQ(s_api.GetProperty(0, "DEVICES", buffer, int(devices.size())), 5);
    EXPECT_EQ(s_api.GetProperty(0, "DEVICES", buffer, int(devices.size()) + 1), 0);
    EXPECT_EQ(std::string(buffer), devices);
}

TEST_F(FenwyrSharedLibraryTest, CallsFromTwoThreadsAtOnce)
{
    s_api.SetNotificationCallback([](int) {});
    // Failures are counted inside each thread and compared on the main thread once it is done.
    // Each round mixes a long read with a failing open, so the two threads meet in different
    // exports.
    auto reader = [] {
        int failures = 0;
        for (int i = 0; i < 200; ++i) {
            int error = -1;
            if (Get(0, "ALLPROPERTIES", &error).empty() || error != 0)
                ++failures;
            if (s_api.OpenDevice("NOSUCHMODEL") != 0)
                ++failures;
        }
        return failures;
    };
    auto first = std::async(std::launch::async, reader);
    auto second = std::async(std::launch::async, reader);
    EXPECT_EQ(first.get(), 0);
    EXPECT_EQ(second.get(), 0);
    // Cleared only after both futures have delivered, when neither thread is calling the library
    // any more.
    s_api.SetNotificationCallback(nullptr);
}

} // namespace
