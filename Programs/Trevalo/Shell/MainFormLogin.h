#pragma once
// Who is logged in: the remembered user at the first show, else whoever
// logs in through the login dialog (TfrmZkLogin of the navigator).
//
// Remembering a user is a convenience, not access control: the remembered
// user is logged in without the dialog only when it is a user without a
// password; a user with a password is always asked for it. The dialog and
// the remembered-user rule read and write the program's ini file
// (IniFileName). Main thread.
#include <memory>

class QWidget;

namespace Vaskel {
class TTrData;
namespace Navigator {
class TfrmZkLogin;
}
} // namespace Vaskel

namespace Vaskel::Shell {

// Gives the login dialog what it needs of the program: the edition and the
// program's ask dialog. Once, before the first login.
void PlugLoginServices();

// The dialog, owned by the caller, over the program's ini file, known to
// other programs as the window "TfrmZkLogin".
std::unique_ptr<Navigator::TfrmZkLogin> CreateLoginDialog(QWidget* owner);

enum class LoginResult { LoggedIn, Cancelled };

// Fills and shows the dialog; the chosen user after OK.
LoginResult RunLoginDialog(Navigator::TfrmZkLogin& dialog, TTrData& data, int* userId = nullptr);

// The first show's login: the remembered user, else the dialog.
LoginResult FirstShowLogin(QWidget* owner, TTrData& data);

} // namespace Vaskel::Shell
