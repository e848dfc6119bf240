/*
 * Checks the table of numbered analysis values: defaults, rules that derive one value from others
 * on request, and the given and known marks. A derived value is kept once computed, so a test that
 * changes an input calls forget before asking again. Results are compared with hand-worked numbers
 * for two reference people, and the order of requests must not matter. The last tests cover
 * numbers outside the table and the clamping helper.
 */
#include "Analysis/Engine/nuxValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Analysis/Dataflow/frmException.h"

using namespace qNames;
using nv = nuxValues;

namespace {

// Age is in years, height in centimetres and weight in kilograms. Sex is 1 for a woman and 2 for a
// man, and smoking is 0 or 1.
struct Person {
    double age, height, weight, sex, activity, smoking;
};

const Person referenceMan = {30, 180, 75, 2, 5, 0};
const Person referenceWoman = {25, 165, 60, 1, 3, 1};

// The final 1 marks a value as given, which makes it survive keepGivenOnly and keeps it apart from
// derived values.
void give(nuxValues& table, const Person& p)
{
    table.set(nv::age, p.age, year, 1);
    table.set(nv::height, p.height, centimeter, 1);
    table.set(nv::weight, p.weight, kilogram, 1);
    table.set(nv::sex, p.sex, plain, 1);
    table.set(nv::activity, p.activity, plain, 1);
    table.set(nv::smoking, p.smoking, plain, 1);
}

// Only valueException is turned into text; other exceptions pass through and fail the test. The
// normal return has its own wording so that it cannot be mistaken for an error message.
std::string failure(nuxValues& table, int n)
{
    try {
        table.get(n);
    } catch (const valueException& e) {
        return e.message();
    }
    return "no failure";
}

} // namespace

TEST(nuxValuesTest, DefaultsAndConstantRules)
{
    nuxValues table;
    EXPECT_DOUBLE_EQ(table.get(nv::NUX_version).in(0, plain), 3.1);
    EXPECT_DOUBLE_EQ(table.get(nv::sampling_frequency).in(0, hertz), 5);
    // Windows of 50 beats, of which 70 % must be free of artifacts, for both soft extremes.
    EXPECT_DOUBLE_EQ(table.get(nv::HR_max_averaging_window).in(0, plain), 50);
    EXPECT_DOUBLE_EQ(table.get(nv::HR_max_artifact_threshold).in(0, plain), 0.7);
    EXPECT_DOUBLE_EQ(table.get(nv::HR_min_averaging_window).in(0, plain), 50);
    EXPECT_DOUBLE_EQ(table.get(nv::HR_min_artifact_threshold).in(0, plain), 0.7);
    EXPECT_DOUBLE_EQ(table.get(nv::spectrum_width).in(0, plain), 59);
    EXPECT_DOUBLE_EQ(table.get(nv::output_interval).in(0, second), 1);
    EXPECT_DOUBLE_EQ(table.get(nv::recovery_threshold).in(0, mlperkg), 2.5);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_hr).in(0, permin), 60);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_rr).in(0, permin), 12);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_ventilation).in(0, literpermin), 6);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_tidal_volume).in(0, liter), 0.5);
    // The session extremes start far outside real heart rates, with the maximum very low and the
    // minimum very high. Their units differ: -10000 is per second, while 10000 / 60 is 10000 per
    // minute.
    EXPECT_DOUBLE_EQ(table.get(nv::maximal_hr_in_this_session).in(0, hertz), -10000);
    EXPECT_NEAR(table.get(nv::minimal_hr_in_this_session).in(0, hertz), 10000.0 / 60, 1e-9);
    EXPECT_EQ(table.get(nv::IBI_rmssd).type(), timeSquared);
    EXPECT_EQ(table.get(nv::smoking).type(), number);
    EXPECT_FALSE(table.isGiven(nv::smoking));
    EXPECT_STREQ(nv::names[nv::maximal_MET], "maximal_MET");
    // The literal 87 pins the last number of the table, so adding or removing a value shows up
    // here.
    EXPECT_STREQ(nv::names[87], "intensive_energy_usage_prediction");
}

