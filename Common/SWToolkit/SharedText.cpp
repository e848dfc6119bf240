/*
 * Makes and frees the one heap block behind a non-empty shared text: head, bytes and zero byte in
 * a single allocation.
 */
#include "Common/SWToolkit/SharedText.h"

#include <cstring>
#include <limits>
#include <new>
#include <ostream>
#include <stdexcept>

namespace Vaskel::SwToolkit {

SharedText::SharedText(std::string_view text)
{
    if (text.empty())
        return;
    // The head keeps the size in 32 bits, so a larger one would be cut.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("SharedText: too long");
    void* room = ::operator new(sizeof(Block) + text.size() + 1);
    m_block = new (room) Block{{1}, static_cast<std::uint32_t>(text.size())};
    char* bytes = reinterpret_cast<char*>(m_block + 1);
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = '\0';
}

void SharedText::Release(Block* block) noexcept
{
    // The last holder's release must see every other holder's reads done.
    if (block && block->count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        // Placement new built the head, so it is destroyed by hand before the raw storage goes
        // back.
        block->~Block();
        ::operator delete(block);
    }
}

std::ostream& operator<<(std::ostream& out, const SharedText& text)
{
    return out << std::string_view(text);
}

} // namespace Vaskel::SwToolkit
