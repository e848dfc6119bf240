/*
 * Builds the request documents sent to the community service and interprets the answers that come
 * back. On the way out, credentials and a message name become a HEADER, an optional MSG part joins
 * it under one root, and the tree is saved to a file. On the way back, the text overloads parse
 * and hand over to the TXml overloads, which hold the actual rules. The functions share no state,
 * so the error check and the list reading can run separately on one parsed answer.
 */
#include "Community/KvMessages.h"

#include "Common/SWToolkit/CheckedInteger.h"
#include "Common/SWToolkit/ShowMessage.h"
#include "Community/Latin9.h"

#include <algorithm>
#include <cctype>

namespace Vaskel::Community {

namespace {

// The backward search stops at begin, so a text of nothing but blanks gives an empty string
// instead of crossing iterators.
std::string Trimmed(const std::string& text)
{
    // Taking unsigned char matters: std::isspace is undefined for negative values, which bytes
    // above 127 can be as plain char.
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

} // namespace

std::optional<bool> ParseBoolean(const std::string& text)
{
    // Numbers are tried before words, so "2" gives true and "0" false; "yes" matches neither and
    // gives nullopt, which callers must tell apart from false.
    if (std::optional<int> number = SwToolkit::CheckedInteger<int>(text))
        return *number != 0;
    const std::string word = Lower(Trimmed(text));
    if (word == "true")
        return true;
    if (word == "false")
        return false;
    return std::nullopt;
}

TXml BuildHeader(const std::string& messageName, const KvCredentials& credentials)
{
    TXml header;
    header.SetTag("HEADER");
    header.NewChild("MSGNAME", messageName);
    header.NewChild("USERNAME", credentials.UserName);
    header.NewChild("PASSWORD", credentials.Password);
    header.NewChild("VERSION", credentials.Version);
    header.NewChild("MSGPACKING", std::to_string(1));
    return header;
}

TXml BuildRequest(const std::string& messageName, const KvCredentials& credentials,
                  const std::optional<KvMessagePart>& part)
{
    TXml root;
    root.SetTag("VASKEL");
    TXml header = BuildHeader(messageName, credentials);
    root.AddChildTree(&header);
    if (part) {
        TXml message;
        message.SetTag("MSG");
        message.NewChild(part->Tag, part->Text);
        root.AddChildTree(&message);
    }
    root.SetEncoding("ISO-8859-15");
    return root;
}

bool SaveRequest(const std::filesystem::path& file, const std::string& messageName, const KvCredentials& credentials,
                 const std::optional<KvMessagePart>& part)
{
    return BuildRequest(messageName, credentials, part).SaveXml(file);
}

signed char ReadAnswerHeader(const std::string& answer)
{
    TXml document;
    document.LoadXml(answer);  // a text that does not parse leaves an empty document
    return ReadAnswerHeader(document);
}

signed char ReadAnswerHeader(const TXml& answer)
{
    const KvAnswerError error = ReadAnswerError(answer);
    if (error.Class != 0)
        SwToolkit::ShowMessage(error.Description);
    return error.Class;
}

// Class 0 always comes with an empty description. With a description present, number 3 gives class
// 2, 4500 gives class 0 and drops the text, and 17 gives -1.
KvAnswerError ReadAnswerError(const TXml& answer)
{
    // Read without adding anything: the document may be read again afterwards.
    const std::optional<TXml> header = answer.FindChild("HEADER");
    // A missing HEADER or child reads as empty text, so absent and empty elements take the same
    // path below.
    const auto content = [&](const char* tag) {
        const std::optional<TXml> child = header ? header->FindChild(tag) : std::nullopt;
        return child ? child->GetContent() : std::string();
    };
    const std::string number = content("ERRNUMBER");
    const std::string description = content("ERRDESC");
    // An empty description means success whatever the number says; the comparison with "OK" is
    // case-sensitive.
    if (description.empty() || description == "OK" || number.empty())
        return {};
    signed char errorClass = -1;
    if (const std::optional<int> value = SwToolkit::CheckedInteger<int>(number)) {
        if (*value >= 1 && *value <= 5)
            errorClass = 2;
        else if (*value == 4500 || *value == 4521)
            errorClass = 0;
    }
    if (errorClass == 0)
        return {};
    return {errorClass, ValidUtf8(description)};
}

bool ReadItemList(const std::string& answer, const std::function<void(const KvListItem&)>& item)
{
    TXml document;
    // Unparsable text counts as an empty list; false is kept for a list over the limit.
    if (!document.LoadXml(answer))
        return true;
    return ReadItemList(document, item);
}

bool ReadItemList(const TXml& answer, const std::function<void(const KvListItem&)>& item)
{
    const std::vector<TXml> names = answer.SearchAllForTag("NAME");
    const std::vector<TXml> ids = answer.SearchAllForTag("KvID");
    const std::vector<TXml> published = answer.SearchAllForTag("PUBLISHED");
    // Three names, three ids and two PUBLISHED values make two items.
    const std::size_t count = std::min({names.size(), ids.size(), published.size()});
    // Checked before the loop so that a refused answer never reaches the callback in part.
    if (count > MaxListItems)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<bool> isPublished = ParseBoolean(published[i].GetContent());
        const std::optional<int> id = SwToolkit::CheckedInteger<int>(ids[i].GetContent());
        if (!isPublished || !id)
            continue;
        // A name that is no valid UTF-8 would reach the tree as it stands.
        item(KvListItem{ValidUtf8(names[i].GetContent()), *id, *isPublished});
    }
    return true;
}

} // namespace Vaskel::Community
