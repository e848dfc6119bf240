#pragma once
// The sanitizers' allocator interface, for tests that measure the heap.
// TREVALIX_SANITIZER_HEAP is 1 under AddressSanitizer or ThreadSanitizer,
// where the resident set says little (freed blocks wait in a quarantine,
// shadow memory comes on top) and the allocator's own counts are the measure.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TREVALIX_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TREVALIX_SANITIZER_HEAP 1
#endif
#endif
#ifndef TREVALIX_SANITIZER_HEAP
#define TREVALIX_SANITIZER_HEAP 0
#endif

#if TREVALIX_SANITIZER_HEAP
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships no header for the allocator's interface, though its address and
// thread sanitizer runtimes export the same functions: declared here as the
// runtimes define them.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_get_ownership(const volatile void* block);
std::size_t __sanitizer_get_allocated_size(const volatile void* block);
int __sanitizer_install_malloc_and_free_hooks(void (*allocated)(const volatile void*, std::size_t),
                                              void (*freed)(const volatile void*));
}
#endif
#endif
