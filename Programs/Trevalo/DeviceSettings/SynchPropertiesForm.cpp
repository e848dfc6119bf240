/*
 * Builds the comparison dialog and ties its labels to value models. The constructor first creates
 * the controls, then makes one set of models per row, and last connects the two through adapters,
 * matching them by index. The row table in BuildControls and the sequence of row calls in the
 * constructor must therefore list the same values in the same order. Numbers reach the labels
 * through text models over the copied records, while gender is turned into a word and set by hand.
 * The destructor drops the adapters before the models they refer to are destroyed.
 */
#include "Programs/Trevalo/DeviceSettings/SynchPropertiesForm.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Common/Ui/MessageBox.h"
#include "Common/Ui/ControlTraits.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/DeviceSettings/DeviceSettingsTexts.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Vaskel::DeviceSettings {

namespace {

constexpr int ColumnWidth = 160;   // the least width of each of the three columns

// The parent widget owns the label, so callers keep plain pointers. The object name lets the
// control be found by name at run time.
QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QLabel* Heading(QWidget* parent, const char* name, const QString& caption)
{
    QLabel* label = Label(parent, name, caption);
    label->setWordWrap(true);
    // QLabel::font returns a reference to a constant font, so a copy is changed and then set back.
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(13);
    label->setFont(font);
    return label;
}

template <class T>
std::unique_ptr<ModelToolkit::ITextModel> ValueText(ModelToolkit::TValueModel<T>& model)
{
    // The branch is chosen at compile time: a double model gets the double text model with its
    // extra argument, anything else is taken as int. Each text model receives the address of the
    // value model, which therefore has to outlive it; m_device and m_stored are declared before
    // m_models for that reason.
    if constexpr (std::is_same_v<T, double>)
        return std::make_unique<ModelToolkit::TValueTextModel<double>>(&model, 1);
    else
        return std::make_unique<ModelToolkit::TValueTextModel<int>>(&model);
}

// Only 1 gives the male text. Any other number, 0 included, gives the female one.
std::string GenderText(int gender)
{
    return SwToolkit::FormatResString(gender == 1 ? TextMale : TextFemale);
}

} // namespace

TfrmSynchProperties::TfrmSynchProperties(QWidget* owner, const DevicePersonalData& device,
                                         const DevicePersonalData& stored)
    : TForm(owner), m_device(device), m_stored(stored)
{
    // Must come first: it creates the labels and fills m_rows, which the loops below index.
    BuildControls();

    // Takes the profile's text before the device's, matching the middle and right columns. The
    // difference flag is copied into a model of its own.
    const auto row = [this](bool differs, std::unique_ptr<ModelToolkit::ITextModel> storedText,
                            std::unique_ptr<ModelToolkit::ITextModel> deviceText) {
        m_models.push_back({std::make_unique<ModelToolkit::TValueModel<bool>>(differs), std::move(storedText),
                            std::move(deviceText)});
    };
    // The position of each call is the row's index. Weight, for example, is the second call and so
    // belongs to m_rows[1]; swapping two calls without the table in BuildControls would put values
    // beside the wrong captions.
    row(device.YearOfBirthDiffers, ValueText(m_stored.yearOfBirth), ValueText(m_device.yearOfBirth));
    row(device.WeightDiffers, ValueText(m_stored.weight), ValueText(m_device.weight));
    row(device.LengthDiffers, ValueText(m_stored.height), ValueText(m_device.height));
    // Gender is stored as a number but shown as a word, so the row gets plain text models that
    // start empty and are filled at the end of the constructor.
    row(device.SexDiffers, std::make_unique<ModelToolkit::TTextModel>(), std::make_unique<ModelToolkit::TTextModel>());
    row(device.ActivityClassDiffers, ValueText(m_stored.activityClass), ValueText(m_device.activityClass));
    // With a fixed false the caption is not set in bold, whatever the two values are; the same
    // holds for vital capacity and the EPOC levels.
    row(false, ValueText(m_stored.restingHr), ValueText(m_device.restingHr));
    row(device.MaxHRDiffers, ValueText(m_stored.maxHr), ValueText(m_device.maxHr));
    row(device.MaxMetDiffers, ValueText(m_stored.maxMet), ValueText(m_device.maxMet));
    row(false, ValueText(m_stored.vitalCapacity), ValueText(m_device.vitalCapacity));
    row(false, ValueText(m_stored.epocLevel1), ValueText(m_device.epocLevel1));
    row(false, ValueText(m_stored.epocLevel2), ValueText(m_device.epocLevel2));
    row(false, ValueText(m_stored.epocLevel3), ValueText(m_device.epocLevel3));
    row(false, ValueText(m_stored.epocLevel4), ValueText(m_device.epocLevel4));

    // Runs over m_rows but indexes m_models too, so there must be at least as many row calls above
    // as entries in the table.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_boldAdapters.push_back(std::make_unique<BoldAdapter>(m_rows[i].caption, m_models[i].differs.get()));
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        m_captionAdapters.push_back(std::make_unique<CaptionAdapter>(m_rows[i].current, m_models[i].storedText.get()));
        m_captionAdapters.push_back(
            std::make_unique<CaptionAdapter>(m_rows[i].afterUpdate, m_models[i].deviceText.get()));
    }

    // Index of the gender row: year of birth is 0, weight 1, height 2, gender 3. It has to change
    // if a row is inserted before it.
    constexpr std::size_t genderRow = 3;
    m_models[genderRow].storedText->SetText(GenderText(m_stored.gender.GetValue()).c_str());
    m_models[genderRow].deviceText->SetText(GenderText(m_device.gender.GetValue()).c_str());
}

