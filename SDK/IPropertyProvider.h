#pragma once
// IPropertyProvider: one scope of the device library's properties (the
// library itself, an opened device or an opened log) behind one interface.
// Values travel as text; results are the library's error codes (0 = ok),
// passed on unchanged. A provider is destroyed through its own type, never
// through this interface.
#include "SDK/PropertyInfo.h"

#include <string>
#include <vector>

namespace Vaskel::Training {

class IPropertyProvider {
public:
    // Replaces the list with the names of the provider's scope, in the order
    // the library lists them; returns their number.
    virtual int getNames(std::vector<std::string>& names) = 0;
    // The parsed descriptor of a name of this scope; empty for other names.
    virtual PropertyInfo getInfo(const std::string& name) = 0;
    // Reads a value; on failure the value is left as it was.
    virtual int get(std::string& value, const std::string& name) = 0;
    virtual int set(const std::string& name, const std::string& value) = 0;
    virtual int getError() { return 0; }
    // Why the last error 6 was given, in the library's words; empty when unknown.
    virtual std::string getErrorText() { return std::string(); }

protected:
    IPropertyProvider() = default;
    IPropertyProvider(const IPropertyProvider&) = default;
    IPropertyProvider& operator=(const IPropertyProvider&) = default;
    ~IPropertyProvider() = default;
};

} // namespace Vaskel::Training
