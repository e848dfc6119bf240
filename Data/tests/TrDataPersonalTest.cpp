/*
 * Checks how personal values reported by a device are compared with the stored ones, and when the
 * user is asked about them. SynchronizeUserData publishes a question only if a compared value
 * differs; the recorder here answers it during Notify, and the answer decides whether anything is
 * written. The two calculations set by the fixture fill in derived values with results that are
 * easy to predict.
 */
#include "Data/TrData.h"

#include "Data/tests/TrDataFixture.h"

#include <gtest/gtest.h>

namespace Vaskel {
namespace {

// Answers each question at once through the Accept pointer, because the sender reads it when
// Notify returns. The default answer is no.
struct QuestionRecorder : SwToolkit::IObserver<const ValueEvents::ConfirmSettingsSynchroEvent&> {
    void Notify(const ValueEvents::ConfirmSettingsSynchroEvent& event) override
    {
        questions.push_back(event.Value());
        *event.Value().Accept = accept;
    }
    bool accept = false;
    std::vector<ValueEvents::ConfirmSettings> questions;
};

class TrDataPersonalTest : public Testing::TrDataFixture {
protected:
    void SetUp() override
    {
        TrDataFixture::SetUp();
        TCoachAthleteData user;
        user.Type = 0;
        user.Name = "Runner";
        user.Weight = 72;
        user.Length = 180;
        user.ActivityClass = 5;
        user.YearOfBirth = 1980;
        user.MaxHR = 190;
        user.MaxMet = 14;
        user.RestingHR = 50;
        m_data->SaveCoachAthlete(m_user, user);
        LogIn(m_user);
        ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Subscribe(&m_recorder);
        m_data->SetPersonCalculations([](TCoachAthleteData& d) { d.VitalCapacity = 4.5; },
                                      [](TCoachAthleteData& d) { d.EpocLevel4 = static_cast<int>(d.MaxMet * 10); });
    }
    void TearDown() override
    {
        ValueEvents::ConfirmSettingsSynchroEvent::Publisher().Unsubscribe(&m_recorder);
        TrDataFixture::TearDown();
    }

    // The base for each test: its compared values match the user saved in SetUp, so changing one
    // member makes exactly that one differ.
    DevicePersonalData SameAsStored() const
    {
        DevicePersonalData d;
        d.Weight = 72;
        d.Length = 180;
        d.ActivityClass = 5;
        d.IsMale = 1;
        d.YearOfBirth = 1980;
        d.MaxHR = 190;
        d.MaxMet = 14;
        d.RestingHR = 50;
        return d;
    }

    int m_user = -1;
    QuestionRecorder m_recorder;
};

TEST_F(TrDataPersonalTest, EqualValuesAskNothing)
{
    DevicePersonalData d = SameAsStored();
    m_data->SynchronizeUserData(d);
    d.RestingHR = 44;   // not compared
    m_data->SynchronizeUserData(d);
    d.IsMale = -1;      // sex not reported: never synchronised
    d.Weight = 90;
    m_data->SynchronizeUserData(d);
    EXPECT_TRUE(m_recorder.questions.empty());
}

// The comparison takes the numbers as they come, so 1.80 differs from the stored 180 although it
// is the same length. Once accepted, 1.80 is stored as 180 and 72.9 is cut to 72.
TEST_F(TrDataPersonalTest, MetresDifferFromCentimetresAndConsentStoresWholeValues)
{
    DevicePersonalData d = SameAsStored();
    d.Length = 1.80;
    d.Weight = 72.9;
    m_recorder.accept = true;
    m_data->SynchronizeUserData(d);
    ASSERT_EQ(m_recorder.questions.size(), 1u);
    const ValueEvents::ConfirmSettings& asked = m_recorder.questions[0];
    EXPECT_TRUE(asked.Device.LengthDiffers);
    EXPECT_TRUE(asked.Device.WeightDiffers);
    EXPECT_FALSE(asked.Device.MaxHRDiffers);
    EXPECT_EQ(asked.Stored.Length, 180);
    EXPECT_DOUBLE_EQ(asked.Device.VitalCapacity, 4.5);
    EXPECT_EQ(asked.Device.EpocLevel4, 140);
    m_data->AthleteTable.Requery();
    EXPECT_EQ(m_data->AthleteTable.Lookup("ID", m_user, "Length").AsInteger(), 180);
    EXPECT_EQ(m_data->AthleteTable.Lookup("ID", m_user, "Weight").AsInteger(), 72);
    EXPECT_EQ(m_data->AthleteTable.Lookup("ID", m_user, "RestingHR").AsInteger(), 50);
    EXPECT_EQ(m_data->AthleteTable.Lookup("ID", m_user, "EpocLevel4").AsInteger(), 140);
    ASSERT_NE(Handler().Find(m_user), nullptr);   // the user was loaded again
}

TEST_F(TrDataPersonalTest, RefusedQuestionStoresNothing)
{
    DevicePersonalData d = SameAsStored();
    d.MaxHR = 200;
    m_data->SynchronizeUserData(d);
    ASSERT_EQ(m_recorder.questions.size(), 1u);
    EXPECT_EQ(m_data->AthleteTable.Lookup("ID", m_user, "MaxHR").AsInteger(), 190);
}

// SetUp gives no zones, so these are the defaults. The vector is added to, not cleared: two calls
// leave ten entries. An unknown user yields 0 and adds nothing.
TEST_F(TrDataPersonalTest, HeartRateZonesAreAppended)
{
    std::vector<int> zones;
    EXPECT_EQ(m_data->GetUserHrData(m_user, zones), 190);
    EXPECT_EQ(m_data->GetUserHrData(m_user, zones), 190);
    EXPECT_EQ(zones, (std::vector<int>{100, 120, 140, 160, 180, 100, 120, 140, 160, 180}));
    EXPECT_EQ(m_data->GetUserHrData(4711, zones), 0);
    EXPECT_EQ(zones.size(), 10u);
}

} // namespace
} // namespace Vaskel
