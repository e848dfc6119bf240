// The range messages of the log edit dialogs in metric and imperial units.
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Programs/Trevalo/LogDetails/Model/RangeMessages.h"

#include <gtest/gtest.h>

namespace {

using namespace Vaskel;
using Training::RangeField;
using Training::RangeMessage;
using Distance = Units::TDistanceUnit<>;
using Weight = Units::TWeightUnit<>;

// The chosen units are process-wide state, so the fixture notes the current distance and weight
// units before each test and selects them again afterwards. Without that, the imperial units of
// the last case would leak into tests run later in the same process.
class RangeMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_distance = Distance::Current();
        m_weight = Weight::Current();
    }
    void TearDown() override
    {
        Units::Select<Distance>(m_distance);
        Units::Select<Weight>(m_weight);
    }

    Distance::unit_type m_distance{};
    Weight::unit_type m_weight{};
};

TEST_F(RangeMessages, BoundsInTheUsersUnits)
{
    struct Case {
        bool imperial;
        RangeField field;
        const char* text;
    };
    // Heart rate reads the same under both settings, so its imperial row repeats the metric text.
    // The miles row tells truncation from rounding: 6213.7 must print as 6213, not 6214.
    const Case cases[] = {
        {false, RangeField::RestingHr, "Rest heartrate value should be between 20 - 150 beat/min"},
        {true, RangeField::RestingHr, "Rest heartrate value should be between 20 - 150 beat/min"},
        {false, RangeField::AvgHr, "Average heartrate value should be between 20 - 255 beat/min"},
        {false, RangeField::Weight, "Weight should be between 30 - 250 Kg"},
        // 30 and 250 kg times 2.2046, truncated.
        {true, RangeField::Weight, "Weight should be between 66 - 551 Lbs"},
        {false, RangeField::Distance, "Distance should be between 0 - 10000 km"},
        // 10 000 000 m / 1609.344 = 6213.7 miles.
        {true, RangeField::Distance, "Distance should be between 0 - 6213 mi"},
    };
    for (const Case& c : cases) {
        // Both units are selected in each pass, so no row depends on what the row before it left
        // behind.
        Units::Select<Weight>(c.imperial ? Weight::Pound : Weight::Kilogram);
        Units::Select<Distance>(c.imperial ? Distance::Mile : Distance::Kilometer);
        EXPECT_EQ(RangeMessage(c.field), c.text) << c.imperial << " " << static_cast<int>(c.field);
    }
}

} // namespace
