/*
 * Adds a scaled array to running sums with one loop body, compiled once per instruction set. The
 * public add looks up the widest supported version on its first call and keeps the pointer; the
 * overload with a variant goes straight to the one named. Whole groups of eight go through
 * vectors, the rest through a scalar loop.
 */
#include "Analysis/Engine/scaledSums.h"

#include <cstring>
#include <initializer_list>

namespace scaledSums {
namespace {

// Eight lanes of doubles (one AVX-512 register, two AVX or four SSE2 or
// NEON ones): each lane is multiplied and added on its own, as the scalar
// code would.
typedef double lanes __attribute__((vector_size(64)));

// AVX-512 brings fused multiply-adds, which the compiler would otherwise use
// for the products and sums below.
#if defined(__clang__)
#define TREVALIX_NO_CONTRACTION _Pragma("clang fp contract(off)")
#define TREVALIX_TARGET(isa) __attribute__((target(isa)))
#else
#define TREVALIX_NO_CONTRACTION
#define TREVALIX_TARGET(isa) __attribute__((target(isa), optimize("fp-contract=off")))
#endif

// One body for every variant; each function below compiles it for its own
// instruction set.
#define TREVALIX_ADD_SCALED_BODY                                                                                    \
    TREVALIX_NO_CONTRACTION                                                                                         \
    const lanes xx = {x, x, x, x, x, x, x, x};                                                                      \
    int j = 0;                                                                                                      \
    for (; j + 8 <= n; j += 8) {                                                                                    \
        lanes s;                                                                                                    \
        lanes k;                                                                                                    \
        std::memcpy(&s, sums + j, sizeof s);                                                                        \
        std::memcpy(&k, c + j, sizeof k);                                                                           \
        s += xx * k;                                                                                                \
        std::memcpy(sums + j, &s, sizeof s);                                                                        \
    }                                                                                                               \
    for (; j < n; ++j)                                                                                              \
        sums[j] += x * c[j];

// For n = 19 the vector loop handles 0 to 15 and the scalar loop 16 to 18; n of 0 or less touches
// nothing. The body loads and stores through memcpy, so the arrays need no 64-byte alignment.
// __restrict is a promise by the caller: overlapping arrays would be undefined behaviour.
void addPlain(double* __restrict sums, const double* __restrict c, int n, double x)
{
    TREVALIX_ADD_SCALED_BODY
}

#if defined(__x86_64__)
// Entering this on a processor without AVX ends in an illegal instruction, so support must be
// established first.
TREVALIX_TARGET("avx") void addAvx(double* __restrict sums, const double* __restrict c, int n, double x)
{
    TREVALIX_ADD_SCALED_BODY
}

TREVALIX_TARGET("avx512f") void addAvx512(double* __restrict sums, const double* __restrict c, int n, double x)
{
    TREVALIX_ADD_SCALED_BODY
}
#endif

using function = void (*)(double*, const double*, int, double);

// Maps without checking support; that is left to the caller. Outside x86-64 every variant leads to
// addPlain.
function of(variant v)
{
#if defined(__x86_64__)
    if (v == variant::avx512)
        return addAvx512;
    if (v == variant::avx)
        return addAvx;
#endif
    (void)v;
    return addPlain;
}

function widest()
{
    // The order of the list is the preference: the first supported entry wins, so a wider variant
    // must stand before a narrower one.
    for (const variant v : {variant::avx512, variant::avx})
        if (supported(v))
            return of(v);
    return addPlain;
}

} // namespace

bool supported(variant v)
{
#if defined(__x86_64__)
    // Fills the feature data that __builtin_cpu_supports reads; repeated calls change nothing.
    __builtin_cpu_init();
    switch (v) {
    case variant::avx512:
        return __builtin_cpu_supports("avx512f");
    case variant::avx:
        return __builtin_cpu_supports("avx");
    case variant::plain:
        return true;
    }
    // Reached only by a value outside the enumeration.
    return false;
#else
    return v == variant::plain;
#endif
}

void add(double* sums, const double* c, int n, double x)
{
    // The language guarantees that a local static is initialised once even when several threads
    // arrive together; later calls only go through the pointer.
    static const function chosen = widest();
    chosen(sums, c, n, x);
}

void add(variant v, double* sums, const double* c, int n, double x)
{
    of(v)(sums, c, n, x);
}

} // namespace scaledSums
