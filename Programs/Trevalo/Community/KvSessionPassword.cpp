/*
 * Holds passwords in one process-wide map, keyed by user id and service user name together, and
 * puts together the account that a connect uses. CurrentKvAccount asks the data module first and
 * turns to the map only if the password comes back empty.
 */
#include "Programs/Trevalo/Community/KvSessionPassword.h"

#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/TreeEvents.h"

#include <map>
#include <utility>

namespace Vaskel::CommunityUi {

namespace {

std::map<std::pair<int, std::string>, std::string>& Passwords()
{
    static std::map<std::pair<int, std::string>, std::string> passwords;
    return passwords;
}

} // namespace

void RememberSessionPassword(int userId, const std::string& kvUserName, const std::string& password)
{
    // Storing an empty password removes the entry, so SessionPassword then gives nullopt and not
    // an empty string.
    if (password.empty())
        Passwords().erase({userId, kvUserName});
    else
        Passwords()[{userId, kvUserName}] = password;
}

std::optional<std::string> SessionPassword(int userId, const std::string& kvUserName)
{
    const auto found = Passwords().find({userId, kvUserName});
    if (found == Passwords().end())
        return std::nullopt;
    return found->second;
}

void ForgetSessionPasswords()
{
    Passwords().clear();
}

int CurrentDiaryUser()
{
    // The event carries pointers to these locals; if nobody answers, the id stays -1.
    int id = -1;
    std::string name;
    ValueEvents::Publish<ValueEvents::GetCoachDetailsEvent>(ValueEvents::GetCoachDetails{&id, &name});
    return id;
}

KvAccount CurrentKvAccount()
{
    KvAccount account;
    ValueEvents::Publish<ValueEvents::GetKvUserSettingsEvent>(
        ValueEvents::GetKvUserSettings{&account.UserName, &account.Password});
    if (account.Password.empty())
        account.Password = SessionPassword(CurrentDiaryUser(), account.UserName).value_or(std::string());
    return account;
}

} // namespace Vaskel::CommunityUi
