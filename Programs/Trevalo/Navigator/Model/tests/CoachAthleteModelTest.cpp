/*
 * Runs the settings models through the same path as the program: a user is saved in the database,
 * loaded into the person handler, copied into the models by the retrieve event, edited through
 * them and written back by the store event. The tests then compare the texts shown, or the record
 * read afresh from the database. The fixture supplies the steps, and their order matters: a store
 * has an effect only after a retrieve has filled the models and while a single person is loaded.
 */
#include "Programs/Trevalo/Navigator/Model/CoachAthleteModelImpl.h"

#include "Common/SWToolkit/SelectionModel.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace Vaskel::Navigator {
namespace {

using ModelToolkit::ReadItemText;
using ModelToolkit::ReadText;

// Everything a store writes and a load reads back, to compare two records.
auto Stored(const TCoachAthleteData& p)
{
    // Type and ID are left out, since they serve to find the record. The zones, colours and EPOC
    // levels sit in nested tuples, which compare element by element like the rest. A field added
    // to the record needs an entry here, or the round-trip tests will not notice its loss.
    return std::make_tuple(
        p.Name, p.ParentId, p.Password, p.AlwaysConfirmDelete, p.ConfirmUpdate, p.UseLogTransferWizard,
        p.DistanceIsMetric, p.TemperatureIsMetric, p.AltitudeIsMetric, p.WeightIsMetric, p.PressureIsMetric,
        p.SpeedUnit, p.Length, p.Weight, p.YearOfBirth, p.IsMale, p.IsSmoking, p.UpdateAC, p.UpdatePP,
        p.ActivityClass, p.RestingHR, p.MaxHR, p.MaxMet, p.MaxRespirationRate, p.MaxVentilation, p.VitalCapacity,
        std::make_tuple(p.HRZoneValue1, p.HRZoneValue2, p.HRZoneValue3, p.HRZoneValue4, p.HRZoneValue5),
        std::make_tuple(p.HRZone1Color, p.HRZone2Color, p.HRZone3Color, p.HRZone4Color, p.HRZone5Color,
                        p.HRZone6Color),
        std::make_tuple(p.EpocLevel1, p.EpocLevel2, p.EpocLevel3, p.EpocLevel4));
}

// Gives each test its own database, ranges and model, so no model starts with values that an
// earlier test retrieved.
class CoachAthleteModelTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        // The tests set no limits of their own and count on the defaults, such as 30 to 200 kg and
        // 100 to 300 cm.
        m_ranges = std::make_unique<AthleteRanges>(m_folder / "Trevalix.ini");
        m_model = std::make_unique<TCoachAthleteModelImpl>(*m_ranges);
    }
    void TearDown() override
    {
        // The model listens to both events while it lives, so it has to go before the base fixture
        // takes down what its handlers use.
        m_model.reset();
        TrDataFixture::TearDown();
    }

    // A user with a full profile, stored through the data module.
    int StoreUser(const std::string& name, void (*edit)(TCoachAthleteData&))
    {
        TCoachAthleteData person;
        person.Type = 0;
        person.Name = name;
        person.Password = "secret";
        person.Weight = 75;
        person.Length = 180;
        person.YearOfBirth = 1980;
        person.RestingHR = 55;
        person.MaxHR = 190;
        person.MaxMet = 12.5;
        person.MaxRespirationRate = 45;
        person.MaxVentilation = 120;
        person.VitalCapacity = 4.5;
        person.ActivityClass = 7.5;
        person.HRZoneValue1 = 110;
        person.HRZone3Color = 0x123456;
        person.EpocLevel2 = 41;
        // The speed, weight and altitude units differ from those the models start with (km/h, Kg
        // and m), so a retrieve that skipped them would show up.
        person.SpeedUnit = 3;
        person.WeightIsMetric = false;
        person.AltitudeIsMetric = false;
        // Runs last, so that a test can override any value set above; a null pointer keeps the
        // profile as it is.
        if (edit)
            edit(person);
        // The save replaces -1 with the id of the new user, which the tests use from here on.
        int id = -1;
        m_data->SaveCoachAthlete(id, person);
        return id;
    }

    TCoachAthleteData FromDatabase(int id)
    {
        // This switches the current coach as a side effect. A test that reads a record before it
        // shows a person relies on Show to log the right user in afterwards.
        m_data->SetCurrentCoach(id);   // a user's record is read by himself only
        TCoachAthleteData person;
        person.Type = 0;
        person.ID = id;
        m_data->GetCoachAthlete(person);
        return person;
    }

    // Logs the user in and shows him, as the active-user frame does.
    void Show(int id)
    {
        LogIn(id);
        // Without the reset the person of an earlier Show would stay loaded beside the new one,
        // and with two people loaded a store writes nothing.
        Handler().Reset();
        Handler().Load(id, 0);
        RetrieveCoachAthleteEvent::Instance();
        RetrieveCoachAthleteEvent::Publisher().Notify(RetrieveCoachAthleteEvent(RetrieveCoachAthlete{}));
    }

    void Store()
    {
        // The tests read the database directly after this call, so they count on the save being
        // finished when Notify returns.
        StoreCoachAthleteEvent::Instance();
        StoreCoachAthleteEvent::Publisher().Notify(StoreCoachAthleteEvent(StoreCoachAthlete{}));
    }

    std::string Text(ModelToolkit::ITextModel* model) { return ReadText(*model); }

    std::unique_ptr<AthleteRanges> m_ranges;
    std::unique_ptr<TCoachAthleteModelImpl> m_model;
};

