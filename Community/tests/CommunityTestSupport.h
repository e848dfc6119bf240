#pragma once
// What the community tests share: a scratch folder removed afterwards, an
// ini file in it, and a catcher for the messages shown to the user.
#include "Common/SWToolkit/ShowMessage.h"
#include "testing/TestSupport/SanitizerAllocator.h"

#define TREVALIX_TEST_HEAP_HOOKS TREVALIX_SANITIZER_HEAP
#if !TREVALIX_TEST_HEAP_HOOKS
#include <malloc.h>
#endif

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Vaskel::Community::Support {

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "community-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

    std::filesystem::path WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream(m_path / name, std::ios::binary) << content;
        return m_path / name;
    }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// Collects what ShowMessage shows while it lives.
class ShownMessages {
public:
    ShownMessages()
    {
        m_previous = SwToolkit::SetMessageHandler([this](const std::string& text) { m_texts.push_back(text); });
    }
    ~ShownMessages() { SwToolkit::SetMessageHandler(std::move(m_previous)); }
    ShownMessages(const ShownMessages&) = delete;
    ShownMessages& operator=(const ShownMessages&) = delete;
    const std::vector<std::string>& Texts() const { return m_texts; }

private:
    SwToolkit::MessageHandler m_previous;
    std::vector<std::string> m_texts;
};

// How far a piece of work raised the memory the process holds, from
// construction to the call of PeakGrowthBytes: what a hostile input may
// cost is bounded by HostileBytesBound.
//
// In a plain build this is the peak of the resident set (VmHWM), reset at
// construction after the allocator has given its free memory back: only
// pages the work touched count, so room reserved but never written costs
// nothing. Under AddressSanitizer or ThreadSanitizer
// the resident set says little: freed blocks wait in a quarantine instead
// of being reused, and shadow memory comes on top. There the sanitizer's
// allocator reports every block as it is handed out and given back, and
// the measure is the peak of the live heap above its level at construction.
class MemoryGrowth {
public:
    MemoryGrowth()
    {
#if TREVALIX_TEST_HEAP_HOOKS
        InstallHeapHooksOnce();
        const long long live = LiveHeap().load();
        m_base = live;
        PeakHeap().store(live);
#else
        // Free memory the allocator keeps would be reused unseen: given back
        // first, whatever the work takes shows in the resident set.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        m_base = static_cast<long long>(PeakResidentBytes());
#endif
    }
    std::size_t PeakGrowthBytes() const
    {
#if TREVALIX_TEST_HEAP_HOOKS
        const long long peak = PeakHeap().load();
#else
        const long long peak = static_cast<long long>(PeakResidentBytes());
#endif
        return peak > m_base ? static_cast<std::size_t>(peak - m_base) : 0;
    }

private:
#if TREVALIX_TEST_HEAP_HOOKS
    static std::atomic<long long>& LiveHeap()
    {
        static std::atomic<long long> bytes{0};
        return bytes;
    }
    static std::atomic<long long>& PeakHeap()
    {
        static std::atomic<long long> bytes{0};
        return bytes;
    }
    // Called by the sanitizer's allocator on every thread; they must not allocate.
    static void Allocated(const volatile void*, std::size_t size)
    {
        const long long live = LiveHeap().fetch_add(static_cast<long long>(size)) + static_cast<long long>(size);
        long long peak = PeakHeap().load();
        while (live > peak && !PeakHeap().compare_exchange_weak(peak, live)) {
        }
    }
    // Runs before the block is released, so its size is still known.
    static void Freed(const volatile void* block)
    {
        const void* pointer = const_cast<const void*>(block);
        if (__sanitizer_get_ownership(pointer))
            LiveHeap().fetch_sub(static_cast<long long>(__sanitizer_get_allocated_size(pointer)));
    }
    static void InstallHeapHooksOnce()
    {
        [[maybe_unused]] static const int installed = __sanitizer_install_malloc_and_free_hooks(&Allocated, &Freed);
    }
#else
    static std::size_t PeakResidentBytes()
    {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmHWM:", 0) == 0)
                return static_cast<std::size_t>(std::stoull(line.substr(6))) * 1024u;
        return 0;
    }
#endif

    long long m_base = 0;
};

// What a hostile input may cost at most: 100 MiB of growth. Its time is
// the benches' matter (bench/community).
inline constexpr std::size_t HostileBytesBound = 100u * 1024u * 1024u;

} // namespace Vaskel::Community::Support
