// libFuzzer target for the reader of records and answers: the samples it
// streams (the SAMPLE children of the root's first MSG, their elements'
// tags and texts) are those pugixml finds in a parse of the whole text, or
// the text is refused; a text it reads is within the limits by the count
// that keeps nothing as well. Any difference ends the run.
#include "Community/Xml.h"
#include "Community/tests/StreamedSamples.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace Vaskel::Community;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TXmlLimits limits;
    // Small bounds, so that the fuzzer reaches them with small inputs.
    limits.MaxDepth = 8;
    limits.MaxNodes = 64;
    limits.MaxAttributes = 32;
    limits.MaxTextBytes = 2048;
    limits.MaxStreamed = 16;
    limits.MaxStreamedBytes = 256;
    TXml document;
    TXmlFailure failure = TXmlFailure::None;
    const bool read = document.LoadXml(text, limits, &failure);
    if (read != (failure == TXmlFailure::None))
        std::abort();
    if (!TXml::WithinLimits(text, limits) && failure != TXmlFailure::TooLarge)
        std::abort();   // the two counts part
    if (!read)
        return 0;
    const std::optional<std::vector<Support::TSample>> whole = Support::WholeParseSamples(text);
    if (!whole)
        std::abort();   // read what pugixml refuses
    if (!Support::SameSamples(Support::StreamedSamples(document), *whole))
        std::abort();
    return 0;
}
