#pragma once
// The value-by-value function objects the network's elementary pieces
// carry: a fixed factor (qScaling), a plain function of one number (qApply)
// and the product of two values (multiplication). Units left illegal take
// the unit of the first quantity they are applied to (quantity::apply).
#include "Analysis/Dataflow/quantity.h"

class qScaling : public qToQ {
public:
    explicit qScaling(double factor, qNames::unitName in = qNames::illegal, qNames::unitName out = qNames::illegal)
        : qToQ(in, out), m_factor(factor)
    {
    }
    double operator()(double x) override { return x * m_factor; }

private:
    double m_factor;
};

class qApply : public qToQ {
public:
    explicit qApply(double (*function)(double), qNames::unitName in = qNames::illegal,
                    qNames::unitName out = qNames::illegal)
        : qToQ(in, out), m_function(function)
    {
    }
    double operator()(double x) override { return m_function(x); }

private:
    double (*m_function)(double);
};

class multiplication : public twoQtoQ {
public:
    using twoQtoQ::twoQtoQ;
    double operator()(double x, double y) override { return x * y; }
};
