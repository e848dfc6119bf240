/*
 * Sorts device properties into the groups of a Device and converts the one setting that is cached
 * as a list of byte numbers. AddProperty looks at the name first, and for settings then at the
 * type and the first range entry. The two conversion functions are inverses for byte data:
 * AddProperty uses one on the way in and SettingsController the other when storing.
 */
#include "Programs/Trevalo/DeviceSettings/Model/SettingsModel.h"

#include "Common/SWToolkit/Conversions.h"

#include <locale>
#include <sstream>

namespace Vaskel::DeviceSettings {

namespace {
bool PropertyNameHas(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

void SettingsModel::AddProperty(Device& device, const std::string& name, const std::string& type,
                                const std::vector<std::string>& ranges, const std::string& value)
{
    // The underscore matters: SETTINGS_HISTORYHRHIGHLIMIT does not contain HISTORY_ and so remains
    // a setting.
    if (PropertyNameHas(name, "HISTORY_")) {
        device.historyProperties.push_back({name, value});
        return;
    }
    if (!PropertyNameHas(name, "SETTINGS_")) {
        device.infoProperties.push_back({name, value});
        return;
    }
    if (type == "SELECTION") {
        SelectionProperty property;
        property.name = name;
        property.value = value;
        property.options = ranges;
        device.selectionProperties.push_back(std::move(property));
        return;
    }
    RangeProperty property;
    property.name = name;
    property.value = value;
    const std::string::size_type dots = ranges.empty() ? std::string::npos : ranges.front().find("...");
    // For an INT with 30...240 the dots are at position 2: the minimum is 30, the maximum starts
    // at position 5 and is 240, and the step is 1.
    if (dots != std::string::npos) {
        const std::string& range = ranges.front();
        property.minimum = SwToolkit::FromString<double>(range.substr(0, dots), true);
        property.maximum = SwToolkit::FromString<double>(range.substr(dots + 3), true);
        property.step = type == "INT" ? 1.0 : 0.01;
    } else if (name == PersonalDataName) {
        property.value = PersonalDataFromCache(value);
    }
    device.rangeProperties.push_back(std::move(property));
}

std::string SettingsModel::PersonalDataFromCache(const std::string& cached)
{
    std::istringstream stream(cached);
    stream.imbue(std::locale::classic());
    std::string bytes;
    int number = 0;
    // Ends at the first thing that is not a number. A 0 becomes a real character of the string, so
    // the result may hold null characters.
    while (stream >> number)
        bytes.push_back(static_cast<char>(number & 0xFF));
    return bytes;
}

std::string SettingsModel::PersonalDataToCache(const std::string& value)
{
    std::string text;
    // A byte takes at most five characters, as in a space and -128.
    text.reserve(value.size() * 5 + 2);
    for (char c : value) {
        text += ' ';
        // Byte 200 is written as -56, and masking -56 with 0xFF on reading gives 200 again.
        text += std::to_string(static_cast<int>(static_cast<signed char>(c)));
    }
    // Exactly the bytes that were read: a belt's area has no room for a terminator.
    return text;
}

} // namespace Vaskel::DeviceSettings
