#pragma once
// Reading the height and weight typed into the person forms (the login's
// new-user page and the new-athlete dialog): whole centimetres from
// centimetres or from feet and inches, whole kilograms from kilograms or
// pounds. A value outside its range is refused through the program's shared
// ask dialog (LoginServices) with the range in the units typed, and reads
// as -1. Main thread.
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace Vaskel::Navigator {

struct TWeightRange {
    int MinKg;
    int MaxKg;
    int MinLbs;   // shown in the message only
    int MaxLbs;
};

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

    // The years from 110 to 5 years ago, the year 40 years ago chosen.
    void FillYears() const;
    // The unit labels and the inch edit of the unit system.
    void ShowUnits(bool imperial) const;
    // Another unit system: the numbers typed so far are cleared.
    void SwitchUnits(bool imperial) const;
    // The description of a level position beside the level list.
    void ShowActivityLevelText(int position) const;
    int ReadHeight(bool imperial) const;
    int ReadWeight(bool imperial, const TWeightRange& range) const;
};

// 100 to 300 cm; `inches` is read only for imperial units.
int ReadHeightCm(const QLineEdit* height, const QLineEdit* inches, bool imperial);
// Pounds become kilograms (× 0.4545…, halves to the even neighbour) before the check.
int ReadWeightKg(const QLineEdit* weight, bool imperial, const TWeightRange& range);

} // namespace Vaskel::Navigator
