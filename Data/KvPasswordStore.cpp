#include "Data/KvPasswordStore.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace Vaskel::Training {

namespace {

// One entry per database file and user, under the schema's name.
constexpr SecretSchema PasswordSchema(const char* name)
{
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

const SecretSchema CommunitySchema = PasswordSchema("org.vaskel.Trevalix.CommunityPassword");
const SecretSchema LoginSchema = PasswordSchema("org.vaskel.Trevalix.LoginPassword");

class TSecretServiceStore : public IKvPasswordStore {
public:
    TSecretServiceStore(const SecretSchema* schema, const char* label, std::string databaseFile)
        : m_schema(schema), m_label(label), m_database(std::move(databaseFile))
    {
    }

    bool Available() const override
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
        gchar* password = secret_password_lookup_sync(m_schema, nullptr, &error, "database", m_database.c_str(),
                                                      "user", userId, nullptr);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        if (!password)
            return std::nullopt;
        std::string result = password;
        secret_password_free(password);
        return result;
    }

    bool Store(int userId, const std::string& password) override
    {
        if (!Available())
            return false;
        GError* error = nullptr;
        gboolean done;
        if (password.empty())
            done = secret_password_clear_sync(m_schema, nullptr, &error, "database", m_database.c_str(), "user",
                                              userId, nullptr) ||
                   !error;
        else
            done = secret_password_store_sync(m_schema, SECRET_COLLECTION_DEFAULT, m_label,
                                              password.c_str(), nullptr, &error, "database", m_database.c_str(),
                                              "user", userId, nullptr);
        if (error) {
            g_error_free(error);
            return false;
        }
        return done;
    }

private:
    const SecretSchema* m_schema;
    const char* m_label;
    std::string m_database;
};

} // namespace

std::unique_ptr<IKvPasswordStore> MakeSecretServiceStore(const std::string& databaseFile)
{
    return std::make_unique<TSecretServiceStore>(&CommunitySchema, "Trevalix community service", databaseFile);
}

std::unique_ptr<IKvPasswordStore> MakeSecretServiceLoginStore(const std::string& databaseFile)
{
    return std::make_unique<TSecretServiceStore>(&LoginSchema, "Trevalix login", databaseFile);
}

} // namespace Vaskel::Training
