/*
 * Builds each message from a resource string and the two bounds of the field. Heart rate bounds go
 * in as they are, while weight and distance bounds are held in kilograms and metres and converted
 * to the current unit on each call.
 */
#include "Programs/Trevalo/LogDetails/Model/RangeMessages.h"

#include "Common/SWToolkit/FormatResString.h"
#include "Common/SWToolkit/MeasurementUnits.h"

namespace Vaskel::Training {

namespace {

// The bounds of the details model's ranges, in stored units.
constexpr int RestingHrLow = 20, RestingHrHigh = 150;
constexpr int AvgHrLow = 20, AvgHrHigh = 255;
constexpr double WeightLow = 30.0, WeightHigh = 250.0;       // kilograms
constexpr double DistanceLow = 0.0, DistanceHigh = 10000000.0;   // metres

int Whole(double value)
{
    return static_cast<int>(value);
}

} // namespace

std::string RangeMessage(RangeField field)
{
    using SwToolkit::FormatResString;
    using Weight = Units::TWeightUnit<>;
    using Distance = Units::TDistanceUnit<>;
    switch (field) {
    case RangeField::RestingHr:
        return FormatResString(1360, RestingHrLow, RestingHrHigh);
    case RangeField::AvgHr:
        return FormatResString(1785, AvgHrLow, AvgHrHigh);
    case RangeField::Weight:
        return FormatResString(1330, Whole(Weight::FromKilograms(WeightLow)), Whole(Weight::FromKilograms(WeightHigh)),
                               Weight::Current() == Weight::Pound ? "Lbs" : "Kg");
    case RangeField::Distance:
        return FormatResString(1925, Whole(Distance::FromMeters(DistanceLow)), Whole(Distance::FromMeters(DistanceHigh)),
                               Distance::UnitText());
    }
    // Reached only by a value outside the enumerators, which gets an empty message.
    return {};
}

} // namespace Vaskel::Training
