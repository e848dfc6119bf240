/*
 * Stores, finds and removes a user's password in the desktop keyring through libsecret, whose
 * functions are looked up by name at run time. Each store object loads the library itself, once,
 * when it is first needed. Lookup and Store test for a session bus, then for the library, and
 * answer with nothing or false when either is lacking. The library's name is shared by all stores
 * and guarded by a mutex.
 */
#include "Data/KvPasswordStore.h"

#include "Common/OS/SharedLibrary.h"
#include "Common/OS/Trace.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <mutex>

namespace Vaskel::Training {

namespace {

// One entry per database file and user, under the schema's name.
constexpr SecretSchema PasswordSchema(const char* name)
{
    // With SECRET_SCHEMA_NONE libsecret matches the schema's name as well as the attributes, so
    // the same database and user under another name are a different entry. The null name ends the
    // attribute list.
    return {
        name,
        SECRET_SCHEMA_NONE,
        {
            {"database", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
}

// libsecret's functions, resolved from the library loaded at run time; the
// header gives only the types and declarations.
struct TSecretApi {
    explicit TSecretApi(const std::string& soname) : library(soname) {}

    // Must stay the first member: the pointers below are initialised from it in declaration order,
    // and they are valid only while it is loaded.
    Os::TSharedLibrary library;
    decltype(&secret_password_lookup_sync) lookup =
        library.Resolve<decltype(&secret_password_lookup_sync)>("secret_password_lookup_sync");
    decltype(&secret_password_store_sync) store =
        library.Resolve<decltype(&secret_password_store_sync)>("secret_password_store_sync");
    decltype(&secret_password_clear_sync) clear =
        library.Resolve<decltype(&secret_password_clear_sync)>("secret_password_clear_sync");
    decltype(&secret_password_free) free = library.Resolve<decltype(&secret_password_free)>("secret_password_free");
};

std::mutex SecretLibraryLock;
std::string SecretLibrary = "libsecret-1.so.0";

std::string SecretLibraryName()
{
    std::lock_guard lock(SecretLibraryLock);
    return SecretLibrary;
}

const SecretSchema CommunitySchema = PasswordSchema("org.vaskel.Trevalix.CommunityPassword");
const SecretSchema LoginSchema = PasswordSchema("org.vaskel.Trevalix.LoginPassword");

class TSecretServiceStore : public IKvPasswordStore {
public:
    TSecretServiceStore(const SecretSchema* schema, const char* label, std::string databaseFile)
        : m_schema(schema), m_label(label), m_database(std::move(databaseFile))
    {
    }

    // The bus is tested first, so that without one the library is not loaded.
    bool Available() const override { return MayBeAvailable() && Api(); }

    bool MayBeAvailable() const override
    {
        // Without a session bus libsecret would try to start one.
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        return bus && *bus;
    }

    std::optional<std::string> Lookup(int userId) const override
    {
        if (!Available())
            return std::nullopt;
        GError* error = nullptr;
        // The attributes are name and value pairs ended by nullptr. The compiler cannot check them
        // against the schema, so the types must agree by hand: a C string, then an int.
        gchar* password = Api()->lookup(m_schema, nullptr, &error, "database", m_database.c_str(),
                                                      "user", userId, nullptr);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        if (!password)
            return std::nullopt;
        std::string result = password;
        Api()->free(password);
        return result;
    }

    bool Store(int userId, const std::string& password) override
    {
        if (!Available())
            return false;
        GError* error = nullptr;
        gboolean done;
        // clear returns false both on an error and when no entry matched. Testing the error as
        // well makes removing a password that was never stored count as success.
        if (password.empty())
            done = Api()->clear(m_schema, nullptr, &error, "database", m_database.c_str(), "user",
                                              userId, nullptr) ||
                   !error;
        else
            done = Api()->store(m_schema, SECRET_COLLECTION_DEFAULT, m_label,
                                              password.c_str(), nullptr, &error, "database", m_database.c_str(),
                                              "user", userId, nullptr);
        if (error) {
            g_error_free(error);
            return false;
        }
        return done;
    }

private:
    // Loaded on first use; null when libsecret cannot be had, which is
    // traced once per store with the loader's reason.
    const TSecretApi* Api() const
    {
        // Runs once even when threads race, and a failed load is not tried again by this store:
        // m_api stays null. A name set later by UseSecretLibrary therefore reaches only stores
        // that have not got this far.
        std::call_once(m_loadOnce, [this] {
            auto loaded = std::make_unique<TSecretApi>(SecretLibraryName());
            if (loaded->library.Error().empty())
                m_api = std::move(loaded);
            else
                Os::Trace("The keyring needs libsecret (" + loaded->library.Soname() +
                          "), which could not be loaded: " + loaded->library.Error() + "\n");
        });
        return m_api.get();
    }

    mutable std::once_flag m_loadOnce;
    mutable std::unique_ptr<const TSecretApi> m_api;
    const SecretSchema* m_schema;
    const char* m_label;
    std::string m_database;
};

} // namespace

std::string UseSecretLibrary(std::string soname)
{
    std::lock_guard lock(SecretLibraryLock);
    // After the swap the parameter holds the previous name, so a caller can pass the result back
    // to restore it.
    std::swap(SecretLibrary, soname);
    return soname;
}

std::unique_ptr<IKvPasswordStore> MakeSecretServiceStore(const std::string& databaseFile)
{
    return std::make_unique<TSecretServiceStore>(&CommunitySchema, "Trevalix community service", databaseFile);
}

std::unique_ptr<IKvPasswordStore> MakeSecretServiceLoginStore(const std::string& databaseFile)
{
    return std::make_unique<TSecretServiceStore>(&LoginSchema, "Trevalix login", databaseFile);
}

} // namespace Vaskel::Training
