/*
 * Checks the training effect calculations from the lookup tables up to the searches that invert
 * the EPOC model. Expected values are either worked out by hand from the formulas or obtained by a
 * round trip, where one function's result is fed to its inverse. Exact comparison is used where a
 * result is a table entry, a clamped limit or an error code, and a tolerance where rounding or a
 * search comes in. The free functions report failure as negative codes, the classes as exceptions.
 */
#include "Analysis/Engine/trainingEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Turns the exception into its text so that a test can compare messages. Only teException is
// caught; an exception of another type leaves the function and fails the test.
std::string thrownText(auto&& call)
{
    try {
        call();
    } catch (const teException& e) {
        return e.message();
    }
    return "nothing thrown";
}

} // namespace

TEST(trainingEffectTest, TablesHoldTheDecimalValues)
{
    // Exact equality is intended: levels are looked up with ==, so an entry must be the same
    // double as the decimal literal a caller writes.
    EXPECT_EQ(trainingEffectLevels.front(), 1.0);
    EXPECT_EQ(trainingEffectLevels[19], 2.9);
    EXPECT_EQ(trainingEffectLevels[33], 4.3);
    EXPECT_EQ(trainingEffectLevels.back(), 5.0);
    EXPECT_EQ(isTrainingEffectLevel(2.9), 1);
    EXPECT_EQ(isTrainingEffectLevel(2.05), -1);
    EXPECT_EQ(isTrainingEffectLevel(1.0 + 0.1 + 0.1 + 0.1), -1);  // 1.3000000000000003 is no level
    EXPECT_EQ(activityClassIndex(7.5), 8);
    EXPECT_EQ(activityClassIndex(7.25), -1);
}

TEST(trainingEffectTest, EpocAtTheWholeLevels)
{
    struct Case {
        double classValue;
        double epoc[5];
    };
    // The columns are levels 1 to 5. For class 5, level 2 needs 2.67 × 5 + 1.33 = 14.68 and level
    // 3 needs 8 × 5 + 4 = 44.
    const Case cases[] = {
        {0, {0, 1.33, 4, 9.13, 14.4}},
        {5, {0, 14.68, 44, 100.48, 158.4}},
        {10, {0, 28.03, 84, 191.83, 302.4}},
    };
    for (const Case& c : cases)
        for (int level = 1; level <= 5; ++level)
            EXPECT_NEAR(epocForTrainingEffect(level, c.classValue), c.epoc[level - 1], 1e-9)
                << "class " << c.classValue << " level " << level;
    // Halfway between levels 4 and 5: 100.48 + 0.5 × (158.4 - 100.48) = 129.44.
    EXPECT_NEAR(epocForTrainingEffect(4.5, 5), 129.44, 1e-9);
    EXPECT_EQ(epocForTrainingEffect(0.9, 5), -1);
    EXPECT_EQ(epocForTrainingEffect(std::nan(""), 5), -1);
}

