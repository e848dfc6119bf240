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

struct Person {
    double age, height, weight, sex, activity, smoking;
};

const Person referenceMan = {30, 180, 75, 2, 5, 0};
const Person referenceWoman = {25, 165, 60, 1, 3, 1};

void give(nuxValues& table, const Person& p)
{
    table.set(nv::age, p.age, year, 1);
    table.set(nv::height, p.height, centimeter, 1);
    table.set(nv::weight, p.weight, kilogram, 1);
    table.set(nv::sex, p.sex, plain, 1);
    table.set(nv::activity, p.activity, plain, 1);
    table.set(nv::smoking, p.smoking, plain, 1);
}

std::string failure(nuxValues& table, int n)
{
    try {
        table.get(n);
    } catch (const valueException& e) {
        return e.message();
    }
    return "no failure";
}

// The vital-capacity regression, written out for the tests.
double regressionCapacity(const Person& p)
{
    const bool male = p.sex >= 1.5;
    const double c[8] = {male ? 12.11066 : 5.415411,     male ? -0.218829 : -0.1082451, male ? 0.000821 : 0.0004788,
                         male ? 0.2394851 : 0.0981677,   male ? -0.0043891 : -0.0015357, male ? 0.1927431 : 0.1301237,
                         male ? 0.0011271 : 0.0013589,   male ? -0.0007911 : -0.0007762};
    const double k1 = male ? 20 : 14, k2 = male ? 25 : 18;
    const double a = p.age, h = p.height, b = p.weight / (h / 100 * h / 100);
    const double t0 = std::pow(a - 8, 3);
    const double s1 = -(70 - k1) * t0 / 62 + (a >= k1 ? std::pow(a - k1, 3) : 0);
    const double s2 = -(70 - k2) * t0 / 62 + (a >= k2 ? std::pow(a - k2, 3) : 0);
    return std::clamp(c[0] + c[1] * h + c[2] * h * h + c[3] * b + c[4] * b * b + c[5] * a + c[6] * s1 + c[7] * s2, 1.0, 10.0);
}

} // namespace

TEST(nuxValuesTest, DefaultsAndConstantRules)
{
    nuxValues table;
    EXPECT_DOUBLE_EQ(table.get(nv::NUX_version).in(0, plain), 3.1);
    EXPECT_DOUBLE_EQ(table.get(nv::sampling_frequency).in(0, hertz), 5);
    EXPECT_DOUBLE_EQ(table.get(nv::HR_max_artifact_threshold).in(0, plain), 50);
    EXPECT_DOUBLE_EQ(table.get(nv::HR_min_averaging_window).in(0, plain), 0.7);
    EXPECT_DOUBLE_EQ(table.get(nv::spectrum_width).in(0, plain), 59);
    EXPECT_DOUBLE_EQ(table.get(nv::output_interval).in(0, second), 1);
    EXPECT_DOUBLE_EQ(table.get(nv::recovery_threshold).in(0, mlperkg), 2.5);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_hr).in(0, permin), 60);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_rr).in(0, permin), 12);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_ventilation).in(0, literpermin), 6);
    EXPECT_DOUBLE_EQ(table.get(nv::minimal_tidal_volume).in(0, liter), 0.5);
    EXPECT_DOUBLE_EQ(table.get(nv::maximal_hr_in_this_session).in(0, hertz), -10000);
    EXPECT_NEAR(table.get(nv::minimal_hr_in_this_session).in(0, hertz), 10000.0 / 60, 1e-9);
    EXPECT_EQ(table.get(nv::IBI_rmssd).type(), timeSquared);
    EXPECT_EQ(table.get(nv::smoking).type(), number);
    EXPECT_FALSE(table.isGiven(nv::smoking));
    EXPECT_STREQ(nv::names[nv::maximal_MET], "maximal_MET");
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
    EXPECT_FALSE(table.isKnown(nv::maximal_ventilation));
    EXPECT_FALSE(table.isKnown(nv::maximal_MET));
    table.set(nv::height, 180, centimeter, 1);
    EXPECT_GT(table.get(nv::maximal_ventilation).in(0, literpermin), 3);
    EXPECT_TRUE(table.isKnown(nv::maximal_MET));
}

