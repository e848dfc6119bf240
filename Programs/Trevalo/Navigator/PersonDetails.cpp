#include "Programs/Trevalo/Navigator/PersonDetails.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/K2smath.h"
#include "Common/Ui/QtText.h"
#include "Programs/Trevalo/Navigator/ActivityLevels.h"
#include "Programs/Trevalo/Navigator/LoginServices.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

namespace Vaskel::Navigator {
namespace {

constexpr int IdHeightRange = 1329;
constexpr int IdWeightRange = 1330;
constexpr int IdHeightRangeImperial = 1331;
constexpr int YearsBack = 110;
constexpr int YearsCount = 106;
constexpr int DefaultYearItem = 70;   // the current year minus 40

// The whole part of a typed number, kept as a double so that no text can
// overflow an int before the range check.
double WholeNumber(const QLineEdit* edit)
{
    double value = std::trunc(SwToolkit::MakeDouble(Ui::FromQString(edit->text()), false));
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

int ReadHeightCm(const QLineEdit* height, const QLineEdit* inches, bool imperial)
{
    double cm = WholeNumber(height);
    if (imperial)
        cm = std::trunc(cm * 0.3048 * 100 + WholeNumber(inches) * 2.54);
    if (cm >= 100 && cm <= 300)
        return static_cast<int>(cm);
    LoginServices().SharedShowMessage(imperial ? SwToolkit::FormatResString(IdHeightRangeImperial, 3, 3, 9, 10)
                                               : SwToolkit::FormatResString(IdHeightRange, 100, 300, "cm"));
    return -1;
}

int ReadWeightKg(const QLineEdit* weight, bool imperial, const TWeightRange& range)
{
    double kg = WholeNumber(weight);
    if (imperial)
        kg = std::nearbyint(kg * 0.45454545454545453);   // halves to the even neighbour
    if (kg >= range.MinKg && kg <= range.MaxKg)
        return static_cast<int>(kg);
    LoginServices().SharedShowMessage(
        imperial ? SwToolkit::FormatResString(IdWeightRange, range.MinLbs, range.MaxLbs, "lbs")
                 : SwToolkit::FormatResString(IdWeightRange, range.MinKg, range.MaxKg, "kg"));
    return -1;
}

void TPersonDetailControls::FillYears() const
{
    cbxYOB->clear();
    const int first = QDate::currentDate().year() - YearsBack;
    for (int year = first; year < first + YearsCount; ++year)
        cbxYOB->addItem(QString::number(year));
    cbxYOB->setCurrentIndex(DefaultYearItem);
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
    dxDbInchEdit->clear();
    dxHeight->clear();
    dxWeight->clear();
    ShowUnits(imperial);
}

void TPersonDetailControls::ShowActivityLevelText(int position) const
{
    memoActLevel->clear();
    memoActLevel->appendPlainText(Ui::ToQString(ActivityLevelDescriptions::Instance().GetText(position)));
}

int TPersonDetailControls::ReadHeight(bool imperial) const
{
    return ReadHeightCm(dxHeight, dxDbInchEdit, imperial);
}

int TPersonDetailControls::ReadWeight(bool imperial, const TWeightRange& range) const
{
    return ReadWeightKg(dxWeight, imperial, range);
}

} // namespace Vaskel::Navigator