TEST(trainingEffectTest, LevelForEpoc)
{
    struct Case {
        double epoc;
        double level;
    };
    // Levels round down to the last one reached. In class 5, level 2.9 needs 41.068 and level 3
    // needs 44, so 43.99 still gives 2.9; 100 falls short of the 100.48 for level 4. Above 158.4
    // the level stays at 5.
    const Case cases[] = {
        {0, 1.0}, {44, 3.0}, {43.99, 2.9}, {100, 3.9}, {158.4, 5.0}, {1e6, 5.0}, {-0.1, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trainingEffectForEpoc(c.epoc, 5), c.level) << "EPOC " << c.epoc;
    EXPECT_EQ(trainingEffectIndex(std::nan(""), 5), -2);
    EXPECT_EQ(trainingEffectIndex(158.4, 5), 40);
}

TEST(trainingEffectTest, ClassObjectsCheckTheirArguments)
{
    EXPECT_EQ(thrownText([] { trainingEffect te(7.25); }), "Erroneous activity class value!");
    trainingEffect te(5);
    EXPECT_NEAR(te.epocForLevel(4.5), 129.44, 1e-9);
    EXPECT_EQ(te.epocForLevel(1.0), 0);
    EXPECT_EQ(thrownText([&] { te.epocForLevel(2.05); }), "Erroneous level value!");
    EXPECT_NEAR(te.epocForLevel(3.0), 44, 1e-12);  // still usable after a failure

    // 6 and 29 lie just outside the accepted 7 to 28 days, and 5.5 is not in the class table.
    EXPECT_EQ(thrownText([] { activityClass(6, 4, 100).update(5); }), "Erroneous parameters for activityClass!");
    EXPECT_EQ(thrownText([] { activityClass(29, 4, 100).update(5); }), "Erroneous parameters for activityClass!");
    EXPECT_EQ(thrownText([] { activityClass(28, 4, 100).update(5.5); }), "Erroneous parameters for activityClass!");

    const teException copy(teException("text"));
    EXPECT_EQ(copy.message(), "text");
}

TEST(trainingEffectTest, ActivityClassMovesOneRowTowardsTheHistory)
{
    struct Case {
        double current;
        int days, sessions;
        double epocSum;
        double updated;
    };
    const Case cases[] = {
        {5, 28, 12, 700, 6},      // row 6 earned; row 7 needs 720
        {7.5, 14, 4, 200, 7},     // 8 sessions and 400 per 28 days: row 5, one step down
        {10, 28, 28, 1788, 10},   // top stays top
        {0, 28, 0, 0, 0},
        {0, 7, 100, 1e6, 1},      // one step at a time
        {4, 28, 8, 288, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(activityClass(c.days, c.sessions, c.epocSum).update(c.current), c.updated)
            << c.current << " " << c.days << " " << c.sessions << " " << c.epocSum;
    EXPECT_EQ(historyClassIndex(28, -1, 0), -1);
    EXPECT_EQ(historyClassIndex(28, 1, std::nan("")), -1);
    // 2147483647 × 28 does not fit in 32 bits, so a scaling done in int would overflow before the
    // division by 7.
    EXPECT_EQ(historyClassIndex(7, 2147483647, 1e300), 13);  // no overflow in the scaling
    EXPECT_EQ(activityClassFromHistory(14, 4, 200), 5);
    EXPECT_EQ(activityClassFromHistory(30, 4, 200), -1);
}

TEST(trainingEffectTest, HeartRateAndIntensity)
{
    // 0.345 / 1.303 is where the line from heart rate to intensity crosses zero; just below it the
    // result is clamped to 0.
    EXPECT_EQ(intensityForHr(0.345 / 1.303 - 1e-9), 0);
    EXPECT_NEAR(intensityForHr(1.0), 0.958, 1e-12);
    EXPECT_EQ(intensityForHr(1.0323), 1);
    EXPECT_EQ(intensityForHr(std::nan("")), 0);
    EXPECT_NEAR(hrForIntensity(0), 0.2648, 1e-4);
    EXPECT_EQ(hrForIntensity(1), 1);
}

TEST(trainingEffectTest, EpocModel)
{
    EXPECT_NEAR(epocForHrAndDuration(0.85, 30), 125, 0.1);
    EXPECT_NEAR(epocForHrAndDuration(0.9, 30), 180, 0.2);
    EXPECT_EQ(epocAfterMinutes(0.8, 0), 0);
    EXPECT_EQ(epocAfterMinutes(0.8, -5), 0);
    EXPECT_EQ(epocAfterMinutes(0.8, 10.5), epocAfterMinutes(0.8, 11));  // a started minute counts whole
    EXPECT_TRUE(std::isnan(epocAfterMinutes(0.8, INFINITY)));

    // ln(1.1 / 0.1) / ln(1.1) = 25.16 minutes. An EPOC at or below 0.1 needs no recovery time.
    EXPECT_NEAR(recoveryMinutes(1.1), 25.16, 0.01);
    EXPECT_EQ(recoveryMinutes(0.1), 0);
    EXPECT_EQ(recoveryMinutes(0.05), 0);
    EXPECT_EQ(decayFactor(0), 1);

    // At rest EPOC only decays, by the factor 1.1 per minute.
    EXPECT_NEAR(epocStep(0, 11, 1), 10, 1e-12);
    EXPECT_EQ(recoveryWeight(0, 0, 1), 1);
    EXPECT_NEAR(recoveryWeight(0.25, 0, 1), 1 - 2 * 0.0625, 1e-12);
    EXPECT_NEAR(recoveryWeight(0.75, 0, 1), 2 * 0.0625, 1e-12);
    EXPECT_EQ(recoveryWeight(1, 0, 1), 0);

    // The curve bends near 59.8 minutes and is continuous there.
    const double x = 0.7;
    // These three lines repeat the coefficients of the curve struct, which is local to the
    // implementation, so a change of the constants there has to be made here too.
    const double slow = 1.2287e-7 * std::pow(100 * x, 4) + 0x1p-52;
    const double knee = 52.06 * x + 0x1p-52;
    const double fast = slow + 0.87 * x + 0x1p-52;
    const double bend = knee / (fast - slow);
    EXPECT_NEAR(bend, 59.8, 0.1);
    EXPECT_NEAR(epocCurve(slow, knee, fast, bend - 1e-9), epocCurve(slow, knee, fast, bend + 1e-9), 1e-6);
    EXPECT_NEAR(epocCurveTime(slow, knee, fast, epocCurve(slow, knee, fast, 30)), 30, 1e-9);
    EXPECT_NEAR(epocCurveTime(slow, knee, fast, epocCurve(slow, knee, fast, 90)), 90, 1e-9);
    // The two EPOC values lie 60 minutes apart on the curve, one on either side of the bend. The
    // cap of 1000 does not bite; the cap of 5 in the next check does.
    EXPECT_NEAR(curveMinutesBetween(1000, epocCurve(slow, knee, fast, 90), epocCurve(slow, knee, fast, 30), x), 60, 1e-9);
    EXPECT_EQ(curveMinutesBetween(5, epocCurve(slow, knee, fast, 90), epocCurve(slow, knee, fast, 30), x), 5);
    EXPECT_EQ(curveMinutesBetween(1000, 10, 10, x), 0);
    EXPECT_NEAR(decayMinutes(1, 1.21), 2, 1e-12);
    EXPECT_EQ(decayMinutes(2, 1), 0);
}

TEST(trainingEffectTest, DurationSearch)
{
    // The codes differ by cause: -4 when EPOC hardly rises, -5 when the present rise cannot reach
    // the target in the time left, and -6 when the limit is used up.
    EXPECT_EQ(durationForEpocAndHr(100, 0.85), 24);
    EXPECT_EQ(durationForEpocAndHr(100, 0.6), -5);
    EXPECT_EQ(durationForEpocAndHr(0, 0.85), 0);
    EXPECT_EQ(durationForEpocAndHr(100, 0.2), -4);  // rest never raises EPOC
    EXPECT_EQ(minutesToReachEpoc(0.9, 0, 1e6, 30, epocStepHours), -5);
    // A limit of 1 leaves no minute to try, because the loop counts from 1 and stops before the
    // limit.
    EXPECT_EQ(minutesToReachEpoc(0.9, 0, 100, 1, epocStepHours), -6);
    // 1000 is beyond the 158.4 of level 5 in class 5, so there is no next level and no time is
    // needed.
    EXPECT_EQ(minutesToNextLevel(0.9, 1000, 5, 720, epocStepHours), 0);
    EXPECT_EQ(minutesToNextLevel(0.9, -1, 5, 720, epocStepHours), -2);
    EXPECT_GT(minutesToNextLevel(0.9, 50, 5, 720, epocStepHours), 0);
}

TEST(trainingEffectTest, HeartRateSearch)
{
    // The search stops at a finite interval, so the round trip returns the heart rate only
    // approximately.
    EXPECT_NEAR(hrForEpocAndDuration(30, epocForHrAndDuration(0.85, 30)), 0.85, 0.001);
    EXPECT_EQ(hrForEpocAndDuration(10, 5000), -3);
    EXPECT_NEAR(hrForEpocAndDuration(30, 0), 0.2648, 1e-4);
    EXPECT_EQ(intensityForEpocAndDuration(0, 30), 0);
    EXPECT_EQ(intensityForEpocAndDuration(-1, 30), 0);
}

TEST(trainingEffectTest, PersonalEpocLevelsReachTheirLevel)
{
    for (double classValue : activityClassValues) {
        const trainingEffect scale(classValue);
        for (double level : {2.0, 3.0, 4.0, 5.0}) {
            const double epoc = scale.epocForLevel(level);
            EXPECT_EQ(epoc, epocForTrainingEffect(level, classValue));
            // Exact equality holds because both directions compute the threshold with the same
            // formula and the same stored level, so EPOC and threshold are identical doubles.
            EXPECT_EQ(trainingEffectForEpoc(epoc, classValue), level) << "class " << classValue;
            if (classValue > 0) {
                EXPECT_LT(trainingEffectForEpoc(epoc * 0.999, classValue), level) << "class " << classValue;
            }
        }
    }
}
