/*
 * Builds a small fixed-size form with two text fields and passes their contents in and out as
 * std::string. The caller fills it with SetUserData, shows it, and reads it with GetUserData once
 * a button has set the modal result. The fields themselves hold the only copy of the values in the
 * form.
 */
#include "Programs/Trevalo/Navigator/EditKvSettingsForm.h"

#include "Common/Ui/MessageBox.h"
#include "Common/Ui/QtText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Navigator {
namespace {

// The least limit on either field, in characters; SetUserData raises it for a longer stored text.
constexpr int TextLength = 25;

} // namespace

TfrmEditKvSettings::TfrmEditKvSettings(QWidget* owner) : Ui::TForm(owner)
{
    setObjectName("frmEditKvSettings");
    setWindowTitle("Edit your Kestrova settings");
    grpKestrova = new QGroupBox("Kestrova", this);
    grpKestrova->setObjectName("grpKestrova");
    Label1 = new QLabel("username", grpKestrova);
    Label1->setObjectName("Label1");
    txtKvUserName = new QLineEdit(grpKestrova);
    txtKvUserName->setObjectName("txtKvUserName");
    txtKvUserName->setMaxLength(TextLength);
    Label2 = new QLabel("password", grpKestrova);
    Label2->setObjectName("Label2");
    txtKvPassword = new QLineEdit(grpKestrova);
    txtKvPassword->setObjectName("txtKvPassword");
    txtKvPassword->setMaxLength(TextLength);
    txtKvPassword->setEchoMode(QLineEdit::Password);
    btnSave = new QPushButton("Save", grpKestrova);
    btnSave->setObjectName("btnSave");
    // An auto-default button in a Qt dialog can be pressed by Enter from a text field; both
    // buttons opt out.
    btnSave->setAutoDefault(false);
    btnCancel = new QPushButton("Cancel", grpKestrova);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(txtKvUserName, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(txtKvPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);
    auto* inGroup = new QVBoxLayout(grpKestrova);
    inGroup->addLayout(fields);
    inGroup->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grpKestrova);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Each call puts the second widget right after the first, so the pairs must be made in chain
    // order.
    setTabOrder(txtKvUserName, txtKvPassword);
    setTabOrder(txtKvPassword, btnSave);
    setTabOrder(btnSave, btnCancel);

    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

TfrmEditKvSettings::~TfrmEditKvSettings() = default;

void TfrmEditKvSettings::SetUserData(const std::string& userName, const std::string& password)
{
    // Longer texts than can be typed pass through as they are.
    txtKvUserName->setMaxLength(std::max<int>(TextLength, static_cast<int>(userName.size())));
    // A password of 30 bytes sets the limit to 30, one of 10 leaves it at 25. The limit is worked
    // out anew on each call, so it can also shrink again.
    txtKvPassword->setMaxLength(std::max<int>(TextLength, static_cast<int>(password.size())));
    // The texts go in after the limits because QLineEdit cuts a text longer than its maximum
    // length.
    txtKvUserName->setText(Ui::ToQString(userName));
    txtKvPassword->setText(Ui::ToQString(password));
}

void TfrmEditKvSettings::GetUserData(std::string& userName, std::string& password) const
{
    // Reads the fields as they stand, also after Cancel; only the modal result tells the caller
    // whether the edits were meant to be kept.
    userName = Ui::FromQString(txtKvUserName->text());
    password = Ui::FromQString(txtKvPassword->text());
}

void TfrmEditKvSettings::btnSaveClick()
{
    SetModalResult(Ui::mrOk);
}

void TfrmEditKvSettings::btnCancelClick()
{
    SetModalResult(Ui::mrCancel);
}

} // namespace Vaskel::Navigator
