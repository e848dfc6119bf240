/*
 * Checks that a training program written as an XML record and read back keeps its sessions, and
 * what reading makes of missing, out-of-range or refused values. Two fixtures share one session
 * builder. The first answers program requests from memory, so its tests see the exact text written
 * and the values as the reader delivers them; they fill the fake's program before a write and look
 * at what it collected after a read. The second goes through the data module and so also shows
 * what storing changes, such as fractions cut from zone durations.
 */
#include "BuildPaths.h"
#include "Community/tests/CommunityTestSupport.h"
#include "Community/tests/RecordTestFixture.h"
#include "Community/XmlValues.h"
#include "Data/ProgramExchange.h"
#include "testing/TestSupport/SharedTestData.h"

#include <gtest/gtest.h>

namespace Vaskel::Community {
namespace {

SwToolkit::TDateTime FirstPlanDate()
{
    // Day, month, minute and second are single digits, so the record text has to pad them:
    // 05.03.2008 14:07:09.
    return SwToolkit::EncodeDate(2008, 3, 5) + SwToolkit::EncodeTime(14, 7, 9, 0);
}

// A date counts in days, so adding the day moves the session by whole days and keeps its time: day
// 2 falls on 07.03.2008 at 14:07:09. The ampersand in the notes makes the writer escape text, and
// the values within each zone list differ, so two swapped tags would show up in a comparison.
TPSession Plan(const std::string& name, int day)
{
    TPSession plan;
    plan.Date = FirstPlanDate() + day;
    plan.Name = name;
    plan.Notes = "easy & long";
    plan.Duration = 3600;
    plan.Distance = 10000;
    plan.ActivityName = "Running";
    plan.ActivityID = 5;
    plan.TrainingEffect = 3;
    plan.Day = day;
    plan.ZoneDurations = {60, 120, 180, 240, 300, 360};
    plan.ZoneLimits = {100, 120, 140, 160, 180};
    return plan;
}

// The data module's side of the two program requests, for the record's own shape.
class FakePrograms : public SwToolkit::IObserver<const ValueEvents::GetTPsEvent&>,
                     public SwToolkit::IObserver<const ValueEvents::CreateTPEvent&> {
public:
    // The publishers hold the address of this object from here on, so it must stay where it is
    // until the destructor takes it off both lists.
    FakePrograms()
    {
        ValueEvents::GetTPsEvent::Publisher().Subscribe(this);
        ValueEvents::CreateTPEvent::Publisher().Subscribe(this);
    }
    ~FakePrograms()
    {
        ValueEvents::CreateTPEvent::Publisher().Unsubscribe(this);
        ValueEvents::GetTPsEvent::Publisher().Unsubscribe(this);
    }
    // Only ID 77 is known; any other gets a null answer, which is how a test asks for a missing
    // program. The answer points at the member itself, so what a test sets in it before the write
    // is what gets written.
    void Notify(const ValueEvents::GetTPsEvent& event) override
    {
        *event.Value().Answer = event.Value().ID == 77 ? &program : nullptr;
    }
    void Notify(const ValueEvents::CreateTPEvent& event) override
    {
        // Stored before the ID is worked out, so the first program gets 501, the second 502. It is
        // a copy, so tests can look at it after the request has ended.
        created.push_back(*event.Value().Program);
        *event.Value().ID = 500 + static_cast<int>(created.size());
    }
    TPDataFields program;
    std::vector<TPDataFields> created;
};

class ProgramRecordShapeTest : public ::testing::TestWithParam<const char*> {
protected:
    // The members below are already built when the locale is set, and it is reset before they are
    // destroyed.
    void SetUp() override { m_locale.emplace(GetParam()); }
    void TearDown() override { m_locale.reset(); }

    // The same user name and password go into every request, so whether they turn up in the record
    // depends on forService. The result stays false unless the request is answered through the
    // pointer.
    bool Write(const std::filesystem::path& file, int id, bool forService, bool isPublic)
    {
        bool written = false;
        XMLDataToLoadEvent request(XMLDataToLoad{8, file.string(), "anna", "pw", "R6006A", id, forService, isPublic, &written});
        XMLDataToLoadEvent::Publisher().Notify(request);
        return written;
    }
    // The two IDs differ on purpose: 9 must arrive as the ParentID of the created program, and 4
    // in its place would show a mix-up. With no program made, the result stays -1.
    int Read(const std::string& text, int type = -1)
    {
        int id = -1;
        XMLDataToSaveEvent request(XMLDataToSave{type, 9, 4, "", text, &id});
        XMLDataToSaveEvent::Publisher().Notify(request);
        return id;
    }

