#pragma once
// EPOC arithmetic: the training-effect scale (level 1.0 to 5.0 from a peak
// EPOC and an activity class), the activity class that follows an athlete's
// recent training history, and a minute-by-minute model of how EPOC builds up
// at a steady intensity and decays at rest, with the three operations of the
// EPOC calculator on top of it.
//
// Units: EPOC in ml/kg, durations in minutes, intensity as a fraction (0 rest,
// 1 maximal), heart rate as a fraction of the athlete's maximum.
//
// The classes throw teException; the free functions report by negative
// results: -1 not a level, class value or history window; -2 negative EPOC;
// -3 intensity not reachable; -4, -5, -6 from the duration search. Everything
// here depends only on its arguments and constant tables, so any thread may
// call it at any time.
#include <array>

#include "Analysis/Engine/teException.h"

// 41 levels 1.0, 1.1 ... 5.0, each the double nearest to its decimal value.
extern const std::array<double, 41> trainingEffectLevels;
// 14 activity classes 0 ... 7, 7.5 ... 10.
extern const std::array<double, 14> activityClassValues;

// Sessions and peak-EPOC sum per 28 days that a row of activityClassValues needs.
struct activityClassRequirement {
    int sessions;
    double epocSum;
};
extern const std::array<activityClassRequirement, 14> activityClassHistory;

constexpr double epocFloor = 0.1;            // ml/kg regarded as fully decayed
constexpr double maxDurationMinutes = 720;
constexpr double epocStepHours = 1.0 / 60;   // one minute

// The training-effect scale for one activity class. Not copyable.
class trainingEffect {
public:
    // Throws "Erroneous activity class value!" unless the value is one of
    // activityClassValues exactly.
    explicit trainingEffect(double classValue);
    trainingEffect(const trainingEffect&) = delete;
    trainingEffect& operator=(const trainingEffect&) = delete;

    // Peak EPOC needed for a level of trainingEffectLevels.
    double epocForLevel(double level) const;

private:
    double m_activityClass;
};

// The history window of an athlete: logs and their peak-EPOC sum over `days`.
// Not copyable.
class activityClass {
public:
    activityClass(int days, int sessions, double epocSum)
        : m_days(days), m_sessions(sessions), m_epocSum(epocSum) {}
    activityClass(const activityClass&) = delete;
    activityClass& operator=(const activityClass&) = delete;

    // The class after one update step from currentClass (at most one table
    // row towards what the history earns).
    double update(double currentClass) const;

private:
    int m_days;
    int m_sessions;
    double m_epocSum;
};

// The calculator.
double epocForHrAndDuration(double hrFraction, double minutes);
double hrForEpocAndDuration(double minutes, double targetEpoc);
double durationForEpocAndHr(double targetEpoc, double hrFraction);

// The model.
double intensityForHr(double hrFraction);
double hrForIntensity(double intensity);
double epocCurve(double slow, double knee, double fast, double t);
double epocCurveTime(double slow, double knee, double fast, double epoc);
double epocAlongCurve(double epoc, double minutes, double intensity);
double recoveryWeight(double x, double lo, double hi);
double decayFactor(double minutes);
double epocStep(double intensity, double epoc, double minutes);
double epocAfterMinutes(double intensity, double minutes);
double decayMinutes(double lower, double higher);
double recoveryMinutes(double epoc);
double curveMinutesBetween(double cap, double higherEpoc, double lowerEpoc, double intensity);
double minutesToReachEpoc(double intensity, double startEpoc, double targetEpoc, double maxMinutes,
                          double stepHours);
double durationForEpocAndIntensity(double targetEpoc, double intensity);
double intensityForEpocAndDuration(double targetEpoc, double minutes);

// The training-effect scale and the activity class.
int isTrainingEffectLevel(double level);
double epocForTrainingEffect(double level, double classValue);
int trainingEffectIndex(double epoc, double classValue);
double trainingEffectForEpoc(double epoc, double classValue);
double minutesToNextLevel(double intensity, double epoc, double classValue, double maxMinutes,
                          double stepHours);
int activityClassIndex(double value);
int historyClassIndex(int days, int sessions, double epocSum);
double activityClassFromHistory(int days, int sessions, double epocSum);
double activityClassUpdate(double currentClass, int days, int sessions, double epocSum);
