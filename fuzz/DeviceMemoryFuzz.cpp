// libFuzzer target for the decoders of watch and belt memory: the K7E's
// sample series with their gap marks, and the R-R bit streams of the K7
// family and the belts. Any bytes decode without a crash, a leak or an
// allocation beyond what the log's own length allows.
#include "PropertyLibrary/K7DevAbs.h"
#include "PropertyLibrary/K7_2_Imp.h"
#include "PropertyLibrary/TrLog.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Vaskel::Fenwyr;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    // The first bytes choose what the log header would say: the decoder, the
    // store interval (0 to 10 s) and the log's length (up to 18 h).
    const unsigned decoder = data[0] % 2;
    const unsigned stepMs = data[1] % 11 * 1000;
    const unsigned limitMs = (data[2] << 8 | data[3]) * 1000u;
    const std::vector<std::uint8_t> bytes(data + 4, data + size);
    if (decoder == 0) {
        std::vector<std::uint8_t> samples;
        const unsigned sampleSize = K7_2_Imp::ParseSeries(bytes, stepMs, limitMs, samples);
        // At most one sample a step up to the log's end, and those in the bytes.
        const std::size_t bound = (stepMs ? limitMs / stepMs + 1 : 0) * sampleSize + bytes.size();
        if (samples.size() > bound)
            std::abort();
    } else {
        TrLogImp log;
        K7DevAbs::decodeRR(log, bytes, data[1]);
    }
    return 0;
}
