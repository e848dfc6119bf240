#pragma once
// Five small pieces the network combines with the larger ones:
// qToQFunction (a function object on every value of every input),
// twoQtoQFunction (a function object on pairs of values of two inputs),
// divisionOfOneFunction (1 over the shaped window sum: an averaged interval
// becomes a rate), thresholdFunction (1 or 0 from the window mean against a
// threshold) and constantFunction (a constant per execution, paced by its
// inputs).
//
// Each is owned by its piece; function objects are owned by their piece
// class. None keeps data between executions. Quantity failures (types,
// lengths) are qException.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/qVector.h"

#include <memory>

class qToQFunction : public jigsawFunction {
public:
    explicit qToQFunction(std::unique_ptr<qToQ> function) : m_function(std::move(function)) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    std::unique_ptr<qToQ> m_function;
    qVector m_out; // reused frame buffer
};

class twoQtoQFunction : public jigsawFunction {
public:
    explicit twoQtoQFunction(std::unique_ptr<twoQtoQ> function) : m_function(std::move(function)) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    std::unique_ptr<twoQtoQ> m_function;
    qVector m_out;
};

// For an input of width w >= 2 the window is summed per position within
// the frame and output i receives the w reciprocals.
class divisionOfOneFunction : public jigsawFunction {
public:
    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qVector m_ones;
    qVector m_sums;
    qVector m_out;
};

// With passAbove: 0 when the window mean is below the threshold, else 1.
// Without: 0 when it is above, else 1. The mean is the shaped sum when the
// input has a shape, else the sum over the number of values.
class thresholdFunction : public jigsawFunction {
public:
    thresholdFunction(const qScalar& thresholdValue, bool passAbove)
        : m_thresholdValue(thresholdValue), m_passAbove(passAbove)
    {
    }

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qScalar m_thresholdValue;
    bool m_passAbove;
};

class constantFunction : public jigsawFunction {
public:
    explicit constantFunction(const qScalar& constantValue) : m_constantValue(constantValue) {}

    void compute() override;
    const struct jigsawFunction::inputLimits& inputLimits() const override;
    const struct jigsawFunction::outputSettings& outputSettings() const override;

private:
    qScalar m_constantValue;
};
