/*
 * Computes a network's output by adding each hidden unit's weighted activation to c, so H = 0
 * returns c.
 */
#include "Analysis/Engine/netEvaluate.h"

#include <algorithm>
#include <cmath>

double logistic(double z)
{
    // Large positive z needs no bound: the exponential goes to 0.
    return 1 / (1 + std::exp(-std::max(z, -700.0)));
}

double netEvaluate(activationFunction activation, int N, int H, const double* W, const double* v, const double* b,
                   double c, const double* x)
{
    if (!activation)
        activation = logistic;
    double out = c;
    for (int i = 0; i < H; ++i) {
        double z = b[i];
        for (int j = 0; j < N; ++j)
            z += W[i * N + j] * x[j];
        out += v[i] * activation(z);
    }
    return out;
}
