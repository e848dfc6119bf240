/*
 * Turns passwords into hash texts that carry their own salt and cost settings, and checks typed
 * ones by a comparison chosen from the stored text's prefix.
 */
#include "Data/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace Vaskel::Training {

namespace {

void InitSodium()
{
    // sodium_init returns 1 when the library is already initialised, so only a negative result
    // counts as failure.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("The password library cannot be initialised");
}

} // namespace

std::string HashPassword(const std::string& password)
{
    if (password.empty())
        return std::string();
    InitSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Hashing the password failed");
    return hash;
}

bool IsPasswordHash(const std::string& stored)
{
    return stored.rfind("$argon2id$", 0) == 0;
}

bool VerifyPassword(const std::string& stored, const std::string& typed)
{
    if (stored.empty())
        return typed.empty();
    // sodium_memcmp reads the same count from both buffers, so the sizes must match first; failed
    // initialisation gives false here, not an exception.
    if (!IsPasswordHash(stored))
        return sodium_init() >= 0 && stored.size() == typed.size() &&
               sodium_memcmp(stored.data(), typed.data(), stored.size()) == 0;
    InitSodium();
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

} // namespace Vaskel::Training
