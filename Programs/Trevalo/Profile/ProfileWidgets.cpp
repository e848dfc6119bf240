/*
 * Makes the named Qt controls of the profile views and hands out the settings model's sub-models
 * in fixed arrays. The Make functions give each control its parent and object name, and
 * BuildZoneRows uses MakeLabel and MakeEdit to fill a ZoneRows whose pointers the caller keeps.
 * The array functions ask TCoachAthleteModel's one instance at each call and hold nothing
 * themselves. A caller pairs controls with models purely by index, so the order within an array is
 * part of the contract.
 */
#include "Programs/Trevalo/Profile/ProfileWidgets.h"

#include "Common/Ui/RadioGroup.h"
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <string>

namespace Vaskel::Profile {
namespace {

Navigator::TCoachAthleteModel& Model()
{
    return Navigator::TCoachAthleteModel::Instance();
}

} // namespace

QLineEdit* MakeEdit(QWidget* parent, const char* name, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const char* text)
{
    auto* check = new QCheckBox(QString::fromLatin1(text), parent);
    check->setObjectName(QString::fromLatin1(name));
    return check;
}

Ui::TRadioGroup* MakeGroup(QWidget* parent, const char* name, const char* title)
{
    auto* group = new Ui::TRadioGroup(parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setTitle(QString::fromLatin1(title));
    return group;
}

// The layout comes back without a parent, so the caller must put it into another layout, as the
// form rows do. The widgets stay owned by their own parents.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets)
{
    auto* line = new QHBoxLayout;
    for (QWidget* widget : widgets)
        line->addWidget(widget);
    line->addStretch(1);
    return line;
}

ZoneRows BuildZoneRows(QWidget* page)
{
    ZoneRows rows;
    // QGridLayout takes the page as its parent and becomes its layout, so the page must not have a
    // layout yet.
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel(QStringLiteral("Heart Rate Zones"), page), 0, 0, 1, 4);
    rows.overCaption = MakeLabel(page, "lblHRZoneEnd", "over");
    rows.over = MakeLabel(page, "lblOver");
    // The temporary string lives until the call ends, which is enough because MakeEdit copies the
    // name into a QString.
    for (int k = 0; k < 5; ++k)
        rows.limits.push_back(MakeEdit(page, ("txtDrawCustom" + std::to_string(k)).c_str(), 3));
    for (int k = 1; k <= 4; ++k)
        rows.lowerBounds.push_back(MakeLabel(page, ("lblHRZone" + std::to_string(k)).c_str()));
    for (int zone = 0; zone < 6; ++zone) {
        auto* colour = new QWidget(page);
        colour->setObjectName(QStringLiteral("panColor%1").arg(zone));
        // A bare QWidget has no size hint of its own, so without a minimum the panel could shrink
        // to nothing.
        colour->setMinimumSize(40, 20);
        rows.colours.push_back(colour);
    }
    grid->addWidget(rows.overCaption, 1, 0);
    grid->addWidget(rows.over, 1, 1);
    grid->addWidget(rows.colours[5], 1, 3);
    // Row 2 has limit 5: lowerBounds[3] is lblHRZone4, and limits[4] and colours[4] belong to zone
    // 5. Row 5 has limit 2, with lowerBounds[0], limits[1] and colours[1].
    for (int row = 2; row <= 5; ++row) {
        const auto limit = static_cast<std::size_t>(7 - row);   // the box of limit 5 .. 2
        grid->addWidget(rows.lowerBounds[limit - 2], row, 0);
        grid->addWidget(new QLabel(QStringLiteral("-"), page), row, 1);
        grid->addWidget(rows.limits[limit - 1], row, 2);
        grid->addWidget(rows.colours[limit - 1], row, 3);
    }
    grid->addWidget(MakeLabel(page, "lblLessThan", "under"), 6, 0);
    grid->addWidget(rows.limits[0], 6, 2);
    grid->addWidget(rows.colours[0], 6, 3);
    // Column 4 and row 7 hold no widget; they take the spare space and keep the rows together at
    // the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(7, 1);
    return rows;
}

std::array<ModelToolkit::ISelectionModel*, 5> UnitModels()
{
    Navigator::TCoachAthleteModel& model = Model();
    return {model.GetDistanceUnitModel(), model.GetTemperatureUnitModel(), model.GetAltitudeUnitModel(),
            model.GetSpeedUnitModel(), model.GetWeightUnitModel()};
}

// TfraActiveUser::Bind lists its labels in this same order. Moving one entry here alone, such as
// the name at index 2, would show a value in the wrong label.
std::array<ModelToolkit::ITextModel*, 13> ValueModels()
{
    Navigator::TCoachAthleteModel& model = Model();
    return {model.GetWeightKgTextModel(), model.GetWeightLbsTextModel(), model.GetNameTextModel(),
            model.GetHeightCmTextModel(), model.GetHeightFtTextModel(), model.GetHeightInchTextModel(),
            model.GetYearOfBirthTextModel(), model.GetRestingHRTextModel(), model.GetMaxHRTextModel(),
            model.GetMaxMetTextModel(), model.GetMaxRespirationRateTextModel(), model.GetMaxVentilationTextModel(),
            model.GetVitalCapacityTextModel()};
}

std::array<ModelToolkit::ITextModel*, 5> ZoneLimitModels()
{
    Navigator::TCoachAthleteModel& model = Model();
    return {model.GetHRZoneValue1TextModel(), model.GetHRZoneValue2TextModel(), model.GetHRZoneValue3TextModel(),
            model.GetHRZoneValue4TextModel(), model.GetHRZoneValue5TextModel()};
}

std::array<ModelToolkit::ITextModel*, 4> EpocLevelModels()
{
    Navigator::TCoachAthleteModel& model = Model();
    return {model.GetEpocLevel1TextModel(), model.GetEpocLevel2TextModel(), model.GetEpocLevel3TextModel(),
            model.GetEpocLevel4TextModel()};
}

// Index 0 is zone 1, which panColor0 shows.
std::array<ModelToolkit::IValueModel<int>*, 6> ZoneColourModels()
{
    Navigator::TCoachAthleteModel& model = Model();
    return {model.GetHRZone1ColorModel(), model.GetHRZone2ColorModel(), model.GetHRZone3ColorModel(),
            model.GetHRZone4ColorModel(), model.GetHRZone5ColorModel(), model.GetHRZone6ColorModel()};
}

// Index 1 is the smoking flag, whose check box sits on another page than the other five in the
// active-user frame, so page order is no guide here.
std::array<ModelToolkit::IValueModel<bool>*, 6> FlagModels()
{
    Navigator::TCoachAthleteModel& model = Model();
    return {model.GetAlwaysConfirmDeleteModel(), model.GetIsSmokingModel(), model.GetUseLogTransferWizardModel(),
            model.GetConfirmUpdateModel(), model.GetUpdateACModel(), model.GetUpdatePPModel()};
}

} // namespace Vaskel::Profile
