#pragma once
// AthleteEntry: the observable models of one athlete: what the lists, the
// editor and the cells show and edit (name, maximum heart rate, zone limits,
// belt), the personal data that only the hand-over to the diary carries, and
// the live heart rate, which the athlete manager plugs to the athlete's belt.
// Refused values are not stored; the acceptor shows why (ShowErrorMessage).
//
// Weight is held in kilograms and height in centimetres whatever the unit
// choice; the unit choice only changes what the sender dialog shows, the
// weight message and the unit fields of the hand-over record.
//
// User-interface thread only; not copyable.
#include "Programs/Monitor/MonitorRecords.h"

#include "Common/SWToolkit/Function.h"
#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Monitor {

// What every entry shares with the application manager; all outlive the entries.
struct AthleteEntryShared {
    using YearChoices = std::vector<std::pair<int, std::string>>;
    using LevelChoices = std::vector<std::pair<double, std::string>>;

    // (belt id, athlete id): free for that athlete, else says why; id 0 for
    // an athlete not stored yet.
    std::function<bool(int beltId, int athleteId)> ValidateBelt;
    SwToolkit::IFunction1<bool, int>* HrValidator = nullptr;
    ModelToolkit::IValueModel<YearChoices>* YearOfBirthChoices = nullptr;
    ModelToolkit::IValueModel<LevelChoices>* ActivityLevelChoices = nullptr;
};

class AthleteEntry {
public:
    static constexpr int MinMaxHr = 30;
    static constexpr int MaxMaxHr = 240;
    static constexpr double MinWeightKg = 40.0;
    static constexpr double MaxWeightKg = 250.0;

    AthleteEntry(const AthleteData& record, const AthleteEntryShared& shared);
    ~AthleteEntry();
    AthleteEntry(const AthleteEntry&) = delete;
    AthleteEntry& operator=(const AthleteEntry&) = delete;

    const AthleteData& Record() const { return m_record; }
    void SetManagerAthleteId(int managerId) { m_record.ManagerAthleteId = managerId; }

    ModelToolkit::ITextModel& Name() { return m_name; }
    ModelToolkit::IValueModel<int>& MaxHr() { return m_maxHr; }
    ModelToolkit::IValueModel<int>& Zone(int zone) { return m_zones.at(std::size_t(zone - 1)); }   // 1..5
    ModelToolkit::IValueModel<int>& BeltId() { return m_beltId; }
    ModelToolkit::IValueModel<double>& Weight() { return m_weight; }
    ModelToolkit::IValueModel<int>& Height() { return m_height; }
    ModelToolkit::IValueModel<bool>& Smoker() { return m_smoker; }
    ModelToolkit::IValueModel<double>& ActivityLevel() { return m_activityLevel; }
    ModelToolkit::IValueModel<int>& YearOfBirth() { return m_yearOfBirth; }
    ModelToolkit::IValueModel<bool>& IsMale() { return m_isMale; }
    ModelToolkit::IValueModel<bool>& MetricUnits() { return m_metricUnits; }
    ModelToolkit::ISelectionModel& YearOfBirthSelection() { return m_yearOfBirthSelection; }
    ModelToolkit::ISelectionModel& ActivityLevelSelection() { return m_activityLevelSelection; }
    ModelToolkit::ISelectionModel& GenderSelection() { return m_genderSelection; }
    ModelToolkit::TPluggableValueModel<int>& CurrentHr() { return m_currentHr; }

    bool AcceptMaxHr(int heartRate);
    bool AcceptWeight(double kilograms);
    bool AcceptBelt(int beltId);

private:
    using GenderChoices = std::vector<std::pair<bool, std::string>>;

    AthleteData m_record;
    const AthleteEntryShared m_shared;
    ModelToolkit::TTextModel m_name;
    SwToolkit::TMemberFunction1<AthleteEntry, bool, int> m_maxHrAcceptor{this, &AthleteEntry::AcceptMaxHr};
    SwToolkit::TMemberFunction1<AthleteEntry, bool, double> m_weightAcceptor{this, &AthleteEntry::AcceptWeight};
    // The shared belt check, with this athlete's own belt no conflict.
    SwToolkit::TMemberFunction1<AthleteEntry, bool, int> m_beltAcceptor{this, &AthleteEntry::AcceptBelt};
    ModelToolkit::TValueModel<int> m_maxHr;
    std::array<ModelToolkit::TValueModel<int>, 5> m_zones;
    ModelToolkit::TValueModel<int> m_beltId;
    ModelToolkit::TValueModel<double> m_weight{0.0, &m_weightAcceptor};
    ModelToolkit::TValueModel<int> m_height{0};
    ModelToolkit::TValueModel<bool> m_smoker{false};
    ModelToolkit::TValueModel<double> m_activityLevel{0.0};
    ModelToolkit::TValueModel<int> m_yearOfBirth{1970};
    ModelToolkit::TValueModel<bool> m_isMale{true};
    ModelToolkit::TValueModel<bool> m_metricUnits{true};
    ModelToolkit::TMutableValueSelectionModel<int> m_yearOfBirthSelection;
    ModelToolkit::TMutableValueSelectionModel<double> m_activityLevelSelection;
    ModelToolkit::TValueModel<GenderChoices> m_genderChoices;
    ModelToolkit::TMutableValueSelectionModel<bool> m_genderSelection{&m_isMale, &m_genderChoices};
    ModelToolkit::TPluggableValueModel<int> m_currentHr;
};

} // namespace Vaskel::Monitor
