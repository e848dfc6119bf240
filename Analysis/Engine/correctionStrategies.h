#pragma once
// The two ways artifactCorrection may replace a run of artifact beats.
//
// dummyCorrection keeps the run's beats as they are; it is cheap when they
// already lie near the straight line between the anchors. linearCorrection
// replaces the run by evenly spaced beats that add up to the run's duration;
// it is cheap when that duration holds a whole number of beats of the
// anchors' mean length, so a missed beat splits in two and two extra
// detections merge into one. Neither keeps state; neither reads beatKinds.
#include "Analysis/Engine/artifactCorrection.h"

class dummyCorrection : public artifactCorrection::correctionFunction {
public:
    double correctRun(std::int32_t start, std::int32_t end, const std::vector<artifactCorrection::beatKind>& beatKinds,
                      const double* intervals, double before, double after, std::vector<double>& values,
                      std::vector<artifactCorrection::resultKind>& kinds, const double& duration,
                      std::int32_t position) override;
};

class linearCorrection : public artifactCorrection::correctionFunction {
public:
    // A run that would take more beats than this is not filled: its duration
    // is corrupt, and filling it would exhaust memory. The cost is then
    // infinite, so another strategy's candidate is taken.
    static constexpr double maxFilledBeats = 1 << 24;

    double correctRun(std::int32_t start, std::int32_t end, const std::vector<artifactCorrection::beatKind>& beatKinds,
                      const double* intervals, double before, double after, std::vector<double>& values,
                      std::vector<artifactCorrection::resultKind>& kinds, const double& duration,
                      std::int32_t position) override;
};
