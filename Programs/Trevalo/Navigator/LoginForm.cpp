/*
 * Builds the two pages of the login dialog in the constructor and keeps the dialog sized and
 * placed to suit the page on show. Small helpers create the labels, edit boxes and buttons as
 * children of their page and give them object names. After the current page of PageControl1 is
 * switched, FitToPage works out the size from that page alone. A resize of the visible dialog then
 * reaches resizeEvent, which has KeepOnScreen move the frame back into the screen's free area.
 */
#include "Programs/Trevalo/Navigator/LoginForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace Vaskel::Navigator {
namespace {

// Returns the pointer it was given with its concrete type kept, so a control can be created, named
// and assigned in one expression without a cast.
template <class Control>
Control* NamedLoginControl(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

QLabel* Label(QWidget* page, const char* name, const char* text)
{
    return NamedLoginControl(new QLabel(QString::fromUtf8(text), page), name);
}

QLineEdit* Edit(QWidget* page, const char* name, bool masked = false)
{
    auto* edit = NamedLoginControl(new QLineEdit(page), name);
    // Room for about 30 average characters: at 7 pixels each the box is at least 210 pixels wide.
    // It is measured once, with the font the box has at this moment.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 30);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QPushButton* Button(QWidget* page, const char* name, const char* text)
{
    return NamedLoginControl(new QPushButton(QString::fromUtf8(text), page), name);
}

} // namespace

// Laid out with Qt layouts: every text gets the room it needs at the font
// and language in use.
TfrmLogin::TfrmLogin(QWidget* owner) : Ui::TForm(owner)
{
    setObjectName("TfrmLogin");
    setWindowTitle("Log in");
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    // Made without a parent; PageControl1 becomes its parent and owner at addWidget below.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    lblUsername = Label(TabSheet1, "lblUsername", "User name");
    dxUserName = NamedLoginControl(new QComboBox(TabSheet1), "dxUserName");
    // The width follows the minimum length set next, not the longest entry, so a very long user
    // name in the list cannot widen the dialog.
    dxUserName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    dxUserName->setMinimumContentsLength(20);
    lblPassword = Label(TabSheet1, "lblPassword", "Password");
    txtPassword = Edit(TabSheet1, "txtPassword", true);
    chkRememberUser = NamedLoginControl(new QCheckBox("Remember this username and password on this computer", TabSheet1),
                            "chkRememberUser");
    lblRememberNote = Label(TabSheet1, "lblRememberNote", "");
    // A hidden widget takes no room in a grid layout, so row 3 stays closed until the note is
    // shown.
    lblRememberNote->hide();
    btnNewUser = Button(TabSheet1, "btnNewUser", "New user");
    btnLogin = Button(TabSheet1, "btnLogin", "&Login");
    btnCancelLogin = Button(TabSheet1, "btnCancelLogin", "Cancel");
    auto* login = new QGridLayout(TabSheet1);
    login->addWidget(lblUsername, 0, 0);
    login->addWidget(dxUserName, 0, 1);
    login->addWidget(lblPassword, 1, 0);
    login->addWidget(txtPassword, 1, 1);
    login->addWidget(chkRememberUser, 2, 0, 1, 2);
    login->addWidget(lblRememberNote, 3, 0, 1, 2);
    auto* loginButtons = new QHBoxLayout;
    loginButtons->addWidget(btnNewUser);
    loginButtons->addStretch(1);
    loginButtons->addWidget(btnLogin);
    loginButtons->addWidget(btnCancelLogin);
    // Row 4 is kept for the word a derived form adds above the buttons.
    login->addLayout(loginButtons, 5, 0, 1, 2);
    login->setColumnStretch(1, 1);
    // Row 6 holds nothing and takes the spare height, which keeps the rows above it together at
    // the top of the page.
    login->setRowStretch(6, 1);
    // The order of the addWidget calls fixes the page indexes: this page is 0 and, as the first
    // one added, also the current one; TabSheet3 below becomes 1.
    PageControl1->addWidget(TabSheet1);

    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    lblNewUser = Label(TabSheet3, "lblNewUser", "User name");
    txtNewUser = Edit(TabSheet3, "txtNewUser");
    lblNewPassword = Label(TabSheet3, "lblNewPassword", "Password");
    txtNewPassword = Edit(TabSheet3, "txtNewPassword", true);
    Label5 = Label(TabSheet3, "Label5", "Confirm password");
    txtConfirmPassword = Edit(TabSheet3, "txtConfirmPassword", true);
    btnCancel = Button(TabSheet3, "btnCancel", "&Cancel");
    btnCreate = Button(TabSheet3, "btnCreate", "Create &user");
    auto* page = new QVBoxLayout(TabSheet3);
    auto* account = new QGridLayout;
    account->addWidget(lblNewUser, 0, 0);
    account->addWidget(txtNewUser, 0, 1);
    account->addWidget(lblNewPassword, 1, 0);
    account->addWidget(txtNewPassword, 1, 1);
    account->addWidget(Label5, 2, 0);
    account->addWidget(txtConfirmPassword, 2, 1);
    account->setColumnStretch(1, 1);
    page->addLayout(account);
    page->addStretch(1);   // the derived dialog puts the user's details here
    auto* createButtons = new QHBoxLayout;
    createButtons->addStretch(1);
    createButtons->addWidget(btnCancel);
    createButtons->addWidget(btnCreate);
    page->addLayout(createButtons);
    PageControl1->addWidget(TabSheet3);
}

TfrmLogin::~TfrmLogin() = default;

// A stacked widget normally asks for the size of its largest page. A page with the policy Ignored
// counts as zero there, so with index 1 current only page 1 sets the size. The policies follow
// currentIndex at the time of the call, so switch the page first and call this after each switch.
void TfrmLogin::FitToPage()
{
    // Only the shown page counts for the dialog's size.
    for (int index = 0; index < PageControl1->count(); ++index)
        PageControl1->widget(index)->setSizePolicy(index == PageControl1->currentIndex() ? QSizePolicy::Preferred
                                                                                         : QSizePolicy::Ignored,
                                                   index == PageControl1->currentIndex() ? QSizePolicy::Preferred
                                                                                         : QSizePolicy::Ignored);
    // The stack inside is sized first, then the dialog around it.
    PageControl1->adjustSize();
    adjustSize();
}

void TfrmLogin::resizeEvent(QResizeEvent* event)
{
    // By the time this event arrives the new size is in force, so KeepOnScreen measures the frame
    // as it is now. It only moves the dialog and never resizes it.
    Ui::TForm::resizeEvent(event);
    KeepOnScreen();
}

void TfrmLogin::KeepOnScreen()
{
    // A dialog not yet visible is left where it is.
    const QScreen* shown = screen();
    if (!isVisible() || shown == nullptr)
        return;
    const QRect free = shown->availableGeometry();
    const QRect frame = frameGeometry();
    // The frame's top-left as far right and down as it may stay, never past
    // the free area's top-left: the title bar stays reachable first.
    const int x = std::max(free.left(), std::min(frame.left(), free.right() + 1 - frame.width()));
    // QRect::bottom() is top + height - 1, hence the + 1. With a free area from 0 to 1039, a frame
    // 700 high at 500 may start at 1040 - 700 = 340 at most and moves up by 160. One 1100 high
    // would give -60, which max raises to 0: its lower edge hangs out, not its title bar.
    const int y = std::max(free.top(), std::min(frame.top(), free.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top())
        move(pos() + QPoint(x - frame.left(), y - frame.top()));
}

} // namespace Vaskel::Navigator
