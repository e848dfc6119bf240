/*
 * Keeps the remembered user in the ini file and decides whether start-up can log that user in
 * without the dialog. RememberedLoginUser only picks the user or returns -1; the login itself is
 * LogInUser, which checks no password, so its caller must have done so.
 */
#include "Programs/Trevalo/Navigator/RememberedLogin.h"

#include "Common/Db/ADOQuery.h"
#include "Common/OS/IniFile.h"
#include "Data/CoachAthleteHandler.h"
#include "Data/KvPasswordStore.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"

namespace Vaskel::Navigator {
namespace {

const char* const Section = "Settings";

bool IsUser(TTrData& data, int id)
{
    Db::TADOQuery query(&data.Cnn);
    query.SetSQL("SELECT Type FROM Item WHERE ID = ?");
    query.Parameters().Add(id);
    query.Open();
    // The field is read only when a row came back, so an ID whose row is gone counts as no user.
    return !query.IsEmpty() && query.Fields(0).AsInteger() == 0;
}

} // namespace

TRememberedUser ReadRememberedUser(const std::filesystem::path& iniFile)
{
    SwToolkit::TIniFile ini(iniFile);
    TRememberedUser user;
    user.Remember = ini.ReadBool(Section, "Remember", false);
    user.UserToRemember = ini.ReadInteger(Section, "UserToRemember", 0);
    user.LastLoggedIn = ini.ReadInteger(Section, "LastLoggedIn", 0);
    return user;
}

void WriteRememberedUser(const std::filesystem::path& iniFile, bool remember, int userId)
{
    SwToolkit::TIniFile ini(iniFile);
    ini.WriteBool(Section, "Remember", remember);
    // If 7 is remembered and 9 then logs in with remember off, UserToRemember stays 7 and
    // LastLoggedIn becomes 9; the stale 7 is ignored while Remember is false.
    if (remember)
        ini.WriteInteger(Section, "UserToRemember", userId);
    ini.WriteInteger(Section, "LastLoggedIn", userId);
}

int RememberedLoginUser(TTrData& data, const std::filesystem::path& iniFile,
                        const Training::IKvPasswordStore* passwords)
{
    TRememberedUser remembered = ReadRememberedUser(iniFile);
    const int user = remembered.UserToRemember;
    if (!remembered.Remember || !IsUser(data, user))
        return -1;
    // Tried first, so a user without a password gets in even when no store is passed or available.
    if (data.CheckCoachPassword(user, std::string()))
        return user;
    // The kept password is checked like a typed one: one changed since is refused.
    const std::optional<std::string> kept =
        passwords != nullptr && passwords->Available() ? passwords->Lookup(user) : std::nullopt;
    return kept && !kept->empty() && data.CheckCoachPassword(user, *kept) ? user : -1;
}

void LogInUser(TTrData& data, int userId)
{
    data.SetCurrentCoach(userId);
    LoginServices().PrepareLogin();
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(userId);
}

} // namespace Vaskel::Navigator
