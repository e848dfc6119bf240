#pragma once
// The remembered user: the [Settings] keys Remember, UserToRemember and
// LastLoggedIn of the program's ini file, and the login steps that the
// dialog and the main form's start-up share.
//
// Remembering is a convenience, not access control: a user with a password
// logs in without the dialog only when the desktop keyring holds that
// password (and it still matches); otherwise the dialog asks for it. Main
// thread only.
#include <filesystem>

namespace Vaskel {
class TTrData;
namespace Training {
class IKvPasswordStore;
}
} // namespace Vaskel

namespace Vaskel::Navigator {

struct TRememberedUser {
    bool Remember = false;
    int UserToRemember = 0;
    int LastLoggedIn = 0;
};

// Missing keys (or a missing file) read as false, 0 and 0.
TRememberedUser ReadRememberedUser(const std::filesystem::path& iniFile);
// After a successful login: Remember := remember; UserToRemember := userId
// only when remember is set; LastLoggedIn := userId.
void WriteRememberedUser(const std::filesystem::path& iniFile, bool remember, int userId);

// The user the main form logs in at start-up without the dialog: the
// remembered user when Remember is set, its Item row exists with type 0 and
// it has no password or the store holds its password; -1 otherwise.
int RememberedLoginUser(TTrData& data, const std::filesystem::path& iniFile,
                        const Training::IKvPasswordStore* passwords = nullptr);

// Makes the user current in the data module, lets the activity models come
// into being and makes the user the logged-in user (CoachHolder published).
void LogInUser(TTrData& data, int userId);

} // namespace Vaskel::Navigator
