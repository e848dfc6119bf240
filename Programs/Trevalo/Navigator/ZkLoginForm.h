#pragma once
// TfrmZkLogin: the modal login dialog. The main form creates it, fills the
// user list with GetCoaches, shows it modally and, after the OK result,
// reads SelectedUserId. OK comes only from a successful login (the typed
// password checked against the stored hash); Cancel or closing the window
// gives the cancel result. A second page registers a new user, whose
// password the data module stores as a hash, never in clear.
//
// Every successful login writes the remembered-user keys of the program's
// ini file (RememberedLogin.h); with a password store, the password of a
// user who ticks "Remember" is kept there (the desktop keyring, never a
// file) and removed when the box is cleared. Main thread; owned by its Qt parent or the
// caller. The data module given to GetCoaches must outlive the dialog.
#include "Programs/Trevalo/Navigator/LoginForm.h"

#include <filesystem>

class QPlainTextEdit;

namespace Vaskel {
class TTrData;
namespace Training {
class IKvPasswordStore;
}
namespace Ui {
class TRadioGroup;
}
} // namespace Vaskel

namespace Vaskel::Navigator {

struct TRememberedUser;

class TfrmZkLogin : public TfrmLogin {
    Q_OBJECT

public:
    explicit TfrmZkLogin(QWidget* owner = nullptr);
    ~TfrmZkLogin() override;

    // Keeps the data module, lists its users and preselects the remembered
    // (or last) user. Call before every ShowModal.
    void GetCoaches(TTrData* data);

    // The user of the last successful login or the user created last; -1 from construction.
    int SelectedUserId = -1;

    // The ini file of the remembered-user keys; the program's by default.
    void SetIniFileName(const std::filesystem::path& file) { m_iniFile = file; }
    const std::filesystem::path& IniFileName() const { return m_iniFile; }
    // Where remembered passwords are kept; null (the default) keeps none.
    // Not owned; outlives the dialog.
    void SetPasswordStore(Training::IKvPasswordStore* store) { m_passwords = store; }

    // Controls the new-user page adds, named as on the form.
    QLabel* Label6;
    QLabel* Image1;
    QLabel* Label1;
    QComboBox* cbxYOB;
    QLabel* Label3;
    QLineEdit* dxHeight;
    QLabel* lblHeightUnit;
    QLineEdit* dxDbInchEdit;
    QLabel* inchLabel;
    QLabel* Label2;
    QLineEdit* dxWeight;
    QLabel* lblWeightUnit;
    QLabel* Label4;
    QComboBox* dbLevelOfActivity;
    QPlainTextEdit* memoActLevel;
    QLabel* Label7;
    QComboBox* cmbGender;
    QCheckBox* cbxSmoker;
    Ui::TRadioGroup* grpUnit;
    QLabel* lblCreated;   // on the login page: the user just created

    // Event handlers, connected in the constructor.
    void dxUserNameClick();
    void btnLoginClick();
    void btnNewUserClick();
    void btnCancelClick();
    void btnCreateClick();
    void grpUnitClick();
    void dbLevelOfActivityChange();
    void btnCancelLoginClick();

    // Centimetres, or -1 after telling the user the valid range.
    int ReadHeight();
    // Kilograms, or -1 after telling the user the valid range.
    int ReadWeight();

protected:
    void FormShow() override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // page 1: login, 2: new user.
    void SetPageTexts(int page);
    void ShowUserDetails();
    void CreateUser();
    void ShowActivityLevelText(int position);
    void ShowLoginPage();
    void FillUserList();
    // The remember box offers the password only with a keyring; the note
    // under it says why a password is not kept or is asked now.
    void ShowRememberNote(const TRememberedUser& remembered);
    void ShowKeyringTexts(bool keyring, bool asked);
    bool Imperial() const;
    void ShowUnits(bool imperial);

    TTrData* m_data = nullptr;   // not owned
    bool m_imperialShown = false;   // the units the height and weight boxes show
    std::filesystem::path m_iniFile;
    Training::IKvPasswordStore* m_passwords = nullptr;   // not owned
    bool m_keyringUnchecked = false;   // the remember texts assume a keyring until the first paint
};

} // namespace Vaskel::Navigator
