/*
 * Shows the current user's service account and opens the service's web page. The two disabled
 * edits are the frame's only copy of the credentials: they are filled from CurrentKvAccount at
 * construction and on each CoachHolderEvent, and they supply the starting values of the edit
 * dialog. An accepted change goes to the edits, is published for storing, and is read back to
 * learn whether the password was kept. Clicks on the picture arrive through an event filter and
 * end in OpenBrowser, provided WebPage accepts the configured address.
 */
#include "Programs/Trevalo/Community/ActiveKestrovaFrame.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/IniFile.h"
#include "Common/Ui/Application.h"
#include "Common/Ui/Form.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"
#include "Data/ValueEvents.h"
#include "Programs/Trevalo/Common/TreeEvents.h"
#include "Programs/Trevalo/Community/KvSessionPassword.h"
#include "Programs/Trevalo/Navigator/EditKvSettingsForm.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace Vaskel::CommunityUi {
namespace {

// QLineEdit cuts text set by the program to this length too, not only typed text.
constexpr int CredentialLength = 25;
const int NotKeptText = 61689;  // "The password could not be kept on this computer, ..."

using ValueEvents::Publish;

} // namespace

TfraActiveKestrova::TfraActiveKestrova(QWidget* owner, std::filesystem::path iniFile)
    : Ui::TfraBaseFrame(owner), m_iniFile(std::move(iniFile))
{
    setObjectName("fraActiveKestrova");
    if (m_iniFile.empty()) {
        // The ini file stands beside the program under the same name: app.exe leads to app.ini.
        m_iniFile = Ui::TApplication::ExeName();
        m_iniFile.replace_extension(".ini");
    }
    OpenBrowser = [](const std::string& url) { QDesktopServices::openUrl(QUrl(Ui::ToQString(url))); };
    // The controls must exist before ReadCredentials, which writes into the two edits.
    CreateControls();
    ReadCredentials();
    CanResize(false);
}

TfraActiveKestrova::~TfraActiveKestrova()
{
    Ui::ReleaseControls(this);
}

void TfraActiveKestrova::CreateControls()
{
    lblTitle->setText(" Kestrova");
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* outer = new QHBoxLayout(Panel1);
    outer->setContentsMargins(16, 16, 4, 4);
    outer->setSpacing(24);

    grpKestrova = new QGroupBox("Kestrova", Panel1);
    grpKestrova->setObjectName("grpKestrova");
    auto* grid = new QGridLayout(grpKestrova);
    Label1 = new QLabel("username", grpKestrova);
    Label1->setObjectName("Label1");
    Label2 = new QLabel("password", grpKestrova);
    Label2->setObjectName("Label2");
    txtKvUserName = new QLineEdit(grpKestrova);
    txtKvUserName->setObjectName("txtKvUserName");
    txtKvUserName->setMaxLength(CredentialLength);
    txtKvUserName->setEnabled(false);
    txtKvPassword = new QLineEdit(grpKestrova);
    txtKvPassword->setObjectName("txtKvPassword");
    txtKvPassword->setMaxLength(CredentialLength);
    // Only the display is masked; text() still returns the real password, which btnEditClick
    // relies on.
    txtKvPassword->setEchoMode(QLineEdit::Password);
    txtKvPassword->setEnabled(false);
    btnEdit_ = new QPushButton("Edit", grpKestrova);
    btnEdit_->setObjectName("btnEdit_");
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtKvUserName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtKvPassword, 1, 1);
    grid->addWidget(btnEdit_, 2, 1, Qt::AlignRight);

    Bevel1 = new QFrame(Panel1);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setToolTip("Open Kestrova");
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setLineWidth(2);
    auto* bevel = new QVBoxLayout(Bevel1);
    imgOpenKestrova = new QLabel(Bevel1);
    imgOpenKestrova->setObjectName("imgOpenKestrova");
    imgOpenKestrova->setToolTip("Open Kestrova in browser");
    imgOpenKestrova->setCursor(Qt::PointingHandCursor);
    imgOpenKestrova->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(48, 48));
    imgOpenKestrova->setAlignment(Qt::AlignCenter);
    imgOpenKestrova->setMinimumSize(165, 50);
    // A QLabel has no clicked signal, so the frame watches the label's mouse events itself.
    imgOpenKestrova->installEventFilter(this);
    bevel->addWidget(imgOpenKestrova);

    outer->addWidget(grpKestrova);
    outer->addWidget(Bevel1, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, so the group and the picture stay together at the left.
    outer->addStretch(1);

    connect(btnEdit_, &QPushButton::clicked, this, [this] { btnEditClick(); });
}

