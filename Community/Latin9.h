#pragma once
// Texts inside the program are UTF-8; the service's documents are 8-bit
// ISO-8859-15 (Latin-9). These convert between the two. Latin-9 differs from
// Latin-1 in eight places (€ Š š Ž ž Œ œ Ÿ), so a plain Latin-1 codec would
// turn the euro sign into the currency sign.
#include <string>
#include <string_view>

namespace Vaskel::Community {

// Each character the 8-bit set has becomes its byte; any other character,
// and any byte that is no valid UTF-8, becomes '?'.
std::string Utf8ToLatin9(std::string_view utf8);

// The same for XML markup whose texts are already escaped: every character
// the set lacks becomes a character reference ("&#x141;", one for a
// character beyond the 16-bit plane), so that a document declared
// ISO-8859-15 keeps every letter. A byte that is no valid UTF-8, and a
// character XML does not allow (U+FFFE, U+FFFF), becomes '?'.
std::string Utf8ToLatin9Markup(std::string_view utf8);

// The text with every byte that starts no valid UTF-8 sequence replaced by
// the replacement character U+FFFD.
std::string ValidUtf8(std::string_view text);

// Every byte is a character of the set, so this never fails.
std::string Latin9ToUtf8(std::string_view latin9);

// The character of one byte of the set.
char32_t Latin9Character(unsigned char byte);

// Whether two encoding names (as declarations name them) are the same in
// any case; whether one is Latin-9, or Latin-1.
bool SameEncodingName(std::string_view a, std::string_view b);
bool IsLatin9Name(std::string_view encoding);
bool IsLatin1Name(std::string_view encoding);

} // namespace Vaskel::Community
