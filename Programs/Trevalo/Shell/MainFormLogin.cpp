/*
 * Gets a user logged in at the program's first show and wires the login dialog to the rest of the
 * program. PlugLoginServices comes first: it hands the navigator a set of callbacks that the login
 * calls later. FirstShowLogin then tries the remembered user and, failing that, creates the dialog
 * and passes it to RunLoginDialog. Both ways use the one password store held in this file, so a
 * password is looked up where the dialog was told to keep it.
 */
#include "Programs/Trevalo/Shell/MainFormLogin.h"

#include "Analysis/Worker/thrAnalyze.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/WindowRegistration.h"
#include "Data/KvPasswordStore.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Common/AskForm.h"
#include "Programs/Trevalo/Common/ZkCommonModels.h"
#include "Programs/Trevalo/LogLists/Model/ActivityModels.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/RememberedLogin.h"
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"
#include "Programs/Trevalo/Shell/StartUp.h"

namespace Vaskel::Shell {

// The callbacks below each hold their own copy of prepare and run it on every call, so it must
// bear being run repeatedly.
void PlugLoginServices(std::function<void()> prepare)
{
    // Calling an empty std::function throws, so a missing prepare becomes one that does nothing.
    if (!prepare)
        prepare = [] {};
    Navigator::TLoginServices services;
    services.TeamEdition = [] { return ZkTools::CommonModels::Instance().EditionFlag().GetValue(); };
    // The activity choices must follow the user about to be announced. A new
    // user's personal values come from the analysis worker's calculations.
    services.PrepareLogin = [prepare] {
        prepare();
        ZkTools::ActivityModels::Instance();
    };
    services.CalcPersonalParameters = [prepare](TCoachAthleteData& person) {
        prepare();
        TthrAnalyze::Instance().CalcPersonalParameters(person);
    };
    services.CalcEpocLevels = [prepare](TCoachAthleteData& person) {
        prepare();
        TthrAnalyze::Instance().CalcEpocLevels(person);
    };
    services.Message = [](QWidget* owner, const std::string& caption, const std::string& text) {
        TfrmAsk ask(owner);
        return ask.Message(caption, text);
    };
    services.ShowMessage = [](QWidget* owner, const std::string& text) {
        TfrmAsk ask(owner);
        return ask.ShowMessage(text);
    };
    services.SharedShowMessage = [](const std::string& text) {
        // The program's shared ask dialog serves when it exists; before that, a temporary one
        // without an owner does.
        if (frmAsk != nullptr)
            return frmAsk->ShowMessage(text);
        TfrmAsk ask;
        return ask.ShowMessage(text);
    };
    Navigator::SetLoginServices(std::move(services));
}

namespace {
// Made on first use; lives to the end of the process.
std::unique_ptr<Training::IKvPasswordStore> g_loginPasswords;
} // namespace

Training::IKvPasswordStore& LoginPasswordStore(TTrData& data)
{
    // The database path counts only on the call that makes the store; later calls return the same
    // store whatever data they pass.
    if (!g_loginPasswords)
        g_loginPasswords = Training::MakeSecretServiceLoginStore(data.Cnn.DatabaseFile().string());
    return *g_loginPasswords;
}

void SetLoginPasswordStore(std::unique_ptr<Training::IKvPasswordStore> store)
{
    // The old store is destroyed here, so references handed out earlier by LoginPasswordStore end
    // with it.
    g_loginPasswords = std::move(store);
}

std::unique_ptr<Navigator::TfrmZkLogin> CreateLoginDialog(QWidget* owner)
{
    auto dialog = std::make_unique<Navigator::TfrmZkLogin>(owner);
    dialog->SetIniFileName(IniFileName());
    // A second start of the program brings this window forward while it is open.
    new Ui::TWindowRegistration(dialog.get(), "TfrmZkLogin");
    return dialog;
}

LoginResult RunLoginDialog(Navigator::TfrmZkLogin& dialog, TTrData& data, int* userId)
{
    dialog.SetPasswordStore(&LoginPasswordStore(data));
    dialog.GetCoaches(&data);
    // On any result but OK, userId is left untouched.
    if (dialog.ShowModal() != Ui::mrOk)
        return LoginResult::Cancelled;
    if (userId != nullptr)
        *userId = dialog.SelectedUserId;
    return LoginResult::LoggedIn;
}

LoginResult FirstShowLogin(QWidget* owner, TTrData& data, const std::function<void(QWidget&)>& shown)
{
    const int remembered = Navigator::RememberedLoginUser(data, IniFileName(), &LoginPasswordStore(data));
    // Zero counts as a user id; a negative result leads to the dialog.
    if (remembered >= 0) {
        Navigator::LogInUser(data, remembered);
        return LoginResult::LoggedIn;
    }
    // The data tree's timer is stopped here while the dialog shows, once the tree exists.
    const std::unique_ptr<Navigator::TfrmZkLogin> dialog = CreateLoginDialog(owner);
    if (shown)
        shown(*dialog);
    return RunLoginDialog(*dialog, data);
}

} // namespace Vaskel::Shell
