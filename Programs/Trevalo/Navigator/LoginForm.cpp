#include "Programs/Trevalo/Navigator/LoginForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Vaskel::Navigator {
namespace {

template <class Control>
Control* Place(Control* control, const char* name, int left, int top, int width = -1, int height = -1)
{
    control->setObjectName(name);
    control->move(left, top);
    if (width > 0)
        control->resize(width, height > 0 ? height : control->sizeHint().height());
    return control;
}

QLabel* Label(QWidget* page, const char* name, const char* text, int left, int top)
{
    auto* label = Place(new QLabel(QString::fromUtf8(text), page), name, left, top);
    label->adjustSize();
    return label;
}

QLineEdit* Edit(QWidget* page, const char* name, int left, int top, int width, bool masked = false)
{
    auto* edit = Place(new QLineEdit(page), name, left, top, width, 22);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton* Button(QWidget* page, const char* name, const char* text, int left, int top, int width)
{
    return Place(new QPushButton(QString::fromUtf8(text), page), name, left, top, width, 25);
}

} // namespace

TfrmLogin::TfrmLogin(QWidget* owner) : Ui::TForm(owner)
{
    setObjectName("TfrmLogin");
    setWindowTitle("Log in");
    resize(400, 180);

    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    lblUsername = Label(TabSheet1, "lblUsername", "User name", 16, 16);
    dxUserName = Place(new QComboBox(TabSheet1), "dxUserName", 140, 12, 240, 22);
    lblPassword = Label(TabSheet1, "lblPassword", "Password", 16, 48);
    txtPassword = Edit(TabSheet1, "txtPassword", 140, 44, 240, true);
    chkRememberUser = Place(new QCheckBox("Remember this username and password on this computer", TabSheet1),
                            "chkRememberUser", 16, 78, 370, 20);
    btnNewUser = Button(TabSheet1, "btnNewUser", "New user", 16, 112, 100);
    btnLogin = Button(TabSheet1, "btnLogin", "&Login", 210, 112, 80);
    btnCancelLogin = Button(TabSheet1, "btnCancelLogin", "Cancel", 300, 112, 80);
    PageControl1->addWidget(TabSheet1);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    lblNewUser = Label(TabSheet3, "lblNewUser", "User name", 16, 16);
    txtNewUser = Edit(TabSheet3, "txtNewUser", 140, 12, 240);
    lblNewPassword = Label(TabSheet3, "lblNewPassword", "Password", 16, 44);
    txtNewPassword = Edit(TabSheet3, "txtNewPassword", 140, 40, 240, true);
    Label5 = Label(TabSheet3, "Label5", "Confirm password", 16, 72);
    txtConfirmPassword = Edit(TabSheet3, "txtConfirmPassword", 140, 68, 240, true);
    btnCancel = Button(TabSheet3, "btnCancel", "&Cancel", 190, 370, 90);
    btnCreate = Button(TabSheet3, "btnCreate", "Create &user", 290, 370, 90);
    PageControl1->addWidget(TabSheet3);
}

TfrmLogin::~TfrmLogin() = default;

} // namespace Vaskel::Navigator
