#include "Community/RecordFile.h"

#include "Common/Storage/FileReplace.h"
#include "Common/SWToolkit/FormatResString.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

namespace Vaskel::Community {

namespace {

const int BeyondReaderText = 61650;  // "The record would be larger than the diary reads."

// The streamed text as the reader meets it, when it is made of elements of
// the plain form the log writer writes:
//     "    <SAMPLE>\n", lines "      <TAG>text</TAG>\n", "    </SAMPLE>\n"
// (texts without '<', '&' or bytes beyond ASCII) under the body MSG. Such
// elements are within every bound the reader sets a streamed element
// (checked here against `limits`, each counted whole with its blanks), they
// add nothing to the tree but the blanks between them (four before each and
// a line end after it), and the streamed total is within the text's own
// size. So the reader's verdict on the whole text is its verdict on the text
// of the tree with those blanks in the streamed text's place, once the whole
// text is within its bound of bytes (where the parser's pieces fall changes
// nothing: it reports texts as it goes, and a record's tags are short). The
// blanks to put there; none when the text has another form (the whole text
// is then read to decide).
std::optional<std::size_t> StreamedBlanks(std::string_view text, const std::string& bodyTag, const TXmlLimits& limits)
{
    const std::string_view open = "    <SAMPLE>\n", close = "    </SAMPLE>\n", indent = "      <";
    // SAMPLE elements are streamed as MSG's children, three levels in; their
    // children are a fourth.
    if (bodyTag != "MSG" || limits.MaxDepth < 4)
        return std::nullopt;
    std::size_t count = 0;
    while (!text.empty()) {
        if (!text.starts_with(open))
            return std::nullopt;
        std::size_t size = open.size(), nodes = 1;
        for (;;) {
            const std::string_view rest = text.substr(size);
            if (rest.starts_with(close)) {
                size += close.size();
                break;
            }
            if (!rest.starts_with(indent))
                return std::nullopt;
            const std::size_t lineEnd = rest.find('\n');
            if (lineEnd == std::string_view::npos)
                return std::nullopt;
            const std::string_view line = rest.substr(indent.size(), lineEnd - indent.size());
            const std::size_t tagEnd = line.find('>');
            if (tagEnd == 0 || tagEnd == std::string_view::npos)
                return std::nullopt;
            const std::string_view tag = line.substr(0, tagEnd);
            const bool plainTag = std::all_of(tag.begin(), tag.end(), [](char c) {
                return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
            });
            const std::size_t closing = tag.size() + 3;
            if (!plainTag || line.size() < tagEnd + 1 + closing || line.substr(line.size() - closing, 2) != "</"
                || line.substr(line.size() - closing + 2, tag.size()) != tag || line.back() != '>')
                return std::nullopt;
            const std::string_view value = line.substr(tagEnd + 1, line.size() - closing - tagEnd - 1);
            if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= ' ' && c <= '~' && c != '<' && c != '&'; }))
                return std::nullopt;
            size += lineEnd + 1;
            nodes += 2;  // the child and its text
        }
        if (size > limits.MaxStreamedBytes || nodes > limits.MaxNodes || ++count > limits.MaxStreamed)
            return std::nullopt;
        text.remove_prefix(size);
    }
    return 5 * count;
}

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

bool RecordWithinLimits(std::string_view text, std::size_t streamedBegin, std::size_t streamedEnd,
                        const std::string& bodyTag, const TXmlLimits& limits)
{
    const std::string_view streamed = text.substr(streamedBegin, streamedEnd - streamedBegin);
    const std::optional<std::size_t> blanks = streamed.empty() ? std::nullopt : StreamedBlanks(streamed, bodyTag, limits);
    if (!blanks)
        return TXml::WithinLimits(text, limits);
    std::string tree;
    tree.reserve(text.size() - streamed.size() + *blanks);
    tree.append(text.substr(0, streamedBegin)).append(*blanks, ' ').append(text.substr(streamedEnd));
    return text.size() <= limits.MaxDocumentBytes && TXml::WithinLimits(tree, limits);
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
    std::size_t streamedBegin = 0, streamedEnd = 0;
    if (streamed) {
        // The place is an empty element on a line of its own; no text of the
        // tree can look like it, since '<' in texts is written escaped.
        const std::string place = std::string("<") + StreamedPlace + "/>\n";
        const std::size_t at = text.find(place);
        if (at != std::string::npos) {
            const std::size_t lineStart = text.rfind('\n', at) + 1;
            std::string whole;
            whole.reserve(text.size());
            whole.append(text, 0, lineStart);
            streamed(whole);
            streamedBegin = lineStart;
            streamedEnd = whole.size();
            whole.append(text, at + place.size());
            text = std::move(whole);
        }
    }

    // A record the reader would refuse is no copy of the item: nothing of it
    // is kept, whoever meant to pack, send or keep it.
    const bool within = RecordWithinLimits(text, streamedBegin, streamedEnd, body.Tag(), TXmlLimits());
    if (!within) {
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
