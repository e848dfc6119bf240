#pragma once
// The library's vocabulary: every property name with its size, get and set
// functions and its descriptor, and the four maps built from it once. Get
// functions produce the value text; the export copies it to the caller.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Vaskel::Fenwyr {

using SizeFunction = int (*)(std::uint32_t handle);
using GetFunction = int (*)(std::uint32_t handle, std::string& text);
using SetFunction = int (*)(std::uint32_t handle, const char* value);

struct PropertyEntry {
    const char* name;          // a property name, or name "::" model word for a descriptor
    SizeFunction size;         // or null
    GetFunction get;           // or null
    SetFunction set;           // or null
    const char* descriptor;    // "SCOPE;TYPE;ACCESS[;RANGE]", or null
};

class PropertyTable {
public:
    static const PropertyTable& Instance();

    SizeFunction sizeFunction(const char* name) const { return find(m_size, name); }
    GetFunction getFunction(const char* name) const { return find(m_get, name); }
    SetFunction setFunction(const char* name) const { return find(m_set, name); }
    // The descriptor of an exact key, or null.
    const char* descriptor(const std::string& key) const { return find(m_descriptor, key.c_str()); }

    // Every readable or writable name once, sorted by byte value, joined by ";".
    const std::string& allProperties() const { return m_allProperties; }

private:
    PropertyTable();

    template <class T>
    static T find(const std::map<std::string_view, T>& map, const char* name)
    {
        if (!name)
            return nullptr;
        const auto found = map.find(name);
        return found == map.end() ? nullptr : found->second;
    }

    std::map<std::string_view, SizeFunction> m_size;
    std::map<std::string_view, GetFunction> m_get;
    std::map<std::string_view, SetFunction> m_set;
    std::map<std::string_view, const char*> m_descriptor;
    std::string m_allProperties;
};

} // namespace Vaskel::Fenwyr
