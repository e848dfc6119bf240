#include "Community/RecordFile.h"

#include "Common/Storage/FileReplace.h"
#include "Common/SWToolkit/FormatResString.h"

#include <filesystem>

namespace Vaskel::Community {

namespace {

const int BeyondReaderText = 61650;  // "The record would be larger than the diary reads."

} // namespace

TXml RecordHeader(const std::string& messageName, const std::string& userName, const std::string& password,
                  bool forService)
{
    TXml header;
    header.SetTag("HEADER");
    header.NewChild("MSGNAME", messageName);
    if (forService) {
        header.NewChild("USERNAME", userName);
        header.NewChild("PASSWORD", password);
        header.NewChild("MSGPACKING", "1");
    }
    return header;
}

bool SaveRecord(const std::string& fileName, TXml header, TXml body, std::string* refusal)
{
    return SaveRecord(fileName, std::move(header), std::move(body), nullptr, refusal);
}

bool SaveRecord(const std::string& fileName, TXml header, TXml body, const std::function<void(std::string& out)>& streamed,
                std::string* refusal)
{
    TXml root;
    root.SetTag("VASKEL");
    root.AddChildTree(&header);
    root.AddChildTree(&body);
    root.SetEncoding("ISO-8859-15");
    std::string text = root.GetXml();
    if (streamed) {
        // The place is an empty element on a line of its own; no text of the
        // tree can look like it, since '<' in texts is written escaped.
        const std::string place = std::string("<") + StreamedPlace + "/>\n";
        const std::size_t at = text.find(place);
        if (at != std::string::npos) {
            const std::size_t lineStart = text.rfind('\n', at) + 1;
            std::string whole = text.substr(0, lineStart);
            streamed(whole);
            whole.append(text, at + place.size());
            text = std::move(whole);
        }
    }

    // A record the reader would refuse is no copy of the item: nothing of it
    // is kept, whoever meant to pack, send or keep it.
    if (!TXml::WithinLimits(text, TXmlLimits())) {
        RemoveRecordFile(fileName);
        if (refusal)
            *refusal = SwToolkit::FormatResString(BeyondReaderText);
        return false;
    }
    const Storage::FilePart part{text.data(), text.size()};
    if (!Storage::ReplaceFileContent(fileName, std::span<const Storage::FilePart>(&part, 1))) {
        RemoveRecordFile(fileName);
        return false;
    }
    return true;
}

void RemoveRecordFile(const std::string& fileName)
{
    std::error_code ignored;
    std::filesystem::remove(fileName, ignored);
}

} // namespace Vaskel::Community
