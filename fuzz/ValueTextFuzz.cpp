// libFuzzer target for the value texts of the log files and of the device
// library: any text parses without a crash or undefined behaviour, and the
// numbers written as text read back as the same numbers.
#include "Common/Storage/ValueText.h"
#include "PropertyLibrary/ValueText.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Storage = Vaskel::Storage::ValueText;
namespace Fenwyr = Vaskel::Fenwyr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A zero byte inside the input ends the text for the parsers that take c, while text itself
    // still holds all the bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const char* c = text.c_str();
    Storage::ParseInt(c);
    Storage::ParseUInt(c);
    Storage::ParseBool(c);
    std::uint64_t count = 0, offset = 0;
    Storage::ParseCountOffset(c, count, offset);
    const double parsed = Storage::ParseDouble(c);

    // Written and read again, a number stays itself.
    std::int64_t whole = 0;
    double real = 0;
    // At most eight bytes are copied; a shorter input leaves the rest of whole at zero.
    std::memcpy(&whole, data, std::min(size, sizeof whole));
    // real comes from the last eight bytes, so an input of exactly eight bytes gives whole and
    // real the same bits, and a shorter one leaves real at 0.
    if (size >= sizeof real)
        std::memcpy(&real, data + size - sizeof real, sizeof real);
    std::string written;
    Storage::AppendInt(written, static_cast<int>(whole));
    // Both sides are cut to int, so only the low 32 bits of whole take part.
    if (Storage::ParseInt(written.c_str()) != static_cast<int>(whole))
        std::abort();
    written.clear();
    Storage::AppendDouble(written, real);
    const double back = Storage::ParseDouble(written.c_str());
    // NaN compares unequal even to itself, so only finite numbers must come back equal.
    if (std::isfinite(real) && back != real)
        std::abort();
    if (std::isfinite(parsed)) {
        written.clear();
        Storage::AppendDouble(written, parsed);
    }

    Fenwyr::ReadSignedInt(c);
    Fenwyr::ReadUnsignedInt(c);
    Fenwyr::ReadReal(c);
    Fenwyr::ReadSelection(c, {"OFF", "ON"});
    Fenwyr::ReadNumberList(c);
    std::int64_t when = 0;
    if (Fenwyr::ReadDateTimeValue(c, when))
        Fenwyr::DateTimeText(when);

    Fenwyr::SignedText(whole);
    Fenwyr::UnsignedText(static_cast<std::uint32_t>(whole));
    Fenwyr::RealText(real);
    // The remainder keeps the last argument within 0 to 11.
    Fenwyr::RealFixedText(real, static_cast<int>(size % 12));
    Fenwyr::DateTimeText(whole);
    std::vector<std::int64_t> ticks;
    // Whole groups of eight bytes only, 64 at most: 20 bytes give two values and the last four are
    // left out.
    for (std::size_t i = 0; i + sizeof whole <= size && ticks.size() < 64; i += sizeof whole) {
        std::int64_t value = 0;
        std::memcpy(&value, data + i, sizeof value);
        ticks.push_back(value);
    }
    Fenwyr::IntVectorText(ticks);
    Fenwyr::DateTimeVectorText(ticks);
    Fenwyr::TimeSpanVectorText(ticks);
    char buffer[16];
    // The size passed runs from 0 to 15, so an input of 20 bytes offers 20 characters to a size of
    // 4.
    Fenwyr::CopyToBuffer(buffer, static_cast<int>(size % sizeof buffer), text);
    return 0;
}
