/*
 * Turns the text of the person forms' edits into whole centimetres and kilograms. A read cuts the
 * number to its whole part, converts it for imperial units and compares it with the metric range
 * while it is still a double; only a value inside is cast to int. A refusal shows its message
 * before -1 is returned. The controls struct hands its own edits to the free functions and stores
 * no unit system, so the caller passes it on each call.
 */
#include "Programs/Trevalo/Navigator/PersonDetails.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace Vaskel::Navigator {
namespace {

constexpr int IdHeightRange = 1329;
constexpr int IdWeightRange = 1330;
constexpr int IdHeightRangeImperial = 1331;
constexpr int YearsBack = 110;
constexpr int YearsCount = 106;
constexpr int DefaultYearItem = 70;   // the current year minus 40

// An imperial whole number far outside any range stays outside it once
// converted, without overflowing the conversion's int.
int Bounded(double value)
{
    // Casting a double beyond int's range is undefined, so the clamp comes first: 1e12 typed as
    // pounds becomes 100000. NaN would pass the clamp, but TypedWholeNumber has already made it 0.
    return static_cast<int>(std::clamp(value, -100000.0, 100000.0));
}

} // namespace

double TypedWholeNumber(const QLineEdit* edit)
{
    // Cuts toward zero: 179.9 reads as 179.
    double value = std::trunc(SwToolkit::MakeDouble(Ui::FromQString(edit->text()), false));
    return std::isfinite(value) ? value : 0.0;
}

void FillBirthYears(QComboBox* years)
{
    years->clear();
    const int first = QDate::currentDate().year() - YearsBack;
    // In 2024 the list runs from 1914 to 2019 and item 70 is 1984, so the three constants must
    // change together.
    for (int year = first; year < first + YearsCount; ++year)
        years->addItem(QString::number(year));
    years->setCurrentIndex(DefaultYearItem);
}

int ReadHeightCm(const QLineEdit* height, const QLineEdit* inches, bool imperial)
{
    const LimitPair<int> range = Ordered(GetAthleteRanges().Height);
    double cm = TypedWholeNumber(height);
    if (imperial)
        cm = FeetInchesToCm(Bounded(cm), Bounded(TypedWholeNumber(inches)));
    if (cm >= range.Min && cm <= range.Max)
        return static_cast<int>(cm);
    // The limits shown are derived from the range just checked, so message and check stay in step.
    const LimitPair<FeetInches> feet = FeetInchesLimits(range);
    LoginServices().SharedShowMessage(
        imperial ? SwToolkit::FormatResString(IdHeightRangeImperial, feet.Min.Feet, feet.Min.Inches, feet.Max.Feet,
                                              feet.Max.Inches)
                 : SwToolkit::FormatResString(IdHeightRange, range.Min, range.Max, "cm"));
    return -1;
}

int ReadWeightKg(const QLineEdit* weight, bool imperial)
{
    const LimitPair<int> range = Ordered(GetAthleteRanges().Weight);
    double kg = TypedWholeNumber(weight);
    if (imperial)
        kg = LbsToKg(Bounded(kg));
    if (kg >= range.Min && kg <= range.Max)
        return static_cast<int>(kg);
    const LimitPair<int> pounds = PoundsLimits(range);
    LoginServices().SharedShowMessage(imperial
                                          ? SwToolkit::FormatResString(IdWeightRange, pounds.Min, pounds.Max, "lbs")
                                          : SwToolkit::FormatResString(IdWeightRange, range.Min, range.Max, "kg"));
    return -1;
}

void TPersonDetailControls::ShowUnits(bool imperial) const
{
    dxDbInchEdit->setVisible(imperial);
    inchLabel->setVisible(imperial);
    lblHeightUnit->setText(imperial ? "ft" : "cm");
    lblWeightUnit->setText(imperial ? "lbs" : "kg");
}

void TPersonDetailControls::SwitchUnits(bool imperial) const
{
    // A number left in place would be read in the new unit: 180 typed as centimetres would become
    // 180 feet.
    dxDbInchEdit->clear();
    dxHeight->clear();
    dxWeight->clear();
    ShowUnits(imperial);
}

void TPersonDetailControls::ShowActivityLevelText(int position) const
{
    // Appending adds a paragraph, so the previous level's text has to go first.
    memoActLevel->clear();
    memoActLevel->appendPlainText(Ui::ToQString(ActivityLevelDescriptions::Instance().GetText(position)));
}

int TPersonDetailControls::ReadHeight(bool imperial) const
{
    return ReadHeightCm(dxHeight, dxDbInchEdit, imperial);
}

int TPersonDetailControls::ReadWeight(bool imperial) const
{
    return ReadWeightKg(dxWeight, imperial);
}

} // namespace Vaskel::Navigator
