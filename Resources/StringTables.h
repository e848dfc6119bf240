#pragma once
// The program's string tables, one per language, compiled in from
// Resources/strings/<language>.txt at build time. Plain data, no code of the
// toolkit: Common/SWToolkit/FormatResString.h reads and formats them.
#include <cstddef>
#include <span>
#include <string_view>

namespace Vaskel::Resources {

struct StringEntry {
    int id;
    const char* text;   // UTF-8, escapes already resolved
};

struct StringTable {
    std::string_view language;    // the files' name up to the first "." ("en")
    const StringEntry* entries;   // sorted by id, ids unique
    std::size_t count;
};

// The language whose texts stand in where another has none.
inline constexpr std::string_view DefaultLanguage = "en";

std::span<const StringTable> StringTables();

// The team monitor's own tables (Resources/strings/monitor/<language>.txt).
std::span<const StringTable> MonitorStringTables();

} // namespace Vaskel::Resources