void TfraActiveKestrova::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    // Panel1 is in no layout and is placed by hand below the command panel. The height is held at
    // 0 when the frame is lower than that: a frame 20 high with top at 24 gives 0, not -4.
    const int top = commandPanel->y() + commandPanel->height();
    Panel1->setGeometry(0, top, width(), std::max(0, height() - top));
}

bool TfraActiveKestrova::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imgOpenKestrova) {
        if (event->type() == QEvent::MouseButtonPress)
            imgOpenKestrovaMouseDown();
        else if (event->type() == QEvent::MouseButtonRelease) {
            // The bevel is raised again before the browser is asked for. The event is not consumed
            // here; the base class decides what is returned.
            imgOpenKestrovaMouseUp();
            imgOpenKestrovaClick();
        }
    }
    return TfraBaseFrame::eventFilter(watched, event);
}

void TfraActiveKestrova::ReadCredentials()
{
    const KvAccount account = CurrentKvAccount();
    txtKvUserName->setText(Ui::ToQString(account.UserName));
    txtKvPassword->setText(Ui::ToQString(account.Password));
}

void TfraActiveKestrova::ClearCredentials()
{
    txtKvUserName->clear();
    txtKvPassword->clear();
}

void TfraActiveKestrova::OnShowKvSettings(const ShowKvSettingsEvent&)
{
    // raise() only puts the frame above its sibling widgets; it does not make a hidden frame
    // visible.
    raise();
}

void TfraActiveKestrova::OnCoachHolder(const ValueEvents::CoachHolderEvent&)
{
    // The event's content is not used; both edits are filled afresh from the current account.
    ReadCredentials();
}

void TfraActiveKestrova::btnEditClick()
{
    // The dialog works on copies of the edits' text, so leaving it with anything but OK changes
    // nothing. After OK the order is fixed: the new values are stored first, then read back for
    // comparison.
    Navigator::TfrmEditKvSettings dialog(this);
    dialog.SetUserData(Ui::FromQString(txtKvUserName->text()), Ui::FromQString(txtKvPassword->text()));
    if (dialog.ShowModal() != Ui::mrOk)
        return;
    std::string userName;
    std::string password;
    dialog.GetUserData(userName, password);
    txtKvUserName->setText(Ui::ToQString(userName));
    txtKvPassword->setText(Ui::ToQString(password));
    Publish<ValueEvents::SetKvUserSettingsEvent>(ValueEvents::SetKvUserSettings{userName, password});
    // Where the desktop keeps no password, it lives for this run only, and
    // the user hears so at once rather than at a failed connect.
    std::string keptName;
    std::string kept;
    // The record points at the two locals, which are filled by the time Publish returns because
    // events are delivered synchronously. If nobody answers, kept stays empty and counts as not
    // kept.
    Publish<ValueEvents::GetKvUserSettingsEvent>(ValueEvents::GetKvUserSettings{&keptName, &kept});
    // With "abc" entered and "abc" read back, an empty password is handed over and no message
    // appears; with nothing read back, "abc" itself is handed over and the user is told. An empty
    // entry brings no message.
    RememberSessionPassword(CurrentDiaryUser(), userName, kept == password ? std::string() : password);
    if (!password.empty() && kept != password)
        Ui::ShowMessage(SwToolkit::FormatResString(NotKeptText));
}

std::string TfraActiveKestrova::WebPage() const
{
    const std::string address = SwToolkit::TIniFile(m_iniFile).ReadString("Kestrova", "WebPage", "");
    // A bare host name without a scheme parses as a path, so its host is empty and it is refused;
    // a file address fails on the scheme. An accepted address is returned as written in the ini
    // file, not as QUrl would format it.
    const QUrl url(Ui::ToQString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return {};
    return address;
}

void TfraActiveKestrova::imgOpenKestrovaClick()
{
    const std::string address = WebPage();
    // Calling an empty std::function throws, hence the second test.
    if (!address.empty() && OpenBrowser)
        OpenBrowser(address);
}

void TfraActiveKestrova::imgOpenKestrovaMouseDown()
{
    // Only the shadow changes; the panel shape and line width set in CreateControls stay.
    Bevel1->setFrameShadow(QFrame::Sunken);
}

void TfraActiveKestrova::imgOpenKestrovaMouseUp()
{
    Bevel1->setFrameShadow(QFrame::Raised);
}

} // namespace Vaskel::CommunityUi