TEST(nuxValuesTest, MissingInputsNameThemselves)
{
    nuxValues table;
    EXPECT_EQ(failure(table, nv::age), "Required parameter age missing!");
    EXPECT_EQ(failure(table, nv::height), "Required parameter height missing!");
    EXPECT_EQ(failure(table, nv::weight), "Required parameter weight missing!");
    EXPECT_EQ(failure(table, nv::sex), "Required parameter sex missing!");
    EXPECT_EQ(failure(table, nv::activity), "Required parameter activity class missing!");
    EXPECT_EQ(failure(table, nv::resampled_IBI_length), "Internal error: value resampledIBIlength has not been set!");
    EXPECT_EQ(failure(table, nv::begin_of_output), "Internal error: value outputBeginTime has not been set!");
    // The error names the input that the rule lacked and not the value that was asked for.
    EXPECT_EQ(failure(table, nv::output_length), "Internal error: value resampledIBIlength has not been set!");
}

TEST(nuxValuesTest, FailedChainCanBeEvaluatedAgain)
{
    nuxValues table;
    table.set(nv::age, 30, year, 1);
    table.set(nv::sex, 2, plain, 1);
    table.set(nv::activity, 5, plain, 1);
    table.set(nv::weight, 75, kilogram, 1);
    // maximal_ventilation needs maximal_MET, which needs height.
    EXPECT_EQ(failure(table, nv::maximal_ventilation), "Required parameter height missing!");
    // A failed request must leave neither the value nor the intermediate one marked as known, or
    // the retry after the height is set could return an unfinished result.
    EXPECT_FALSE(table.isKnown(nv::maximal_ventilation));
    EXPECT_FALSE(table.isKnown(nv::maximal_MET));
    table.set(nv::height, 180, centimeter, 1);
    // 3 is the lower limit for ventilation, so a larger value shows that the rule produced a real
    // result.
    EXPECT_GT(table.get(nv::maximal_ventilation).in(0, literpermin), 3);
    EXPECT_TRUE(table.isKnown(nv::maximal_MET));
}

TEST(nuxValuesTest, ReferenceManAndWoman)
{
    // Worked by hand from the rules. The man: BMI 75 / 1.8^2 = 23.148; maximal
    // heart rate 210 - 0.648 x 30 = 190.56; respiration -8.4 - 43.2 + 9 + 82.1 + 1.4
    // = 40.9; tidal volume 3.6 + 0.75 - 1.63 = 2.72 l; basal 66 + 1027.5 + 900 - 207
    // = 1786.5 kcal a day. The woman: basal 665 + 576 + 280.5 - 117.5 = 1404 kcal a day.
    struct Expected {
        // The expected values stand in the order of the members below. Both pvc values are tidal
        // volume over vital capacity: for the man 2.72 / 5.7596 = 0.4723 and 0.5 / 5.7596 =
        // 0.0868.
        Person person;
        double met, hr, rr, capacity, tidal, maxPvc, minPvc, ventilation, kcalPerHour, basalVo2;
    };
    const Expected cases[] = {
        {referenceMan, 13.734656084656086, 190.56, 40.9, 5.759551197021989, 2.72, 0.4722590193149758,
         0.08681231972701763, 130.08839322284152, 74.4375, 0.2647513871105421},
        {referenceWoman, 10.281120031483667, 193.8, 46.9, 3.971649854999106, 2.13, 0.5363010531552711,
         0.12589226599888992, 85.93748659670277, 58.5, 0.20806658130601793},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.person.sex > 1.5 ? "man" : "woman");
        nuxValues table;
        give(table, e.person);
        EXPECT_NEAR(table.get(nv::maximal_MET).in(0, qNames::met), e.met, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), e.hr, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_rr).in(0, permin), e.rr, 1e-9);
        EXPECT_NEAR(table.get(nv::vital_capacity).in(0, liter), e.capacity, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_tidal_volume).in(0, liter), e.tidal, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_pvc).in(0, plain), e.maxPvc, 1e-9);
        EXPECT_NEAR(table.get(nv::minimal_pvc).in(0, plain), e.minPvc, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_ventilation).in(0, literpermin), e.ventilation, 1e-9);
        // The daily figures are divided by 24: 1786.5 / 24 = 74.4375 and 1404 / 24 = 58.5.
        EXPECT_NEAR(table.get(nv::basal_kcal).in(0, kcalperhour), e.kcalPerHour, 1e-9);
        EXPECT_EQ(table.get(nv::basal_kcal).type(), power);
        EXPECT_NEAR(table.get(nv::basal_vo2).in(0, literpermin), e.basalVo2, 1e-9);
    }
    // The worked example.
    nuxValues man;
    give(man, referenceMan);
    EXPECT_NEAR(man.get(nv::maximal_MET).in(0, met), 13.73, 0.005);
    // 190.56 per minute divided by 60 is 3.176 per second.
    EXPECT_NEAR(man.get(nv::maximal_hr).in(0, hertz), 3.176, 1e-12);
}

