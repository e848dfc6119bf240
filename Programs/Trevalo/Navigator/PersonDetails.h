#pragma once
// Reading the height and weight typed into the person forms (the login's
// new-user page and the new-athlete dialog): whole centimetres from
// centimetres or from feet and inches, whole kilograms from kilograms or
// pounds. The limits are the program's ranges (GetAthleteRanges), the same
// the profile editor checks. A value outside them is refused through the
// program's shared ask dialog (LoginServices) with the limits in the units
// typed, and reads as -1. Main thread.
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Vaskel::Navigator {

// The text both person forms show for a name left empty.
inline constexpr int IdPersonNameMissing = 1701;

// The whole part of a typed number (0 for no number), as a double so that
// no text can overflow an int before a range check.
double TypedWholeNumber(const QLineEdit* edit);
// The years of birth to choose from: 110 to 5 years ago, 40 years ago chosen.
void FillBirthYears(QComboBox* years);
// Feet and inches become centimetres (FeetInchesToCm) before the check;
// `inches` is read only for imperial units.
int ReadHeightCm(const QLineEdit* height, const QLineEdit* inches, bool imperial);
// Pounds become kilograms (LbsToKg) before the check.
int ReadWeightKg(const QLineEdit* weight, bool imperial);

// The detail controls both person forms have, by their names there.
struct TPersonDetailControls {
    QComboBox* cbxYOB;
    QLineEdit* dxHeight;
    QLabel* lblHeightUnit;
    QLineEdit* dxDbInchEdit;
    QLabel* inchLabel;
    QLineEdit* dxWeight;
    QLabel* lblWeightUnit;
    QComboBox* dbLevelOfActivity;
    QPlainTextEdit* memoActLevel;

    void FillYears() const { FillBirthYears(cbxYOB); }
    // The unit labels and the inch edit of the unit system.
    void ShowUnits(bool imperial) const;
    // Another unit system: the numbers typed so far are cleared.
    void SwitchUnits(bool imperial) const;
    // The description of a level position beside the level list.
    void ShowActivityLevelText(int position) const;
    int ReadHeight(bool imperial) const;
    int ReadWeight(bool imperial) const;
};

} // namespace Vaskel::Navigator
