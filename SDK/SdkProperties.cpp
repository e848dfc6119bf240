/*
 * Turns the binding's raw handle calls into string reads, writes and name lists. A name list is
 * itself a read of one property, cut at ';' and filtered by descriptor.
 */
#include "SDK/SdkProperties.h"

#include "SDK/Dravik.h"
#include "SDK/PropertyInfo.h"

namespace Vaskel::Training {

int sdkGet(Dravik& library, std::string& value, FENWYR_HANDLE handle, const std::string& name)
{
    const int size = library.libGetPropertySize(handle, name);
    // A size carries no error code, so the handle's last error is asked for.
    if (size <= 0)
        return library.libGetError(handle);
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    const int error = library.libGetProperty(handle, name, buffer.data(), size);
    if (error != 0)
        return error;   // the library's own code: an I/O failure stays one
    // Ends the text within the buffer whatever the library wrote; a size of 1 gives an empty text.
    buffer.back() = '\0';
    value = buffer.data();
    return 0;
}

int sdkSet(Dravik& library, FENWYR_HANDLE handle, const std::string& name, const std::string& value)
{
    return library.libSetProperty(handle, name, value);
}

int sdkNames(Dravik& library, std::vector<std::string>& names, FENWYR_HANDLE handle,
             const std::string& scope)
{
    names.clear();
    std::string all;
    sdkGet(library, all, handle, "ALLPROPERTIES");   // a failed read lists nothing
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        std::string name = all.substr(start, end - start);
        // For "A;;B" start goes 0, 2, 3, 5: the empty piece is skipped and 5 ends the loop.
        start = end + 1;
        if (name.empty())
            continue;
        // An empty scope saves the library call for each name.
        if (scope.empty() || PropertyInfo(library.libGetPropertyInfo(handle, name)).scope == scope)
            names.push_back(std::move(name));
    }
    return static_cast<int>(names.size());
}

int sdkError(Dravik& library, FENWYR_HANDLE handle)
{
    return handle == 0 ? 5 : library.libGetError(handle);
}

} // namespace Vaskel::Training
