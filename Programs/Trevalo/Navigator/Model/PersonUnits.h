#pragma once
// Heights and weights between the stored units (whole centimetres, whole
// kilograms) and the imperial ones the user may choose (feet and inches,
// pounds). Every profile view converts through these, so that a value shown
// in one unit system reads the same in the other.
namespace Vaskel::Navigator {

struct FeetInches {
    int Feet;
    int Inches;   // 0..11: an inch count that rounds up to 12 carries into the feet
};

// Kilograms to pounds (× 2.2), rounded to a whole pound; 0 stays 0.
int KgToLbs(int kg);
// Pounds to kilograms (÷ 2.2), rounded to a whole kilogram.
int LbsToKg(int lbs);
// A height in centimetres as feet and whole inches.
FeetInches CmToFeetInches(double cm);
// Feet and inches to whole centimetres.
int FeetInchesToCm(int feet, int inches);

} // namespace Vaskel::Navigator
