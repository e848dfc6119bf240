#include "Community/RecordFile.h"

#include "Common/Storage/FileReplace.h"

#include <filesystem>

namespace Vaskel::Community {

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

bool SaveRecord(const std::string& fileName, TXml header, TXml body)
{
    TXml root;
    root.SetTag("VASKEL");
    root.AddChildTree(&header);
    root.AddChildTree(&body);
    root.SetEncoding("ISO-8859-15");
    const std::string text = root.GetXml();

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
