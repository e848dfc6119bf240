// One old database with users, a coach, teams, athletes, folders and
// activities, converted by a silent run and checked row by row. The
// expected ids follow the order in which the passes write (the destination
// numbers Item and Activity rows from 1; one profile exists before).
#include "Programs/Converter/Model/tests/ConverterRunFixture.h"

#include "Data/PasswordHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace Vaskel::Converter {
namespace {

using TestKit::ConverterFolder;
using TestKit::StepLines;
using Row = std::vector<Db::Variant>;
using V = Db::Variant;

// Stands in for the secret store and writes into a map the test owns. The converter takes
// ownership of the store, so the map is how a test sees what was stored.
class FakeKvStore : public Training::IKvPasswordStore {
public:
    explicit FakeKvStore(std::map<int, std::string>& stored) : m_stored(stored) {}
    bool Available() const override { return true; }
    std::optional<std::string> Lookup(int userId) const override
    {
        // An id without an entry gives nullopt, which differs from a stored empty password.
        const auto found = m_stored.find(userId);
        return found == m_stored.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    bool Store(int userId, const std::string& password) override
    {
        // A second password for the same id replaces the first. Since this returns true for every
        // call, no profile is reported as unstored.
        m_stored[userId] = password;
        return true;
    }

private:
    // A reference, so the map must outlive the store and with it the converter that owns the
    // store.
    std::map<int, std::string>& m_stored;
};

// The whole conversion runs in SetUp, once for each test, and the tests just read the result. If
// the run does not complete, the ASSERT in SetUp fails and the test body is not run.
class PeoplePasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Profile 1 of the destination, to pair with.
        Db::TADOConnection connection;
        connection.SetDatabaseFile(c.Destination());
        connection.Open();
        // Takes the Item ID 1, so the first converted profile gets 2. No Athlete or Coach row goes
        // with it, which is why those tables hold converted people alone.
        connection.Execute("INSERT INTO Item (Name, Type, ParentId, OwnerId) VALUES ('Existing', 0, -1, 1)");

