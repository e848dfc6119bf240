/*
 * Upper-cases UTF-8 by taking the text apart into code points, mapping each one and encoding the
 * result again. The decoder answers 0 for a malformed sequence, and the main loop then copies one
 * byte unchanged and tries again at the next, so damaged text neither stops the loop nor loses
 * bytes. The mapping uses a locale of its own and leaves the process locale alone.
 */
#include "Programs/Converter/Database/UpperCase.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace Vaskel::Converter {
namespace {

// The process locale may be plain "C", whose case table knows ASCII only;
// C.UTF-8 carries the Unicode one and exists on every glibc system.
locale_t UnicodeLocale()
{
    // Made once, on the first call, and kept for the life of the process. It is null if newlocale
    // fails, and the caller then maps ASCII letters only.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Decodes one UTF-8 sequence at text[at]; returns its length, 0 if invalid.
size_t Decode(const std::string& text, size_t at, char32_t& code)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // The mask keeps the payload bits of the lead byte. For "ü", C3 BC, it is 0x7F >> 2 = 0x1F,
    // which leaves 3; the next byte makes (3 << 6) | 0x3C = 0xFC.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // Indexed by sequence length. C0 80 would decode to 0, below the 0x80 a two-byte form must
    // reach, so it is refused; otherwise Encode would write it back as one byte.
    static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void Encode(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string UpperCaseText(const std::string& text)
{
    const locale_t locale = UnicodeLocale();
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const size_t length = Decode(text, at, code);
        if (length == 0) {
            out += text[at++];
            continue;
        }
        // One code point gives one code point, so "ß" does not become "SS". The byte length can
        // still change: "ı" takes two bytes, its capital "I" one.
        if (locale != static_cast<locale_t>(nullptr))
            code = static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale));
        else if (code < 0x80)
            code = static_cast<char32_t>(std::toupper(static_cast<int>(code)));
        Encode(code, out);
        at += length;
    }
    return out;
}

} // namespace Vaskel::Converter
