/*
 * Builds one athlete's models from a stored record and decides which edits they take. The maximum
 * heart rate, weight and belt models each call back an Accept method here before storing a value,
 * and a false answer refuses it. The zone limits use the shared validator instead. Edits stay in
 * the models and do not alter the record the entry was built from.
 */
#include "Programs/Monitor/AthleteManager/AthleteEntry.h"

#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include <cmath>

namespace Vaskel::Monitor {

namespace {

constexpr double PoundsPerKilogram = 2.2046;

std::array<int, 5> ZonesOf(const AthleteData& record)
{
    return {record.HrZone1, record.HrZone2, record.HrZone3, record.HrZone4, record.HrZone5};
}

} // namespace

AthleteEntry::AthleteEntry(const AthleteData& record, const AthleteEntryShared& shared)
    : m_record(record),
      m_shared(shared),
      m_name([&] {
          // Normalizes a copy, so the name model starts from cleaned text while m_record keeps
          // what was passed in.
          AthleteData copy = record;
          copy.Normalize();
          return std::string(copy.Name);
      }()),
      m_maxHr(record.MaxHr, &m_maxHrAcceptor),
      m_zones{ModelToolkit::TValueModel<int>(ZonesOf(record)[0], shared.HrValidator),
              ModelToolkit::TValueModel<int>(ZonesOf(record)[1], shared.HrValidator),
              ModelToolkit::TValueModel<int>(ZonesOf(record)[2], shared.HrValidator),
              ModelToolkit::TValueModel<int>(ZonesOf(record)[3], shared.HrValidator),
              ModelToolkit::TValueModel<int>(ZonesOf(record)[4], shared.HrValidator)},
      m_beltId(record.BeltId, &m_beltAcceptor),
      m_yearOfBirthSelection(&m_yearOfBirth, shared.YearOfBirthChoices),
      m_activityLevelSelection(&m_activityLevel, shared.ActivityLevelChoices),
      m_genderChoices(GenderChoices{{true, StringManager::Text(3002)}, {false, StringManager::Text(3003)}})
{
}

// Unplugs the live heart rate, whose source is plugged in from outside, before the members are
// destroyed.
AthleteEntry::~AthleteEntry() { m_currentHr.SetModel(nullptr, false); }

bool AthleteEntry::AcceptMaxHr(int heartRate)
{
    if (heartRate >= MinMaxHr && heartRate <= MaxMaxHr)
        return true;
    ShowErrorMessage(StringManager::Format(1807, MinMaxHr, MaxMaxHr));
    return false;
}

// Limits are inclusive, and NaN is refused because both comparisons fail. For pounds, 40 kg is
// 88.18 and 250 kg is 551.15, shown as 88 and 551.
bool AthleteEntry::AcceptWeight(double kilograms)
{
    if (kilograms >= MinWeightKg && kilograms <= MaxWeightKg)
        return true;
    // In pounds the message names the accepted range in whole pounds.
    if (m_metricUnits.GetValue())
        ShowErrorMessage(StringManager::Format(4005, int(MinWeightKg), int(MaxWeightKg), "kg"));
    else
        ShowErrorMessage(StringManager::Format(4005, int(std::lround(MinWeightKg * PoundsPerKilogram)),
                                               int(std::lround(MaxWeightKg * PoundsPerKilogram)), "lbs"));
    return false;
}

bool AthleteEntry::AcceptBelt(int beltId)
{
    // Without a shared check any belt is accepted; testing first matters, since calling an empty
    // std::function throws.
    return !m_shared.ValidateBelt || m_shared.ValidateBelt(beltId, m_record.AthleteId);
}

} // namespace Vaskel::Monitor
