// What an athlete entry accepts and what it tells the user when it refuses.
#include "Programs/Monitor/AthleteManager/tests/AthleteTestSupport.h"

#include "Common/SWToolkit/TextModel.h"

namespace {

using namespace AthleteTest;

// The manager is declared after the coach because its constructor reads the coach's lists and it
// keeps pointers into the coach; it is also destroyed first.
class AthleteEntryTest : public testing::Test {
protected:
    Coach coach;
    AthleteManagerImp manager{coach.Surroundings()};
    std::vector<std::string>& messages = coach.trace.messages;
};

TEST_F(AthleteEntryTest, HeartRatesFrom30To240AreTakenOthersAreRefusedWithTheRange)
{
    const std::string refused = "HR value should be between 30 - 240";
    struct Case {
        int value;
        bool accepted;
    };
    const Case cases[] = {{29, false}, {30, true}, {240, true}, {241, false}};
    // Index 0 stands for the maximum heart rate and 1 to 5 for the zones, so all six models are
    // held to the same limits.
    for (int zone = 0; zone <= 5; ++zone) {
        auto& model = zone == 0 ? manager.MaxHrModel(1) : manager.ZoneModel(zone, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(zone) + ": " + std::to_string(c.value));
            // A known accepted value comes first, so a refusal shows as the model still holding
            // 100. For 241 that means 100 and exactly one message.
            model.SetValue(100);
            messages.clear();
            model.SetValue(c.value);
            EXPECT_EQ(model.GetValue(), c.accepted ? c.value : 100);
            EXPECT_EQ(messages, c.accepted ? std::vector<std::string>{} : std::vector<std::string>{refused});
        }
    }
}

TEST_F(AthleteEntryTest, ABeltIsTakenWhenInRangeAndFreeOrTheAthletesOwn)
{
    const std::string range = "Belt id not in acceptable range ( 0 - 65535 )";
    const std::string taken = "Belt already assigned to another athlete";
    struct Case {
        int athlete;
        int belt;
        std::string message;   // empty: accepted
    };
    // Ann (1) has belt 12 and Cid (3) has 17. So 12 is fine for Ann herself but taken for Cid and
    // for the edit entry (-1), while belt 0 is free to Ann although Bob has 0 too.
    const Case cases[] = {{1, -1, range}, {1, 0, ""},      {1, 65535, ""}, {1, 65536, range},
                          {1, 17, taken}, {1, 12, ""},     {3, 12, taken}, {-1, 12, taken},
                          {-1, 300, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.athlete) + " to belt " + std::to_string(c.belt));
        auto& belt = manager.BeltIdModel(c.athlete);
        const int before = belt.GetValue();
        messages.clear();
        belt.SetValue(c.belt);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(belt.GetValue(), c.belt);
            // Put back, so that each case starts from the belts the coach's file gave out.
            belt.SetValue(before);
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{c.message});
            EXPECT_EQ(belt.GetValue(), before);
        }
    }
}

TEST_F(AthleteEntryTest, WeightIsTakenFrom40To250KgAndTheMessageNamesTheUnitShown)
{
    struct Case {
        bool metric;
        double kilograms;
        std::string message;
    };
    // The limits hold in kilograms whatever the unit shown; only the message changes. 40 kg is
    // about 88.2 lbs and 250 kg about 551.2, which gives 88 and 551.
    const Case cases[] = {{true, 39.9, "Weight should be between 40 - 250 kg"},
                          {true, 40.0, ""},
                          {true, 250.0, ""},
                          {true, 250.01, "Weight should be between 40 - 250 kg"},
                          {false, 39.9, "Weight should be between 88 - 551 lbs"},
                          {false, 250.0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kilograms);
        // No athlete is selected, so the units and the weight both belong to the edit entry.
        manager.MetricUnitsModel().SetValue(c.metric);
        manager.WeightModel().SetValue(70.0);
        messages.clear();
        manager.WeightModel().SetValue(c.kilograms);
        // An exact comparison works because the accepted number is kept as given, also when pounds
        // are shown.
        EXPECT_EQ(manager.WeightModel().GetValue(), c.message.empty() ? c.kilograms : 70.0);
        EXPECT_EQ(messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    }
}

TEST_F(AthleteEntryTest, ANewEntryHasTheDefaultsAndPersonalDataAcceptsAnything)
{
    Publish(CreateMonitorAthleteData{});
    using Vaskel::ModelToolkit::ReadText;
    // The default name is a single space, not an empty text.
    EXPECT_EQ(ReadText(manager.NameModel(-1)), " ");
    EXPECT_EQ(manager.MaxHrModel(-1).GetValue(), 0);
    EXPECT_EQ(manager.BeltIdModel(-1).GetValue(), 0);
    // Gives 80, 100, 120, 140 and 160 for zones 1 to 5.
    for (int zone = 1; zone <= 5; ++zone)
        EXPECT_EQ(manager.ZoneModel(zone, -1).GetValue(), 60 + 20 * zone);
    EXPECT_EQ(manager.GenderSelection().GetSelection(), 0);
    char text[32];
    manager.GenderSelection().GetItemText(0, text, sizeof text);
    EXPECT_STREQ(text, "Male");
    const int year = manager.YearOfBirthSelection().GetSelection();
    // Compares the text at the selected index, so the test does not depend on the year the list
    // starts with.
    manager.YearOfBirthSelection().GetItemText(year, text, sizeof text);
    EXPECT_STREQ(text, "1970");
    // -1 means that no activity level is chosen yet.
    EXPECT_EQ(manager.ActivityLevelSelection().GetSelection(), -1);
    EXPECT_EQ(manager.CurrentHrModel(1).GetValue(), 0);

    // Unlike weight, height has no range check here: 20 is taken without a message.
    manager.HeightModel().SetValue(20);
    manager.SmokerModel().SetValue(true);
    manager.ActivityLevelSelection().SetSelection(7);   // 7.5
    EXPECT_EQ(manager.HeightModel().GetValue(), 20);
    EXPECT_TRUE(manager.SmokerModel().GetValue());
    EXPECT_EQ(manager.ActivityLevelSelection().GetSelection(), 7);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AthleteEntryTest, ANameOf255CharactersIsKeptWhole)
{
    const std::string name(255, 'n');
    AthleteData record = Athlete("", 0);
    // Copies the 255 characters without a terminator, so the zero after them has to be in the
    // record already. The entry is built directly, with no manager between.
    std::memcpy(record.Name, name.data(), name.size());
    AthleteEntry entry(record, coach.Surroundings().Shared);
    EXPECT_EQ(Vaskel::ModelToolkit::ReadText(entry.Name()), name);
}

} // namespace
