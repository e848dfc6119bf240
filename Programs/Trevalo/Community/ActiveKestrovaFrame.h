#pragma once
// TfraActiveKestrova: the logged-in user's community account in the bottom
// area: the service user name and the masked password, "Edit" to change
// both, and a picture that opens the service's web page. The credentials are
// read through the data module (the password from the secret store) at
// every login and cleared at log-out, so one user never sees another's.
//
// The web page is the setting [Kestrova] WebPage of the program's ini file;
// it opens only when it is an http or https address. Comes forward on
// ShowKvSettings. Main thread only; owned by its Qt parent.
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/Ui/BaseFrame.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/Community/KvcomFrame.h"

#include <filesystem>
#include <functional>
#include <string>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Vaskel::CommunityUi {

class TfraActiveKestrova : public Ui::TfraBaseFrame {
    Q_OBJECT

public:
    // iniFile: where [Kestrova] WebPage is read (none: the program's ini file).
    explicit TfraActiveKestrova(QWidget* owner, std::filesystem::path iniFile = {});
    ~TfraActiveKestrova() override;

    // Opens an address in the browser; tests put their own.
    std::function<void(const std::string& url)> OpenBrowser;

    // The current user's credentials into the edits.
    void ReadCredentials();
    // Empties the edits (nobody is logged in).
    void ClearCredentials();
    // The address the picture opens, or empty when the setting is no web address.
    std::string WebPage() const;

    void btnEditClick();
    void imgOpenKestrovaClick();
    void imgOpenKestrovaMouseDown();
    void imgOpenKestrovaMouseUp();

    // Controls, named as on the form.
    QWidget* Panel1;
    QGroupBox* grpKestrova;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* txtKvUserName;
    QLineEdit* txtKvPassword;
    QPushButton* btnEdit_;
    QFrame* Bevel1;
    QLabel* imgOpenKestrova;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void OnShowKvSettings(const ShowKvSettingsEvent& event);
    void OnCoachHolder(const ValueEvents::CoachHolderEvent& event);

    std::filesystem::path m_iniFile;
    SwToolkit::TValueEventObserverProxy<TfraActiveKestrova, ShowKvSettingsEvent> m_showKvSettings{
        this, &TfraActiveKestrova::OnShowKvSettings};
    SwToolkit::TValueEventObserverProxy<TfraActiveKestrova, ValueEvents::CoachHolderEvent> m_coachHolder{
        this, &TfraActiveKestrova::OnCoachHolder};
};

} // namespace Vaskel::CommunityUi
