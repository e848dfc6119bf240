#pragma once
// Evaluation of the engine's small feed-forward networks: N inputs, one
// hidden layer of H units, one linear output,
//     c + sum over i of v[i] * activation(b[i] + sum over j of W[i][j] x[j]),
// with W stored hidden unit by hidden unit (the N weights of a unit
// together). Pure functions; any thread.

using activationFunction = double (*)(double);

// 1 / (1 + exp(-z)), z raised to -700 first so the exponential stays finite.
double logistic(double z);

// A null activation means logistic.
double netEvaluate(activationFunction activation, int N, int H, const double* W, const double* v, const double* b,
                   double c, const double* x);

// The constants of one network.
struct netWeights {
    int N;
    int H;
    const double* W;
    const double* v;
    const double* b;
    double c;

    double operator()(const double* x) const { return netEvaluate(logistic, N, H, W, v, b, c, x); }
};
