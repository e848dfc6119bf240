#pragma once
// Who is logged in: the remembered user at the first show, else whoever
// logs in through the login dialog (TfrmZkLogin of the navigator).
//
// Remembering a user is a convenience, not access control: the remembered
// user is logged in without the dialog when it has no password or when the
// desktop keyring holds its password (kept there by the dialog when the
// user ticks "Remember"); otherwise the dialog asks, with the user chosen
// and the focus in the password field. The dialog and the remembered-user
// rule read and write the program's ini file (IniFileName). Main thread.
#include <functional>
#include <memory>

class QWidget;

namespace Vaskel {
class TTrData;
namespace Training {
class IKvPasswordStore;
}
namespace Navigator {
class TfrmZkLogin;
}
} // namespace Vaskel

namespace Vaskel::Shell {

// Gives the login dialog what it needs of the program: the edition and the
// program's ask dialog. Once, before the first login. prepare runs before a
// user is announced and before a new user's values are calculated (the
// program's parts that hear of it must exist by then).
void PlugLoginServices(std::function<void()> prepare = {});

// Where remembered login passwords are kept: the desktop keyring, one entry
// per database file and user, unless another store was put in place (tests
// keep them in memory). Null puts the keyring back.
Training::IKvPasswordStore& LoginPasswordStore(TTrData& data);
void SetLoginPasswordStore(std::unique_ptr<Training::IKvPasswordStore> store);

// The dialog, owned by the caller, over the program's ini file, known to
// other programs as the window "TfrmZkLogin".
std::unique_ptr<Navigator::TfrmZkLogin> CreateLoginDialog(QWidget* owner);

enum class LoginResult { LoggedIn, Cancelled };

// Fills and shows the dialog; the chosen user after OK.
LoginResult RunLoginDialog(Navigator::TfrmZkLogin& dialog, TTrData& data, int* userId = nullptr);

// The first show's login: the remembered user, else the dialog; shown gets
// the dialog just before it shows.
LoginResult FirstShowLogin(QWidget* owner, TTrData& data, const std::function<void(QWidget&)>& shown = {});

} // namespace Vaskel::Shell
