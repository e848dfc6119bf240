#pragma once
// The frame every service message shares: a request document (root VASKEL,
// its HEADER with message name, credentials, version and packing, and an
// optional MSG part) and the reading of an answer's header and item list.
// The message names and the list ids they belong to are here too.
#include "Community/Xml.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Vaskel::Community {

// The identity every request carries.
struct KvCredentials {
    std::string UserName;
    std::string Password;
    std::string Version = "2005";
};

// The one child of a request's MSG part: WORD for a search, KvID for an item.
struct KvMessagePart {
    std::string Tag;
    std::string Text;
};

// The request document, encoded as ISO-8859-15 with its declaration.
TXml BuildRequest(const std::string& messageName, const KvCredentials& credentials,
                  const std::optional<KvMessagePart>& part);
// Builds the request and saves it to the file; false when it could not be written.
bool SaveRequest(const std::filesystem::path& file, const std::string& messageName, const KvCredentials& credentials,
                 const std::optional<KvMessagePart>& part);

// The HEADER child every request and record starts with.
TXml BuildHeader(const std::string& messageName, const KvCredentials& credentials);

// The error class of an answer: 0 all is well; 2 stop the whole operation
// (error numbers 1 to 5); -1 this request failed, others may go on. A text
// that is no XML, a missing HEADER, an empty number or the description "OK"
// is class 0. A number that is no decimal integer is class -1. For a class
// other than 0 the service's description is shown to the user as it stands.
signed char ReadAnswerHeader(const TXml& answer);
signed char ReadAnswerHeader(const std::string& answer);

// The same reading without telling anyone: the class and, for a class
// other than 0, the service's description (valid UTF-8).
struct KvAnswerError {
    signed char Class = 0;
    std::string Description;
};
KvAnswerError ReadAnswerError(const TXml& answer);

// One item of a list answer.
struct KvListItem {
    std::string Name;
    int Id = 0;
    bool Published = false;
};

// More items than any list of the service holds: such an answer is refused.
inline constexpr std::size_t MaxListItems = 100000;

// Hands every item of a list answer to `item`, in list order: the n-th NAME,
// KvID and PUBLISHED (anywhere, breadth-first) make the n-th item, up to the
// shortest of the three. An item whose KvID is no decimal integer, or whose
// PUBLISHED is neither a number nor True/False, is skipped. False, with no
// item handed on, when the answer holds more than MaxListItems items.
bool ReadItemList(const TXml& answer, const std::function<void(const KvListItem&)>& item);
bool ReadItemList(const std::string& answer, const std::function<void(const KvListItem&)>& item);

// A number (0 false, else true) or True/False in any letter case.
std::optional<bool> ParseBoolean(const std::string& text);

} // namespace Vaskel::Community