        const V null;
        // The values below are matched to these names by position. I_CUSTOM1 has two uses: in a
        // person's row it is the body length (170 for Coach), in a row of type 94 it is the ITEMID
        // of the athlete being placed.
        c.old.AddItems({{"ITEMID", "NAME", "TYPE", "PARENT", "USERID", "I_CUSTOM1", "I_CUSTOM2", "I_CUSTOM4",
                         "B_CUSTOM2", "I_CUSTOM3", "I_CUSTOM10", "D_CUSTOM2", "D_CUSTOM1", "I_CUSTOM11",
                         "I_CUSTOM26", "I_CUSTOM31", "T_CUSTOM1", "T_CUSTOM2", "T_CUSTOM3"},
                        {
                            // users and coaches
                            Row{1, "Anna", 0, null, null, null, null, null, 1, 3, 50, 187.6, 12.5, 20, null, null, "secret", "anna@kv", "kvpw"},
                            Row{2, "Coach", 91, null, null, 170, 70, 1970, 0, 2, 70, 180.0, 9.0, 5, null, null, "", "", ""},
                            Row{3, "Skipped", 0, null, null, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{4, "Paired", 0, null, null, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{5, null, 0, null, null, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            // teams
                            Row{10, "Team A", 92, null, 2, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{11, "Team paired", 92, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{12, "Team skipped", 92, null, 3, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            // athletes and their placement rows (I_CUSTOM1 names the athlete)
                            Row{20, "Under user", 93, null, 1, null, null, null, 1, 0, 0, 0.0, 0.0, 0, 140, null, "", "", ""},
                            Row{21, "In team", 93, null, 2, 175, 68, 1990, 0, 4, 55, 0.0, 0.0, 0, null, 255, "", "", ""},
                            Row{22, "No placement", 93, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{23, "Parent lost", 93, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{24, "Damaged", 93, null, 1, null, null, "abc", 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{25, "After damaged", 93, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{26, "Athlete paired", 93, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{30, "p", 94, 1, 1, 20, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{31, "p", 94, 10, 2, 21, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{33, "p", 94, 999, 1, 23, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{34, "p", 94, 1, 1, 24, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{35, "p", 94, 1, 1, 25, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{36, "p", 94, 1, 1, 26, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            // folders, the child listed before its parent
                            Row{40, "Child", 3, 41, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{41, "Parent", 3, 1, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{42, "Team folder", 3, 10, 2, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{43, "Athlete folder", 3, 30, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{44, "Folder paired", 3, 1, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{45, "Folder skipped", 3, 3, 3, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            // activities
                            Row{50, "Running", 52, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{51, "Running", 52, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{52, "Activity paired", 52, null, 1, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                            Row{53, "Cycling", 52, null, 2, null, null, null, 0, 0, 0, 0.0, 0.0, 0, null, null, "", "", ""},
                        }});
        // The number after the underscore is the old user id and the one before it counts the
        // limits from 0: HRZoneValue4_1 is the fifth limit of Anna. The temporary stream closes at
        // the end of the statement, so the file is complete before the run reads it.
        std::ofstream(c.folder / "Old" / "Vaskel_Trevalo.ini")
            << "[Units1]\nSpeed=0\nDistance=0\n[Settings]\nHRZoneValue0_1=101\nHRZoneValue4_1=181\n"
               "HRZoneValue0_2=77\n";
        // Must be set before the run, which hands the community passwords to the store.
        main.SetKvPasswordStore(std::make_unique<FakeKvStore>(kvStored));
        // Leaving out user 3 also leaves out what belongs to it: team 12 and folder 45 get no Item
        // row.
        main.m_skippedUsers = {3};
        main.m_profilePairs = {{4, 1}};
        main.m_teamPairs = {{11, 1}};
        // Keyed by the placement row 36, not by the athlete's own row 26. Folders name their
        // parent the same way: folder 43 lies in 30, the placement of athlete 20.
        main.m_athletePairs = {{36, 1}};
        main.m_folderPairs = {{44, 1}};
        // The activity takes the given id 7 and gets no row of its own, so the new activities are
        // numbered 1 to 3.
        main.m_activityPairs = {{52, 7}};
        ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
    }

    // The order of these members matters. The folder comes first because main is built from its
    // path, and kvStored comes before main so that it is destroyed after the store that refers to
    // it.
    ConverterFolder c;
    std::map<int, std::string> kvStored;
    TOstrelMain main{c.Program()};
};

TEST_F(PeoplePasses, ItemRowsWithTheirParentsAndOwners)
{
    // Child is written as 8 and its parent as 9, so a folder may point to a row with a higher ID
    // than its own. Athletes 22 (no placement), 23 (its parent 999 is missing) and 24 (damaged
    // year) have no row, and neither has user 5, whose name is null.
    const std::vector<Row> expected = {
        // ID, Name, Type, ParentId, OwnerId
        {1, "Existing", 0, -1, 1},      {2, "Anna", 0, -1, 2},        {3, "Coach", 0, -1, 3},
        {4, "Team A", 1, 3, 3},         {5, "Under user", 2, 2, 2},   {6, "In team", 2, 4, 3},
        {7, "After damaged", 2, 2, 2},  {8, "Child", 4, 9, 2},        {9, "Parent", 4, 2, 2},
        {10, "Team folder", 4, 4, 3},   {11, "Athlete folder", 4, 5, 2},
    };
    EXPECT_EQ(Rows(c, "SELECT ID, Name, Type, ParentId, OwnerId FROM Item ORDER BY ID"), expected);
    // Two activities with the same name and owner both arrive; they are not merged.
    EXPECT_EQ(Rows(c, "SELECT ID, Name, CoachId FROM Activity ORDER BY ID"),
              (std::vector<Row>{{1, "Running", 2}, {2, "Running", 2}, {3, "Cycling", 3}}));
}

TEST_F(PeoplePasses, ProfilesGetDefaultsCoachesFixedValues)
{
    // Sorted by ID, so the indexes below follow the order of writing: Anna, Coach, then the
    // athletes Under user, In team and After damaged.
    const auto athletes = Rows(c, "SELECT ID, YearOfBirth, Weight, Length, IsMale, ActivityClass, RestingHR, MaxHR,"
                                  " MaxMet, MaxVentilation, VitalCapacity, MaxRespirationRate, IsSmoking,"
                                  " EpocLevel1, EpocLevel2, EpocLevel3, EpocLevel4 FROM Athlete ORDER BY ID");
    // An ASSERT, because the lines below index into the rows. The five are two users and three
    // athletes.
    ASSERT_EQ(athletes.size(), 5u);
    // Anna: zeros become 1980 / 80 kg / 180 cm; 187.6 rounds to 188.
    EXPECT_EQ(athletes[0], (Row{2, 1980, 80, 180, 1, 3.0, 50, 188, 12.5, 0.0, 0.0, 0.0, 0, 20.0, 0.0, 0.0, 0.0}));
    // Coach: own sex and body values, fixed analysis values.
    EXPECT_EQ(athletes[1], (Row{3, 1970, 70, 170, 0, 6.0, 60, 194, 14.0, 141.0, 6.0, 43.0, 0, 19.0, 59.0, 134.0, 211.0}));
    // An athlete keeps its zeros.
    EXPECT_EQ(athletes[2], (Row{5, 0, 0, 0, 1, 0.0, 0, 0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0.0, 0.0}));
    // Old athlete 21 brings its own values: born 1990, 68 kg, 175 cm, class 4 and a resting rate
    // of 55. What it lacks stays 0, as for the athlete before it.
    EXPECT_EQ(athletes[3], (Row{6, 1990, 68, 175, 0, 4.0, 55, 0, 0.0, 0.0, 0.0, 0.0, 0, 0.0, 0.0, 0.0, 0.0}));
}

TEST_F(PeoplePasses, ZonesAndColours)
{
    const auto zones = Rows(c, "SELECT ID, HRZoneValue1, HRZoneValue2, HRZoneValue3, HRZoneValue4, HRZoneValue5,"
                               " HRZone1Color, HRZone2Color, HRZone3Color, HRZone4Color, HRZone5Color, HRZone6Color"
                               " FROM Athlete ORDER BY ID");
    // Anna's ini keys replace the first and the fifth limit (101 and 181); the three between them
    // keep the defaults 120, 140 and 160.
    EXPECT_EQ(zones[0], (Row{2, 101, 120, 140, 160, 181, 16711680, 15780518, 12632256, 65535, 8388736, 255}));
    // One key is given for user 2, so 77 replaces the first limit and the fifth stays at the
    // default 180.
    EXPECT_EQ(zones[1], (Row{3, 77, 120, 140, 160, 180, 16711680, 15780518, 12632256, 65535, 8388736, 255}));
    // Athlete 21: its second colour set (I_CUSTOM31), the zone limits from I_CUSTOM25.. (0 here but I_CUSTOM26 of 20).
    EXPECT_EQ(zones[2], (Row{5, 0, 140, 0, 0, 0, 16711680, 15780518, 12632256, 65535, 8388736, 255}));
    // The 255 of I_CUSTOM31 replaces the second colour alone. The limits are all 0, so the
    // defaults from 100 to 180 that users get are not applied to athletes.
    EXPECT_EQ(zones[3], (Row{6, 0, 0, 0, 0, 0, 16711680, 255, 12632256, 65535, 8388736, 255}));
    ASSERT_EQ(main.m_userZones.size(), 0u);   // released with the run's data
}

TEST_F(PeoplePasses, CoachRowsUnitsAndPasswords)
{
    const auto coaches = Rows(c, "SELECT ID, AlwaysConfirmDelete, UseLogTransferWizard, AltitudeIsMetric,"
                                 " TemperatureIsMetric, DistanceIsMetric, PressureIsMetric, WeightIsMetric,"
                                 " AscDscUnit, SpeedUnit, SlopeIsDegree, KvUserName, KvPassword, Password"
                                 " FROM Coach ORDER BY ID");
    // Users and coaches get a Coach row; the three athletes get none.
    ASSERT_EQ(coaches.size(), 2u);
    // Units1: Speed 0 -> 2, Distance 0; the rest defaults. Units2 absent: defaults.
    EXPECT_EQ(Row(coaches[0].begin(), coaches[0].end() - 3), (Row{2, 1, 1, 1, 1, 0, 1, 1, 3, 2, 0}));
    // The last three columns are texts and are left out of this comparison. They are checked for
    // Anna below: the user name, the community password and the password hash, at the indexes 11
    // to 13.
    EXPECT_EQ(Row(coaches[1].begin(), coaches[1].end() - 3), (Row{3, 1, 1, 1, 1, 1, 1, 1, 3, 1, 0}));
    EXPECT_EQ(coaches[0][11].AsString(), "anna@kv");
    // The column stays empty because the community password goes to the store instead.
    EXPECT_EQ(coaches[0][12].AsString(), "");
    EXPECT_TRUE(Training::IsPasswordHash(coaches[0][13].AsString()));
    // The hash is tested by verifying the old password against it, so the test does not depend on
    // how the hash is written.
    EXPECT_TRUE(Training::VerifyPassword(coaches[0][13].AsString(), "secret"));
    // The key is the new profile ID 2, not the old ITEMID 1. Coach has an empty community
    // password, and nothing is stored for it.
    EXPECT_EQ(kvStored, (std::map<int, std::string>{{2, "kvpw"}}));
    // Neither password may appear in the step log, which is a plain text file.
    EXPECT_EQ(c.StepLog().find("secret"), std::string::npos);
    EXPECT_EQ(c.StepLog().find("kvpw"), std::string::npos);
}

TEST_F(PeoplePasses, StepLogShowsEachPassAndTheSkippedRow)
{
    const std::string ini = (c.folder / "Old" / "Vaskel_Trevalo.ini").string();
    // The whole log is compared, so an additional line or another order fails the test. The ini
    // file is read twice, once for each user written. The figures after "succeed" count rows
    // handled, not rows added: the athletes show 7/7 though three were written and row 24 was
    // skipped.
    const std::vector<std::string> expected = {
        "start",
        "   the old profile 'Paired' (4) joins the diary's profile 'Existing' (1): its logs already in the diary are"
        " not added again",
        "[1.] Read users and coaches", "Reading units from " + ini, "Reading HRZones from " + ini,
        "Reading units from " + ini, "Reading HRZones from " + ini, "   -> succeed:4/4", "[2.] Read Teams",
        "   -> succeed:3/3", "[3.] Read athletes", "   ITEMID 24 skipped: 'abc' is not a valid number",
        "   -> succeed:7/7", "[5.] Read folders", "   -> succeed:6/6", "[6.] Read activities", "   -> succeed:4/4",
        "[7.] Read logs", "   -> succeed:0/0", "[8.] Read manual logs", "   -> succeed:0/0", "[9.] Read Training-programs", "   -> succeed:0/0", "[10.] Read plans", "   -> succeed:0/0", "end"};
    EXPECT_EQ(StepLines(c.StepLog()), expected);
    EXPECT_TRUE(main.PartialRun());
}

TEST(ReadOldUnits, WithoutAnIniFileAndOldSpeedCodes)
{
    ConverterFolder c;
    TOstrelMain main(c.Program());
    // The two readers are called directly here, without a run, so the path of the ini file has to
    // be set by hand.
    main.m_oldIniPath = (c.folder / "none.ini").string();
    OldUnitSettings units;
    main.ReadOldUnits(units, 12, 40);
    // Without an ini file the distance is 0 and the speed 2. A file that lacks the user's section
    // gives 1 for both, as the second coach row above shows.
    EXPECT_EQ((std::vector<int>{units.oldId, units.newId, units.altitude, units.ascent, units.pressure,
                                units.temperature, units.slope, units.distance, units.speed, units.weight}),
              (std::vector<int>{12, 40, 1, 3, 1, 1, 0, 0, 2, 1}));
    UserHRZones zones;
    main.ReadOldHrZones(zones, 12, 40);
    // The zones carry the new id, 40; the old one, 12, serves to find the keys in the ini file.
    EXPECT_EQ(zones.userId, 40);
    EXPECT_EQ(zones.zoneLimits, (std::array<int, 5>{100, 120, 140, 160, 180}));

    main.m_oldIniPath = (c.folder / "Korvelin.ini").string();
    // Old speed codes and their new values. 9 is no known code and falls back to 1.
    for (const auto& [old, expected] : std::vector<std::pair<int, int>>{{0, 2}, {1, 3}, {2, 1}, {3, 4}, {9, 1}}) {
        // Section and key are in lower case here and are found all the same. Opening the stream
        // truncates the file, so each round sees a single speed.
        std::ofstream(main.m_oldIniPath) << "[units12]\nspeed=" << old << "\n";
        main.ReadOldUnits(units, 12, 40);
        EXPECT_EQ(units.speed, expected) << old;
        // The units object is reused, so its distance was 0 from the first call. With a file
        // present that has no distance key it must be set to 1.
        EXPECT_EQ(units.distance, 1);
    }
}

} // namespace
} // namespace Vaskel::Converter

namespace Vaskel::Converter {
namespace {

// A store that cannot keep anything, as where no secret service runs.
class NoSecretService : public Training::IKvPasswordStore {
public:
    bool Available() const override { return false; }
    std::optional<std::string> Lookup(int) const override { return std::nullopt; }
    // The refusal makes the run name the profile instead of failing: it still ends as completed.
    bool Store(int, const std::string&) override { return false; }
};

// Fails in the last pass, after the users were written.
class FailingPlans : public TOstrelMain {
public:
    using TOstrelMain::TOstrelMain;
    // The exception leaves the last pass, so the rows of the earlier passes are written but not
    // yet final when the run fails.
    int ConvertPlans() override { throw std::runtime_error("disk full"); }
};

TEST(CommunityPasswords, OneThatCannotBeStoredIsNamedAndNoneIsStoredByARolledBackRun)
{
    ConverterFolder c;
    // Ben has no community password, so there is nothing to store for him and he must not be named
    // below.
    c.old.AddItems({{"ITEMID", "NAME", "TYPE", "T_CUSTOM3"}, {Row{1, "Anna", 0, "kvpw"}, Row{2, "Ben", 0, ""}}});
    {
        TOstrelMain main(c.Program());
        main.SetKvPasswordStore(std::make_unique<NoSecretService>());
        ASSERT_EQ(main.RunConversion(true), TOstrelMain::TRunResult::Completed);
        EXPECT_EQ(main.UnstoredPasswords(), std::vector<std::string>{"Anna"});
        const auto lines = StepLines(c.StepLog());
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "   The community password of Anna could not be stored (no secret service): enter it "
                            "again in the diary"),
                  lines.end())
            << c.StepLog();
        EXPECT_NE(main.Summary().find("The community password of Anna could not be stored: enter it again in the diary."),
                  std::string::npos)
            << main.Summary();
    }
    // A run that fails after writing the user keeps no password.
    ConverterFolder fresh;
    fresh.old.AddItems({{"ITEMID", "NAME", "TYPE", "T_CUSTOM3"}, {Row{1, "Anna", 0, "kvpw"}}});
    // Declared before the converter, so it outlives the store that writes into it.
    std::map<int, std::string> stored;
    FailingPlans failing(fresh.Program());
    failing.SetKvPasswordStore(std::make_unique<FakeKvStore>(stored));
    EXPECT_EQ(failing.RunConversion(true), TOstrelMain::TRunResult::Failed);
    // This store accepts whatever it is given, so an empty map shows that it was never asked to
    // keep Anna's password.
    EXPECT_TRUE(stored.empty());
}

} // namespace
} // namespace Vaskel::Converter