    std::optional<SwToolkit::LocaleSettings> m_locale;
    Support::ScratchFolder m_folder;
    FakePrograms m_data;
    TXmlImportExport m_exchange{};
};

TEST_P(ProgramRecordShapeTest, GoldenProgramWithThreeSessions)
{
    m_data.program.Name = "Spring <base>";
    m_data.program.Plans = {Plan("Run 1", 0), Plan("Run 2", 1), Plan("Run 3", 2)};
    // A fraction shows that the decimal sign in the record is a point in either locale; the four
    // decimals of the next value show the rounding to three, 12.3456 to 12.346.
    m_data.program.Plans[0].Duration = 2.5;
    m_data.program.Plans[0].ZoneLimits[0] = 12.3456;
    const std::filesystem::path file = m_folder.Path() / "RequestData.xml";
    ASSERT_TRUE(Write(file, 77, true, true));

    const std::string text = Support::ReadFile(file);
    const std::string firstSession =
        "    <SESSION>\n      <NAME>Run 1</NAME>\n      <NOTES>easy &amp; long</NOTES>\n      <DURATION>2.5</DURATION>\n"
        "      <DISTANCE>10000</DISTANCE>\n      <ACTIVITY>Running</ACTIVITY>\n      <ACTIVITYID>5</ACTIVITYID>\n"
        "      <STRESSLEVEL>3</STRESSLEVEL>\n      <DATE>05.03.2008 14:07:09</DATE>\n      <EVENTDAY>0</EVENTDAY>\n"
        "      <CUSTOMNAME1/>\n      <CUSTOMNAME2/>\n      <CUSTOMNAME3/>\n      <CUSTOMVALUE1/>\n      <CUSTOMVALUE2/>\n"
        "      <CUSTOMVALUE3/>\n      <HRZONE1>60</HRZONE1>\n      <HRZONE2>120</HRZONE2>\n      <HRZONE3>180</HRZONE3>\n"
        "      <HRZONE4>240</HRZONE4>\n      <HRZONE5>300</HRZONE5>\n      <HRZONE6>360</HRZONE6>\n"
        "      <HRZONEVALUE0>12.346</HRZONEVALUE0>\n      <HRZONEVALUE1>120</HRZONEVALUE1>\n"
        "      <HRZONEVALUE2>140</HRZONEVALUE2>\n      <HRZONEVALUE3>160</HRZONEVALUE3>\n"
        "      <HRZONEVALUE4>180</HRZONEVALUE4>\n      <EPOC_L1>0</EPOC_L1>\n      <EPOC_L2>0</EPOC_L2>\n"
        "      <EPOC_L3>0</EPOC_L3>\n      <EPOC_L4>0</EPOC_L4>\n    </SESSION>\n";
    const std::string head = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<VASKEL>\n  <HEADER>\n"
                             "    <MSGNAME>R6006A</MSGNAME>\n    <USERNAME>anna</USERNAME>\n    <PASSWORD>pw</PASSWORD>\n"
                             "    <MSGPACKING>1</MSGPACKING>\n  </HEADER>\n  <MSG>\n    <NAME>Spring &lt;base&gt;</NAME>\n"
                             "    <PUBLIC>YES</PUBLIC>\n";
    // Only the head and the first session are compared as text. The other two sessions are covered
    // by the tag count and the values read back.
    EXPECT_EQ(text.substr(0, head.size() + firstSession.size()), head + firstSession);

    TXml document;
    ASSERT_TRUE(document.LoadXml(text));
    const std::vector<TXml> sessions = document.SearchAllForTag("SESSION");
    ASSERT_EQ(sessions.size(), 3u);
    // Empty fields keep their tags: 9 general ones, 6 custom, 6 zone durations, 5 zone limits and
    // 4 EPOC values make 30.
    for (const TXml& session : sessions)
        EXPECT_EQ(session.Children().size(), 30u);
    EXPECT_EQ(sessions[2].FindChild("DATE")->GetContent(), "07.03.2008 14:07:09");

    // Read back: the zone values come home to the same fields, the date to the second.
    ASSERT_EQ(Read(text), 501);
    ASSERT_EQ(m_data.created.size(), 1u);
    const TPDataFields& read = m_data.created[0];
    EXPECT_EQ(read.Name, "Spring <base>");
    EXPECT_EQ(read.ParentID, 9);
    ASSERT_EQ(read.Plans.size(), 3u);
    EXPECT_DOUBLE_EQ(read.Plans[0].Duration, 2.5);
    EXPECT_DOUBLE_EQ(read.Plans[0].ZoneLimits[0], 12.346);
    EXPECT_EQ(read.Plans[1].ZoneLimits, m_data.program.Plans[1].ZoneLimits);
    EXPECT_EQ(read.Plans[1].ZoneDurations, m_data.program.Plans[1].ZoneDurations);
    // Half a second as a fraction of a day, since the record carries whole seconds and the sum of
    // date and time is a floating-point value.
    EXPECT_NEAR(read.Plans[2].Date, m_data.program.Plans[2].Date, 0.5 / 86400);
    EXPECT_EQ(read.Plans[2].Day, 2);
}

TEST_P(ProgramRecordShapeTest, PackageRecordHasNoCredentialsAndMissingProgramWritesNothing)
{
    m_data.program.Name = "Empty";
    const std::filesystem::path file = m_folder.Path() / "1.xml";
    // Public is asked for here, yet the expected text has no PUBLIC tag, just as it has no user
    // name, password or MSGPACKING: all four are tied to a record for the service.
    ASSERT_TRUE(Write(file, 77, false, true));
    EXPECT_EQ(Support::ReadFile(file),
              "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<VASKEL>\n  <HEADER>\n    <MSGNAME>R6006A</MSGNAME>\n"
              "  </HEADER>\n  <MSG>\n    <NAME>Empty</NAME>\n  </MSG>\n</VASKEL>\n");
    // An unknown program: the stale file of that name goes too.
    EXPECT_FALSE(Write(file, 78, true, false));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_P(ProgramRecordShapeTest, ReceivedSessionDefaults)
{
    const std::string record = "<VASKEL><HEADER><MSGNAME>R6006A</MSGNAME></HEADER><MSG>"
                               "<SESSION><DURATION>-3.9</DURATION><HRZONE3>12.7</HRZONE3><ACTIVITYID>5</ACTIVITYID></SESSION>"
                               "</MSG></VASKEL>";
    // Taken before the read, so that a date filled in during the import cannot be earlier.
    const SwToolkit::TDateTime before = NowDateTime();
    ASSERT_GT(Read(record), 0);
    const TPDataFields& read = m_data.created.at(0);
    EXPECT_EQ(read.Name, "No name");
    ASSERT_EQ(read.Plans.size(), 1u);
    EXPECT_EQ(read.Plans[0].Name, "No name");
    EXPECT_EQ(read.Plans[0].Day, 0);
    EXPECT_DOUBLE_EQ(read.Plans[0].Duration, -3.9);
    // The reader passes on fractions and negative values unchanged; cutting them to whole numbers
    // happens only in the store, as the round trip on the data module shows.
    EXPECT_DOUBLE_EQ(read.Plans[0].ZoneDurations[2], 12.7);
    EXPECT_GE(read.Plans[0].Date, before);  // no DATE: the time of the import
    // A record that is no XML makes nothing, not even an empty program.
    EXPECT_EQ(Read("garbage", 8), -1);
    EXPECT_EQ(m_data.created.size(), 1u);
}

INSTANTIATE_IN_BOTH_LOCALES(ProgramRecordShapeTest);

// A type of its own, because parameterized tests are instantiated by fixture name.
class ProgramRecordTest : public Support::RecordTest {};

TEST_P(ProgramRecordTest, RoundTripOnTheDataModule)
{
    TPDataFields program;
    program.ParentID = m_user;
    program.Name = "Base block";
    program.Plans = {Plan("Run 1", 0), Plan("Run 2", 1), Plan("Run 3", 2)};
    int id = -1;
    m_data->CreateTP(id, program);
    ASSERT_GT(id, 0);
    const int folder = NewTestAthlete("Anna");

    const std::filesystem::path file = m_folder / "program.xml";
    ASSERT_TRUE(Write(8, id, file, true, false, "R6006A"));
    const int copy = Read(-1, folder, folder, "", Support::ReadFile(file));
    // A higher ID than the original's proves a new program was made, and also rules out the -1 of
    // a failed read.
    ASSERT_GT(copy, id);

    const TPDataFields* original = nullptr;
    m_data->GetTPs(id, original);
    ASSERT_TRUE(original);
    // Copied by value, so the comparison does not depend on what the next GetTPs does with the
    // object behind the pointer.
    const TPDataFields first = *original;
    const TPDataFields* stored = nullptr;
    m_data->GetTPs(copy, stored);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Name, "Base block");
    EXPECT_EQ(Column("Item", copy, "ParentId").AsInteger(), folder);
    ASSERT_EQ(stored->Plans.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const TPSession& a = first.Plans[i];
        const TPSession& b = stored->Plans[i];
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.Notes, a.Notes);
        EXPECT_NEAR(b.Date, a.Date, 0.5 / 86400);
        EXPECT_DOUBLE_EQ(b.Duration, a.Duration);
        EXPECT_DOUBLE_EQ(b.Distance, a.Distance);
        // Compared with a fixed -1 and not with the original: the 5 that the session builder sets
        // is not expected on the stored copy.
        EXPECT_EQ(b.ActivityID, -1);
        EXPECT_EQ(b.TrainingEffect, a.TrainingEffect);
        EXPECT_EQ(b.Day, a.Day);
        EXPECT_EQ(b.ZoneDurations, a.ZoneDurations);
        EXPECT_EQ(b.ZoneLimits, a.ZoneLimits);
    }

