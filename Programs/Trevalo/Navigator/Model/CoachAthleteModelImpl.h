#pragma once
// The models behind TCoachAthleteModel: one value, text or selection model
// per setting of a person's record, over a working copy of the record that
// the person handler fills on RetrieveCoachAthlete and saves on
// StoreCoachAthlete. Ranges and character filters keep invalid values out of
// the models; a retrieve, however, takes every stored value as it is, so
// that nothing of the person shown before survives into the next one.
//
// Height and weight are kept in both unit systems: a value typed in one
// (kilograms or pounds, centimetres or feet and inches) is converted into the
// other at once, and the metric one is what a store saves.
//
// Subscribes to the two events while it lives. Main thread only; not
// copyable.
#include "Common/SWToolkit/Acceptors.h"
#include "Common/SWToolkit/MutableValueSelectionModel.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/TextModel.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/ValueModel.h"
#include "Common/SWToolkit/ValueTextModel.h"
#include "Data/CoachAthleteData.h"
#include "Programs/Trevalo/Navigator/Model/AthleteRanges.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel {

// The settings model copies the current person into its models.
struct RetrieveCoachAthlete {};
using RetrieveCoachAthleteEvent = SwToolkit::TValueEvent<RetrieveCoachAthlete>;
// The settings model saves its models into the current person.
struct StoreCoachAthlete {};
using StoreCoachAthleteEvent = SwToolkit::TValueEvent<StoreCoachAthlete>;

namespace Navigator {

// A model of its own value that a retrieve may load whatever its range says.
template <class T>
class TRetrievableValueModel : public ModelToolkit::TValueModel<T> {
public:
    using ModelToolkit::TValueModel<T>::TValueModel;

    // Stores the value without asking the acceptor and notifies.
    void Load(const T& value)
    {
        this->StoreValue(value);
        this->Publish();
    }
};

// A whole-number text that, once a typed value was taken, runs a follow-up
// (the conversion into the other unit system).
class TLinkedIntTextModel : public ModelToolkit::TValueTextModel<int> {
public:
    TLinkedIntTextModel(ModelToolkit::IValueModel<int>* model, Acceptor* acceptor, std::function<void()> onTaken)
        : TValueTextModel<int>(model, SwToolkit::NoPrecision, acceptor), m_onTaken(std::move(onTaken)) {}

    void SetText(const char* text) override;

private:
    std::function<void()> m_onTaken;
};

class TCoachAthleteModelImpl {
public:
    template <class T>
    using Choices = std::vector<std::pair<T, std::string>>;

    explicit TCoachAthleteModelImpl(const AthleteRanges& ranges);
    // The weight and height limits of `ranges` from now on (both unit systems).
    void UseBodyRanges(const AthleteRanges& ranges);
    TCoachAthleteModelImpl(const TCoachAthleteModelImpl&) = delete;
    TCoachAthleteModelImpl& operator=(const TCoachAthleteModelImpl&) = delete;

    virtual ~TCoachAthleteModelImpl() = default;
    virtual void OnRetrieveCoachAthlete();
    virtual void OnStoreCoachAthlete();

