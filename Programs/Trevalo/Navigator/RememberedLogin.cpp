#include "Programs/Trevalo/Navigator/RememberedLogin.h"

#include "Common/Db/ADOQuery.h"
#include "Common/OS/IniFile.h"
#include "Data/CoachAthleteHandler.h"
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
    if (remember)
        ini.WriteInteger(Section, "UserToRemember", userId);
    ini.WriteInteger(Section, "LastLoggedIn", userId);
}

int RememberedLoginUser(TTrData& data, const std::filesystem::path& iniFile)
{
    TRememberedUser remembered = ReadRememberedUser(iniFile);
    if (!remembered.Remember || !IsUser(data, remembered.UserToRemember))
        return -1;
    // Only a user without a password is let in unasked.
    return data.CheckCoachPassword(remembered.UserToRemember, std::string()) ? remembered.UserToRemember : -1;
}

void LogInUser(TTrData& data, int userId)
{
    data.SetCurrentCoach(userId);
    LoginServices().PrepareLogin();
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SetLoggedUser(userId);
}

} // namespace Vaskel::Navigator
