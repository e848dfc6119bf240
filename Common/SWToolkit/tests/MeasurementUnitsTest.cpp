/*
 * Pins the unit conversions, their labels and texts, and the events sent when a unit profile is
 * applied. The chosen unit of each kind is a process-wide value reached through Current(), and the
 * conversions depend on it, so each test sets it before converting. The expected numbers include
 * the program's own rounded factors, which is why some values do not return exactly to where they
 * started. The event tests create a UnitEventLog and then call ApplyUnitChoices, which changes the
 * same shared units.
 */
#include "Common/SWToolkit/MeasurementUnits.h"
#include "Common/SWToolkit/ValueEventObserverProxy.h"
#include "Common/SWToolkit/tests/NumberLocaleFixture.h"

#include <clocale>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::Units {
namespace {

using Distance = TDistanceUnit<char>;
using Speed = TSpeedUnit<char>;
using Altitude = TAltitudeUnit<char>;
using Height = THeightUnit<char>;
using Weight = TWeightUnit<char>;
using Temp = TTempUnit<char>;
using Pressure = TPressureUnit<char>;
using Lenght = TLenghtUnit<char>;

// The unit bytes are process-wide: every test starts from the program's
// start state and leaves it so.
class MeasurementUnitsTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        Distance::Current() = Distance::unit_type(0);
        Speed::Current() = Speed::unit_type(0);
        Altitude::Current() = Altitude::unit_type(0);
        Height::Current() = Height::unit_type(0);
        Weight::Current() = Weight::unit_type(0);
        Temp::Current() = Temp::unit_type(0);
        Pressure::Current() = Pressure::unit_type(0);
        Lenght::Current() = Lenght::unit_type(0);
    }
};

TEST_F(MeasurementUnitsTest, DistanceUnitsConvertBothWays)
{
    struct Case {
        int unit;
        double meters;
        double shown;
        const char* label;
    };
    // The last two rows use numbers that stand for no unit: the value passes through unchanged in
    // both directions and the label says "unknown".
    const Case cases[] = {
        {0, 1234.5, 1234.5, "m"},      {1, 1000.0, 1.0, "km"},          {2, 1.5, 150.0, "cm"},
        {3, 0.25, 250.0, "mm"},        {4, 0.9144, 1.0, "yrd"},         {5, 3.048, 10.0, "ft"},
        {6, 0.254, 10.0, "inch"},      {7, 1609.344, 1.0, "mi"},        {8, 3704.0, 2.0, "nmile"},
        {9, 42.0, 42.0, "unknown"},    {-3, 42.0, 42.0, "unknown"},
    };
    for (const Case& c : cases) {
        Distance::Current() = Distance::unit_type(c.unit);
        EXPECT_NEAR(Distance::FromMeters(c.meters), c.shown, 1e-9) << c.unit;
        EXPECT_NEAR(Distance::ToMeters(c.shown), c.meters, 1e-9) << c.unit;
        EXPECT_STREQ(Distance::UnitText(), c.label) << c.unit;
    }
}

TEST_F(MeasurementUnitsTest, SpeedUnitsConvertBothWaysWithTheProgramsFactors)
{
    struct Case {
        int unit;
        double speed;    // m/s
        double shown;
        // A column of its own, because the two directions use separately rounded factors. For
        // ft/h, 1 m/s is shown as 11811, and 11811 * 0.0000847 comes back as 1.0003917.
        double back;     // the shown value written back, in m/s
        const char* label;
    };
    // The pace rows are reciprocal, so a higher speed shows a smaller number: 3 m/s is 1000 / 3 /
    // 60 = 5.5556 minutes per kilometre.
    const Case cases[] = {
        {0, 3.0, 3.0, 3.0, "m/s"},
        {1, 10.0, 36.0, 36.0 * 0.277777, "km/h"},   // not 1/3.6: 9.999972
        {2, 10.0, 22.369363, 22.369363 * 0.44704, "mph"},
        {3, 3.0, 1000.0 / (3.0 * 37.2822715), 1000.0 / (1000.0 / (3.0 * 37.2822715) * 0.6213712 * 60.0), "min/mi"},
        {4, 3.0, 5.0 + 5.0 / 9.0, 3.0, "min/km"},
        {5, 2.0, 120.0, 2.0, "m/min"},
        {6, 1.0, 11811.0, 11811.0 * 0.0000847, "ft/h"},
        {7, 1.0, 196.85, 196.85 * 0.00508, "ft/min"},
        {8, 1.0, 3.2808, 3.2808 * 0.3048, "ft/s"},
        {9, 0.5144444, 1.0, 0.5144444, "kt"},
        {10, 7.0, 7.0, 7.0, "unknown"},
    };
    for (const Case& c : cases) {
        Speed::Current() = Speed::unit_type(c.unit);
        EXPECT_NEAR(ConvertSpeed(c.speed), c.shown, 1e-9) << c.unit;
        EXPECT_NEAR(Speed::ToMetersPerSecond(c.shown), c.back, 1e-9) << c.unit;
        EXPECT_STREQ(Speed::UnitText(), c.label) << c.unit;
    }
}