    ModelToolkit::ISelectionModel* GetDistanceUnitModel() { return &m_distanceUnit.Model; }
    ModelToolkit::ISelectionModel* GetTemperatureUnitModel() { return &m_temperatureUnit.Model; }
    ModelToolkit::ISelectionModel* GetAltitudeUnitModel() { return &m_altitudeUnit.Model; }
    ModelToolkit::ISelectionModel* GetWeightUnitModel() { return &m_weightUnit.Model; }
    ModelToolkit::ISelectionModel* GetSpeedUnitModel() { return &m_speedUnit.Model; }
    ModelToolkit::ITextModel* GetWeightKgTextModel() { return &m_weightKgText; }
    ModelToolkit::ITextModel* GetWeightLbsTextModel() { return &m_weightLbsText; }
    ModelToolkit::IValueModel<int>* GetWeightModel() { return &m_weightKgValue; }
    ModelToolkit::ITextModel* GetNameTextModel() { return &m_nameText; }
    ModelToolkit::ITextModel* GetHeightCmTextModel() { return &m_heightCmText; }
    ModelToolkit::ITextModel* GetHeightFtTextModel() { return &m_heightFtText; }
    ModelToolkit::ITextModel* GetHeightInchTextModel() { return &m_heightInchText; }
    ModelToolkit::ITextModel* GetYearOfBirthTextModel() { return &m_yearOfBirthText; }
    ModelToolkit::ITextModel* GetRestingHRTextModel() { return &m_restingHRText; }
    ModelToolkit::ITextModel* GetMaxHRTextModel() { return &m_maxHRText; }
    ModelToolkit::ITextModel* GetMaxMetTextModel() { return &m_maxMetText; }
    ModelToolkit::ITextModel* GetMaxRespirationRateTextModel() { return &m_maxRespirationRateText; }
    ModelToolkit::ITextModel* GetMaxVentilationTextModel() { return &m_maxVentilationText; }
    ModelToolkit::ITextModel* GetVitalCapacityTextModel() { return &m_vitalCapacityText; }
    // Zones 1..5.
    ModelToolkit::ITextModel* GetHRZoneValueTextModel(int zone) { return &m_zoneTexts[zone - 1]; }
    // Levels 1..4.
    ModelToolkit::ITextModel* GetEpocLevelTextModel(int level) { return &m_epocTexts[level - 1]; }
    // Zones 1..6.
    ModelToolkit::IValueModel<int>* GetHRZoneColorModel(int zone) { return &m_zoneColors[zone - 1]; }
    ModelToolkit::ISelectionModel* GetActivityClassModel() { return &m_activityClass.Model; }
    ModelToolkit::ITextModel* GetGenderTextModel() { return &m_genderText; }
    ModelToolkit::ISelectionModel* GetGenderModel() { return &m_gender; }
    ModelToolkit::IValueModel<bool>* GetIsSmokingModel() { return &m_isSmoking; }
    ModelToolkit::IValueModel<bool>* GetAlwaysConfirmDeleteModel() { return &m_alwaysConfirmDelete; }
    ModelToolkit::IValueModel<bool>* GetUseLogTransferWizardModel() { return &m_useLogTransferWizard; }
    ModelToolkit::IValueModel<bool>* GetConfirmUpdateModel() { return &m_confirmUpdate; }
    ModelToolkit::IValueModel<bool>* GetUpdateACModel() { return &m_updateAC; }
    ModelToolkit::IValueModel<bool>* GetUpdatePPModel() { return &m_updatePP; }
    ModelToolkit::ITextModel* GetPasswordTextModel() { return &m_passwordText; }

    // The working record as the last retrieve left it, with the edits since.
    const TCoachAthleteData& Record() const { return m_record; }

private:
    using IntRange = ModelToolkit::TRangeAcceptor<int>;
    using DoubleRange = ModelToolkit::TRangeAcceptor<double>;
    using IntRef = ModelToolkit::TRefValueModel<int>;
    using DoubleRef = ModelToolkit::TRefValueModel<double>;
    using BoolRef = ModelToolkit::TRefValueModel<bool>;
    using IntText = ModelToolkit::TValueTextModel<int>;
    using DoubleText = ModelToolkit::TValueTextModel<double>;
    template <class T>
    using Selection = ModelToolkit::TMutableValueSelectionModel<T>;
    template <class T>
    using ChoiceList = ModelToolkit::TValueModel<Choices<T>>;

    // A unit choice: its own value and the list it is chosen from.
    template <class T>
    struct UnitChoice {
        UnitChoice(T initial, Choices<T> items) : Value(initial), Items(std::move(items)), Model(&Value, &Items) {}
        TRetrievableValueModel<T> Value;
        ChoiceList<T> Items;
        Selection<T> Model;
    };

    void OnRetrieve(const RetrieveCoachAthleteEvent&) { OnRetrieveCoachAthlete(); }
    void OnStore(const StoreCoachAthleteEvent&) { OnStoreCoachAthlete(); }

    // The other unit system follows a typed weight or height.
    void WeightKgTaken();
    void WeightLbsTaken();
    void HeightCmTaken();
    void HeightFeetInchesTaken();

    TCoachAthleteData m_record;
    int m_weightKg = 0;
    int m_weightLbs = 0;
    int m_heightCm = 0;
    int m_heightFt = 0;
    int m_heightInch = 0;

    ModelToolkit::TTextAcceptor<char> m_digits{"0123456789", true};
    IntRange m_weightKgRange{0, 0};    // these four from the ranges
    IntRange m_weightLbsRange{0, 0};
    IntRange m_heightCmRange{0, 0};
    IntRange m_heightFtRange{0, 0};
    IntRange m_heightInchRange{0, 11};
    IntRange m_yearRange{1900, 2500};
    IntRange m_restingHRRange;
    IntRange m_maxHRRange;
    DoubleRange m_maxMetRange;
    DoubleRange m_respirationRange{0.0, 1000.0};
    DoubleRange m_ventilationRange;
    DoubleRange m_vitalCapacityRange{0.0, 1000.0};
    IntRange m_zoneRange{30, 240};

