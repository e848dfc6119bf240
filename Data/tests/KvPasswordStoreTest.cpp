#include "Data/KvPasswordStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace Vaskel::Training {
namespace {

// Sets an environment variable for the test's length, then puts it back.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_previous = old;
        ::setenv(name, value, 1);
    }
    ~EnvironmentValue()
    {
        if (m_previous)
            ::setenv(m_name, m_previous->c_str(), 1);
        else
            ::unsetenv(m_name);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_previous;
};

class SecretLibraryNamed {
public:
    explicit SecretLibraryNamed(std::string soname) : m_previous(UseSecretLibrary(std::move(soname))) {}
    ~SecretLibraryNamed() { UseSecretLibrary(m_previous); }
    SecretLibraryNamed(const SecretLibraryNamed&) = delete;
    SecretLibraryNamed& operator=(const SecretLibraryNamed&) = delete;

private:
    std::string m_previous;
};

// A session bus is announced (never reached: the check stops at the
// library), so only the library decides.
const char* const SomeBus = "unix:path=/nonexistent/trevalix-test-bus";

TEST(KvPasswordStoreTest, KeyringIsThereWithABusAndTheLibrary)
{
    const EnvironmentValue bus("DBUS_SESSION_BUS_ADDRESS", SomeBus);
    EXPECT_TRUE(MakeSecretServiceStore("/tmp/a.db")->Available());
    EXPECT_TRUE(MakeSecretServiceLoginStore("/tmp/a.db")->Available());
}

TEST(KvPasswordStoreTest, NoKeyringWithoutABus)
{
    const EnvironmentValue bus("DBUS_SESSION_BUS_ADDRESS", "");
    const auto store = MakeSecretServiceStore("/tmp/a.db");
    EXPECT_FALSE(store->Available());
    EXPECT_FALSE(store->Store(1, "s3cret"));
    EXPECT_EQ(store->Lookup(1), std::nullopt);
}

// A missing or foreign library means no keyring: the remember box offers
// only the user name, and nothing claims to be stored.
TEST(KvPasswordStoreTest, NoKeyringWithoutAUsableLibrary)
{
    const EnvironmentValue bus("DBUS_SESSION_BUS_ADDRESS", SomeBus);
    for (const char* soname : {"libtrevalix-absent-secret.so.0", "libc.so.6"}) {
        SCOPED_TRACE(soname);
        const SecretLibraryNamed named(soname);
        for (const auto& store : {MakeSecretServiceStore("/tmp/a.db"), MakeSecretServiceLoginStore("/tmp/a.db")}) {
            EXPECT_FALSE(store->Available());
            EXPECT_FALSE(store->Store(1, "s3cret"));
            EXPECT_FALSE(store->Store(1, ""));
            EXPECT_EQ(store->Lookup(1), std::nullopt);
        }
    }
}

} // namespace
} // namespace Vaskel::Training
