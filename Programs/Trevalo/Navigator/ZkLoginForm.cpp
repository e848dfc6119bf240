/*
 * Runs a two-page login dialog: one page picks a listed user and checks the password, the other
 * takes a new person's details and has them saved. The constructor adds the detail controls to
 * pages the base form has built; GetCoaches then supplies the data module, and until it has,
 * btnLoginClick can only ask for a user. CreateUser goes back through GetCoaches, so the new row
 * joins the list, and still leaves the login itself to btnLoginClick. Two flags carry state
 * between events: m_imperialShown tells which units the typed numbers are in, m_keyringUnchecked
 * that the keyring is still to be asked.
 */
#include "Programs/Trevalo/Navigator/ZkLoginForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/ResCaption.h"
#include "Common/Db/DataSetGuards.h"
#include "Data/KvPasswordStore.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/PersonDetails.h"
#include "Programs/Trevalo/Navigator/RememberedLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <cmath>

namespace Vaskel::Navigator {
namespace {

using SwToolkit::FormatResString;

// Resource numbers handed to FormatResString and Ui::ResCaption. 0 must stay unused here, because
// ShowKeyringTexts takes it to mean "no note".
enum TextId : int {
    IdLoginError = 88,
    IdNewUser = 605,
    IdCreateUser = 606,
    IdCreateCoach = 607,
    IdConfirmMismatch = 866,
    IdCheckPassword = 870,
    IdInvalidPassword = 871,
    IdChooseUser = 887,
    IdNewCoach = 1043,
    IdLogin = 1046,
    IdUserName = 1782,
    IdCoachName = 1783,
    IdUserCreated = 30101,
    IdRememberUserOnly = 30102,
    IdNoKeyring = 30103,
    IdAskedWithoutKeyring = 30104,
    IdAskedNotInKeyring = 30105,
    IdUserCreatedWithoutPassword = 30107,
};

// Positions in the item lists the constructor fills: grpUnit is {Metric, Imperial} and cmbGender
// is {Female, Male}. Reordering either list means changing these as well.
constexpr int LoginImperialItem = 1;
constexpr int LoginMaleItem = 1;

// Returns the control with its own type, so that creating, naming and assigning to a typed member
// fit in one expression.
template <class Control>
Control* Detail(Control* control, const char* name)
{
    control->setObjectName(name);
    return control;
}

QLabel* DetailLabel(QWidget* page, const char* name, const char* text)
{
    return Detail(new QLabel(QString::fromUtf8(text), page), name);
}

} // namespace

TfrmZkLogin::TfrmZkLogin(QWidget* owner) : TfrmLogin(owner), m_iniFile(ProgramIniFile())
{
    setObjectName("TfrmZkLogin");
    setWindowTitle("Login");
    setSizeGripEnabled(false);
    // The same limit on all three boxes keeps a password accepted at creation typeable at login;
    // QLineEdit cuts longer text off.
    for (QLineEdit* edit : {txtPassword, txtNewPassword, txtConfirmPassword})
        edit->setMaxLength(MaxPasswordLength);
    btnLogin->setDefault(true);
    btnLogin->setAutoDefault(true);
    lblUsername->setText("User name");
    lblUsername->adjustSize();

    QWidget* page = TabSheet3;
    Label6 = DetailLabel(page, "Label6", "User details:");
    Image1 = Detail(new QLabel(page), "Image1");
    Label1 = DetailLabel(page, "Label1", "Year of birth");
    cbxYOB = Detail(new QComboBox(page), "cbxYOB");
    Label3 = DetailLabel(page, "Label3", "Height");
    dxHeight = Detail(new QLineEdit(page), "dxHeight");
    lblHeightUnit = DetailLabel(page, "lblHeightUnit", "cm");
    dxDbInchEdit = Detail(new QLineEdit(page), "dxDbInchEdit");
    inchLabel = DetailLabel(page, "inchLabel", "in");
    Label2 = DetailLabel(page, "Label2", "Weight");
    dxWeight = Detail(new QLineEdit(page), "dxWeight");
    lblWeightUnit = DetailLabel(page, "lblWeightUnit", "kg");
    Label4 = DetailLabel(page, "Label4", "Level of activity");
    dbLevelOfActivity = Detail(new QComboBox(page), "dbLevelOfActivity");
    for (int position = 0; position < ActivityLevelCount; ++position)
        dbLevelOfActivity->addItem(ActivityLevelText(position));
    memoActLevel = Detail(new QPlainTextEdit(page), "memoActLevel");
    memoActLevel->setReadOnly(true);
    // The whole description shows without scrolling: a few lines of text.
    memoActLevel->setMinimumSize(memoActLevel->fontMetrics().averageCharWidth() * 36,
                                 memoActLevel->fontMetrics().lineSpacing() * 7);
    Label7 = DetailLabel(page, "Label7", "Gender");
    cmbGender = Detail(new QComboBox(page), "cmbGender");
    cmbGender->addItems({"Female", "Male"});
    cbxSmoker = Detail(new QCheckBox("Smoker", page), "cbxSmoker");
    grpUnit = Detail(new Ui::TRadioGroup(page), "grpUnit");
    grpUnit->setTitle("Measurement units");
    grpUnit->SetItems({"Metric", "Imperial"});
    grpUnit->SetColumns(2);
    for (QLineEdit* number : {dxHeight, dxDbInchEdit, dxWeight})
        number->setMaximumWidth(number->fontMetrics().averageCharWidth() * 8);

    // Label column, value column (with its unit beside it) and the activity
    // description on the right, from the year of birth down.
    auto* details = new QGridLayout;
    details->addWidget(Label6, 0, 0, 1, 2);
    details->addWidget(Image1, 0, 3, Qt::AlignRight);
    details->addWidget(Label1, 1, 0);
    details->addWidget(cbxYOB, 1, 1);
    details->addWidget(Label3, 2, 0);
    auto* height = new QHBoxLayout;
    for (QWidget* part : std::initializer_list<QWidget*>{dxHeight, lblHeightUnit, dxDbInchEdit, inchLabel})
        height->addWidget(part);
    height->addStretch(1);
    details->addLayout(height, 2, 1);
    details->addWidget(Label2, 3, 0);
    auto* weight = new QHBoxLayout;
    weight->addWidget(dxWeight);
    weight->addWidget(lblWeightUnit);
    weight->addStretch(1);
    details->addLayout(weight, 3, 1);
    details->addWidget(Label4, 4, 0);
    details->addWidget(dbLevelOfActivity, 4, 1);
    // Spans rows 1 to 6 and columns 2 and 3, beside the input rows. Column 2 alone gets the
    // stretch below, so extra width goes to the description and not to the short input boxes.
    details->addWidget(memoActLevel, 1, 2, 6, 2);
    details->addWidget(Label7, 5, 0);
    details->addWidget(cmbGender, 5, 1);
    details->addWidget(cbxSmoker, 6, 0, 1, 2);
    details->addWidget(grpUnit, 7, 0, 1, 4);
    details->setColumnStretch(2, 1);
    // The casts here and for TabSheet1 are unchecked: the base form must give this page a box
    // layout and the login page a grid layout.
    static_cast<QBoxLayout*>(page->layout())->insertLayout(1, details);

    // Said on the login page once a new user was created.
    lblCreated = Detail(new QLabel(TabSheet1), "lblCreated");
    lblCreated->setWordWrap(true);
    lblCreated->hide();
    static_cast<QGridLayout*>(TabSheet1->layout())->addWidget(lblCreated, 4, 0, 1, 2);

    // Starts in metric, in step with the initial false of m_imperialShown.
    dxDbInchEdit->hide();
    inchLabel->hide();

    SetButtonModalResult(btnCancelLogin, Ui::mrCancel);
    connect(btnCancelLogin, &QPushButton::clicked, this, [this] { btnCancelLoginClick(); });
    // activated fires only on the user's own choice, not on setCurrentIndex, so preselecting a
    // user in code does not clear the password box. The activity list below uses
    // currentIndexChanged instead, which also reports changes made in code.
    connect(dxUserName, &QComboBox::activated, this, [this] { dxUserNameClick(); });
    connect(btnLogin, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    connect(btnNewUser, &QPushButton::clicked, this, [this] { btnNewUserClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(grpUnit, &Ui::TRadioGroup::itemIndexChanged, this, [this] { grpUnitClick(); });
    connect(dbLevelOfActivity, &QComboBox::currentIndexChanged, this, [this] { dbLevelOfActivityChange(); });

    // The list got its first item before the signal was connected, so the description of position
    // 0 has to be filled in by hand.
    ShowActivityLevelText(0);
}

TfrmZkLogin::~TfrmZkLogin()
{
    Ui::ReleaseControls(this);
}

// Runs before the dialog is shown and again from CreateUser, while it is open. A null data module
// leaves the list empty.
void TfrmZkLogin::GetCoaches(TTrData* data)
{
    Ui::ShowErrors("TfrmJdLogin::GetCoaches -> ", [&] {
        dxUserName->clear();
        dxUserName->setCurrentIndex(-1);
        m_data = data;
        if (m_data == nullptr)
            return;
        FillUserList();
        ShowLoginPage();

        TRememberedUser remembered = ReadRememberedUser(m_iniFile);
        chkRememberUser->setChecked(remembered.Remember);
        // With Remember set, UserToRemember 12 and LastLoggedIn 7 the key is 12; without Remember
        // it is 7. Key 0 means nobody, and findData gives -1 for a user no longer listed, so both
        // cases end with no selection.
        int key = remembered.Remember ? remembered.UserToRemember : remembered.LastLoggedIn;
        dxUserName->setCurrentIndex(key == 0 ? -1 : dxUserName->findData(key));
        SetPageTexts(1);
        ShowRememberNote(remembered);
    });
}

// Picks between asking the keyring now and putting it off. When CreateUser refreshes the list the
// dialog is already visible, so the question is asked at once and no later paint is waited for.
void TfrmZkLogin::ShowRememberNote(const TRememberedUser& remembered)
{
    // Loading the keyring's library takes tens of milliseconds. A remembered
    // user's start has asked the keyring already; otherwise the login shows
    // first, as where a keyring answers, and asks once it has been painted.
    m_keyringUnchecked = !remembered.Remember && !isVisible() && m_passwords != nullptr &&
                         m_passwords->MayBeAvailable();
    // Until the answer is in, the texts assume a working keyring; event() corrects them if there
    // is none. Nothing needs to be "asked" here, as this branch is taken only without a remembered
    // user.
    if (m_keyringUnchecked) {
        ShowKeyringTexts(true, false);
        return;
    }
    const bool keyring = m_passwords != nullptr && m_passwords->Available();
    // A remembered user who cannot be logged in without the dialog needs
    // the password typed.
    const bool asked = remembered.Remember && dxUserName->findData(remembered.UserToRemember) >= 0 &&
                       RememberedLoginUser(*m_data, m_iniFile, m_passwords) < 0;
    ShowKeyringTexts(keyring, asked);
}

void TfrmZkLogin::ShowKeyringTexts(bool keyring, bool asked)
{
    // The password is offered to be kept only where a keyring can keep it.
    chkRememberUser->setText(keyring ? QStringLiteral("Remember this username and password on this computer")
                                     : Ui::ResCaption(IdRememberUserOnly));
    // The reason for asking wins over the general note: asked gives one of two texts depending on
    // the keyring, not asked gives a note only where there is no keyring, and otherwise the label
    // is hidden. The page is refitted afterwards because the label's visibility changes the height
    // needed.
    int note = 0;
    if (asked)
        note = keyring ? IdAskedNotInKeyring : IdAskedWithoutKeyring;
    else if (!keyring)
        note = IdNoKeyring;
    lblRememberNote->setText(note != 0 ? Ui::ResCaption(note) : QString());
    lblRememberNote->setVisible(note != 0);
    FitToPage();
}

bool TfrmZkLogin::event(QEvent* event)
{
    const bool handled = TfrmLogin::event(event);
    if (event->type() == QEvent::Paint && m_keyringUnchecked) {
        // Cleared before the timer is queued, so further paints do not queue another check. The
        // zero timeout lets this paint finish first, and with the dialog as context the call is
        // dropped if the dialog is destroyed meanwhile.
        m_keyringUnchecked = false;
        QTimer::singleShot(0, this, [this] {
            if (m_passwords != nullptr && !m_passwords->Available())
                ShowKeyringTexts(false, false);
        });
    }
    return handled;
}

void TfrmZkLogin::FillUserList()
{
    // The list offers exactly the Item rows of type 0: the users.
    m_data->ItemTable.SetFilter("Type=0");
    m_data->CoachTable.SetFilter("");
    m_data->ItemTable.SetFiltered(true);
    m_data->CoachTable.SetFiltered(true);
    Db::TADOTable& items = m_data->ItemTable;
    // The filters are set before the table is opened or read, so the loop below meets only
    // matching rows. They stay set after this method returns.
    if (!items.Active())
        items.Open();
    // Reading the list moves no view and no companion table.
    Db::TDisabledControls quiet(items);
    Db::TBookmarkReturn back(items);
    for (items.First(); !items.Eof(); items.Next())
        dxUserName->addItem(Ui::ToQString(items.FieldByName("Name").AsString()),
                            items.FieldByName("ID").AsInteger());
}

void TfrmZkLogin::ShowLoginPage()
{
    PageControl1->setCurrentIndex(0);
    FitToPage();
}

// The page argument counts from 1 while PageControl1 counts from 0; changeEvent translates between
// them. Switching the page does not set the texts, so callers do both.
void TfrmZkLogin::SetPageTexts(int page)
{
    const bool coach = LoginServices().TeamEdition();
    const int nameId = coach ? IdCoachName : IdUserName;
    const int newId = coach ? IdNewCoach : IdNewUser;
    lblUsername->setText(Ui::ResCaption(nameId));
    lblUsername->adjustSize();
    if (page == 1) {
        setWindowTitle(Ui::ResCaption(IdLogin));
        btnNewUser->setText(Ui::ResCaption(newId));
        return;
    }
    setWindowTitle(Ui::ResCaption(newId));
    lblNewUser->setText(Ui::ResCaption(nameId));
    lblNewUser->adjustSize();
    btnNewUser->setText(windowTitle());
    btnCreate->setText(Ui::ResCaption(coach ? IdCreateCoach : IdCreateUser));
}

// Each showing starts with an empty password box, whatever was typed the last time.
void TfrmZkLogin::FormShow()
{
    txtPassword->clear();
    // What the user types goes where it is wanted: the password of the
    // preselected user, else the choice of a user.
    if (PageControl1->currentIndex() == 0)
        (dxUserName->currentIndex() >= 0 ? static_cast<QWidget*>(txtPassword) : dxUserName)->setFocus();
}

void TfrmZkLogin::changeEvent(QEvent* event)
{
    TfrmLogin::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        SetPageTexts(PageControl1->currentIndex() == 0 ? 1 : 2);
        ShowActivityLevelText(dbLevelOfActivity->currentIndex());
    }
}

void TfrmZkLogin::dxUserNameClick()
{
    txtPassword->clear();
}

void TfrmZkLogin::btnLoginClick()
{
    const TLoginServices& services = LoginServices();
    // Key 0 stands for "no user", as in GetCoaches.
    int key = dxUserName->currentIndex() < 0 ? 0 : dxUserName->currentData().toInt();
    if (key == 0 || dxUserName->currentText().isEmpty() || m_data == nullptr) {
        services.ShowMessage(this, FormatResString(IdChooseUser));
        return;
    }
    Ui::ShowErrors("TfrmZkLogin::btnLoginClick: ", [&] {
        // A wrong password returns before anything is written: the remembered user and the stored
        // password stay as they were, and the dialog stays open with the text selected for
        // retyping.
        if (!m_data->CheckCoachPassword(key, Ui::FromQString(txtPassword->text()))) {
            services.Message(this, FormatResString(IdInvalidPassword), FormatResString(IdCheckPassword));
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }
        WriteRememberedUser(m_iniFile, chkRememberUser->isChecked(), key);
        // An unticked box passes an empty password, which removes one kept earlier for this user.
        if (m_passwords != nullptr)
            m_passwords->Store(key, chkRememberUser->isChecked() ? Ui::FromQString(txtPassword->text()) : "");
        SelectedUserId = key;
        LogInUser(*m_data, key);
        // Set last, so that an exception in any step above leaves the dialog without its OK
        // result.
        SetModalResult(Ui::mrOk);
    });
}

void TfrmZkLogin::btnCancelLoginClick()
{
    SetModalResult(Ui::mrCancel);
}

void TfrmZkLogin::ShowUserDetails()
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             grpUnit, Image1, Label6, Label1, cbxYOB, Label3, dxHeight, lblHeightUnit, dxDbInchEdit, inchLabel,
             Label2, dxWeight, lblWeightUnit, Label4, dbLevelOfActivity, Label7, cmbGender, cbxSmoker})
        control->setVisible(true);
    SetPageTexts(2);
}

