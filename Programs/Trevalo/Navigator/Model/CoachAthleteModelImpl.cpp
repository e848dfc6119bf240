/*
 * Keeps a working copy of one person's record and the models that views edit it through.
 * OnRetrieveCoachAthlete fills the copy from the person handler and tells the views;
 * OnStoreCoachAthlete gathers the values back and saves them. Some models refer straight to a
 * variable, while others hold a value of their own that must be loaded and copied back. Weight and
 * height exist in metric and imperial form, and a text accepted in one unit updates the other
 * through the Taken methods.
 */
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"

#include "Common/SWToolkit/Conversions.h"
#include "Common/SWToolkit/LocaleSettings.h"
#include "Data/CoachAthleteHandler.h"
#include "Programs/Trevalo/Navigator/Model/PersonUnits.h"

namespace Vaskel::Navigator {
namespace {

// Whole classes up to 7, then half steps up to 10.
TCoachAthleteModelImpl::Choices<double> ActivityClassItems()
{
    return {{0.0, "0"}, {1.0, "1"}, {2.0, "2"}, {3.0, "3"},   {4.0, "4"}, {5.0, "5"},   {6.0, "6"},
            {7.0, "7"}, {7.5, "7.5"}, {8.0, "8"}, {8.5, "8.5"}, {9.0, "9"}, {9.5, "9.5"}, {10.0, "10"}};
}

// A reference model's variable already holds the value: setting it again
// tells the views, whether or not its range takes it.
template <class T>
void Announce(ModelToolkit::TRefValueModel<T>& model)
{
    model.SetValue(model.GetValue());
}

std::string TextOf(const ModelToolkit::IText& model)
{
    // The record's texts are taken through a buffer of 512 bytes.
    return ModelToolkit::ReadText(model, 512);
}

} // namespace

void TLinkedIntTextModel::SetText(const char* text)
{
    int typed = 0;
    SwToolkit::ParseString<int>(typed, text ? text : "", false);
    // Judged before the base class sets the text, while the callback runs after it, so the
    // callback reads the new value from the variable. A refused text leaves the other unit as it
    // was.
    const bool taken = Accepts(text) && GetModel()->Accepts(typed);
    TValueTextModel<int>::SetText(text);
    if (taken)
        m_onTaken();
}

TCoachAthleteModelImpl::TCoachAthleteModelImpl(const AthleteRanges& ranges)
    : m_restingHRRange(ranges.RestHR.Min, ranges.RestHR.Max),
      m_maxHRRange(ranges.MaxHR.Min, ranges.MaxHR.Max),
      m_maxMetRange(ranges.Met.Min, ranges.Met.Max),
      m_ventilationRange(ranges.MaxVentilation.Min, ranges.MaxVentilation.Max),
      m_activityClass(m_record.ActivityClass, ActivityClassItems()),
      m_weightKgText(&m_weightKgValue, &m_digits, [this] { WeightKgTaken(); }),
      m_weightLbsText(&m_weightLbsValue, &m_digits, [this] { WeightLbsTaken(); }),
      m_heightCmText(&m_heightCmValue, &m_digits, [this] { HeightCmTaken(); }),
      m_heightFtText(&m_heightFtValue, &m_digits, [this] { HeightFeetInchesTaken(); }),
      m_heightInchText(&m_heightInchValue, &m_digits, [this] { HeightFeetInchesTaken(); }),
      m_vitalCapacityText(&m_vitalCapacityValue, 1, &SwToolkit::LocaleSettings::Instance().NumberAcceptor())
{
    const int zones[] = {m_record.HRZoneValue1, m_record.HRZoneValue2, m_record.HRZoneValue3, m_record.HRZoneValue4,
                         m_record.HRZoneValue5};
    // These models start from a copy of the record's value, so an edit stays in the model until
    // OnStoreCoachAthlete copies it back.
    for (int zone : zones) {
        m_zoneValues.emplace_back(zone, &m_zoneRange);
        // Takes the address of the value model just appended, so the container must not move its
        // elements as it grows.
        m_zoneTexts.emplace_back(&m_zoneValues.back(), SwToolkit::NoPrecision, &m_digits);
    }
    // Unlike the zones, these models refer to the record's own fields: an edit changes m_record at
    // once and needs no copying back.
    for (int* level : {&m_record.EpocLevel1, &m_record.EpocLevel2, &m_record.EpocLevel3, &m_record.EpocLevel4}) {
        m_epocValues.emplace_back(*level);
        m_epocTexts.emplace_back(&m_epocValues.back());
    }
    for (int colour : {m_record.HRZone1Color, m_record.HRZone2Color, m_record.HRZone3Color, m_record.HRZone4Color,
                       m_record.HRZone5Color, m_record.HRZone6Color}) {
        m_zoneColors.emplace_back(colour);
    }
    UseBodyRanges(ranges);
}

// Changes the limits only; the weight and height now held are neither checked again nor altered.
void TCoachAthleteModelImpl::UseBodyRanges(const AthleteRanges& ranges)
{
    const LimitPair<int> pounds = PoundsLimits(ranges.Weight);
    // Put in order first because each end is converted to feet on its own below. The default
    // limits of 100 and 300 cm give 3 to 9 feet.
    const LimitPair<int> height = Ordered(ranges.Height);
    m_weightKgRange = IntRange(ranges.Weight.Min, ranges.Weight.Max);
    m_weightLbsRange = IntRange(pounds.Min, pounds.Max);
    m_heightCmRange = IntRange(height.Min, height.Max);
    // The feet a height inside the limits shows as (a typed height in
    // centimetres passes through the feet box too).
    m_heightFtRange = IntRange(CmToFeetInches(height.Min).Feet, CmToFeetInches(height.Max).Feet);
}

void TCoachAthleteModelImpl::OnRetrieveCoachAthlete()
{
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().CopyCurrent(m_record);

    // Both units are set before either is announced, so a view told of one never reads the
    // previous person's value in the other.
    m_weightKg = m_record.Weight;
    m_weightLbs = KgToLbs(m_record.Weight);
    Announce(m_weightKgValue);
    Announce(m_weightLbsValue);

    // A fraction of a centimetre is cut off, not rounded: 175.6 gives 175.
    m_heightCm = static_cast<int>(m_record.Length);
    const FeetInches imperial = CmToFeetInches(m_heightCm);
    m_heightFt = imperial.Feet;
    m_heightInch = imperial.Inches;
    Announce(m_heightCmValue);
    Announce(m_heightFtValue);
    Announce(m_heightInchValue);

    // The selection models hold their own values, so each is loaded here and read back when
    // storing.
    m_distanceUnit.Value.Load(m_record.DistanceIsMetric);
    m_temperatureUnit.Value.Load(m_record.TemperatureIsMetric);
    m_altitudeUnit.Value.Load(m_record.AltitudeIsMetric);
    m_weightUnit.Value.Load(m_record.WeightIsMetric);
    m_pressureUnit.Value.Load(m_record.PressureIsMetric);
    m_speedUnit.Value.Load(m_record.SpeedUnit);
    m_nameText.SetText(m_record.Name.c_str());
    m_passwordText.SetText(m_record.Password.c_str());

    // No assignment is needed for these: CopyCurrent has already changed what they refer to, and
    // only the views have to be told.
    Announce(m_yearOfBirthValue);
    Announce(m_restingHRValue);
    Announce(m_maxHRValue);
    Announce(m_maxMetValue);
    Announce(m_maxRespirationRateValue);
    Announce(m_maxVentilationValue);
    Announce(m_vitalCapacityValue);
    // The order of this list ties an index to a field and must match the constructor and
    // OnStoreCoachAthlete: index 2 is HRZoneValue3 in all three.
    const int zones[] = {m_record.HRZoneValue1, m_record.HRZoneValue2, m_record.HRZoneValue3, m_record.HRZoneValue4,
                         m_record.HRZoneValue5};
    for (std::size_t zone = 0; zone < m_zoneValues.size(); ++zone)
        m_zoneValues[zone].Load(zones[zone]);
    for (IntRef& level : m_epocValues)
        Announce(level);
    const int colours[] = {m_record.HRZone1Color, m_record.HRZone2Color, m_record.HRZone3Color,
                           m_record.HRZone4Color, m_record.HRZone5Color, m_record.HRZone6Color};
    for (std::size_t zone = 0; zone < m_zoneColors.size(); ++zone)
        m_zoneColors[zone].Load(colours[zone]);
    for (BoolRef* flag : {&m_isMale, &m_isSmoking, &m_alwaysConfirmDelete, &m_useLogTransferWizard, &m_confirmUpdate,
                          &m_updateAC, &m_updatePP})
        Announce(*flag);

    // The choices are set before the value that is to be one of them.
    m_activityClass.Items.SetValue(ActivityClassItems());
    m_activityClass.Value.Load(m_record.ActivityClass);
}

void TCoachAthleteModelImpl::OnStoreCoachAthlete()
{
    // Only the person the models were filled from is stored: a working copy
    // of anyone else (or of nobody, which would be saved as a new user)
    // never replaces the current record.
    const TCoachAthleteData* current = SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().GetCurrent();
    // ID and Type must both match. If the models were filled from ID 7 and the current person is
    // now ID 9, nothing is copied or saved, and the caller is not told.
    if (current == nullptr || current->ID != m_record.ID || current->Type != m_record.Type)
        return;
    m_record.Name = TextOf(m_nameText);
    m_record.Password = TextOf(m_passwordText);

    int* zones[] = {&m_record.HRZoneValue1, &m_record.HRZoneValue2, &m_record.HRZoneValue3, &m_record.HRZoneValue4,
                    &m_record.HRZoneValue5};
    for (std::size_t zone = 0; zone < m_zoneValues.size(); ++zone)
        *zones[zone] = m_zoneValues[zone].GetValue();
    int* colours[] = {&m_record.HRZone1Color, &m_record.HRZone2Color, &m_record.HRZone3Color,
                      &m_record.HRZone4Color, &m_record.HRZone5Color, &m_record.HRZone6Color};
    for (std::size_t zone = 0; zone < m_zoneColors.size(); ++zone)
        *colours[zone] = m_zoneColors[zone].GetValue();
    m_record.ActivityClass = m_activityClass.Value.GetValue();
    m_record.DistanceIsMetric = m_distanceUnit.Value.GetValue();
    m_record.TemperatureIsMetric = m_temperatureUnit.Value.GetValue();
    m_record.AltitudeIsMetric = m_altitudeUnit.Value.GetValue();
    m_record.WeightIsMetric = m_weightUnit.Value.GetValue();
    m_record.PressureIsMetric = m_pressureUnit.Value.GetValue();
    m_record.SpeedUnit = m_speedUnit.Value.GetValue();

    // Only kilograms and centimetres go into the record; accepted pounds, feet and inches have
    // already been converted into them.
    m_record.Weight = m_weightKg;
    m_record.Length = m_heightCm;

    // Comes last, when every edited value has reached the record.
    SwToolkit::TSingleton<TCoachAthleteHandler>::Instance().SaveCurrent(m_record);
}

void TCoachAthleteModelImpl::WeightKgTaken()
{
    m_weightLbs = KgToLbs(m_weightKg);
    Announce(m_weightLbsValue);
}

// The pounds are not worked out again from the kilograms, so the number just typed stays even
// where the conversion rounds.
void TCoachAthleteModelImpl::WeightLbsTaken()
{
    m_weightKg = LbsToKg(m_weightLbs);
    Announce(m_weightKgValue);
}

// Feet and inches are both set before the first announcement. Otherwise a change from 5 ft 11 to 6
// ft 0 could briefly show as 6 ft 11.
void TCoachAthleteModelImpl::HeightCmTaken()
{
    const FeetInches imperial = CmToFeetInches(m_heightCm);
    m_heightFt = imperial.Feet;
    m_heightInch = imperial.Inches;
    Announce(m_heightFtValue);
    Announce(m_heightInchValue);
}

void TCoachAthleteModelImpl::HeightFeetInchesTaken()
{
    // Only a height inside the centimetre range: the feet and inches of a
    // typed height outside it must not slip it past that range.
    const int centimetres = FeetInchesToCm(m_heightFt, m_heightInch);
    // Feet alone cannot decide this: with a limit of 300 cm, 9 feet is accepted, yet 9 ft 11 is
    // about 302 cm. The centimetres then keep the last accepted height, and that is what would be
    // stored.
    if (!m_heightCmValue.Accepts(centimetres))
        return;
    m_heightCm = centimetres;
    Announce(m_heightCmValue);
}

} // namespace Vaskel::Navigator