TEST_F(MeasurementUnitsTest, PaceOfStandingStillIsZeroBothWays)
{
    // A pace divides by the speed, and the way back divides by the pace. Zero therefore needs a
    // result of its own, or infinity would reach the display.
    for (int unit : {3, 4}) {
        Speed::Current() = Speed::unit_type(unit);
        EXPECT_EQ(ConvertSpeed(0.0), 0.0);
        EXPECT_EQ(Speed::ToMetersPerSecond(0.0), 0.0);
        EXPECT_EQ(Speed::FormatValue(0.0, 2), "0'00");
    }
}

TEST_F(MeasurementUnitsTest, FormatValueTexts)
{
    // Speed of a pace of m minutes and s seconds per kilometre.
    auto perKm = [](double minutes) { return 1.0 / (minutes * 0.06); };
    struct Case {
        int unit;
        double speed;
        int decimals;
        const char* text;
    };
    // perKm turns a pace into the speed that FormatValue expects: 4 minutes 59.7 seconds is 4.995
    // minutes, and 1 / (4.995 * 0.06) is about 3.3367 m/s. The number of decimals has no effect on
    // paces, as the first row shows: with 2 decimals, 5.5556 minutes is still "5'33", from 0.5556
    // * 60 = 33.3 seconds.
    const Case cases[] = {
        {4, 3.0, 2, "5'33"},                          // 5.5556 minutes
        {4, perKm(4.0 + 59.7 / 60.0), 0, "5'00"},     // rounds up into the next minute, not 4'60
        {4, perKm(4.0 + 59.4 / 60.0), 0, "4'59"},
        {4, perKm(5.0 + 5.0 / 60.0), 0, "5'05"},      // seconds below 10 get their zero
        {4, perKm(12.0), 0, "12'00"},
        {3, 1000.0 / (5.0 * 37.2822715), 0, "5'00"},  // 5 minutes per mile
        {0, 2.345, 2, "2.35"},
        {0, 2.5, 0, "2"},                             // printf rounds half to even
        {1, 3.0, 1, "10.8"},
        {2, 10.0, 3, "22.369"},
        {5, 2.0, 0, "120"},
    };
    for (const Case& c : cases) {
        Speed::Current() = Speed::unit_type(c.unit);
        EXPECT_EQ(Speed::FormatValue(c.speed, c.decimals), c.text) << c.unit << " " << c.speed;
    }
}

// Speed texts are C-library texts: the same in every number locale, also
// when the process's C library has the user's locale (as the Qt programs do).
class SpeedTextLocaleTest : public SwToolkit::Testing::NumberLocaleTest {
protected:
    void SetUp() override
    {
        NumberLocaleTest::SetUp();
        // With a null pointer setlocale only reports the current setting. The answer is copied
        // into a string because the next setlocale call may overwrite it.
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, GetParam());
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The speed unit has to be put back here as well,
        // since this class does not derive from MeasurementUnitsTest and so has no Reset.
        std::setlocale(LC_NUMERIC, m_previous.c_str());
        Speed::Current() = Speed::unit_type(0);
        NumberLocaleTest::TearDown();
    }

    std::string m_previous;
};