void TfrmZkLogin::btnNewUserClick()
{
    // This makes every detail control visible, the inch box included, so ShowUnits has to come
    // after it to hide the inches again for metric.
    ShowUserDetails();
    dxHeight->clear();
    dxDbInchEdit->clear();
    dxWeight->clear();
    cmbGender->setCurrentIndex(LoginMaleItem);
    cbxSmoker->setChecked(false);

    const bool imperial = !SwToolkit::IsMetricLocale();
    // Called before the radio group changes: m_imperialShown then already matches the new choice,
    // and a grpUnitClick set off by SetItemIndex converts nothing.
    ShowUnits(imperial);
    grpUnit->SetItemIndex(imperial ? LoginImperialItem : 0);

    FillBirthYears(cbxYOB);

    dbLevelOfActivity->setCurrentIndex(0);
    // Needed although the index was just set: currentIndexChanged stays silent when the list was
    // already at 0.
    ShowActivityLevelText(0);

    lblCreated->hide();
    PageControl1->setCurrentIndex(1);
    FitToPage();
    txtNewUser->clear();
    txtNewUser->setFocus();
    txtNewPassword->clear();
    txtConfirmPassword->clear();
}

void TfrmZkLogin::btnCancelClick()
{
    SetPageTexts(1);
    ShowLoginPage();
}