// Guards against silent changes by opening and saving alone: a value rounded, a unit switched, or
// the password hash taken for a newly typed password.
TEST_F(CoachAthleteModelTest, APersonRetrievedAndStoredBackIsUnchanged)
{
    const int id = StoreUser("Eva", nullptr);
    const TCoachAthleteData before = FromDatabase(id);
    Show(id);
    Store();
    EXPECT_EQ(Stored(FromDatabase(id)), Stored(before));
    EXPECT_EQ(m_model->Record().Password, before.Password);   // the stored hash, not hashed again
}

TEST_F(CoachAthleteModelTest, RetrieveShowsEveryValueInBothUnitSystems)
{
    Show(StoreUser("Eva", nullptr));
    EXPECT_EQ(Text(m_model->GetNameTextModel()), "Eva");
    EXPECT_EQ(Text(m_model->GetWeightKgTextModel()), "75");
    EXPECT_EQ(Text(m_model->GetWeightLbsTextModel()), "165");   // 75 × 2.2
    EXPECT_EQ(m_model->GetWeightModel()->GetValue(), 75);
    EXPECT_EQ(Text(m_model->GetHeightCmTextModel()), "180");
    EXPECT_EQ(Text(m_model->GetHeightFtTextModel()), "5");      // 180 cm = 5.905 ft
    EXPECT_EQ(Text(m_model->GetHeightInchTextModel()), "11");   // 0.905 ft = 10.9 in
    EXPECT_EQ(Text(m_model->GetMaxMetTextModel()), "12.5");
    // The decimal texts are made with a precision of one, so a whole 120 is shown with its zero.
    EXPECT_EQ(Text(m_model->GetMaxVentilationTextModel()), "120.0");
    EXPECT_EQ(Text(m_model->GetVitalCapacityTextModel()), "4.5");
    EXPECT_EQ(Text(m_model->GetHRZoneValueTextModel(1)), "110");
    EXPECT_EQ(Text(m_model->GetEpocLevelTextModel(2)), "41");
    EXPECT_EQ(m_model->GetHRZoneColorModel(3)->GetValue(), 0x123456);
    // The selection is an index into the list and not the stored value: speed unit 3 is the second
    // entry, index 1, and reads min/mi.
    EXPECT_EQ(ReadItemText(*m_model->GetWeightUnitModel(), m_model->GetWeightUnitModel()->GetSelection()), "Lbs");
    EXPECT_EQ(ReadItemText(*m_model->GetAltitudeUnitModel(), m_model->GetAltitudeUnitModel()->GetSelection()), "ft");
    EXPECT_EQ(ReadItemText(*m_model->GetSpeedUnitModel(), m_model->GetSpeedUnitModel()->GetSelection()), "min/mi");
    EXPECT_EQ(ReadItemText(*m_model->GetActivityClassModel(), m_model->GetActivityClassModel()->GetSelection()),
              "7.5");
    EXPECT_EQ(Text(m_model->GetGenderTextModel()), "male");
}

