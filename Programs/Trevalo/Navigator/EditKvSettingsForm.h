#pragma once
// TfrmEditKvSettings: the user name and password of the user's account at
// the community service, edited and handed back; nothing is checked or kept.
// The caller stores the password through the data module's secret store;
// this dialog never writes it anywhere. Main thread; owned by its Qt parent
// or the caller.
#include "Common/Ui/Form.h"

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Vaskel::Navigator {

class TfrmEditKvSettings : public Ui::TForm {
    Q_OBJECT

public:
    explicit TfrmEditKvSettings(QWidget* owner = nullptr);
    ~TfrmEditKvSettings() override;

    void SetUserData(const std::string& userName, const std::string& password);
    void GetUserData(std::string& userName, std::string& password) const;

    QGroupBox* grpKestrova;
    QLabel* Label1;
    QLineEdit* txtKvUserName;
    QLabel* Label2;
    QLineEdit* txtKvPassword;
    QPushButton* btnSave;
    QPushButton* btnCancel;

    void btnSaveClick();
    void btnCancelClick();
};

} // namespace Vaskel::Navigator
