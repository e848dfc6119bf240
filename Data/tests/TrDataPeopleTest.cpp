/*
 * Covers how users and athletes are created, saved, read and protected in the data module. A
 * person is spread over the Item, Athlete and, for a user, Coach tables, so the tests save through
 * SaveCoachAthlete and then look at the rows as well as at the record read back. The login sets
 * the owner filter of the item table and so decides which people can be reached. Rows changed by
 * direct SQL need a Requery before the open tables show them.
 */
#include "Data/TrData.h"

#include "Data/PasswordHash.h"
#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Vaskel {
namespace {

using TrDataPeopleTest = Testing::TrDataFixture;

// A user's item owns itself (OwnerId equals its own ID), which is what makes it visible under its
// own owner filter. The name must also be in the PersonNames map without a separate load.
TEST_F(TrDataPeopleTest, NewUserGetsItsRowsOwnsItselfAndHasAFolder)
{
    int id = NewUser("Anna");
    ASSERT_GT(id, 0);
    std::string self = "ID = " + std::to_string(id);
    EXPECT_EQ(CountRows("Item", self + " AND OwnerId = ID AND Type = 0 AND Name = 'Anna'"), 1);
    EXPECT_EQ(CountRows("Athlete", self), 1);
    EXPECT_EQ(CountRows("Coach", self), 1);
    EXPECT_EQ(CountRows("Item", "Type = 4 AND Name = 'New Folder' AND ParentId = " + std::to_string(id) +
                                    " AND OwnerId = " + std::to_string(id)),
              1);
    EXPECT_EQ(m_data->PersonNames().at(id), "Anna");
}

TEST_F(TrDataPeopleTest, NewAthleteGoesUnderTheSelectedItem)
{
    int user = NewUser("Coach");
    LogIn(user);
    ASSERT_TRUE(m_data->CreateTeam("Runners"));
    int team = m_data->ItemTable.FieldByName("ID").AsInteger();
    // No parent is passed to NewAthlete below, so the row the item table stands on decides where
    // the athlete goes.
    m_data->ItemTable.Locate("ID", team);
    int athlete = NewAthlete("Bert");
    ASSERT_GT(athlete, team);
    EXPECT_EQ(CountRows("Item", "ID = " + std::to_string(athlete) + " AND Type = 2 AND ParentId = " +
                                    std::to_string(team) + " AND OwnerId = " + std::to_string(user)),
              1);
    // Only users have a Coach row; an athlete has none.
    EXPECT_EQ(CountRows("Coach", "ID = " + std::to_string(athlete)), 0);
}

// A coach's athletes stand in a team or under the coach, never under
// another athlete: an athlete selected, or anything below one, files the
// new athlete beside it; a team, the user or a folder of theirs takes it in.
TEST_F(TrDataPeopleTest, NewAthleteIsFiledWithTheTeamOrUserAboveTheSelection)
{
    int user = NewUser("Coach");
    LogIn(user);
    ASSERT_TRUE(m_data->CreateTeam("Runners"));
    int team = m_data->ItemTable.FieldByName("ID").AsInteger();
    int inTeam = NewAthlete("Anna", team);
    int atTop = NewAthlete("Bert", user);
    int folder = m_data->CreateFolder(inTeam, "Races", user);
    ASSERT_GT(folder, 0);
    // The log is written by plain SQL, so its id has to be taken from the connection before
    // another insert replaces it.
    m_data->Cnn.Execute("INSERT INTO Item (ParentId, Type, Name, OwnerId) VALUES (?, 33, 'Run', ?)", {folder, user});
    int log = static_cast<int>(m_data->Cnn.LastInsertRowId());
    int userFolder = m_data->CreateFolder(user, "Mine", user);
    // Makes the log inserted by SQL visible to the Locate calls in the loop.
    m_data->ItemTable.Requery();
    // The parent column is the item expected to hold the new athlete. The log shows the longest
    // climb: log, Races folder, Anna, then the team Runners, which takes the athlete in. The
    // folder Mine has no athlete above it and therefore keeps the athlete itself.
    struct Case {
        const char* selected;
        int item;
        int parent;
    } cases[] = {{"the team", team, team},           {"the user", user, user},
                 {"an athlete in the team", inTeam, team}, {"an athlete under the user", atTop, user},
                 {"a folder of an athlete", folder, team}, {"a log of an athlete", log, team},
                 {"a folder of the user", userFolder, userFolder}};
    for (const Case& c : cases) {
        // Selected in the tree (the Item table stands on it) ...
        ASSERT_TRUE(m_data->ItemTable.Locate("ID", c.item)) << c.selected;
        int selected = NewAthlete(std::string("At ") + c.selected);
        EXPECT_EQ(m_data->ItemTable.Lookup("ID", selected, "ParentId").AsInteger(), c.parent) << c.selected;
        // ... or asked for by the caller (the transfer wizard's chosen item).
        int asked = NewAthlete(std::string("Asked ") + c.selected, c.item);
        EXPECT_EQ(m_data->ItemTable.Lookup("ID", asked, "ParentId").AsInteger(), c.parent) << c.selected;
    }
}

// Each new athlete is selected in turn, as the menu command does: all of
// them stand in the team, none inside the one made before.
TEST_F(TrDataPeopleTest, AthletesCreatedInARowEachSelectedStandSideBySide)
{
    int user = NewUser("Coach");
    LogIn(user);
    ASSERT_TRUE(m_data->CreateTeam("Runners"));
    int team = m_data->ItemTable.FieldByName("ID").AsInteger();
    ASSERT_TRUE(m_data->ItemTable.Locate("ID", team));
    for (const char* name : {"Anna", "Bert", "Cleo", "Dora"}) {
        int id = NewAthlete(name);
        ASSERT_TRUE(m_data->ItemTable.Locate("ID", id));
    }
    // Filing under the selected row would put Bert inside Anna, Cleo inside Bert and so on,
    // leaving a single athlete directly in the team, not four.
    EXPECT_EQ(CountRows("Item", "Type = 2 AND ParentId = " + std::to_string(team)), 4);
}

// Writing and reading treat fractions differently. Saving cuts them off: 97.6 is stored as 97 and
// 180.9 as 180, and a length given in metres becomes centimetres, 1.75 to 175. Reading rounds to
// the nearest whole number with halves going to the even one: 96.5 reads as 96 but 97.5 as 98.
TEST_F(TrDataPeopleTest, StoredAndReadValuesFollowTheRoundingRules)
{
    int user = NewUser("Coach");
    LogIn(user);
    struct Case {
        double length, ventilation;
        int storedLength, storedVentilation;
    } cases[] = {{1.75, 97.6, 175, 97}, {180, 96.5, 180, 96}, {180.9, 0.9, 180, 0}};
    for (const Case& c : cases) {
        TCoachAthleteData athlete;
        athlete.Type = 2;
        athlete.Name = "A";
        athlete.Length = c.length;
        athlete.MaxVentilation = c.ventilation;
        int id = -1;
        m_data->SaveCoachAthlete(id, athlete);
        EXPECT_EQ(m_data->AthleteTable.Lookup("ID", id, "Length").AsInteger(), c.storedLength) << c.length;
        EXPECT_EQ(m_data->AthleteTable.Lookup("ID", id, "MaxVentilation").AsFloat(), c.storedVentilation);
    }
    struct Read {
        double stored;
        double read;
    } reads[] = {{97.6, 98}, {96.5, 96}, {97.5, 98}};
    int athlete = NewAthlete("Rounded");
    for (const Read& r : reads) {
        // Goes round SaveCoachAthlete, which would cut the fraction off before the read could
        // round it.
        m_data->Cnn.Execute("UPDATE Athlete SET MaxVentilation = ?, EpocLevel1 = ? WHERE ID = ?",
                            {r.stored, r.stored, athlete});
        m_data->AthleteTable.Requery();
        TCoachAthleteData data;
        data.Type = 2;
        data.ID = athlete;
        m_data->GetCoachAthlete(data);
        EXPECT_EQ(data.MaxVentilation, r.read) << r.stored;
        EXPECT_EQ(data.EpocLevel1, static_cast<int>(r.read)) << r.stored;
    }
}

// Every member a person is stored with comes back as it was written: a user
// with a value other than the default in each, read back through a fresh
// record.
TEST_F(TrDataPeopleTest, EveryFieldOfAPersonReadsBackAsWritten)
{
    TCoachAthleteData written;
    written.Type = 0;
    written.Name = "Round Trip";
    // Given in clear. The save puts the hash into this record too, which is why the comparison
    // with written.Password further down is between two hashes.
    written.Password = "secret";
    written.AlwaysConfirmDelete = false;
    written.ConfirmUpdate = false;
    written.UseLogTransferWizard = false;
    written.DistanceIsMetric = false;
    written.TemperatureIsMetric = false;
    written.AltitudeIsMetric = false;
    written.WeightIsMetric = false;
    written.PressureIsMetric = false;
    written.SpeedUnit = 3;
    // Length and ventilation are whole numbers here, since a fraction would be cut off by the save
    // and the round trip could not match.
    written.Length = 183;
    written.Weight = 77;
    written.YearOfBirth = 1971;
    written.IsMale = false;
    written.IsSmoking = true;
    written.UpdateAC = false;
    written.UpdatePP = false;
    // Fractions such as 6.5, 14.25 and 5.75 have an exact binary form, so the plain equality
    // checks below hold without a tolerance.
    written.ActivityClass = 6.5;
    written.RestingHR = 48;
    written.MaxHR = 187;
    written.MaxMet = 14.25;
    written.MaxRespirationRate = 52;
    written.MaxVentilation = 141;
    written.VitalCapacity = 5.75;
    // Each zone and colour has a value of its own, so two columns swapped in the save or in the
    // read would fail the comparison.
    const int zones[] = {101, 122, 143, 164, 185};
    const int colours[] = {11, 22, 33, 44, 55, 66};
    // The order of these pointers pairs each member with its value above; it has to match the
    // order in which the members are read back at the end.
    int* zoneMembers[] = {&written.HRZoneValue1, &written.HRZoneValue2, &written.HRZoneValue3,
                          &written.HRZoneValue4, &written.HRZoneValue5};
    int* colourMembers[] = {&written.HRZone1Color, &written.HRZone2Color, &written.HRZone3Color,
                            &written.HRZone4Color, &written.HRZone5Color, &written.HRZone6Color};
    for (int i = 0; i < 5; ++i)
        *zoneMembers[i] = zones[i];
    for (int i = 0; i < 6; ++i)
        *colourMembers[i] = colours[i];
    written.EpocLevel1 = 21;
    written.EpocLevel2 = 43;
    written.EpocLevel3 = 87;
    written.EpocLevel4 = 175;
    int id = -1;
    m_data->SaveCoachAthlete(id, written);
    ASSERT_GT(id, 0);
    LogIn(id);   // a user's profile is read by that user

    TCoachAthleteData read;
    read.Type = 0;
    read.ID = id;
    m_data->GetCoachAthlete(read);
    EXPECT_EQ(read.Name, "Round Trip");
    EXPECT_EQ(read.Password, written.Password);   // the stored hash, handed back as is
    EXPECT_TRUE(Training::VerifyPassword(read.Password, "secret"));
    EXPECT_FALSE(read.AlwaysConfirmDelete);
    EXPECT_FALSE(read.ConfirmUpdate);
    EXPECT_FALSE(read.UseLogTransferWizard);
    EXPECT_FALSE(read.DistanceIsMetric);
    EXPECT_FALSE(read.TemperatureIsMetric);
    EXPECT_FALSE(read.AltitudeIsMetric);
    EXPECT_FALSE(read.WeightIsMetric);
    EXPECT_FALSE(read.PressureIsMetric);
    EXPECT_EQ(read.SpeedUnit, 3);
    EXPECT_EQ(read.Length, 183);
    EXPECT_EQ(read.Weight, 77);
    EXPECT_EQ(read.YearOfBirth, 1971);
    EXPECT_FALSE(read.IsMale);
    EXPECT_TRUE(read.IsSmoking);
    EXPECT_FALSE(read.UpdateAC);
    EXPECT_FALSE(read.UpdatePP);
    EXPECT_EQ(read.ActivityClass, 6.5);
    EXPECT_EQ(read.RestingHR, 48);
    EXPECT_EQ(read.MaxHR, 187);
    EXPECT_EQ(read.MaxMet, 14.25);
    EXPECT_EQ(read.MaxRespirationRate, 52);
    EXPECT_EQ(read.MaxVentilation, 141);
    EXPECT_EQ(read.VitalCapacity, 5.75);
    EXPECT_EQ((std::vector<int> {read.HRZoneValue1, read.HRZoneValue2, read.HRZoneValue3, read.HRZoneValue4,
                                 read.HRZoneValue5}),
              (std::vector<int> {101, 122, 143, 164, 185}));
    EXPECT_EQ((std::vector<int> {read.HRZone1Color, read.HRZone2Color, read.HRZone3Color, read.HRZone4Color,
                                 read.HRZone5Color, read.HRZone6Color}),
              (std::vector<int> {11, 22, 33, 44, 55, 66}));
    EXPECT_EQ((std::vector<int> {read.EpocLevel1, read.EpocLevel2, read.EpocLevel3, read.EpocLevel4}),
              (std::vector<int> {21, 43, 87, 175}));
}

// Logging in is enough to read the profile and apply its units; no separate GetCoachAthlete call
// is made. The length unit follows the choice of distance unit.
TEST_F(TrDataPeopleTest, ReadingAUserAppliesItsUnits)
{
    TCoachAthleteData user;
    user.Type = 0;
    user.Name = "Miles";
    user.DistanceIsMetric = false;
    user.SpeedUnit = 12;   // outside 0..9: the speed unit stays
    int id = -1;
    m_data->SaveCoachAthlete(id, user);
    // The current units are shared by the whole process, so they are put back to the defaults
    // first. Otherwise a unit left by an earlier test could pass for one applied by this login.
    Units::ApplyUnitChoices(Units::UnitChoices{});
    auto speed = Units::TSpeedUnit<>::Current();
    LogIn(id);
    EXPECT_EQ(Units::TDistanceUnit<>::Current(), Units::TDistanceUnit<>::Mile);
    EXPECT_EQ(static_cast<int>(Units::TLenghtUnit<>::Current()), 7);
    EXPECT_EQ(Units::TSpeedUnit<>::Current(), speed);
    EXPECT_EQ(Handler().GetLoggedUser().Name, "Miles");
}

// Collects the changes published for one kind of unit, as numbers. Like any subscriber it has to
// leave the publisher before it is destroyed.
template <class Unit>
struct UnitEvents : SwToolkit::IObserver<const SwToolkit::TValueEvent<typename Unit::unit_type>&> {
    using Event = SwToolkit::TValueEvent<typename Unit::unit_type>;
    UnitEvents() { Event::Publisher().Subscribe(this); }
    ~UnitEvents() { Event::Publisher().Unsubscribe(this); }
    void Notify(const Event& event) override { values.push_back(static_cast<int>(event.Value())); }
    std::vector<int> values;
};

TEST_F(TrDataPeopleTest, ReadingTheSameUserAgainPublishesNoUnitChange)
{
    TCoachAthleteData user;
    user.Type = 0;
    user.Name = "Miles";
    user.DistanceIsMetric = false;
    int id = -1;
    m_data->SaveCoachAthlete(id, user);
    m_data->SetCurrentCoach(id);
    // The reset comes before the recorders are created, so the events it may publish are not
    // counted.
    Units::ApplyUnitChoices(Units::UnitChoices{});
    UnitEvents<Units::TDistanceUnit<>> distance;
    UnitEvents<Units::TLenghtUnit<>> length;
    TCoachAthleteData read;
    read.ID = id;
    m_data->GetCoachAthlete(read);
    m_data->GetCoachAthlete(read);
    // Two reads give one event: the first changes the unit from the default, the second finds it
    // already set and stays silent.
    EXPECT_EQ(distance.values, std::vector<int>{7});
    EXPECT_EQ(length.values, std::vector<int>{7});
}

// The stored text must be a recognisable hash that does not contain the password. Checking
// respects case, and an empty password is refused for a user who has one.
TEST_F(TrDataPeopleTest, PasswordsAreStoredHashedAndCheckedExactly)
{
    int id = NewUser("Secret", "Pa55word");
    std::string stored = m_data->CoachTable.Lookup("ID", id, "Password").AsString();
    EXPECT_TRUE(Training::IsPasswordHash(stored));
    EXPECT_EQ(stored.find("Pa55word"), std::string::npos);
    EXPECT_TRUE(m_data->CheckCoachPassword(id, "Pa55word"));
    EXPECT_FALSE(m_data->CheckCoachPassword(id, "pa55word"));
    EXPECT_FALSE(m_data->CheckCoachPassword(id, ""));

    int open = NewUser("Open");
    EXPECT_TRUE(m_data->CheckCoachPassword(open, ""));
    EXPECT_FALSE(m_data->CheckCoachPassword(open, "x"));
    // An empty password can be stored as a hash or as NULL; the empty entry must be accepted
    // either way.
    m_data->Cnn.Execute("UPDATE Coach SET Password = NULL WHERE ID = ?", {open});
    EXPECT_TRUE(m_data->CheckCoachPassword(open, ""));
}

TEST_F(TrDataPeopleTest, SavingTheUserUnchangedKeepsItsPassword)
{
    int id = NewUser("Keeper", "first");
    LogIn(id);
    TCoachAthleteData user = Handler().GetLoggedUser();
    // The record holds the hash, not the clear password. Hashing it a second time here would lock
    // the user out, so a value that is already a hash has to be stored as it stands, while the
    // clear text "second" below is hashed.
    m_data->SaveCoachAthlete(id, user);
    EXPECT_TRUE(m_data->CheckCoachPassword(id, "first"));
    user.Password = "second";
    m_data->SaveCoachAthlete(id, user);
    EXPECT_TRUE(m_data->CheckCoachPassword(id, "second"));
    EXPECT_TRUE(Training::IsPasswordHash(Handler().GetLoggedUser().Password));   // no clear text kept
}

// A successful check against a clear text value replaces it with its hash, and the same password
// must still pass when it is checked against that hash.
TEST_F(TrDataPeopleTest, PasswordKeptInClearByAnOlderProgramIsHashedAtLogin)
{
    int id = NewUser("Old");
    m_data->Cnn.Execute("UPDATE Coach SET Password = 'legacy' WHERE ID = ?", {id});
    m_data->CoachTable.Requery();
    EXPECT_TRUE(m_data->CheckCoachPassword(id, "legacy"));
    // The check writes to the database, so the table is read again before its stored value is
    // looked at.
    m_data->CoachTable.Requery();
    EXPECT_TRUE(Training::IsPasswordHash(m_data->CoachTable.Lookup("ID", id, "Password").AsString()));
    EXPECT_TRUE(m_data->CheckCoachPassword(id, "legacy"));
}

// Ownership is enforced in two ways: reading somebody else's person leaves the caller's record
// untouched without an error, while saving over one throws. A caller who reads therefore has to
// notice that nothing was filled in.
TEST_F(TrDataPeopleTest, AnotherUsersPeopleCanBeNeitherReadNorSaved)
{
    int other = NewUser("Other");
    LogIn(other);
    int foreignAthlete = NewAthlete("Foreign");
    int me = NewUser("Me");
    LogIn(me);

    TCoachAthleteData data;
    data.Type = 2;
    data.ID = foreignAthlete;
    data.Name = "untouched";
    m_data->GetCoachAthlete(data);
    EXPECT_EQ(data.Name, "untouched");

    // SaveCoachAthlete takes the id by reference and -1 asks for a new person, so an existing id
    // here means an update of that person.
    int id = foreignAthlete;
    data.Name = "Hijacked";
    EXPECT_THROW(m_data->SaveCoachAthlete(id, data), Db::EDatabaseError);
    id = other;
    data.Type = 0;
    EXPECT_THROW(m_data->SaveCoachAthlete(id, data), Db::EDatabaseError);
    EXPECT_EQ(CountRows("Item", "Name = 'Hijacked'"), 0);
    // The owner filter of the user logged in hides the other user's athlete from the item table.
    EXPECT_FALSE(m_data->ItemTable.Locate("ID", foreignAthlete));
}

// A person is written as several rows, and a failure in a later one must undo those before it. The
// caller's id stays -1, so trying again is still seen as creating a person. The transaction, the
// disabled controls and the edit state of the table must all be released too.
TEST_F(TrDataPeopleTest, FailureInTheMiddleOfASaveLeavesTheDatabaseAsBefore)
{
    int user = NewUser("Coach");
    LogIn(user);
    int items = CountRows("Item");
    TCoachAthleteData athlete;
    athlete.Type = 2;
    athlete.Name = "Heavy";
    athlete.Weight = 70000;   // the item row is written, the athlete row cannot hold this
    int id = -1;
    EXPECT_THROW(m_data->SaveCoachAthlete(id, athlete), Db::EDatabaseError);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(CountRows("Item", "Name = 'Heavy'"), 0);
    EXPECT_FALSE(m_data->Cnn.InTransaction());
    EXPECT_FALSE(m_data->ItemTable.ControlsDisabled());
    EXPECT_EQ(m_data->ItemTable.State(), Db::TDataSetState::dsBrowse);

    TCoachAthleteData newUser;
    newUser.Type = 0;
    newUser.Name = "Broken";
    newUser.SpeedUnit = -5;   // the coach row, written last, refuses it
    EXPECT_THROW(m_data->SaveCoachAthlete(id, newUser), Db::EDatabaseError);
    EXPECT_EQ(CountRows("Item", "Name = 'Broken'"), 0);
    // Each user and each athlete has exactly one Athlete row, so equal counts show that no half of
    // a person was left behind.
    EXPECT_EQ(CountRows("Athlete"), CountRows("Item", "Type IN (0, 2)"));
    EXPECT_TRUE(m_data->ItemTable.Filtered());   // the owner filter is back on
}

// Asking for an unknown id does not touch the caller's string, but it does add the id to the name
// map. Code that goes through PersonNames must therefore expect entries without a name.
TEST_F(TrDataPeopleTest, UnknownNameLeavesTheAnswerAndAddsAnEmptyEntry)
{
    std::string name = "as published";
    m_data->GetUserName(4711, name);
    EXPECT_EQ(name, "as published");
    EXPECT_EQ(m_data->PersonNames().count(4711), 1u);
    int id = NewUser("Named");
    m_data->GetUserName(id, name);
    EXPECT_EQ(name, "Named");
}

TEST_F(TrDataPeopleTest, CommunityPasswordGoesToTheSecretStoreNotTheDatabase)
{
    int id = NewUser("Kv");
    LogIn(id);
    m_data->SetKvUserSettings("kvuser", "kvsecret");
    // The user name goes into the Coach row, while the password column stays empty.
    EXPECT_EQ(CountRows("Coach", "KvUserName = 'kvuser' AND (KvPassword IS NULL OR KvPassword = '')"), 1);
    std::string user, password;
    m_data->GetKvUserSettings(user, password);
    EXPECT_EQ(user, "kvuser");
    EXPECT_EQ(password, "kvsecret");
    std::string coachId, name;
    int detailsId = -1;
    m_data->GetCoachDetails(detailsId, name);
    EXPECT_EQ(detailsId, id);
    EXPECT_EQ(name, "Kv");
}

// Runs the same fixture with the secret store reported as unavailable.
class TrDataWithoutSecretStoreTest : public Testing::TrDataFixture {
protected:
    bool KvStoreAvailable() const override { return false; }
};

TEST_F(TrDataWithoutSecretStoreTest, CommunityPasswordIsNotStoredAnywhere)
{
    int id = NewUser("Kv");
    LogIn(id);
    m_data->SetKvUserSettings("kvuser", "kvsecret");
    // The password starts with a text, so the test can tell an answer that was emptied from one
    // that was left alone.
    std::string user, password = "asked before";
    m_data->GetKvUserSettings(user, password);
    EXPECT_EQ(user, "kvuser");
    EXPECT_EQ(password, "");
    EXPECT_EQ(CountRows("Coach", "KvPassword = 'kvsecret'"), 0);
}

// Saving and asking for a name must also work through the publishers, without a call to the data
// module itself.
TEST_F(TrDataPeopleTest, EventsReachTheDataModule)
{
    int id = -1;
    TCoachAthleteData user;
    user.Type = 0;
    user.Name = "ByEvent";
    // The event carries pointers: id and user must outlive Notify, and the new id comes back
    // through the first of them, replacing the -1.
    SaveCoachAthleteEvent save(SaveCoachAthlete{&id, &user});
    SaveCoachAthleteEvent::Publisher().Notify(save);
    ASSERT_GT(id, 0);
    LogIn(id);
    std::string name;
    ValueEvents::GetUserNameEvent ask(ValueEvents::GetUserNameA{id, &name});
    ValueEvents::GetUserNameEvent::Publisher().Notify(ask);
    EXPECT_EQ(name, "ByEvent");
}

} // namespace
} // namespace Vaskel
