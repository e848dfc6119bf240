/*
 * Checks the addition of a scaled coefficient array to an array of sums, both through the call
 * that names its variant and through the one that does not. The plain variant is the reference: on
 * random data the other results are compared with it bit by bit. Variants the processor lacks are
 * skipped, so what a run covers depends on the machine.
 */
#include "Analysis/Engine/scaledSums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

using scaledSums::variant;

const variant allVariants[] = {variant::plain, variant::avx, variant::avx512};

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    // Comparing bytes tells 0.0 from -0.0, which == on doubles would not. Empty vectors are
    // settled first because their data() may be null, which memcmp must not get.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(scaledSums, addsTheScaledCoefficientsToEachSum)
{
    std::vector<double> sums = {1, 2, 3};
    const std::vector<double> c = {0.5, 0.25, 2};
    scaledSums::add(sums.data(), c.data(), 3, 4);
    EXPECT_EQ(sums, (std::vector<double>{3, 3, 11}));
}

// (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: the product rounds to 1 + 2^-29, so
// -1 plus it is 2^-29 exactly; a fused multiply-add would keep the 2^-60.
TEST(scaledSums, neverFusesTheProductIntoTheSum)
{
    const double x = 1 + std::ldexp(1.0, -30);
    for (const variant v : allVariants) {
        if (!scaledSums::supported(v))
            continue;
        // 19 is no multiple of 4 or 8, so a loop over whole AVX or AVX-512 registers leaves 3
        // values over.
        std::vector<double> sums(19, -1.0);
        const std::vector<double> c(19, x);
        scaledSums::add(v, sums.data(), c.data(), 19, x);
        for (double s : sums)
            EXPECT_EQ(s, std::ldexp(1.0, -29)) << "variant " << static_cast<int>(v);
    }
}

TEST(scaledSums, everyVariantTheProcessorHasGivesThePlainSumsToTheBit)
{
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-1e3, 1e3);
    // Lengths 0 to 41 cover the empty array, arrays shorter than one register and leftovers of 0
    // to 7 values.
    for (int n = 0; n <= 41; ++n) {
        std::vector<double> start(n);
        std::vector<double> c(n);
        for (int j = 0; j < n; ++j) {
            start[j] = value(random);
            c[j] = value(random) / 7;
        }
        const double x = value(random) / 3;
        std::vector<double> plain = start;
        scaledSums::add(variant::plain, plain.data(), c.data(), n, x);
        for (const variant v : allVariants) {
            if (!scaledSums::supported(v))
                continue;
            std::vector<double> sums = start;
            scaledSums::add(v, sums.data(), c.data(), n, x);
            EXPECT_TRUE(sameBits(sums, plain)) << "n " << n << " variant " << static_cast<int>(v);
        }
        std::vector<double> chosen = start;
        scaledSums::add(chosen.data(), c.data(), n, x);
        EXPECT_TRUE(sameBits(chosen, plain)) << "n " << n;
    }
}

} // namespace
