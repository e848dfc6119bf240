/*
 * Parses the text an item has cached under a name into a date-time, a time span or a list of
 * numbers. The four public functions fix the element type and hand over to two private templates,
 * one for single values and one for lists.
 */
#include "SDK/DevicePolicy/LogItemReaders.h"

#include "SDK/DeviceItem.h"

#include <sstream>

namespace Vaskel::Training::LogDownload {
namespace {

// The cached text read into one value, or element by element into a list.
template <class T>
bool read(const DeviceItem& item, T& value, const std::string& name)
{
    std::string text;
    if (!item.getText(text, name))
        return false;
    // Cleared before parsing, so an old value is not mistaken for the cached one when the text
    // does not read.
    value = T{};
    std::istringstream stream(text);
    stream >> value;
    return true;
}

template <class T>
bool readList(const DeviceItem& item, std::vector<T>& values, const std::string& name)
{
    std::string text;
    if (!item.getText(text, name))
        return false;
    values.clear();
    std::istringstream stream(text);
    // The read is the loop condition, so an element that fails is not appended: "4 7 x 9" gives 4
    // and 7.
    for (T value; stream >> value;)
        values.push_back(value);
    return true;
}

} // namespace

bool getDateTime(const DeviceItem& item, SwToolkit::DateTime& value, const std::string& name)
{
    return read(item, value, name);
}

bool getTimeSpan(const DeviceItem& item, SwToolkit::TimeSpan& value, const std::string& name)
{
    return read(item, value, name);
}

bool getInts(const DeviceItem& item, std::vector<int>& values, const std::string& name)
{
    return readList(item, values, name);
}

bool getReals(const DeviceItem& item, std::vector<double>& values, const std::string& name)
{
    return readList(item, values, name);
}

} // namespace Vaskel::Training::LogDownload
