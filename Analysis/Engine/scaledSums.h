#pragma once
// sums[j] += x * c[j] for j < n, the inner step of the band-pass filter's
// transposed form. The arrays must not overlap. Each sum takes one product
// rounded on its own (never a fused multiply-add), so every variant gives
// the very same sums to the bit.
//
// On x86-64 the widest vectors the processor has are used. The variant is
// chosen at the first call, not by an ifunc resolver at load time: such a
// resolver runs during relocation, before a sanitizer's runtime is ready.
// Stateless apart from that one choice; any thread.

namespace scaledSums {

void add(double* sums, const double* c, int n, double x);

// Each variant by itself, for tests that hold them equal. A variant the
// processor lacks must not be called (see supported).
enum class variant { plain, avx, avx512 };
bool supported(variant v);
void add(variant v, double* sums, const double* c, int n, double x);

} // namespace scaledSums