    UnitChoice<bool> m_distanceUnit{true, {{false, "mile"}, {true, "km"}}};
    UnitChoice<bool> m_temperatureUnit{true, {{false, "\u00B0F"}, {true, "\u00B0C"}}};
    UnitChoice<bool> m_altitudeUnit{true, {{false, "ft"}, {true, "m"}}};
    UnitChoice<bool> m_weightUnit{true, {{false, "Lbs"}, {true, "Kg"}}};
    UnitChoice<bool> m_pressureUnit{true, {{false, "inHg"}, {true, "hPa"}}};
    UnitChoice<int> m_speedUnit{1, {{2, "mph"}, {3, "min/mi"}, {1, "km/h"}, {4, "min/km"}}};

    IntRef m_weightKgValue{m_weightKg, &m_weightKgRange};
    IntRef m_weightLbsValue{m_weightLbs, &m_weightLbsRange};
    IntRef m_heightCmValue{m_heightCm, &m_heightCmRange};
    IntRef m_heightFtValue{m_heightFt, &m_heightFtRange};
    IntRef m_heightInchValue{m_heightInch, &m_heightInchRange};
    IntRef m_yearOfBirthValue{m_record.YearOfBirth, &m_yearRange};
    IntRef m_restingHRValue{m_record.RestingHR, &m_restingHRRange};
    IntRef m_maxHRValue{m_record.MaxHR, &m_maxHRRange};
    DoubleRef m_maxMetValue{m_record.MaxMet, &m_maxMetRange};
    DoubleRef m_maxRespirationRateValue{m_record.MaxRespirationRate, &m_respirationRange};
    DoubleRef m_maxVentilationValue{m_record.MaxVentilation, &m_ventilationRange};
    DoubleRef m_vitalCapacityValue{m_record.VitalCapacity, &m_vitalCapacityRange};
    // Filled once at construction; a deque, as the models can be neither
    // copied nor moved.
    std::deque<TRetrievableValueModel<int>> m_zoneValues;   // 5
    std::deque<IntRef> m_epocValues;                        // 4
    std::deque<TRetrievableValueModel<int>> m_zoneColors;   // 6
    UnitChoice<double> m_activityClass;
    BoolRef m_isMale{m_record.IsMale};
    ChoiceList<bool> m_genderItems{Choices<bool>{{false, "female"}, {true, "male"}}};
    Selection<bool> m_gender{&m_isMale, &m_genderItems};
    BoolRef m_isSmoking{m_record.IsSmoking};
    BoolRef m_alwaysConfirmDelete{m_record.AlwaysConfirmDelete};
    BoolRef m_useLogTransferWizard{m_record.UseLogTransferWizard};
    BoolRef m_confirmUpdate{m_record.ConfirmUpdate};
    BoolRef m_updateAC{m_record.UpdateAC};
    BoolRef m_updatePP{m_record.UpdatePP};

    TLinkedIntTextModel m_weightKgText;
    TLinkedIntTextModel m_weightLbsText;
    ModelToolkit::TTextModel m_nameText;
    TLinkedIntTextModel m_heightCmText;
    TLinkedIntTextModel m_heightFtText;
    TLinkedIntTextModel m_heightInchText;
    IntText m_yearOfBirthText{&m_yearOfBirthValue, SwToolkit::NoPrecision, &m_digits};
    IntText m_restingHRText{&m_restingHRValue};
    IntText m_maxHRText{&m_maxHRValue};
    DoubleText m_maxMetText{&m_maxMetValue, 1};
    DoubleText m_maxRespirationRateText{&m_maxRespirationRateValue, 1};
    DoubleText m_maxVentilationText{&m_maxVentilationValue, 1};
    DoubleText m_vitalCapacityText;
    std::deque<IntText> m_zoneTexts;   // 5
    std::deque<IntText> m_epocTexts;   // 4
    ModelToolkit::TSelectionTextModel m_genderText{&m_gender};
    ModelToolkit::TTextModel m_passwordText;

    // Last, so that no event arrives before every model exists.
    SwToolkit::TValueEventObserverProxy<TCoachAthleteModelImpl, RetrieveCoachAthleteEvent> m_retrieve{
        this, &TCoachAthleteModelImpl::OnRetrieve};
    SwToolkit::TValueEventObserverProxy<TCoachAthleteModelImpl, StoreCoachAthleteEvent> m_store{
        this, &TCoachAthleteModelImpl::OnStore};
};

} // namespace Navigator
} // namespace Vaskel
