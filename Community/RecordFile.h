#pragma once
// The frame both record kinds share when written to a file: HEADER with the
// message name (and, for the service, the credentials and packing), the
// record's MSG, ISO-8859-15. A file is replaced whole: written beside the
// target and renamed over it, so a failed write never leaves half a record.
#include "Community/Xml.h"

#include <functional>
#include <string>
#include <string_view>

namespace Vaskel::Community {

TXml RecordHeader(const std::string& messageName, const std::string& userName, const std::string& password,
                  bool forService);

// VASKEL with header and body (both moved in), saved to the file. False, with
// no file of that name left, when it could not be written or when the diary
// would not read it back (beyond the reader's limits); for the latter
// `refusal` (when given) says so in the user's words.
bool SaveRecord(const std::string& fileName, TXml header, TXml body, std::string* refusal = nullptr);

// The same for a body whose bulk is written as text rather than as a tree
// (the samples of a log): `streamed` appends it at the place of the body's
// child element tagged StreamedPlace, indented as a child of the body.
inline constexpr const char* StreamedPlace = "STREAMED_PLACE";
bool SaveRecord(const std::string& fileName, TXml header, TXml body, const std::function<void(std::string& out)>& streamed,
                std::string* refusal = nullptr);

// What TXml::WithinLimits says of the record's text, where
// text[streamedBegin, streamedEnd) is what `streamed` wrote (empty when
// nothing): when that is made of the plain sample elements the log writer
// writes, only the rest of the text is read, with the blanks the samples
// leave in the tree in their place.
bool RecordWithinLimits(std::string_view text, std::size_t streamedBegin, std::size_t streamedEnd,
                        const std::string& bodyTag, const TXmlLimits& limits);

// Removes a stale record of that name, so that nobody sends or packs it.
void RemoveRecordFile(const std::string& fileName);

} // namespace Vaskel::Community
