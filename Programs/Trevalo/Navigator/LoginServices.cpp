/*
 * Holds the one set of callbacks the login dialog works through and makes sure that none of them
 * is empty. Both the initial set and each set given to SetLoginServices pass through WithDefaults,
 * so callers of LoginServices can invoke a member without testing it first.
 */
#include "Programs/Trevalo/Navigator/LoginServices.h"

#include "Common/Ui/Application.h"
#include "Common/Ui/MessageBox.h"

namespace Vaskel::Navigator {
namespace {

TLoginServices WithDefaults(TLoginServices services)
{
    if (!services.TeamEdition)
        services.TeamEdition = [] { return false; };
    if (!services.PrepareLogin)
        services.PrepareLogin = [] {};
    if (!services.CalcPersonalParameters)
        services.CalcPersonalParameters = [](TCoachAthleteData&) {};
    if (!services.CalcEpocLevels)
        services.CalcEpocLevels = [](TCoachAthleteData&) {};
    if (!services.Message) {
        services.Message = [](QWidget*, const std::string& caption, const std::string& text) {
            return Ui::MessageDlg(caption + "\n\n" + text, Ui::mtInformation, Ui::mbOK);
        };
    }
    if (!services.ShowMessage) {
        services.ShowMessage = [](QWidget*, const std::string& text) {
            return Ui::MessageDlg(text, Ui::mtInformation, Ui::mbOK);
        };
    }
    if (!services.SharedShowMessage)
        services.SharedShowMessage = [](const std::string& text) {
            return Ui::MessageDlg(text, Ui::mtInformation, Ui::mbOK);
        };
    return services;
}

TLoginServices& Services()
{
    // Built on first use, so the defaults are there even if nothing has been plugged in.
    static TLoginServices services = WithDefaults({});
    return services;
}

} // namespace

void SetLoginServices(TLoginServices services)
{
    // Replaces the whole set: a member left empty returns to its default, not to the callback
    // plugged in before. References from LoginServices stay valid and see the new set.
    Services() = WithDefaults(std::move(services));
}

const TLoginServices& LoginServices()
{
    return Services();
}

std::filesystem::path ProgramIniFile()
{
    std::filesystem::path file = Ui::TApplication::ExeName();
    file.replace_extension(".ini");
    return file;
}

} // namespace Vaskel::Navigator