bool TfrmZkLogin::Imperial() const
{
    return grpUnit->ItemIndex() == LoginImperialItem;
}

void TfrmZkLogin::ShowUnits(bool imperial)
{
    m_imperialShown = imperial;
    dxDbInchEdit->setVisible(imperial);
    inchLabel->setVisible(imperial);
    lblHeightUnit->setText(imperial ? "ft" : "cm");
    lblWeightUnit->setText(imperial ? "lbs" : "kg");
}

void TfrmZkLogin::grpUnitClick()
{
    // What was typed is kept, in the other units.
    const bool imperial = Imperial();
    // The radio group has already switched when this runs, so m_imperialShown is what still tells
    // the units of the typed numbers. Equal values mean there is nothing to convert.
    if (imperial != m_imperialShown) {
        const auto text = [](double value) { return QString::number(static_cast<long long>(value)); };
        if (!dxHeight->text().trimmed().isEmpty() || !dxDbInchEdit->text().trimmed().isEmpty()) {
            if (imperial) {
                // Rounded to whole inches before the split, so the inch box never reaches 12: 182
                // cm is 71.65, rounded to 72, giving 6 ft 0 in and not 5 ft 12 in.
                const double inches = std::round(TypedWholeNumber(dxHeight) / 2.54);
                dxHeight->setText(text(std::floor(inches / 12)));
                dxDbInchEdit->setText(text(inches - 12 * std::floor(inches / 12)));
            } else {
                // Fractions are cut, not rounded: 5 ft 7 in is 170.18 and gives 170, while 6 ft 0
                // in is 182.88 and gives 182. The inches are then cleared, as their box is about
                // to be hidden.
                dxHeight->setText(text(std::trunc(TypedWholeNumber(dxHeight) * 30.48 + TypedWholeNumber(dxDbInchEdit) * 2.54)));
                dxDbInchEdit->clear();
            }
        }
        // Rounded to a whole number both ways: 72 kg becomes 158.4, shown as 158 lbs, and
        // switching back gives 71.8, shown as 72. An empty box stays empty instead of turning into
        // 0.
        if (!dxWeight->text().trimmed().isEmpty())
            dxWeight->setText(text(imperial ? std::nearbyint(TypedWholeNumber(dxWeight) * 2.2)
                                            : std::nearbyint(TypedWholeNumber(dxWeight) * 0.45454545454545453)));
    }
    ShowUnits(imperial);
}

