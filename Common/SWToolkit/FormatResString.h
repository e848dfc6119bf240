#pragma once
// Texts shown to the user come from the program's string table by a numeric
// id and are completed printf-style with values. The table is compiled into
// the program, one table per language; the active language's text is used,
// and the English text where the language has none.
//
// The values are checked against the text's conversions (SafeFormat.h), so a
// wrongly translated text never reads a wrong type: a conversion that does
// not fit is left in the result as it stands. An id without a text gives the
// empty text. Results are cut at 2047 bytes.
#include "Common/SWToolkit/SafeFormat.h"

#include <string>

namespace Vaskel::SwToolkit {

// The text of the id in the active language (English where it has none), or
// the empty text.
std::string LoadResString(int id);

// Makes `language` ("en", "de", ...) the active language; false, leaving the
// active one, when no table of that language is compiled in. Call it at
// start-up before texts are shown; any thread may read afterwards.
bool SetStringTableLanguage(const std::string& language);
std::string StringTableLanguage();

template <class... Args>
std::string FormatResString(int id, const Args&... arguments)
{
    return FormatChecked(LoadResString(id), {FormatArg(arguments)...});
}

} // namespace Vaskel::SwToolkit