TfrmSynchProperties::~TfrmSynchProperties()
{
    // The adapters are cleared in this body, while the models, which are members, still exist;
    // members are destroyed only after the body has ended.
    Ui::ReleaseControls(this);
    m_captionAdapters.clear();
    m_boldAdapters.clear();
}

void TfrmSynchProperties::BuildControls()
{
    setObjectName("TfrmSynchProperties");
    setWindowTitle("Synchronize properties");
    Ui::SetPanelColor(this, 15000804);
    // Laid out: the question, the three columns of values and the answers,
    // the window as large as they need at the font in use.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 12, 12);
    layout->setSpacing(8);
    // Keeps the window at the layout's size hint, so it grows with the font and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label4 = Heading(this, "Label4",
                     "Personal settings in device and application are different. \n"
                     "Do you want to update your personal settings in Trevalo?");
    layout->addWidget(Label4);
    layout->addSpacing(24);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    // Three columns of 160 and two gaps of 8 make the grid at least 496 pixels wide; longer texts
    // can widen it.
    for (int column = 0; column < 3; ++column)
        grid->setColumnMinimumWidth(column, ColumnWidth);
    Label1 = Heading(this, "Label1", "Current value in \nTrevalo");
    Label2 = Heading(this, "Label2", "Value after update");
    grid->addWidget(Label1, 0, 1);
    grid->addWidget(Label2, 0, 2);
    layout->addLayout(grid);

    // The first three fields are references to the label pointers of the form, so assigning
    // through a row sets the member itself. The table being const does not prevent this, since
    // only the references are const, not what they refer to.
    const struct {
        QLabel*& caption;
        QLabel*& current;
        QLabel*& afterUpdate;
        const char* names[3];
        const char* text;
        bool shown;
    } rows[] = {
        {lblYearOfBirth, lblCurYearOfBirth, lblk7eYearOfBirth,
         {"lblYearOfBirth", "lblCurYearOfBirth", "lblk7eYearOfBirth"}, "Year of birth", true},
        {lblWeight, lblCurWeight, lblk7eWeight, {"lblWeight", "lblCurWeight", "lblk7eWeight"}, "Weight", true},
        {lblHeight, lblCurHeight, lblk7eHeight, {"lblHeight", "lblCurHeight", "lblk7eHeight"}, "Height", true},
        {lblGender, lblCurGender, lblk7eGender, {"lblGender", "lblCurGender", "lblk7eGender"}, "Gender", true},
        {lblActivityClass, lblCurActivityClass, lblk7eActivityClass,
         {"lblActivityClass", "lblCurActivityClass", "lblk7eActivityClass"}, "Activity class", true},
        {lblRestHR, lblCurRestingHR, lblk7eRestingHR, {"lblRestHR", "lblCurRestingHR", "lblk7eRestingHR"},
         "Resting HR", false},
        {lblMaxHR, lblCurMaxHR, lblk7eMaxHR, {"lblMaxHR", "lblCurMaxHR", "lblk7eMaxHR"}, "Max HR", true},
        {lblMaxMet, lblCurMaxMet, lblk7eMaxMet, {"lblMaxMet", "lblCurMaxMet", "lblk7eMaxMet"}, "Max met", true},
        {lblVitalCapacity, lblCurVitalCapacity, lblk7eVitalCapacity,
         {"lblVitalCapacity", "lblCurVitalCapacity", "lblk7eVitalCapacity"}, "Vital capacity", true},
        {lblEpocLevel1, lblCurEpocLevel1, lblk7eEpocLevel1, {"lblEpocLevel1", "lblCurEpocLevel1", "lblk7eEpocLevel1"},
         "Epoc level 1", true},
        {lblEpocLevel2, lblCurEpocLevel2, lblk7eEpocLevel2, {"lblEpocLevel2", "lblCurEpocLevel2", "lblk7eEpocLevel2"},
         "Epoc level 2", true},
        {lblEpocLevel3, lblCurEpocLevel3, lblk7eEpocLevel3, {"lblEpocLevel3", "lblCurEpocLevel3", "lblk7eEpocLevel3"},
         "Epoc level 3", true},
        {lblEpocLevel4, lblCurEpocLevel4, lblk7eEpocLevel4, {"lblEpocLevel4", "lblCurEpocLevel4", "lblk7eEpocLevel4"},
         "Epoc level 4", true},
    };
    int line = 1;
    for (const auto& row : rows) {
        row.caption = Label(this, row.names[0], row.text);
        row.current = Label(this, row.names[1], "0");
        row.afterUpdate = Label(this, row.names[2], "0");
        // Done before the check for shown, so that hidden rows keep their place and the indexes
        // still match m_models.
        m_rows.push_back({row.caption, row.current, row.afterUpdate});
        // A hidden row's labels are children of the form but not in the grid. Without the explicit
        // hide after the loop they would appear unplaced when the form is shown.
        if (!row.shown)
            continue;
        grid->addWidget(row.caption, line, 0);
        grid->addWidget(row.current, line, 1);
        grid->addWidget(row.afterUpdate, line, 2);
        ++line;
    }
    // The resting heart rate travels with the records but is not offered.
    for (QLabel* label : {lblRestHR, lblCurRestingHR, lblk7eRestingHR})
        label->hide();

    layout->addSpacing(16);
    auto* buttons = new QHBoxLayout;
    // The stretch takes the spare width, which pushes both buttons to the right edge.
    buttons->addStretch(1);
    btnOk = new QPushButton("Yes", this);
    btnOk->setObjectName("btnOk");
    btnNo = new QPushButton("No", this);
    btnNo->setObjectName("btnNo");
    for (QPushButton* button : {btnOk, btnNo}) {
        button->setMinimumWidth(75);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    SetButtonModalResult(btnOk, Ui::mrOk);
    SetButtonModalResult(btnNo, Ui::mrCancel);
}

} // namespace Vaskel::DeviceSettings