void TfrmZkLogin::dbLevelOfActivityChange()
{
    ShowActivityLevelText(dbLevelOfActivity->currentIndex());
}

void TfrmZkLogin::ShowActivityLevelText(int position)
{
    memoActLevel->clear();
    memoActLevel->appendPlainText(Ui::ToQString(ActivityLevelDescriptions::Instance().GetText(position)));
}

int TfrmZkLogin::ReadHeight()
{
    return ReadHeightCm(dxHeight, dxDbInchEdit, Imperial());
}

int TfrmZkLogin::ReadWeight()
{
    return ReadWeightKg(dxWeight, Imperial());
}

void TfrmZkLogin::btnCreateClick()
{
    Ui::ShowErrors("TfrmZkLogin::CreateUser: ", [this] { CreateUser(); });
}

// Checks in turn the confirmation, the name, the height and the weight. The first failure puts the
// focus on the box concerned and returns with nothing saved and the page still open.
void TfrmZkLogin::CreateUser()
{
    const TLoginServices& services = LoginServices();
    const std::string name = Ui::FromQString(txtNewUser->text());
    const std::string password = Ui::FromQString(txtNewPassword->text());
    // Two empty boxes match, so a user without a password gets through; the message at the end
    // tells the two cases apart.
    if (Ui::FromQString(txtConfirmPassword->text()) != password) {
        services.Message(this, FormatResString(IdLoginError), FormatResString(IdConfirmMismatch));
        txtNewPassword->setFocus();
        txtNewPassword->selectAll();
        txtConfirmPassword->clear();
        return;
    }
    // Trimming serves only this test for a blank name; the name is saved as typed.
    if (SwToolkit::Trim(name).empty()) {
        services.Message(this, FormatResString(IdLoginError), FormatResString(IdPersonNameMissing));
        txtNewUser->setFocus();
        return;
    }

    TCoachAthleteData user;
    user.YearOfBirth = cbxYOB->currentText().toInt();
    user.Length = ReadHeight();
    // -1 means ReadHeight has already told the user the valid range, so only the focus is left to
    // set. The weight below works the same way.
    if (user.Length == -1) {
        dxHeight->setFocus();
        return;
    }
    user.Weight = ReadWeight();
    if (user.Weight == -1) {
        dxWeight->setFocus();
        return;
    }
    user.Type = 0;
    user.Name = name;
    user.Password = password;   // the data module stores its hash
    user.IsMale = cmbGender->currentIndex() == LoginMaleItem;
    user.IsSmoking = cbxSmoker->isChecked();
    user.ActivityClass = LevelToActivityClass(dbLevelOfActivity->currentIndex());
    // These take the whole record, so they come after the body data has been filled in.
    services.CalcPersonalParameters(user);
    services.CalcEpocLevels(user);

    const bool metric = !Imperial();
    user.DistanceIsMetric = user.TemperatureIsMetric = user.AltitudeIsMetric = user.WeightIsMetric =
        user.PressureIsMetric = metric;
    user.SpeedUnit = metric ? 1 : 2;

    // The saving is left to whoever subscribes to the event. id stays -1 unless a subscriber
    // writes the new key through the pointer. Both pointers lead to locals of this method, so they
    // must not be kept after it returns.
    int id = -1;
    SaveCoachAthleteEvent event(SaveCoachAthlete{&id, &user});
    SaveCoachAthleteEvent::Publisher().Notify(event);
    // Read before the clear below, which would otherwise make every user look as if created
    // without a password.
    const bool withoutPassword = user.Password.empty();
    user.Password.clear();
    if (id == -1)
        return;
    // Rereads the list with the new row in it. It also preselects the remembered or last user, so
    // the new user has to be selected after this call.
    GetCoaches(m_data);
    dxUserName->setCurrentIndex(dxUserName->findData(id));
    SelectedUserId = id;
    lblCreated->setText(Ui::ToQString(
        FormatResString(withoutPassword ? IdUserCreatedWithoutPassword : IdUserCreated, name.c_str())));
    lblCreated->show();
    // GetCoaches has shown this page already; calling it again refits the dialog now that
    // lblCreated is visible.
    ShowLoginPage();
    txtPassword->setFocus();
}

} // namespace Vaskel::Navigator
