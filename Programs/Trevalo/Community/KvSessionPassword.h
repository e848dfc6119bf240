#pragma once
// The community password of this run, where the desktop keeps none (no
// secret service runs): the password the user gave in the account dialog
// or when a connect asked for it, held in memory until the program ends,
// for the diary's user and service user name it was given with. It is never
// written anywhere. Main thread only.
#include <optional>
#include <string>

namespace Vaskel::CommunityUi {

void RememberSessionPassword(int userId, const std::string& kvUserName, const std::string& password);
std::optional<std::string> SessionPassword(int userId, const std::string& kvUserName);
// Forgets every password of this run.
void ForgetSessionPasswords();

// The diary's logged-in user (-1 when none), as the data module tells it.
int CurrentDiaryUser();

struct KvAccount {
    std::string UserName;
    std::string Password;
};
// The logged-in user's account as the data module gives it, with this run's
// password where the secret store gave none.
KvAccount CurrentKvAccount();

} // namespace Vaskel::CommunityUi