// The cases lie around the carry: 182 cm gives 11.65 inches, which round up to a full foot, while
// 183 cm is just over 6 feet and needs no carry. A height of 100 cm gives 3 feet and 3.37 inches,
// rounded down to 3.
TEST_F(CoachAthleteModelTest, HeightsInFeetAndInchesCarryTwelveInchesIntoAFoot)
{
    const struct {
        double cm;
        const char* feet;
        const char* inches;
    } cases[] = {{180, "5", "11"}, {182, "6", "0"}, {183, "6", "0"}, {100, "3", "3"}, {0, "0", "0"}};
    for (const auto& c : cases) {
        const double cm = c.cm;
        Show(StoreUser("P", nullptr));
        // Changes the loaded record directly, past the models and their ranges, which is how 0 cm
        // can get in at all. Show has already filled the models from the old height, hence the
        // second retrieve.
        Handler().GetCurrent()->Length = cm;
        RetrieveCoachAthleteEvent::Publisher().Notify(RetrieveCoachAthleteEvent(RetrieveCoachAthlete{}));
        EXPECT_EQ(Text(m_model->GetHeightFtTextModel()), c.feet) << cm;
        EXPECT_EQ(Text(m_model->GetHeightInchTextModel()), c.inches) << cm;
    }
}

TEST_F(CoachAthleteModelTest, ValuesTypedInImperialUnitsAreStoredAsMetricOnes)
{
    const int id = StoreUser("Eva", nullptr);
    Show(id);
    m_model->GetWeightLbsTextModel()->SetText("200");   // 200 ÷ 2.2 = 90.9 kg
    EXPECT_EQ(Text(m_model->GetWeightKgTextModel()), "91");
    EXPECT_EQ(Text(m_model->GetWeightLbsTextModel()), "200");
    // The two fields are typed one after the other. While the feet change, the 11 inches of the
    // retrieved 180 cm still stand, so the height passes through 6 feet 11, or 211 cm, before the
    // 0 brings it to 183.
    m_model->GetHeightFtTextModel()->SetText("6");
    m_model->GetHeightInchTextModel()->SetText("0");     // 6 × 30.48 = 182.88 cm
    EXPECT_EQ(Text(m_model->GetHeightCmTextModel()), "183");
    Store();
    const TCoachAthleteData stored = FromDatabase(id);
    EXPECT_EQ(stored.Weight, 91);
    // The store saves the whole centimetres of the metric model, not the 182.88 that 6 feet amount
    // to exactly.
    EXPECT_DOUBLE_EQ(stored.Length, 183.0);

    // And the metric ones are shown in imperial units at once.
    m_model->GetWeightKgTextModel()->SetText("75");
    EXPECT_EQ(Text(m_model->GetWeightLbsTextModel()), "165");
    m_model->GetHeightCmTextModel()->SetText("180");
    EXPECT_EQ(Text(m_model->GetHeightFtTextModel()), "5");
    EXPECT_EQ(Text(m_model->GetHeightInchTextModel()), "11");
}

