#include "Data/KvPasswordStore.h"

#include <libsecret/secret.h>

#include <cstdlib>

namespace Vaskel::Training {

namespace {

const SecretSchema* Schema()
{
    static const SecretSchema schema = {
        "org.vaskel.Trevalix.CommunityPassword",
        SECRET_SCHEMA_NONE,
        {
            {"database", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"user", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

class TSecretServiceStore : public IKvPasswordStore {
public:
    explicit TSecretServiceStore(std::string databaseFile) : m_database(std::move(databaseFile)) {}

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
        gchar* password = secret_password_lookup_sync(Schema(), nullptr, &error, "database", m_database.c_str(),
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
            done = secret_password_clear_sync(Schema(), nullptr, &error, "database", m_database.c_str(), "user",
                                              userId, nullptr) ||
                   !error;
        else
            done = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, "Trevalix community service",
                                              password.c_str(), nullptr, &error, "database", m_database.c_str(),
                                              "user", userId, nullptr);
        if (error) {
            g_error_free(error);
            return false;
        }
        return done;
    }

private:
    std::string m_database;
};

} // namespace

std::unique_ptr<IKvPasswordStore> MakeSecretServiceStore(const std::string& databaseFile)
{
    return std::make_unique<TSecretServiceStore>(databaseFile);
}

} // namespace Vaskel::Training
