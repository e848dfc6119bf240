/*
 * Gives typed access to a property cache that belongs to someone else. The readers look a name up
 * through getText and convert the cached text on each call, so they see a value changed by setText
 * at once. Requests are passed to the owner together with the item's own address, by which the
 * owner finds the record behind it.
 */
#include "SDK/DeviceItem.h"

#include "Common/SWToolkit/Conversions.h"

#include <sstream>

namespace Vaskel {
namespace {

// Element by element, in the program's global locale; stops at the first
// element that does not read.
template <class T>
void ParseList(std::vector<T>& values, const std::string& text)
{
    // Drops what the caller's list held, so an empty text gives an empty list. The list stays
    // untouched when the name is not cached, as the callers return before they get here.
    values.clear();
    std::istringstream stream(text);
    for (T value; stream >> value;)
        values.push_back(value);
}

} // namespace

DeviceItem::DeviceItem(IDeviceItem* owner, PropertyCache* cache, DeviceItem* parent)
    : m_parent(parent), m_owner(owner), m_cache(cache)
{
}

bool DeviceItem::getText(std::string& value, const std::string& name) const
{
    const auto found = m_cache->find(name);
    if (found == m_cache->end())
        return false;
    value = found->second.first;
    return true;
}

bool DeviceItem::getInt(int& value, const std::string& name) const
{
    std::string text;
    if (!getText(text, name))
        return false;
    // The parse result is not passed on: true means that the name is cached, not that its text is
    // a number.
    SwToolkit::ParseString(value, text, false);
    return true;
}

bool DeviceItem::getReal(double& value, const std::string& name) const
{
    std::string text;
    if (!getText(text, name))
        return false;
    SwToolkit::ParseString(value, text, false);
    return true;
}

bool DeviceItem::getDateTimes(std::vector<SwToolkit::DateTime>& values, const std::string& name) const
{
    std::string text;
    if (!getText(text, name))
        return false;
    ParseList(values, text);
    return true;
}

bool DeviceItem::getTimeSpans(std::vector<SwToolkit::TimeSpan>& values, const std::string& name) const
{
    std::string text;
    if (!getText(text, name))
        return false;
    ParseList(values, text);
    return true;
}

bool DeviceItem::setText(const std::string& name, const std::string& value)
{
    const auto found = m_cache->find(name);
    if (found == m_cache->end())
        return false;
    // Replaces the text alone; the descriptor in the second half of the entry stays as it was
    // read.
    found->second.first = value;
    return true;
}

Training::PropertyInfo DeviceItem::getInfo(const std::string& name) const
{
    const auto found = m_cache->find(name);
    return found == m_cache->end() ? Training::PropertyInfo() : found->second.second;
}

int DeviceItem::getNames(std::vector<std::string>& names) const
{
    for (const auto& entry : *m_cache)
        names.push_back(entry.first);
    // Counts names that were in the list before: with two already there and three cached, the
    // result is 5.
    return static_cast<int>(names.size());
}

bool DeviceItem::requestGet(const std::string& name, int index)
{
    return m_owner->requestGet(name, index, this);
}

bool DeviceItem::requestSet(const std::string& name, int value)
{
    return m_owner->requestSet(name, value, this);
}

} // namespace Vaskel