TEST(nuxValuesTest, AnyRequestOrderGivesTheValuesOfNumberOrder)
{
    std::vector<int> numbers;
    // These three need the length or start of a recording, which a person alone does not provide,
    // so requesting them would throw.
    for (int n = 0; n < nv::count; ++n)
        if (n != nv::output_length && n != nv::resampled_IBI_length && n != nv::begin_of_output)
            numbers.push_back(n);

    for (const Person& p : {referenceMan, referenceWoman}) {
        nuxValues inOrder;
        give(inOrder, p);
        for (int n : numbers)
            inOrder.get(n);

        // The seed is fixed per person, so a failing order can be repeated with the same standard
        // library.
        std::mt19937 rng(static_cast<unsigned>(p.age));
        for (int round = 0; round < 20; ++round) {
            std::vector<int> shuffled = numbers;
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            nuxValues table;
            give(table, p);
            // Everything is requested in shuffled order before any comparison. The comparing loop
            // runs in number order and would otherwise do the deriving in that order itself.
            for (int n : shuffled)
                table.get(n);
            for (int n : numbers) {
                EXPECT_EQ(table.get(n).type(), inOrder.get(n).type()) << nv::names[n];
                // Exact equality is intended: the same rules on the same inputs must give the same
                // number, whichever request triggers them.
                EXPECT_EQ(table.get(n).value(0), inOrder.get(n).value(0)) << nv::names[n];
            }
        }
    }
}

