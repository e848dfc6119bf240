/*
 * Looks up user texts by numeric id in compiled-in tables, one per language. A lookup tries the
 * active table first and then the default one, so an id without a translation still finds its
 * text. Both table pointers are function-local statics set up at first use. Only the active one
 * changes afterwards, and it is atomic, so a reader sees either the old table or the new one while
 * the language is switched.
 */
#include "Common/SWToolkit/FormatResString.h"

#include "Resources/StringTables.h"

#include <algorithm>
#include <atomic>

namespace Vaskel::SwToolkit {
namespace {

using Resources::StringTable;

const StringTable* FindTable(std::string_view language)
{
    for (const StringTable& table : Resources::StringTables()) {
        if (table.language == language) {
            return &table;
        }
    }
    return nullptr;
}

const StringTable* DefaultTable()
{
    static const StringTable* const table = FindTable(Resources::DefaultLanguage);
    return table;
}

std::atomic<const StringTable*>& ActiveTable()
{
    static std::atomic<const StringTable*> table{DefaultTable()};
    return table;
}

const char* Find(const StringTable* table, int id)
{
    if (table == nullptr) {
        return nullptr;
    }
    // Binary search: the entries must be sorted by ascending id, or ids that exist are missed.
    const auto* end = table->entries + table->count;
    const auto* entry = std::lower_bound(table->entries, end, id,
                                         [](const Resources::StringEntry& e, int key) { return e.id < key; });
    return entry != end && entry->id == id ? entry->text : nullptr;
}

} // namespace

std::string LoadResString(int id)
{
    const char* text = Find(ActiveTable().load(), id);
    if (text == nullptr) {
        text = Find(DefaultTable(), id);
    }
    return text != nullptr ? text : "";
}

bool SetStringTableLanguage(const std::string& language)
{
    const StringTable* table = FindTable(language);
    if (table == nullptr) {
        return false;
    }
    ActiveTable().store(table);
    return true;
}

std::string StringTableLanguage()
{
    const StringTable* table = ActiveTable().load();
    return table != nullptr ? std::string(table->language) : std::string();
}

} // namespace Vaskel::SwToolkit
