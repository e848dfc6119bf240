#pragma once
// The respiratory exchange ratio of every sample from the exercise
// intensity and the glycogen level: a base ratio that rises with intensity,
// lowered as the glycogen store empties, limited to 0.7 ... 1.0.
//
// Inputs: 0 intensity, 1 glycogen level (plain, same window and step).
// Output 0 "RER" (plain). No state; the tables are built once at program
// start and only read afterwards, so any thread may use them.
#include "Analysis/Dataflow/jigsawFunction.h"

class RERFunction : public jigsawFunction {
public:
    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

    // The ratio for one sample.
    static double ratio(double intensity, double glycogen);
};