TEST(nuxValuesTest, ClampedRules)
{
    // 210 - 0.648 x age per minute reaches the 30 per minute floor only past 277 years.
    nuxValues old;
    old.set(nv::age, 200, year, 1);
    EXPECT_NEAR(old.get(nv::maximal_hr).in(0, permin), 80.4, 1e-9);
    old.set(nv::age, 300, year, 1);
    // The rate derived for age 200 is still stored, and changing the age does not discard it.
    // After forget the rule gives 210 - 194.4 = 15.6, which is raised to 30.
    old.forget(nv::maximal_hr);
    EXPECT_DOUBLE_EQ(old.get(nv::maximal_hr).in(0, permin), 30);

    // Maximal MET given and weight known: ventilation from maximal oxygen uptake, unclamped.
    nuxValues strong;
    strong.set(nv::maximal_MET, 27, met, 1);
    strong.set(nv::weight, 200, kilogram, 1);
    strong.set(nv::sex, 2, plain, 1);
    // One MET is 3.5 ml of oxygen per kg and minute, so 27 MET at 200 kg is 18.9 l/min.
    // Ventilation is then about 574.5 l/min, far beyond 250.
    const double vo2max = 27 * 3.5 * 200 / 1000.0;
    EXPECT_NEAR(strong.get(nv::maximal_ventilation).in(0, literpermin), 29.9667 * vo2max + 8.1673, 1e-9);
    EXPECT_GT(strong.get(nv::maximal_ventilation).in(0, literpermin), 250);
    EXPECT_DOUBLE_EQ(strong.get(nv::maximal_rr).in(0, permin), 100);  // 9.1968 x + 17.4 is far above the limit

    // Given maximal respiration rate: the crossed regression, clamped.
    nuxValues breathing;
    breathing.set(nv::maximal_rr, 50, permin, 1);
    breathing.set(nv::sex, 2, plain, 1);
    // 50 * 3.52734 - 31.6977 is about 144.67 l/min.
    EXPECT_NEAR(breathing.get(nv::maximal_ventilation).in(0, literpermin), 50 * 3.5273368606701943 - 31.6977, 1e-9);
    breathing.set(nv::maximal_rr, 5, permin, 1);
    breathing.forget(nv::maximal_ventilation);
    // At 5 breaths a minute the line gives about -14.1, so the lower limit of 3 applies.
    EXPECT_DOUBLE_EQ(breathing.get(nv::maximal_ventilation).in(0, literpermin), 3);
    breathing.set(nv::maximal_ventilation, 100, literpermin, 1);
    // Removes the given rate so that it is derived from the ventilation set just above: 28.35 +
    // 8.9863 = 37.3363.
    breathing.forget(nv::maximal_rr);
    breathing.set(nv::sex, 1, plain, 1);
    EXPECT_NEAR(breathing.get(nv::maximal_rr).in(0, permin), 0.2835 * 100 + 8.9863, 1e-9);
}

TEST(nuxValuesTest, VitalCapacityStaysWithinItsBoundsOnTheRegression)
{
    // Extreme combinations of age, height and weight push the regression towards both ends of its
    // range of 1 to 10 litres.
    const Person people[] = {{5, 100, 15, 1, 0, 0}, {90, 210, 150, 2, 7, 1}, {18, 150, 40, 1, 2, 0}, {70, 190, 120, 2, 0, 1}};
    for (const Person& p : people) {
        nuxValues table;
        give(table, p);
        const double liters = table.get(nv::vital_capacity).in(0, liter);
        EXPECT_GE(liters, 1);
        EXPECT_LE(liters, 10);
    }
    // From the tidal-volume branch it is not bounded.
    nuxValues table;
    // Capacity is tidal volume divided by its share of the capacity: 0.8 / 0.05 = 16 litres, above
    // the limit of 10 that holds for the regression.
    table.set(nv::maximal_pvc, 0.05, plain);
    table.set(nv::maximal_tidal_volume, 0.8, liter);
    EXPECT_NEAR(table.get(nv::vital_capacity).in(0, liter), 16, 1e-9);
}

TEST(nuxValuesTest, TidalVolumeFromAGivenCapacity)
{
    nuxValues table;
    table.set(nv::vital_capacity, 5, liter, 1);
    // With no maximal_pvc set and no personal data, 5 litres give 3, a share of 0.6. With a share
    // of 0.7 the same capacity gives 3.5.
    EXPECT_NEAR(table.get(nv::maximal_tidal_volume).in(0, liter), 3, 1e-12);
    table.forget(nv::maximal_tidal_volume);
    table.set(nv::maximal_pvc, 0.7, plain);
    EXPECT_NEAR(table.get(nv::maximal_tidal_volume).in(0, liter), 3.5, 1e-12);
}