TEST_P(SpeedTextLocaleTest, FormatValueIsTheSameInEveryLocale)
{
    Speed::Current() = Speed::KilometersPerHour;
    // 3 m/s * 3.6 is 10.8, and the point must stay even while LC_NUMERIC asks for a comma.
    EXPECT_EQ(Speed::FormatValue(3.0, 1), "10.8");
    Speed::Current() = Speed::MinutesPerKilometer;
    EXPECT_EQ(Speed::FormatValue(3.0, 1), "5'33");
}

INSTANTIATE_TEST_SUITE_P(Locales, SpeedTextLocaleTest, ::testing::Values("C", SwToolkit::Testing::CommaLocale),
                         SwToolkit::Testing::LocaleTestName);

TEST_F(MeasurementUnitsTest, AltitudeInFeetTruncatesWholeNumbers)
{
    Altitude::Current() = Altitude::Foot;
    // The argument type selects the behaviour: an int gives a truncated int, a double keeps its
    // fraction. A whole-number altitude therefore loses height on a round trip: 1000 ft becomes
    // 304 m, and 304 m is only 997 ft.
    EXPECT_EQ(Altitude::FromMeters(100), 328);       // 328.08...
    EXPECT_EQ(Altitude::FromMeters(-100), -328);     // toward zero
    EXPECT_NEAR(ConvertAltitude(100.0), 328.08398950131, 1e-9);
    EXPECT_EQ(Altitude::ToMeters(1000), 304);        // 304.8 truncated
    EXPECT_NEAR(Altitude::ToMeters(1000.0), 304.8, 1e-9);
    EXPECT_EQ(Altitude::FromMeters(2147483647), 2147483647);   // clamps instead of overflowing
    EXPECT_STREQ(Altitude::UnitText(), "ft");

    Altitude::Current() = Altitude::Meter;
    EXPECT_EQ(Altitude::FromMeters(100), 100);
    EXPECT_STREQ(Altitude::UnitText(), "m");
    Altitude::Current() = Altitude::unit_type(5);
    EXPECT_STREQ(Altitude::UnitText(), "unknown");
}

TEST_F(MeasurementUnitsTest, HeightAndWeight)
{
    // The unit numbers 0, 1 and 2 are metres, centimetres and feet; 1.8 m is about 5.9055 ft.
    const std::pair<int, double> heights[] = {{0, 1.8}, {1, 180.0}, {2, 1.8 * 3.2808398950131}};
    for (auto [unit, shown] : heights) {
        Height::Current() = Height::unit_type(unit);
        EXPECT_NEAR(Height::FromMeters(1.8), shown, 1e-9) << unit;
    }
    Height::Current() = Height::Foot;
    EXPECT_NEAR(Height::ToMeters(6.0), 1.8288, 1e-9);

    Weight::Current() = Weight::Pound;
    EXPECT_NEAR(Weight::FromKilograms(10.0), 22.046, 1e-9);
    // The way back divides by the same 2.2046 used above instead of using the exact pound, so the
    // two directions undo each other.
    EXPECT_NEAR(Weight::ToKilograms(1.0), 0.45359702440352, 1e-12);   // not 0.45359237
}

TEST_F(MeasurementUnitsTest, MinuteSecConverterShowsWholeMinutes)
{
    using Minutes = ZkTools::TMinuteSecConverter<char>;
    // The remaining seconds are dropped toward zero, so -150 seconds shows as -2 and not -3.
    const std::pair<int, int> shown[] = {{150, 2}, {59, 0}, {-150, -2}, {3600, 60}};
    for (auto [seconds, minutes] : shown)
        EXPECT_EQ(Minutes::FromStored(seconds), minutes) << seconds;
    EXPECT_EQ(Minutes::ToStored(3), 180);
    // Multiplying by 60 would overflow an int, so the result stops at the largest one.
    EXPECT_EQ(Minutes::ToStored(2147483647), 2147483647);
}

// Records the values published by every unit event, in order.
class UnitEventLog {
public:
    // Declared ahead of the proxies, so it is constructed before them and destroyed after them; a
    // handler never meets a vector that does not exist.
    std::vector<std::string> events;

private:
    template <class Unit>
    using Proxy = SwToolkit::TValueEventObserverProxy<UnitEventLog, SwToolkit::TValueEvent<typename Unit::unit_type>>;