TEST(nuxValuesTest, ReferenceManAndWoman)
{
    for (const Person& p : {referenceMan, referenceWoman}) {
        SCOPED_TRACE(p.sex > 1.5 ? "man" : "woman");
        nuxValues table;
        give(table, p);
        const bool male = p.sex > 1.5;
        const double bmi = p.weight / (p.height / 100 * p.height / 100);

        const double met = ((p.sex - 1) * 10.987 + 56.363 + 1.921 * std::min(p.activity, 7.0) - 0.381 * p.age - 0.754 * bmi) / 3.5;
        EXPECT_NEAR(table.get(nv::maximal_MET).in(0, qNames::met), met, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), 210 - 0.648 * p.age, 1e-9);

        const double rr = -0.28 * p.age - 0.24 * p.height + 0.12 * p.weight + 2.8 * p.smoking + 82.1 + (p.activity >= 3 ? 1.4 : 0);
        EXPECT_NEAR(table.get(nv::maximal_rr).in(0, permin), rr, 1e-9);

        const double capacity = regressionCapacity(p);
        EXPECT_NEAR(table.get(nv::vital_capacity).in(0, liter), capacity, 1e-9);

        const double tidal = 0.02 * p.height + 0.01 * p.weight - 0.14 * p.smoking - 1.63;
        EXPECT_NEAR(table.get(nv::maximal_tidal_volume).in(0, liter), tidal, 1e-9);
        EXPECT_NEAR(table.get(nv::maximal_pvc).in(0, plain), tidal / capacity, 1e-9);
        EXPECT_NEAR(table.get(nv::minimal_pvc).in(0, plain), 0.5 / capacity, 1e-9);

        const double vo2max = met * 3.5 * p.weight / 1000;  // liters per minute
        double a = -0.72 * p.age + 0.78 * p.weight + 71.5 + (p.activity >= 3 ? 7.6 : 0);
        if (!male)
            a *= 0.75;
        const double ventilation = (a + 28.774 * vo2max + 6.494 * capacity + 3.034) / 2;
        EXPECT_NEAR(table.get(nv::maximal_ventilation).in(0, literpermin), ventilation, 1e-9);

        const double kcalPerDay = male ? 66 + 13.7 * p.weight + 5 * p.height - 6.9 * p.age
                                       : 665 + 9.6 * p.weight + 1.7 * p.height - 4.7 * p.age;
        EXPECT_NEAR(table.get(nv::basal_kcal).in(0, kcalperhour), kcalPerDay / 24, 1e-9);
        EXPECT_EQ(table.get(nv::basal_kcal).type(), power);
        EXPECT_NEAR(table.get(nv::basal_vo2).in(0, literpermin), kcalPerDay / 1440 / 4.686, 1e-9);
    }
    // The worked example.
    nuxValues man;
    give(man, referenceMan);
    EXPECT_NEAR(man.get(nv::maximal_MET).in(0, met), 13.73, 0.005);
    EXPECT_NEAR(man.get(nv::maximal_hr).in(0, hertz), 3.176, 1e-12);
}

