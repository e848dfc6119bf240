#include "Analysis/Dataflow/workArea.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Areas below and above the huge-page size hold every value written to
// them, at both ends too; a new take replaces the earlier area, and an
// empty one is null.
TEST(workArea, HoldsWhatIsWrittenAtEverySize)
{
    workArea area;
    for (const std::size_t count : {std::size_t(1), std::size_t(1000), std::size_t(131072), std::size_t(700001)}) {
        auto* values = reinterpret_cast<double*>(area.take(count * sizeof(double)));
        ASSERT_NE(values, nullptr) << count;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values) % alignof(double), 0u) << count;
        for (std::size_t k = 0; k < count; ++k)
            values[k] = static_cast<double>(k) + 0.25;
        for (std::size_t k = 0; k < count; ++k)
            ASSERT_EQ(values[k], static_cast<double>(k) + 0.25) << count << ' ' << k;
    }
    EXPECT_EQ(area.take(0), nullptr);
    area.release();
    area.release();
}

} // namespace
