#pragma once
// Where a user's community-service password is kept: the desktop's secret
// store, never the database or a file. Where no secret service runs, nothing
// is stored and the program asks for the password when it needs it.
#include <memory>
#include <optional>
#include <string>

namespace Vaskel::Training {

class IKvPasswordStore {
public:
    virtual ~IKvPasswordStore() = default;
    virtual bool Available() const = 0;
    // False only where the store surely cannot be had, answered without
    // loading anything: for a window that shows before it asks Available.
    virtual bool MayBeAvailable() const { return Available(); }
    // The password of the user of the database, if one is stored.
    virtual std::optional<std::string> Lookup(int userId) const = 0;
    // False when it could not be stored. An empty password removes it.
    virtual bool Store(int userId, const std::string& password) = 0;
};

// The desktop secret store (libsecret), one entry per database file and user.
// Unavailable without a session bus or without libsecret, which is loaded
// on first use, not at start.
std::unique_ptr<IKvPasswordStore> MakeSecretServiceStore(const std::string& databaseFile);

// The same store for the login password of a user who chose to be
// remembered: with it the program starts without asking. Kept apart from
// the community passwords.
std::unique_ptr<IKvPasswordStore> MakeSecretServiceLoginStore(const std::string& databaseFile);

// The soname of the secret-service library that stores load from now on
// (libsecret's, unless a test names a missing one); returns the previous.
std::string UseSecretLibrary(std::string soname);

} // namespace Vaskel::Training