TEST(nuxValuesTest, AnyRequestOrderGivesTheValuesOfNumberOrder)
{
    std::vector<int> numbers;
    for (int n = 0; n < nv::count; ++n)
        if (n != nv::output_length && n != nv::resampled_IBI_length && n != nv::begin_of_output)
            numbers.push_back(n);

    for (const Person& p : {referenceMan, referenceWoman}) {
        nuxValues inOrder;
        give(inOrder, p);
        for (int n : numbers)
            inOrder.get(n);

        std::mt19937 rng(static_cast<unsigned>(p.age));
        for (int round = 0; round < 20; ++round) {
            std::vector<int> shuffled = numbers;
            std::shuffle(shuffled.begin(), shuffled.end(), rng);
            nuxValues table;
            give(table, p);
            for (int n : shuffled)
                table.get(n);
            for (int n : numbers) {
                EXPECT_EQ(table.get(n).type(), inOrder.get(n).type()) << nv::names[n];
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
    old.forget(nv::maximal_hr);
    EXPECT_DOUBLE_EQ(old.get(nv::maximal_hr).in(0, permin), 30);

    // Maximal MET given and weight known: ventilation from maximal oxygen uptake, unclamped.
    nuxValues strong;
    strong.set(nv::maximal_MET, 27, met, 1);
    strong.set(nv::weight, 200, kilogram, 1);
    strong.set(nv::sex, 2, plain, 1);
    const double vo2max = 27 * 3.5 * 200 / 1000.0;
    EXPECT_NEAR(strong.get(nv::maximal_ventilation).in(0, literpermin), 29.9667 * vo2max + 8.1673, 1e-9);
    EXPECT_GT(strong.get(nv::maximal_ventilation).in(0, literpermin), 250);
    EXPECT_DOUBLE_EQ(strong.get(nv::maximal_rr).in(0, permin), 100);  // 9.1968 x + 17.4 is far above the limit

    // Given maximal respiration rate: the crossed regression, clamped.
    nuxValues breathing;
    breathing.set(nv::maximal_rr, 50, permin, 1);
    breathing.set(nv::sex, 2, plain, 1);
    EXPECT_NEAR(breathing.get(nv::maximal_ventilation).in(0, literpermin), 50 * 3.5273368606701943 - 31.6977, 1e-9);
    breathing.set(nv::maximal_rr, 5, permin, 1);
    breathing.forget(nv::maximal_ventilation);
    EXPECT_DOUBLE_EQ(breathing.get(nv::maximal_ventilation).in(0, literpermin), 3);
    breathing.set(nv::maximal_ventilation, 100, literpermin, 1);
    breathing.forget(nv::maximal_rr);
    breathing.set(nv::sex, 1, plain, 1);
    EXPECT_NEAR(breathing.get(nv::maximal_rr).in(0, permin), 0.2835 * 100 + 8.9863, 1e-9);
}

TEST(nuxValuesTest, VitalCapacityStaysWithinItsBoundsOnTheRegression)
{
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
    table.set(nv::maximal_pvc, 0.05, plain);
    table.set(nv::maximal_tidal_volume, 0.8, liter);
    EXPECT_NEAR(table.get(nv::vital_capacity).in(0, liter), 16, 1e-9);
}

TEST(nuxValuesTest, TidalVolumeFromAGivenCapacity)
{
    nuxValues table;
    table.set(nv::vital_capacity, 5, liter, 1);
    EXPECT_NEAR(table.get(nv::maximal_tidal_volume).in(0, liter), 3, 1e-12);
    table.forget(nv::maximal_tidal_volume);
    table.set(nv::maximal_pvc, 0.7, plain);
    EXPECT_NEAR(table.get(nv::maximal_tidal_volume).in(0, liter), 3.5, 1e-12);
}

TEST(nuxValuesTest, OutputIntervalFromAGivenLength)
{
    nuxValues table;
    table.set(nv::resampled_IBI_length, 1000, plain);
    table.set(nv::output_length, 0.5, plain, 1);
    EXPECT_DOUBLE_EQ(table.get(nv::output_interval).in(0, second), 200);
    EXPECT_DOUBLE_EQ(table.get(nv::output_length).in(0, plain), 1);
    EXPECT_TRUE(table.isGiven(nv::output_length));

    nuxValues derived;
    derived.set(nv::resampled_IBI_length, 1000, plain);
    derived.set(nv::output_interval, 4, second, 1);
    EXPECT_DOUBLE_EQ(derived.get(nv::output_length).in(0, plain), 50);
}

TEST(nuxValuesTest, GivenAndKnownBits)
{
    nuxValues table;
    table.set(nv::age, 40, year, 1);
    EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), 184.08, 1e-9);
    EXPECT_TRUE(table.forget(nv::maximal_hr));
    EXPECT_FALSE(table.forget(nv::maximal_hr));
    table.set(nv::age, 50, year, 1);
    EXPECT_NEAR(table.get(nv::maximal_hr).in(0, permin), 177.6, 1e-9);

    // A set without the mark keeps the given bit; keepGivenOnly keeps given values only.
    table.set(nv::age, 60, year);
    EXPECT_TRUE(table.isGiven(nv::age));
    table.get(nv::FFT_interval).push(20, second);  // written in place, not given
    table.keepGivenOnly();
    EXPECT_TRUE(table.isKnown(nv::age));
    EXPECT_DOUBLE_EQ(table.get(nv::age).in(0, year), 60);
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
    EXPECT_THROW(table.get(88), std::out_of_range);
    EXPECT_THROW(table.get(-1), std::out_of_range);
    EXPECT_THROW(table.set(88, 1, plain), std::out_of_range);
    EXPECT_THROW(table.forget(100), std::out_of_range);
}

TEST(nuxValuesTest, ClampToLimits)
{
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(300, permin), 0).in(0, permin), 240);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(10, permin), 0).in(0, permin), 30);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(120, permin), 0).in(0, permin), 120);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(0.001, plain), 5).in(0, percent), 1);
    EXPECT_DOUBLE_EQ(clampToLimits(qScalar(30, met), 6).in(0, met), 27);
    try {
        clampToLimits(qScalar(1, second), 0);
        FAIL() << "no type error";
    } catch (const frmException& e) {
        EXPECT_EQ(e.code(), errorNames::qTypeMismatch);
    }
    EXPECT_THROW(clampToLimits(qScalar(1, second), 10), qException);
    EXPECT_THROW(clampToLimits(qScalar(1, second), 11), std::out_of_range);
}
