#pragma once
// A device item over a property cache the test fills from descriptor texts,
// as the device manager fills it from the library, with an owner that keeps
// the requests instead of queueing them for a device.
#include "SDK/DeviceItem.h"

#include <string>
#include <utility>
#include <vector>

namespace Vaskel::DeviceSettings::Testing {

struct CachedProperty {
    std::string name;
    std::string descriptor;
    std::string value;
};

class TestDevice : public IDeviceItem {
public:
    explicit TestDevice(const std::vector<CachedProperty>& properties)
    {
        for (const CachedProperty& property : properties)
            cache[property.name] = {property.value, Training::PropertyInfo(property.descriptor)};
    }

    bool requestGet(std::string name, int index, DeviceItem*) override
    {
        gets.emplace_back(std::move(name), index);
        return true;
    }
    bool requestSet(std::string name, int value, DeviceItem*) override
    {
        sets.emplace_back(std::move(name), value);
        return true;
    }

    // The cached value text; "(absent)" for a name not cached.
    std::string Value(const std::string& name) const
    {
        const auto found = cache.find(name);
        return found == cache.end() ? "(absent)" : found->second.first;
    }

    PropertyCache cache;
    DeviceItem item{this, &cache, nullptr};
    std::vector<std::pair<std::string, int>> gets;
    std::vector<std::pair<std::string, int>> sets;
};

// The names of a model's properties, in their order.
template <class Property>
std::vector<std::string> Names(const std::vector<Property>& properties)
{
    std::vector<std::string> names;
    for (const Property& property : properties)
        names.push_back(property.name);
    return names;
}

// A K7E wrist computer as it connects: identity, log list, settings and commands.
inline std::vector<CachedProperty> K7eProperties()
{
    return {
        {"CHECKCONNECTION", "DEVICE;COMMAND;W", ""},
        {"CSPVERSION", "DEVICE;INT;R", "3"},
        {"DEVICEMODEL", "DEVICE;INT;R", "5"},
        {"DEVICENAME", "DEVICE;TEXT;R", "K7E"},
        {"LOGCOUNT", "DEVICE;INT;R", "2"},
        {"LOGDELETE", "DEVICE;COMMAND;W", ""},
        {"LOGDURATIONS", "DEVICE;TIMESPANVECTOR;R", " 00:30:00 01:00:00"},
        {"LOGTIMES", "DEVICE;DATETIMEVECTOR;R", " 2008-03-05 14:07:09 2008-03-06 10:00:00"},
        {"MEMORYSTATUS", "DEVICE;INT;R", "12"},
        {"PORT", "DEVICE;INT;R", "3"},
        {"PORTDESCRIPTOR", "DEVICE;TEXT;R", "USB serial"},
        {"SERIALNUMBER", "DEVICE;INT;R", "123456"},
        {"SETTINGS_ACTIVITYCLASS", "DEVICE;SELECTION;RW;[0][1][2][3][4][5][6][7][7.5][8][8.5][9][9.5][10]", "7.5"},
        {"SETTINGS_AGE", "DEVICE;INT;RW;[0...100]", "35"},
        {"SETTINGS_BIRTHYEAR", "DEVICE;INT;RW;[1900...2099]", "1971"},
        {"SETTINGS_CLOCKMODE", "DEVICE;SELECTION;RW;[12h][24h]", "24h"},
        {"SETTINGS_GENDER", "DEVICE;SELECTION;RW;[female][male]", "male"},
        {"SETTINGS_HEIGHT", "DEVICE;REAL;RW;[0.3...2.5]", "1.80"},
        {"SETTINGS_HRHIGHLIMIT", "DEVICE;INT;RW;[30...240]", "160"},
        {"SETTINGS_HRLIMITALARM", "DEVICE;SELECTION;RW;[OFF][ON]", "ON"},
        {"SETTINGS_HRLOWLIMIT", "DEVICE;INT;RW;[30...240]", "120"},
        {"SETTINGS_HRMAX", "DEVICE;INT;RW;[30...240]", "190"},
        {"SETTINGS_METS", "DEVICE;REAL;RW;[5...270]", "12.3"},
        {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
        {"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "OFF"},
        {"SETTINGS_WEIGHT", "DEVICE;REAL;RW;[1...200]", "72.50"},
        {"SWVERSION", "DEVICE;TEXT;R", "1.2.3"},
        {"TIVERSION", "DEVICE;TEXT;R", "4.5.6"},
    };
}

// A K7 with its history counters and the history-reset command.
inline std::vector<CachedProperty> K7Properties()
{
    return {
        {"DEVICENAME", "DEVICE;TEXT;R", "K7"},
        {"HISTORY_RESET", "DEVICE;COMMAND;W", ""},
        {"HISTORY_RESETTIME", "DEVICE;DATETIME;R", "2008-01-01 10:00:00"},
        {"HISTORY_TOTALDISTANCE", "DEVICE;INT;R", "1234"},
        {"SETTINGS_HISTORYHRHIGHLIMIT", "DEVICE;INT;RW;[30...240]", "170"},
        {"SETTINGS_HRMIN", "DEVICE;INT;RW;[30...240]", "50"},
        {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
        {"SETTINGS_TONES", "DEVICE;SELECTION;RW;[OFF][ON]", "ON"},
    };
}

// A memory belt: its clock, user name and personal data area.
inline std::vector<CachedProperty> BeltProperties()
{
    return {
        {"DEVICENAME", "DEVICE;TEXT;R", "BREVANT"},
        {"DEVICETIME", "DEVICE;DATETIME;RW", "2008-03-05 14:07:09"},
        {"SETTINGS_IBISTOREPOLICY", "DEVICE;SELECTION;RW;[Memory][Rf-link][Both]", "Both"},
        {"SETTINGS_MEMORYFREEWARNING", "DEVICE;INT;RW;[0...99]", "10"},
        {"SETTINGS_PERSONALDATA", "DEVICE;BYTEVECTOR;RW", " 65 66 0 0"},
        {"SETTINGS_STORE", "DEVICE;COMMAND;W", ""},
        {"SETTINGS_USERNAME", "DEVICE;TEXT;RW", "Anna"},
    };
}

} // namespace Vaskel::DeviceSettings::Testing