    // Zone durations are whole seconds in the store: 12.7 is kept as 12.
    const std::string record = "<VASKEL><HEADER><MSGNAME>R6006A</MSGNAME></HEADER><MSG><NAME>z</NAME>"
                               "<SESSION><HRZONE3>12.7</HRZONE3><DURATION>-3.9</DURATION></SESSION></MSG></VASKEL>";
    const int zoned = Read(-1, folder, folder, "", record);
    m_data->GetTPs(zoned, stored);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->Plans.size(), 1u);
    EXPECT_DOUBLE_EQ(stored->Plans[0].ZoneDurations[2], 12);
    // Cut towards zero, not rounded down: -3.9 becomes -3, not -4.
    EXPECT_DOUBLE_EQ(stored->Plans[0].Duration, -3);
}

// Values the store cannot hold are bad fields read as none: the record is
// stored whole instead of leaving an empty program behind a refusal.
TEST_P(ProgramRecordTest, SessionValuesBeyondTheStoreReadAsNone)
{
    const int folder = NewTestAthlete("Anna");
    // Each record carries one bad value only, so a failure points to a single tag. The days cover
    // a negative number, one just past 16 bits and one past 32 bits.
    const struct {
        const char* tag;
        const char* text;
    } cases[] = {
        {"EVENTDAY", "-5"},          {"EVENTDAY", "65536"},   {"EVENTDAY", "99999999999"},
        {"STRESSLEVEL", "70000"},    {"HRZONE2", "40000"},    {"HRZONEVALUE1", "-1e9"},
        {"DURATION", "1e300"},
    };
    for (const auto& c : cases) {
        const std::string record = std::string("<VASKEL><HEADER><MSGNAME>R6006A</MSGNAME></HEADER><MSG>"
                                               "<NAME>Block</NAME><SESSION><") +
                                   c.tag + ">" + c.text + "</" + c.tag + "></SESSION></MSG></VASKEL>";
        const int id = Read(-1, folder, folder, "", record);
        ASSERT_GT(id, 0) << c.tag << " " << c.text;
        const TPDataFields* stored = nullptr;
        m_data->GetTPs(id, stored);
        ASSERT_TRUE(stored);
        ASSERT_EQ(stored->Plans.size(), 1u) << c.tag << " " << c.text;
        const TPSession& plan = stored->Plans[0];
        // All five fields are checked for each case: the bad one must read as zero, the others are
        // absent and zero as well. HRZONE counts from 1 and HRZONEVALUE from 0, so HRZONE2 and
        // HRZONEVALUE1 both land at index 1.
        EXPECT_EQ(plan.Day, 0);
        EXPECT_EQ(plan.TrainingEffect, 0);
        EXPECT_DOUBLE_EQ(plan.ZoneDurations[1], 0);
        EXPECT_DOUBLE_EQ(plan.ZoneLimits[1], 0);
        EXPECT_DOUBLE_EQ(plan.Duration, 0);
    }
}

// A session name longer than the store holds refuses the record whole: no
// program row stays behind, empty, as it once did.
TEST_P(ProgramRecordTest, RecordTheStoreRefusesLeavesNoProgram)
{
    const std::filesystem::path fixture =
        std::filesystem::path(BuildPaths::hostileTestData) / "xml-program-long-session-name.xml";
    TREVALIX_REQUIRE_SHARED_FILE(fixture);
    const int folder = NewTestAthlete("Anna");
    // Counted after the folder is made, so that only the read could change the numbers.
    const int items = CountRows("Item");
    const int templates = CountRows("PlanTemplate");
    int id = -1;
    EXPECT_THROW(id = Read(-1, folder, folder, fixture.string(), ""), std::exception);
    // The exception leaves before the assignment, so the start value must still be there.
    EXPECT_EQ(id, -1);
    EXPECT_EQ(CountRows("Item"), items);
    EXPECT_EQ(CountRows("PlanTemplate"), templates);
    EXPECT_EQ(CountRows("Item", "Name='Spring'"), 0);
}

INSTANTIATE_IN_BOTH_LOCALES(ProgramRecordTest);

} // namespace
} // namespace Vaskel::Community