TEST(nuxValuesTest, OutputIntervalFromAGivenLength)
{
    nuxValues table;
    // 1000 samples at the default 5 Hz last 200 s. A requested length of 0.5 is raised to 1 value,
    // so the interval covers the whole 200 s.
    table.set(nv::resampled_IBI_length, 1000, plain);
    table.set(nv::output_length, 0.5, plain, 1);
    EXPECT_DOUBLE_EQ(table.get(nv::output_interval).in(0, second), 200);
    // Read after the interval was derived: the length now holds the raised value and still counts
    // as given.
    EXPECT_DOUBLE_EQ(table.get(nv::output_length).in(0, plain), 1);
    EXPECT_TRUE(table.isGiven(nv::output_length));

    nuxValues derived;
    derived.set(nv::resampled_IBI_length, 1000, plain);
    derived.set(nv::output_interval, 4, second, 1);
    // The opposite direction: 200 s at one value every 4 s gives 50 values.
    EXPECT_DOUBLE_EQ(derived.get(nv::output_length).in(0, plain), 50);
}

TEST(nuxValuesTest, GivenAndKnownBits)
{
    nuxValues table;
    table.set(nv::age, 40, year, 1);
    EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), 184.08, 1e-9);
    // The return value tells whether there was something to forget, so the second call returns
    // false.
    EXPECT_TRUE(table.forget(nv::maximal_hr));
    EXPECT_FALSE(table.forget(nv::maximal_hr));
    table.set(nv::age, 50, year, 1);
    EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), 177.6, 1e-9);

    // A set without the mark keeps the given bit; keepGivenOnly keeps given values only.
    table.set(nv::age, 60, year);
    EXPECT_TRUE(table.isGiven(nv::age));
    // get hands out the stored quantity itself, so a value can be changed through it without being
    // marked as given. keepGivenOnly therefore puts the default of 10 s back.
    table.get(nv::FFT_interval).push(20, second);  // written in place, not given
    table.keepGivenOnly();
    EXPECT_TRUE(table.isKnown(nv::age));
    EXPECT_DOUBLE_EQ(table.get(nv::age).in(0, year), 60);
    // A derived value without a default becomes unknown again and is computed anew at the next
    // request.
    EXPECT_FALSE(table.isKnown(nv::maximal_hr));
    EXPECT_DOUBLE_EQ(table.get(nv::FFT_interval).in(0, second), 10);

    // Forgetting a given value lets its rule derive it.
    table.set(nv::maximal_hr, 170, permin, 1);
    table.forget(nv::maximal_hr);
    EXPECT_FALSE(table.isGiven(nv::maximal_hr));
    EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), 210 - 0.648 * 60, 1e-9);
}

TEST(nuxValuesTest, NumbersOutsideTheTableAreRejected)
{
    nuxValues table;
    // 88 is the first number past the end, as the last valid one is 87. Reading, writing and
    // forgetting are each expected to check the range.
    EXPECT_THROW(table.get(88), std::out_of_range);
    EXPECT_THROW(table.get(-1), std::out_of_range);
    EXPECT_THROW(table.set(88, 1, plain), std::out_of_range);
    EXPECT_THROW(table.forget(100), std::out_of_range);
}

TEST(nuxValuesTest, ClampToLimits)
{
    // The second argument picks a row of limits. Row 0 is the heart rate, from 30 to 240 per
    // minute, and a value in between comes back unchanged.
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(300, permin), 0).in(0, permin), 240);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(10, permin), 0).in(0, permin), 30);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(120, permin), 0).in(0, permin), 120);
    // Limits apply across units of the same kind: the plain number 0.001 is 0.1 percent and is
    // raised to 1 percent.
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(0.001, plain), 5).in(0, percent), 1);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(30, met), 6).in(0, met), 27);
    try {
        // A time cannot be compared with limits for a rate, so this must raise a type error and
        // not return a number.
        clampToLimits(qScalar(1, second), 0);
        FAIL() << "no type error";
    } catch (const frmException& e) {
        EXPECT_EQ(e.code(), errorNames::qTypeMismatch);
    }
    EXPECT_THROW(clampToLimits(qScalar(1, second), 10), qException);
    // Row 10 exists and fails on the type of the quantity, while 11 is past the last row and fails
    // on the index.
    EXPECT_THROW(clampToLimits(qScalar(1, second), 11), std::out_of_range);
}
