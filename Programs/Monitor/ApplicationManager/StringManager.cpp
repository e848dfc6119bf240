/*
 * Looks texts up by language and id, first in the active language and then in the default one, and
 * publishes error messages as events. It keeps no state of its own.
 */
#include "Programs/Monitor/ApplicationManager/StringManager.h"

#include "Programs/Monitor/MonitorEvents.h"
#include "Resources/StringTables.h"

#include "Common/SWToolkit/FormatResString.h"

#include <algorithm>

namespace Vaskel::Monitor {

namespace {

const char* Find(std::string_view language, int id)
{
    for (const Resources::StringTable& table : Resources::MonitorStringTables()) {
        if (table.language != language || table.entries == nullptr)
            continue;
        const auto* end = table.entries + table.count;
        // The binary search needs the table's entries sorted by ascending id.
        const auto* entry = std::lower_bound(table.entries, end, id,
                                             [](const Resources::StringEntry& e, int key) { return e.id < key; });
        // The first filled table of the language decides; an id it lacks gives nullptr without
        // trying further tables.
        return entry != end && entry->id == id ? entry->text : nullptr;
    }
    return nullptr;
}

} // namespace

std::string StringManager::Text(int id)
{
    // The language chosen for the programs' tables, as the diary's texts.
    const char* text = Find(SwToolkit::StringTableLanguage(), id);
    if (text == nullptr)
        text = Find(Resources::DefaultLanguage, id);
    return text != nullptr ? text : "";
}

void ShowErrorMessage(const std::string& message)
{
    // The event is a local, so observers must copy the message if they keep it.
    ShowErrorMessageEvent event(ShowErrorMsgData{message});
    ShowErrorMessageEvent::Publisher().Notify(event);
}

} // namespace Vaskel::Monitor