    // The unit type must be named by the caller, as it cannot be deduced from the event's type.
    // The value is cast to int so that the log shows the unit's number, as in "speed=3".
    template <class Unit>
    void Record(const SwToolkit::TValueEvent<typename Unit::unit_type>& event, const char* name)
    {
        events.push_back(std::string(name) + "=" + std::to_string(static_cast<int>(event.Value())));
    }
    void OnPressure(const SwToolkit::TValueEvent<Pressure::unit_type>& e) { Record<Pressure>(e, "pressure"); }
    void OnLenght(const SwToolkit::TValueEvent<Lenght::unit_type>& e) { Record<Lenght>(e, "lenght"); }
    void OnDistance(const SwToolkit::TValueEvent<Distance::unit_type>& e) { Record<Distance>(e, "distance"); }
    void OnWeight(const SwToolkit::TValueEvent<Weight::unit_type>& e) { Record<Weight>(e, "weight"); }
    void OnAltitude(const SwToolkit::TValueEvent<Altitude::unit_type>& e) { Record<Altitude>(e, "altitude"); }
    void OnHeight(const SwToolkit::TValueEvent<Height::unit_type>& e) { Record<Height>(e, "height"); }
    void OnTemp(const SwToolkit::TValueEvent<Temp::unit_type>& e) { Record<Temp>(e, "temp"); }
    void OnSpeed(const SwToolkit::TValueEvent<Speed::unit_type>& e) { Record<Speed>(e, "speed"); }

    // Creating the log is enough to start recording, as the tests make no separate subscription.
    // Each proxy is bound to the handler for its own unit type.
    Proxy<Pressure> m_pressure{this, &UnitEventLog::OnPressure};
    Proxy<Lenght> m_lenght{this, &UnitEventLog::OnLenght};
    Proxy<Distance> m_distance{this, &UnitEventLog::OnDistance};
    Proxy<Weight> m_weight{this, &UnitEventLog::OnWeight};
    Proxy<Altitude> m_altitude{this, &UnitEventLog::OnAltitude};
    Proxy<Height> m_height{this, &UnitEventLog::OnHeight};
    Proxy<Temp> m_temp{this, &UnitEventLog::OnTemp};
    Proxy<Speed> m_speed{this, &UnitEventLog::OnSpeed};
};

TEST_F(MeasurementUnitsTest, ApplyingAProfilePublishesEachChangedUnitInOrder)
{
    // SetUp has put all units to 0, and this profile moves each of them away from 0, so all eight
    // events must appear. The order is part of the expectation: the vectors are compared element
    // by element.
    UnitEventLog log;
    UnitChoices imperial{false, false, false, false, false, 3};
    ApplyUnitChoices(imperial);
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressure=1", "lenght=7", "distance=7", "weight=1", "altitude=1",
                                                    "height=2", "temp=1", "speed=3"}));
    EXPECT_STREQ(Distance::UnitText(), "mi");

    // Cleared so that the second application is judged alone.
    log.events.clear();
    ApplyUnitChoices(imperial);
    EXPECT_TRUE(log.events.empty());   // nothing changed, nothing published

    UnitChoices metric;   // all metric, km/h
    ApplyUnitChoices(metric);
    // Metric does not mean 0 throughout: distance becomes 1 (km) and height becomes 1 (cm).
    EXPECT_EQ(log.events, (std::vector<std::string>{"pressure=0", "lenght=0", "distance=1", "weight=0", "altitude=0",
                                                    "height=1", "temp=0", "speed=1"}));
}

TEST_F(MeasurementUnitsTest, SpeedNumberOutsideTheTableLeavesTheSpeedUnit)
{
    // Applied before the log exists, so its events are not recorded. The second call repeats the
    // same flags, which leaves the speed number as the only possible source of an event.
    ApplyUnitChoices(UnitChoices{true, true, true, true, true, 4});
    UnitEventLog log;
    ApplyUnitChoices(UnitChoices{true, true, true, true, true, 10});
    // The refused 10 leaves the earlier choice 4 in place; it is neither stored nor replaced by a
    // default.
    EXPECT_EQ(Speed::Current(), Speed::MinutesPerKilometer);
    EXPECT_TRUE(log.events.empty());
}

} // namespace
} // namespace Vaskel::Units
