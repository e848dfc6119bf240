// libFuzzer target for the service's XML answers as the community tree reads
// them: the answer header with its error class, then the item list of a list
// answer. Any text gives a class and items without a crash, a leak or
// undefined behaviour, and an item list never holds more items than the text
// has elements.
#include "Community/KvMessages.h"

#include <algorithm>
#include "Common/SWToolkit/ErrorLog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Vaskel::Community;

// Damaged inputs write check lines; they would fill the working folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vaskel::SetErrorLogFile("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const signed char errorClass = ReadAnswerHeader(answer);
    if (errorClass != 0 && errorClass != 2 && errorClass != -1)
        std::abort();
    std::size_t items = 0;
    ReadItemList(answer, [&](const KvListItem&) { ++items; });
    if (items > static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '<')))
        std::abort();
    return 0;
}
