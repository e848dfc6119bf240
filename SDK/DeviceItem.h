#pragma once
// DeviceItem: one connected device, or one log read from it, as the device
// policy and the settings code hold it. Every reader works on the item's
// property cache only and never touches the device; requests go to the
// item's owner (the device manager), which answers with an event later.
//
// Items are created and destroyed by the device manager alone. Accessors run
// on the main thread (getNames and getInfo also on the manager's worker while
// a settings store of the item runs); the cache has no lock.
#include "Common/SWToolkit/DateTime.h"
#include "SDK/PropertyCache.h"

#include <string>
#include <vector>

namespace Vaskel {

class DeviceItem;

// What an item hands its requests to. Both answer whether the request was
// queued; the outcome comes as an event.
class IDeviceItem {
public:
    virtual ~IDeviceItem() = default;
    virtual bool requestGet(std::string name, int index, DeviceItem* item) = 0;
    virtual bool requestSet(std::string name, int value, DeviceItem* item) = 0;
};

class DeviceItem {
public:
    // The cache belongs to the owner's record of the item; parent is the
    // device item of a log item, null for a device item.
    DeviceItem(IDeviceItem* owner, PropertyCache* cache, DeviceItem* parent);
    virtual ~DeviceItem() = default;
    DeviceItem(const DeviceItem&) = delete;
    DeviceItem& operator=(const DeviceItem&) = delete;

    // False, and the out argument unchanged, when the name is not cached.
    bool getText(std::string& value, const std::string& name) const;
    // Parsed in the program's global locale; true also when the text does not
    // parse (the value is then 0 or what could be read).
    bool getInt(int& value, const std::string& name) const;
    bool getReal(double& value, const std::string& name) const;
    // ';'-separated lists ("LOGTIMES", "LOGDURATIONS").
    bool getDateTimes(std::vector<SwToolkit::DateTime>& values, const std::string& name) const;
    bool getTimeSpans(std::vector<SwToolkit::TimeSpan>& values, const std::string& name) const;

    // Replaces a cached value (reaches the device with a "SETTINGS_STORE");
    // false and no new entry for a name that is not cached.
    bool setText(const std::string& name, const std::string& value);
    // The cached descriptor; the empty one for a name that is not cached.
    Training::PropertyInfo getInfo(const std::string& name) const;
    // Appends the cached names in order; returns the list's size.
    int getNames(std::vector<std::string>& names) const;
    DeviceItem* getParent() const { return m_parent; }

    // Reads log `index` of a device item into a new log item (the name is
    // only echoed in the event; the policy passes "LOG").
    bool requestGet(const std::string& name, int index);
    // Writes the int as decimal text to the named property.
    bool requestSet(const std::string& name, int value);

private:
    DeviceItem* m_parent;
    IDeviceItem* m_owner;
    PropertyCache* m_cache;
};

} // namespace Vaskel
