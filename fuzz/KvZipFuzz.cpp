// libFuzzer target for the service's zipped answer, the way the connector
// and the community tree take it: the bytes of an HTTP answer body go to the
// zip reader that takes out "ResponseData.xml" with the built-in archive
// password and the connector's size limit, and the document found is read
// for its error class and its item list. Any bytes give a document or none
// without a crash, a leak of our own or undefined behaviour, and never one
// beyond the limit. (kv_answer_fuzz feeds the documents straight.)
#include "Community/KvConnector.h"
#include "Community/KvMessages.h"
#include "Community/KvZip.h"

#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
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
    // The connector inflates no more than a read document may hold.
    const std::size_t limit = std::min(TKvConnector::MaxAnswerSize, TXmlLimits().MaxTextBytes);
    const std::string body(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> answer = ReadZipEntry(body, "ResponseData.xml", TKvConnector::DefaultZipPassword, limit);
    if (!answer)
        return 0;
    if (answer->size() > limit)
        std::abort();
    if (ReadAnswerHeader(*answer) == 0)
        ReadItemList(*answer, [](const KvListItem&) {});
    return 0;
}
