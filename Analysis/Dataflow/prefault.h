#pragma once
// Maps the memory pages of a large buffer that is about to be filled
// completely, in one call, instead of one page fault per page as the writes
// reach them: a result series reserved once from the expected length.
// Pages are only mapped, nothing is written; where the system cannot do
// that (an older kernel), the pages are faulted in by the writes as before.
#include <cstddef>

void prefaultPages(void* begin, std::size_t bytes);
