/*
 * Converts text between UTF-8 and one-byte Latin-9, and repairs damaged UTF-8. One small table of
 * exceptions serves both directions: CharacterOf reads it from byte to character, ByteOf from
 * character to byte. Everything that takes UTF-8 in goes through ForEachUtf8, which calls
 * DecodeUtf8 at each position and hands the result to one of two callbacks, so the public
 * functions differ only in what they append. There is no shared mutable state, so calls may come
 * in any order.
 */
#include "Community/Latin9.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace Vaskel::Community {

namespace {

// The bytes where Latin-9 differs from Latin-1, with their Unicode characters.
struct Difference {
    unsigned char byte;
    char32_t character;
};
constexpr Difference differences[] = {
    {0xA4, U'\u20AC'}, {0xA6, U'\u0160'}, {0xA8, U'\u0161'}, {0xB4, U'\u017D'},
    {0xB8, U'\u017E'}, {0xBC, U'\u0152'}, {0xBD, U'\u0153'}, {0xBE, U'\u0178'},
};

// A byte outside the table is its own code point, as in Latin-1: 0xE9 gives U+00E9, while 0xA4
// gives U+20AC.
char32_t CharacterOf(unsigned char byte)
{
    for (const Difference& d : differences)
        if (d.byte == byte)
            return d.character;
    return byte;
}

// The byte of a character, or -1 when the set lacks it.
int ByteOf(char32_t character)
{
    if (character < 0x80)
        return static_cast<int>(character);
    for (const Difference& d : differences) {
        if (d.character == character)
            return d.byte;
        // Without this test U+00A4 would fall through to byte 0xA4, which reads back as the euro
        // sign.
        if (d.byte == character)
            return -1;  // taken by another character in Latin-9
    }
    return character <= 0xFF ? static_cast<int>(character) : -1;
}

// Three bytes are the most needed, as the characters come from CharacterOf and the largest is
// U+20AC, written E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character at `at` and its length in bytes; 0 for a byte that starts
// no valid sequence (cut short, overlong, a surrogate or beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& c)
{
    // The caller must keep `at` below text.size(). The cast matters because a signed char would
    // turn bytes from 0x80 up into negative numbers.
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    // c changes while the sequence is still unproven, so it means nothing when 0 is returned.
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Indexed by sequence length: C0 80 decodes to 0, below the 0x80 a two-byte form must reach,
    // so it is refused as overlong.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return length;
}

// Walks the text: each character to character(c, its bytes), each byte
// that starts no valid sequence to broken().
template <class Character, class Broken>
void ForEachUtf8(std::string_view text, Character character, Broken broken)
{
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(text, i, c);
        if (length == 0) {
            broken();
            // Steps over one byte only, so a good character right after a broken lead survives: E2
            // 41 gives one broken() and then 'A'.
            ++i;
            continue;
        }
        character(c, text.substr(i, length));
        i += length;
    }
}

// Each character the set has as its byte, each other one as `missing`
// appends it, each byte that starts no valid sequence as '?'.
template <class Missing>
std::string ToLatin9(std::string_view utf8, Missing missing)
{
    std::string out;
    out.reserve(utf8.size());
    ForEachUtf8(
        utf8,
        [&](char32_t c, std::string_view) {
            const int byte = ByteOf(c);
            if (byte >= 0)
                out += static_cast<char>(byte);
            else
                missing(out, c);
        },
        [&out] { out += '?'; });
    return out;
}

} // namespace

std::string Utf8ToLatin9(std::string_view utf8)
{
    return ToLatin9(utf8, [](std::string& out, char32_t) { out += '?'; });
}

std::string Utf8ToLatin9Markup(std::string_view utf8)
{
    return ToLatin9(utf8, [](std::string& out, char32_t c) {
        if (c == 0xFFFE || c == 0xFFFF) {
            out += '?';
            return;
        }
        static const char digits[] = "0123456789ABCDEF";
        // Digits are gathered lowest first and written backwards: U+011E is stored as E, 1, 1 and
        // comes out as "&#x11E;". Decoded characters need at most six digits, and zero never gets
        // here because ByteOf has a byte for it.
        char hex[8];
        std::size_t n = 0;
        for (char32_t rest = c; rest != 0; rest >>= 4)
            hex[n++] = digits[rest & 0xF];
        out += "&#x";
        while (n > 0)
            out += hex[--n];
        out += ';';
    });
}

std::string ValidUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    ForEachUtf8(
        text, [&out](char32_t, std::string_view bytes) { out.append(bytes); }, [&out] { out += "\xEF\xBF\xBD"; });
    return out;
}

std::string Latin9ToUtf8(std::string_view latin9)
{
    std::string out;
    out.reserve(latin9.size() + latin9.size() / 8);
    for (char byte : latin9)
        AppendUtf8(out, CharacterOf(static_cast<unsigned char>(byte)));
    return out;
}

char32_t Latin9Character(unsigned char byte)
{
    return CharacterOf(byte);
}

bool SameEncodingName(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsLatin9Name(std::string_view encoding)
{
    return SameEncodingName(encoding, "ISO-8859-15") || SameEncodingName(encoding, "ISO8859-15")
        || SameEncodingName(encoding, "latin-9") || SameEncodingName(encoding, "latin9");
}

bool IsLatin1Name(std::string_view encoding)
{
    // Whole names are compared, so "ISO-8859-15" is not taken for Latin-1 although it begins with
    // "ISO-8859-1".
    return SameEncodingName(encoding, "ISO-8859-1") || SameEncodingName(encoding, "ISO8859-1")
        || SameEncodingName(encoding, "latin1") || SameEncodingName(encoding, "latin-1");
}

} // namespace Vaskel::Community
