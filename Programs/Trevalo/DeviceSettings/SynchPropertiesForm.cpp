#include "Programs/Trevalo/DeviceSettings/SynchPropertiesForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsTexts.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>

namespace Vaskel::DeviceSettings {

namespace {

constexpr int CaptionLeft = 16;
constexpr int CurrentLeft = 184;
constexpr int AfterLeft = 352;
constexpr int FirstRowTop = 152;
constexpr int RowGap = 24;
constexpr int HiddenRowTop = 464;

QLabel* Label(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->resize(160, 16);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* Heading(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    QLabel* label = Label(parent, name, caption, left, top);
    label->resize(width, height);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(13);
    label->setFont(font);
    return label;
}

template <class T>
std::unique_ptr<ModelToolkit::ITextModel> ValueText(ModelToolkit::TValueModel<T>& model)
{
    if constexpr (std::is_same_v<T, double>)
        return std::make_unique<ModelToolkit::TValueTextModel<double>>(&model, 1);
    else
        return std::make_unique<ModelToolkit::TValueTextModel<int>>(&model);
}

std::string GenderText(int gender)
{
    return SwToolkit::FormatResString(gender == 1 ? TextMale : TextFemale);
}

} // namespace

TfrmSynchProperties::TfrmSynchProperties(QWidget* owner, const DevicePersonalData& device,
                                         const DevicePersonalData& stored)
    : TForm(owner), m_device(device), m_stored(stored)
{
    BuildControls();

    const auto row = [this](bool differs, std::unique_ptr<ModelToolkit::ITextModel> storedText,
                            std::unique_ptr<ModelToolkit::ITextModel> deviceText) {
        m_models.push_back({std::make_unique<ModelToolkit::TValueModel<bool>>(differs), std::move(storedText),
                            std::move(deviceText)});
    };
    row(device.YearOfBirthDiffers, ValueText(m_stored.yearOfBirth), ValueText(m_device.yearOfBirth));
    row(device.WeightDiffers, ValueText(m_stored.weight), ValueText(m_device.weight));
    row(device.LengthDiffers, ValueText(m_stored.height), ValueText(m_device.height));
    row(device.SexDiffers, std::make_unique<ModelToolkit::TTextModel>(), std::make_unique<ModelToolkit::TTextModel>());
    row(device.ActivityClassDiffers, ValueText(m_stored.activityClass), ValueText(m_device.activityClass));
    row(false, ValueText(m_stored.restingHr), ValueText(m_device.restingHr));
    row(device.MaxHRDiffers, ValueText(m_stored.maxHr), ValueText(m_device.maxHr));
    row(device.MaxMetDiffers, ValueText(m_stored.maxMet), ValueText(m_device.maxMet));
    row(false, ValueText(m_stored.vitalCapacity), ValueText(m_device.vitalCapacity));
    row(false, ValueText(m_stored.epocLevel1), ValueText(m_device.epocLevel1));
    row(false, ValueText(m_stored.epocLevel2), ValueText(m_device.epocLevel2));
    row(false, ValueText(m_stored.epocLevel3), ValueText(m_device.epocLevel3));
    row(false, ValueText(m_stored.epocLevel4), ValueText(m_device.epocLevel4));

    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_boldAdapters.push_back(std::make_unique<BoldAdapter>(m_rows[i].caption, m_models[i].differs.get()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_captionAdapters.push_back(std::make_unique<CaptionAdapter>(m_rows[i].current, m_models[i].storedText.get()));
        m_captionAdapters.push_back(
            std::make_unique<CaptionAdapter>(m_rows[i].afterUpdate, m_models[i].deviceText.get()));
    }

    constexpr std::size_t genderRow = 3;
    m_models[genderRow].storedText->SetText(GenderText(m_stored.gender.GetValue()).c_str());
    m_models[genderRow].deviceText->SetText(GenderText(m_device.gender.GetValue()).c_str());
}

TfrmSynchProperties::~TfrmSynchProperties()
{
    Ui::ReleaseControls(this);
    m_captionAdapters.clear();
    m_boldAdapters.clear();
}

void TfrmSynchProperties::BuildControls()
{
    setObjectName("TfrmSynchProperties");
    setWindowTitle("Synchronize properties");
    setFixedSize(576, 569);
    Ui::SetPanelColor(this, 15000804);

    Label4 = Heading(this, "Label4",
                     "Personal settings in device and application are different. \n"
                     "Do you want to update your personal settings in Trevalo?",
                     16, 16, 461, 32);
    Label1 = Heading(this, "Label1", "Current value in \nTrevalo", 184, 80, 145, 64);
    Label2 = Heading(this, "Label2", "Value after update", 352, 80, 160, 16);

    const struct {
        QLabel*& caption;
        QLabel*& current;
        QLabel*& afterUpdate;
        const char* names[3];
        const char* text;
        int top;
    } rows[] = {
        {lblYearOfBirth, lblCurYearOfBirth, lblk7eYearOfBirth,
         {"lblYearOfBirth", "lblCurYearOfBirth", "lblk7eYearOfBirth"}, "Year of birth", 0},
        {lblWeight, lblCurWeight, lblk7eWeight, {"lblWeight", "lblCurWeight", "lblk7eWeight"}, "Weight", 1},
        {lblHeight, lblCurHeight, lblk7eHeight, {"lblHeight", "lblCurHeight", "lblk7eHeight"}, "Height", 2},
        {lblGender, lblCurGender, lblk7eGender, {"lblGender", "lblCurGender", "lblk7eGender"}, "Gender", 3},
        {lblActivityClass, lblCurActivityClass, lblk7eActivityClass,
         {"lblActivityClass", "lblCurActivityClass", "lblk7eActivityClass"}, "Activity class", 4},
        {lblRestHR, lblCurRestingHR, lblk7eRestingHR, {"lblRestHR", "lblCurRestingHR", "lblk7eRestingHR"},
         "Resting HR", -1},
        {lblMaxHR, lblCurMaxHR, lblk7eMaxHR, {"lblMaxHR", "lblCurMaxHR", "lblk7eMaxHR"}, "Max HR", 5},
        {lblMaxMet, lblCurMaxMet, lblk7eMaxMet, {"lblMaxMet", "lblCurMaxMet", "lblk7eMaxMet"}, "Max met", 6},
        {lblVitalCapacity, lblCurVitalCapacity, lblk7eVitalCapacity,
         {"lblVitalCapacity", "lblCurVitalCapacity", "lblk7eVitalCapacity"}, "Vital capacity", 7},
        {lblEpocLevel1, lblCurEpocLevel1, lblk7eEpocLevel1, {"lblEpocLevel1", "lblCurEpocLevel1", "lblk7eEpocLevel1"},
         "Epoc level 1", 8},
        {lblEpocLevel2, lblCurEpocLevel2, lblk7eEpocLevel2, {"lblEpocLevel2", "lblCurEpocLevel2", "lblk7eEpocLevel2"},
         "Epoc level 2", 9},
        {lblEpocLevel3, lblCurEpocLevel3, lblk7eEpocLevel3, {"lblEpocLevel3", "lblCurEpocLevel3", "lblk7eEpocLevel3"},
         "Epoc level 3", 10},
        {lblEpocLevel4, lblCurEpocLevel4, lblk7eEpocLevel4, {"lblEpocLevel4", "lblCurEpocLevel4", "lblk7eEpocLevel4"},
         "Epoc level 4", 11},
    };
    for (const auto& row : rows) {
        const int top = row.top < 0 ? HiddenRowTop : FirstRowTop + row.top * RowGap;
        row.caption = Label(this, row.names[0], row.text, CaptionLeft, top);
        row.current = Label(this, row.names[1], "0", CurrentLeft, top);
        row.afterUpdate = Label(this, row.names[2], "0", AfterLeft, top);
        m_rows.push_back({row.caption, row.current, row.afterUpdate});
    }
    // The resting heart rate travels with the records but is not offered.
    for (QLabel* label : {lblRestHR, lblCurRestingHR, lblk7eRestingHR})
        label->hide();

    btnOk = new QPushButton("Yes", this);
    btnOk->setObjectName("btnOk");
    btnOk->setGeometry(401, 520, 75, 25);
    btnNo = new QPushButton("No", this);
    btnNo->setObjectName("btnNo");
    btnNo->setGeometry(489, 520, 75, 25);
    SetButtonModalResult(btnOk, Ui::mrOk);
    SetButtonModalResult(btnNo, Ui::mrCancel);
}

} // namespace Vaskel::DeviceSettings