TEST_F(CoachAthleteModelTest, TypedTextsOutsideTheRangesOrFiltersAreRefused)
{
    using Getter = ModelToolkit::ITextModel* (TCoachAthleteModelImpl::*)();
    // Where a limit is tried from both sides, the neighbouring rows hold the last value taken and
    // the first refused. Feet stop at 9 because 300 cm allows 9'10'' at most. A typed 12 METs
    // comes back as 12.0, since a taken number is shown in the format of its model.
    const struct {
        const char* name;
        Getter model;
        const char* typed;
        const char* shown;   // afterwards: the typed text when taken, else the retrieved one
    } cases[] = {
        {"inches", &TCoachAthleteModelImpl::GetHeightInchTextModel, "0", "0"},
        {"inches", &TCoachAthleteModelImpl::GetHeightInchTextModel, "11", "11"},
        {"inches", &TCoachAthleteModelImpl::GetHeightInchTextModel, "12", "11"},
        {"feet", &TCoachAthleteModelImpl::GetHeightFtTextModel, "10", "5"},
        {"cm", &TCoachAthleteModelImpl::GetHeightCmTextModel, "99", "180"},
        {"kg", &TCoachAthleteModelImpl::GetWeightKgTextModel, "29", "75"},
        {"kg", &TCoachAthleteModelImpl::GetWeightKgTextModel, "30", "30"},
        {"kg", &TCoachAthleteModelImpl::GetWeightKgTextModel, "200", "200"},
        {"kg", &TCoachAthleteModelImpl::GetWeightKgTextModel, "201", "75"},
        {"kg", &TCoachAthleteModelImpl::GetWeightKgTextModel, "8a", "75"},
        // The pounds whose kilograms 30 to 200 take: 65 (29.5) to 441 (200.45).
        {"lbs", &TCoachAthleteModelImpl::GetWeightLbsTextModel, "64", "165"},
        {"lbs", &TCoachAthleteModelImpl::GetWeightLbsTextModel, "65", "65"},
        {"lbs", &TCoachAthleteModelImpl::GetWeightLbsTextModel, "441", "441"},
        {"lbs", &TCoachAthleteModelImpl::GetWeightLbsTextModel, "442", "165"},
        {"year", &TCoachAthleteModelImpl::GetYearOfBirthTextModel, "1899", "1980"},
        {"year", &TCoachAthleteModelImpl::GetYearOfBirthTextModel, "2500", "2500"},
        {"resting", &TCoachAthleteModelImpl::GetRestingHRTextModel, "19", "55"},
        {"resting", &TCoachAthleteModelImpl::GetRestingHRTextModel, "150", "150"},
        {"max", &TCoachAthleteModelImpl::GetMaxHRTextModel, "99", "190"},
        {"max", &TCoachAthleteModelImpl::GetMaxHRTextModel, "255", "255"},
        {"mets", &TCoachAthleteModelImpl::GetMaxMetTextModel, "12", "12.0"},
        {"mets", &TCoachAthleteModelImpl::GetMaxMetTextModel, "30.1", "12.5"},
        {"ventilation", &TCoachAthleteModelImpl::GetMaxVentilationTextModel, "1.9", "120.0"},
        {"respiration", &TCoachAthleteModelImpl::GetMaxRespirationRateTextModel, "1000", "1000.0"},
        {"vital", &TCoachAthleteModelImpl::GetVitalCapacityTextModel, "4.5", "4.5"},
        {"vital", &TCoachAthleteModelImpl::GetVitalCapacityTextModel, "5.2.1", "4.5"},
        {"vital", &TCoachAthleteModelImpl::GetVitalCapacityTextModel, "1000.1", "4.5"},
    };
    const int id = StoreUser("Eva", nullptr);
    for (const auto& c : cases) {
        // Retrieving again before each row undoes the edit of the row before, so a refused text is
        // compared with the stored profile.
        Show(id);
        ModelToolkit::ITextModel* model = (m_model.get()->*c.model)();
        model->SetText(c.typed);
        EXPECT_EQ(Text(model), c.shown) << c.name << " " << c.typed;
    }
    // Zone limits by zone number.
    Show(id);
    // Zone 5 shows 180 from the record's own default, as StoreUser sets zone 1 alone. The limits
    // of 30 to 240 apply to each zone by itself: 30 is taken here although zone 1 stands at 110.
    m_model->GetHRZoneValueTextModel(5)->SetText("241");
    EXPECT_EQ(Text(m_model->GetHRZoneValueTextModel(5)), "180");
    m_model->GetHRZoneValueTextModel(5)->SetText("30");
    EXPECT_EQ(Text(m_model->GetHRZoneValueTextModel(5)), "30");
}

// If a retrieve asked the acceptors, the 250 of the second person would be refused, the 175 of the
// first would stay in the model, and the next store would write it into the wrong record.
TEST_F(CoachAthleteModelTest, NothingOfThePreviousPersonIsCarriedOver)
{
    const int first = StoreUser("Ben", [](TCoachAthleteData& p) {
        p.HRZoneValue5 = 175;
        p.Weight = 80;
    });
    // Stored elsewhere, outside what the models let a user type.
    const int second = StoreUser("Eva", [](TCoachAthleteData& p) {
        // Zone value, weight and maximum heart rate each exceed their upper limits of 240, 200 and
        // 255. The height is within its range but tests something else: 182 cm shows as 6 feet 0,
        // which would convert back to 183, so the store must not derive it from the imperial
        // fields.
        p.HRZoneValue5 = 250;
        p.Weight = 220;
        p.MaxHR = 260;
        p.Length = 182;
    });
    const TCoachAthleteData before = FromDatabase(second);
    Show(first);
    Show(second);
    EXPECT_EQ(Text(m_model->GetHRZoneValueTextModel(5)), "250");
    EXPECT_EQ(Text(m_model->GetWeightKgTextModel()), "220");
    EXPECT_EQ(Text(m_model->GetMaxHRTextModel()), "260");
    Store();
    EXPECT_EQ(Stored(FromDatabase(second)), Stored(before));
}

