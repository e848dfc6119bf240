#pragma once
// TfrmLogin: the layout of the login dialog, two pages whose tabs are
// hidden so that only the code switches them: page 0 picks a user and takes
// the password, page 1 registers a new user. No behaviour of its own: the
// derived TfrmZkLogin handles every control event.
//
// Main thread; owned by its Qt parent or the caller.
#include "Common/Ui/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace Vaskel::Navigator {

// The most characters a password has: the login's boxes take as many as
// the profile editor's, so any password set can be typed at login.
inline constexpr int MaxPasswordLength = 50;

class TfrmLogin : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmLogin(QWidget* owner = nullptr);
    ~TfrmLogin() override;

    // The dialog takes the size the shown page needs. A shown dialog that
    // grows past its screen's free area (the taller new-user page under the
    // login's place) is moved back onto it, title bar and frame included,
    // once the window system has given it the new size.
    void FitToPage();

    QStackedWidget* PageControl1;
    // Page 0: login.
    QWidget* TabSheet1;
    QLabel* lblUsername;
    QComboBox* dxUserName;      // the users; each item's data is its item ID
    QLabel* lblPassword;
    QLineEdit* txtPassword;
    QCheckBox* chkRememberUser;
    // Why the password is not kept, or why it is asked now; hidden when neither.
    QLabel* lblRememberNote;
    QPushButton* btnLogin;
    QPushButton* btnCancelLogin;
    QPushButton* btnNewUser;
    // Page 1: new user.
    QWidget* TabSheet3;
    QLabel* lblNewUser;
    QLineEdit* txtNewUser;
    QLabel* lblNewPassword;
    QLineEdit* txtNewPassword;
    QLabel* Label5;
    QLineEdit* txtConfirmPassword;
    QPushButton* btnCancel;
    QPushButton* btnCreate;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void KeepOnScreen();
};

} // namespace Vaskel::Navigator
