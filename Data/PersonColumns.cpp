/*
 * Pairs each stored column of an athlete or a user with the member of TCoachAthleteData that holds
 * its value, in one constant table that callers walk through a span. An entry's table tells which
 * row the column belongs to, its member pointer reaches the value, and its kind tells how to
 * convert it. Nothing here touches a database.
 */
#include "Data/PersonColumns.h"

namespace Vaskel {
namespace {

using P = TCoachAthleteData;
using T = PersonColumn::Table;
using K = PersonColumn::Kind;

// The variant takes its alternative from the declared type of the member, so changing a member
// from int to double also changes how walkers see it, and a type other than int, double or bool
// does not compile. Entries without a fourth value are Plain. A new athlete entry goes above the
// first Coach one, as the order is promised to callers.
const PersonColumn Columns[] = {
    {"Weight", T::Athlete, &P::Weight},
    {"YearOfBirth", T::Athlete, &P::YearOfBirth},
    {"Length", T::Athlete, &P::Length, K::Centimetres},
    {"IsMale", T::Athlete, &P::IsMale},
    {"ActivityClass", T::Athlete, &P::ActivityClass},
    {"IsSmoking", T::Athlete, &P::IsSmoking},
    {"UpdateAC", T::Athlete, &P::UpdateAC},
    {"UpdatePP", T::Athlete, &P::UpdatePP},
    {"RestingHR", T::Athlete, &P::RestingHR},
    {"MaxHR", T::Athlete, &P::MaxHR},
    {"MaxMet", T::Athlete, &P::MaxMet},
    {"MaxRespirationRate", T::Athlete, &P::MaxRespirationRate, K::WholeNumber},
    {"MaxVentilation", T::Athlete, &P::MaxVentilation, K::WholeNumber},
    {"VitalCapacity", T::Athlete, &P::VitalCapacity},
    {"EpocLevel1", T::Athlete, &P::EpocLevel1},
    {"EpocLevel2", T::Athlete, &P::EpocLevel2},
    {"EpocLevel3", T::Athlete, &P::EpocLevel3},
    {"EpocLevel4", T::Athlete, &P::EpocLevel4},
    {"HRZone1Color", T::Athlete, &P::HRZone1Color},
    {"HRZone2Color", T::Athlete, &P::HRZone2Color},
    {"HRZone3Color", T::Athlete, &P::HRZone3Color},
    {"HRZone4Color", T::Athlete, &P::HRZone4Color},
    {"HRZone5Color", T::Athlete, &P::HRZone5Color},
    {"HRZone6Color", T::Athlete, &P::HRZone6Color},
    {"HRZoneValue1", T::Athlete, &P::HRZoneValue1},
    {"HRZoneValue2", T::Athlete, &P::HRZoneValue2},
    {"HRZoneValue3", T::Athlete, &P::HRZoneValue3},
    {"HRZoneValue4", T::Athlete, &P::HRZoneValue4},
    {"HRZoneValue5", T::Athlete, &P::HRZoneValue5},
    {"UseLogTransferWizard", T::Coach, &P::UseLogTransferWizard},
    {"AlwaysConfirmDelete", T::Coach, &P::AlwaysConfirmDelete},
    {"ConfirmUpdate", T::Coach, &P::ConfirmUpdate},
    {"AltitudeIsMetric", T::Coach, &P::AltitudeIsMetric},
    {"TemperatureIsMetric", T::Coach, &P::TemperatureIsMetric},
    {"DistanceIsMetric", T::Coach, &P::DistanceIsMetric},
    {"PressureIsMetric", T::Coach, &P::PressureIsMetric},
    {"WeightIsMetric", T::Coach, &P::WeightIsMetric},
    {"SpeedUnit", T::Coach, &P::SpeedUnit},
};

} // namespace

// The span views a static array, so callers may keep it, and its length follows the table.
std::span<const PersonColumn> PersonColumns()
{
    return Columns;
}

} // namespace Vaskel