// Covers the models that are chosen or switched and not typed as numbers, and the password, which
// is hashed again once a new one is entered.
TEST_F(CoachAthleteModelTest, SelectionsAndFlags)
{
    const int id = StoreUser("Eva", [](TCoachAthleteData& p) {
        p.ActivityClass = 6.3;
        p.IsMale = false;
    });
    // Has to be read before Show, because reading a record changes the current coach.
    const std::string oldPassword = FromDatabase(id).Password;
    Show(id);
    ModelToolkit::ISelectionModel* activity = m_model->GetActivityClassModel();
    // The stored class of 6.3 is not among the choices, so nothing is selected; the retrieve does
    // not move to a neighbouring entry. Index 8, chosen next, is the entry 7.5 that the store is
    // expected to write.
    EXPECT_EQ(activity->GetSelection(), -1);
    activity->SetSelection(8);
    ModelToolkit::ISelectionModel* speed = m_model->GetSpeedUnitModel();
    std::string items;
    for (int i = 0; i < speed->GetCount(); ++i)
        items += ReadItemText(*speed, i) + ";";
    EXPECT_EQ(items, "mph;min/mi;km/h;min/km;");
    // The list is ordered for display, with the stored values 2, 3, 1 and 4, so index 2 stands for
    // km/h and is saved as 1.
    speed->SetSelection(2);
    EXPECT_EQ(Text(m_model->GetGenderTextModel()), "female");
    // The gender text merely shows the selection. Setting it changes neither the text nor the
    // stored gender, even when the word is a valid choice.
    m_model->GetGenderTextModel()->SetText("male");
    EXPECT_EQ(Text(m_model->GetGenderTextModel()), "female");
    m_model->GetIsSmokingModel()->SetValue(true);
    m_model->GetHRZoneColorModel(6)->SetValue(0x00FF00);
    m_model->GetPasswordTextModel()->SetText("new one");
    Store();

    const TCoachAthleteData stored = FromDatabase(id);
    EXPECT_DOUBLE_EQ(stored.ActivityClass, 7.5);
    EXPECT_EQ(stored.SpeedUnit, 1);   // km/h
    EXPECT_FALSE(stored.IsMale);
    EXPECT_TRUE(stored.IsSmoking);
    EXPECT_EQ(stored.HRZone6Color, 0x00FF00);
    EXPECT_NE(stored.Password, oldPassword);   // a new hash for the new password
}

// The models hold one person's values, so with a second one loaded a store could write them into
// the wrong record. It then writes to neither.
TEST_F(CoachAthleteModelTest, NothingIsStoredWhileTwoPeopleAreLoaded)
{
    const int first = StoreUser("Ben", nullptr);
    const int second = StoreUser("Eva", nullptr);
    Show(first);
    // An edit within the range and different from the stored 75, so that a store to either person
    // would be visible below.
    m_model->GetWeightKgTextModel()->SetText("90");
    // Loaded without a reset, so that Eva joins Ben in the handler instead of replacing him.
    Handler().Load(second, 0);
    Store();
    EXPECT_EQ(FromDatabase(first).Weight, 75);
    EXPECT_EQ(FromDatabase(second).Weight, 75);
}

// Before the first retrieve the models hold start values that belong to nobody; storing them would
// overwrite the loaded person's profile.
TEST_F(CoachAthleteModelTest, ModelsNeverFilledFromThePersonStoreNothing)
{
    const int ben = StoreUser("Ben", nullptr);
    // The steps of Show are repeated here without its last one, the retrieve event.
    LogIn(ben);
    Handler().Reset();
    Handler().Load(ben, 0);   // loaded, but the models were never filled from him
    m_model->GetNameTextModel()->SetText("Nobody");
    Store();
    // Still one row, so the store has not added a record for the typed name either.
    EXPECT_EQ(CountRows("Coach"), 1);
    EXPECT_EQ(FromDatabase(ben).Name, "Ben");
}

} // namespace
} // namespace Vaskel::Navigator
