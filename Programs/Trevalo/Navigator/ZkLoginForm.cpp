#include "Programs/Trevalo/Navigator/ZkLoginForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/RadioGroup.h"
#include "Common/Ui/ResCaption.h"
#include "Common/Db/DataSetGuards.h"
#include "Data/TrData.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/PersonDetails.h"
#include "Programs/Trevalo/Navigator/RememberedLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <cmath>

namespace Vaskel::Navigator {
namespace {

using SwToolkit::FormatResString;

enum TextId : int {
    IdError = 88,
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
};

constexpr int ImperialItem = 1;
constexpr int MaleItem = 1;

QLabel* DetailLabel(QWidget* page, const char* name, const char* text, int left, int top)
{
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

template <class Control>
Control* Detail(Control* control, const char* name, int left, int top, int width, int height = 22)
{
    control->setObjectName(name);
    control->setGeometry(left, top, width, height);
    return control;
}

} // namespace

TfrmZkLogin::TfrmZkLogin(QWidget* owner) : TfrmLogin(owner), m_iniFile(ProgramIniFile())
{
    setObjectName("TfrmZkLogin");
    setWindowTitle("Login");
    setSizeGripEnabled(false);
    for (QLineEdit* edit : {txtPassword, txtNewPassword, txtConfirmPassword})
        edit->setMaxLength(10);
    btnLogin->setDefault(true);
    btnLogin->setAutoDefault(true);
    lblUsername->setText("User name");
    lblUsername->adjustSize();

    QWidget* page = TabSheet3;
    Label6 = DetailLabel(page, "Label6", "User details:", 16, 104);
    Image1 = Detail(new QLabel(page), "Image1", 340, 100, 40, 40);
    Label1 = DetailLabel(page, "Label1", "Year of birth", 16, 132);
    cbxYOB = Detail(new QComboBox(page), "cbxYOB", 140, 128, 80);
    Label3 = DetailLabel(page, "Label3", "Height", 16, 160);
    dxHeight = Detail(new QLineEdit(page), "dxHeight", 140, 156, 50);
    lblHeightUnit = DetailLabel(page, "lblHeightUnit", "cm", 196, 160);
    dxDbInchEdit = Detail(new QLineEdit(page), "dxDbInchEdit", 226, 156, 40);
    inchLabel = DetailLabel(page, "inchLabel", "in", 272, 160);
    Label2 = DetailLabel(page, "Label2", "Weight", 16, 188);
    dxWeight = Detail(new QLineEdit(page), "dxWeight", 140, 184, 50);
    lblWeightUnit = DetailLabel(page, "lblWeightUnit", "kg", 196, 188);
    Label4 = DetailLabel(page, "Label4", "Level of activity", 16, 216);
    dbLevelOfActivity = Detail(new QComboBox(page), "dbLevelOfActivity", 140, 212, 60);
    for (int position = 0; position < ActivityLevelCount; ++position)
        dbLevelOfActivity->addItem(ActivityLevelText(position));
    memoActLevel = Detail(new QPlainTextEdit(page), "memoActLevel", 210, 212, 170, 100);
    memoActLevel->setReadOnly(true);
    Label7 = DetailLabel(page, "Label7", "Gender", 16, 244);
    cmbGender = Detail(new QComboBox(page), "cmbGender", 140, 240, 60);
    cmbGender->addItems({"Female", "Male"});
    cbxSmoker = Detail(new QCheckBox("Smoker", page), "cbxSmoker", 16, 272, 150, 20);
    grpUnit = Detail(new Ui::TRadioGroup(page), "grpUnit", 16, 300, 180, 50);
    grpUnit->setTitle("Measurent units");
    grpUnit->SetItems({"Metric", "Imperial"});
    grpUnit->SetColumns(2);
    dxDbInchEdit->hide();
    inchLabel->hide();

    SetButtonModalResult(btnCancelLogin, Ui::mrCancel);
    connect(btnCancelLogin, &QPushButton::clicked, this, [this] { btnCancelLoginClick(); });
    connect(dxUserName, &QComboBox::activated, this, [this] { dxUserNameClick(); });
    connect(btnLogin, &QPushButton::clicked, this, [this] { btnLoginClick(); });
    connect(btnNewUser, &QPushButton::clicked, this, [this] { btnNewUserClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(grpUnit, &Ui::TRadioGroup::itemIndexChanged, this, [this] { grpUnitClick(); });
    connect(dbLevelOfActivity, &QComboBox::currentIndexChanged, this, [this] { dbLevelOfActivityChange(); });

    ShowActivityLevelText(0);
}

TfrmZkLogin::~TfrmZkLogin()
{
    Ui::ReleaseControls(this);
}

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
        int key = remembered.Remember ? remembered.UserToRemember : remembered.LastLoggedIn;
        dxUserName->setCurrentIndex(key == 0 ? -1 : dxUserName->findData(key));
        SetPageTexts(1);
    });
}

void TfrmZkLogin::FillUserList()
{
    // The list offers exactly the Item rows of type 0: the users.
    m_data->ItemTable.SetFilter("Type=0");
    m_data->CoachTable.SetFilter("");
    m_data->ItemTable.SetFiltered(true);
    m_data->CoachTable.SetFiltered(true);
    Db::TADOTable& items = m_data->ItemTable;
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
    resize(width(), LoginHeight);
}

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

void TfrmZkLogin::FormShow()
{
    txtPassword->clear();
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
    int key = dxUserName->currentIndex() < 0 ? 0 : dxUserName->currentData().toInt();
    if (key == 0 || dxUserName->currentText().isEmpty() || m_data == nullptr) {
        services.ShowMessage(this, FormatResString(IdChooseUser));
        return;
    }
    Ui::ShowErrors("TfrmZkLogin::btnLoginClick: ", [&] {
        if (!m_data->CheckCoachPassword(key, Ui::FromQString(txtPassword->text()))) {
            services.Message(this, FormatResString(IdInvalidPassword), FormatResString(IdCheckPassword));
            txtPassword->setFocus();
            txtPassword->selectAll();
            return;
        }
        WriteRememberedUser(m_iniFile, chkRememberUser->isChecked(), key);
        SelectedUserId = key;
        LogInUser(*m_data, key);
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
    m_newUserHeight = NewUserHeight;
    SetPageTexts(2);
}

void TfrmZkLogin::btnNewUserClick()
{
    ShowUserDetails();
    dxHeight->clear();
    dxDbInchEdit->clear();
    dxWeight->clear();
    cmbGender->setCurrentIndex(MaleItem);
    cbxSmoker->setChecked(false);

    const bool imperial = !SwToolkit::IsMetricLocale();
    ShowUnits(imperial);
    grpUnit->SetItemIndex(imperial ? ImperialItem : 0);

    Details().FillYears();

    dbLevelOfActivity->setCurrentIndex(0);
    ShowActivityLevelText(0);

    PageControl1->setCurrentIndex(1);
    resize(width(), m_newUserHeight);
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
    return grpUnit->ItemIndex() == ImperialItem;
}

TPersonDetailControls TfrmZkLogin::Details() const
{
    return {cbxYOB, dxHeight, lblHeightUnit, dxDbInchEdit, inchLabel, dxWeight, lblWeightUnit, dbLevelOfActivity,
            memoActLevel};
}

void TfrmZkLogin::ShowUnits(bool imperial)
{
    Details().ShowUnits(imperial);
}

void TfrmZkLogin::grpUnitClick()
{
    Details().SwitchUnits(Imperial());
}

void TfrmZkLogin::dbLevelOfActivityChange()
{
    ShowActivityLevelText(dbLevelOfActivity->currentIndex());
}

void TfrmZkLogin::ShowActivityLevelText(int position)
{
    Details().ShowActivityLevelText(position);
}

int TfrmZkLogin::ReadHeight()
{
    return Details().ReadHeight(Imperial());
}

int TfrmZkLogin::ReadWeight()
{
    return Details().ReadWeight(Imperial(), {30, 250, 66, 550});
}

void TfrmZkLogin::btnCreateClick()
{
    Ui::ShowErrors("TfrmZkLogin::CreateUser: ", [this] { CreateUser(); });
}

void TfrmZkLogin::CreateUser()
{
    const TLoginServices& services = LoginServices();
    const std::string name = Ui::FromQString(txtNewUser->text());
    const std::string password = Ui::FromQString(txtNewPassword->text());
    if (Ui::FromQString(txtConfirmPassword->text()) != password) {
        services.Message(this, FormatResString(IdError), FormatResString(IdConfirmMismatch));
        txtNewPassword->setFocus();
        txtNewPassword->selectAll();
        txtConfirmPassword->clear();
        return;
    }
    if (SwToolkit::Trim(name).empty())
        return;

    TCoachAthleteData user;
    user.YearOfBirth = cbxYOB->currentText().toInt();
    user.Length = ReadHeight();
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
    user.IsMale = cmbGender->currentIndex() == MaleItem;
    user.IsSmoking = cbxSmoker->isChecked();
    user.ActivityClass = LevelToActivityClass(dbLevelOfActivity->currentIndex());
    services.CalcPersonalParameters(user);
    services.CalcEpocLevels(user);

    const bool metric = !Imperial();
    user.DistanceIsMetric = user.TemperatureIsMetric = user.AltitudeIsMetric = user.WeightIsMetric =
        user.PressureIsMetric = metric;
    user.SpeedUnit = metric ? 1 : 2;

    int id = -1;
    SaveCoachAthleteEvent event(SaveCoachAthlete{&id, &user});
    SaveCoachAthleteEvent::Publisher().Notify(event);
    user.Password.clear();
    if (id == -1)
        return;
    GetCoaches(m_data);
    ShowLoginPage();
    dxUserName->setCurrentIndex(dxUserName->findData(id));
    SelectedUserId = id;
}

} // namespace Vaskel::Navigator
