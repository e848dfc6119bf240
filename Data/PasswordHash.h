#pragma once
// Login passwords are kept as salted Argon2id hashes. An empty stored value
// means "no password".
#include <string>

namespace Vaskel::Training {

// The hash text to store for a password (the empty text for an empty one).
// Throws std::runtime_error when hashing fails (out of memory).
std::string HashPassword(const std::string& password);

// Whether the typed password matches the stored value: an empty stored
// value matches only the empty password; a stored hash is verified; a value
// that is not a hash (written by an older program) is compared exactly.
bool VerifyPassword(const std::string& stored, const std::string& typed);

// Whether a stored value is a hash made by HashPassword.
bool IsPasswordHash(const std::string& stored);

} // namespace Vaskel::Training
