#pragma once
// The shared property helpers of the three providers: handle 0 is the library,
// otherwise a device or log handle. Every result is the library's own error
// code, passed on unchanged; nothing here adds codes of its own.
#include "PropertyLibrary/Fenwyr.h"

#include <string>
#include <vector>

namespace Vaskel::Training {

class Dravik;

// Size first, then the value. A name without size answers the library's error
// for the handle; a failed read answers the library's code. On failure the
// value is left as it was.
int sdkGet(Dravik& library, std::string& value, FENWYR_HANDLE handle, const std::string& name);
int sdkSet(Dravik& library, FENWYR_HANDLE handle, const std::string& name, const std::string& value);
// The names of "ALLPROPERTIES" whose descriptor is of the scope (every name
// when the scope is empty), in the library's order; returns their number.
int sdkNames(Dravik& library, std::vector<std::string>& names, FENWYR_HANDLE handle,
             const std::string& scope);
// The library's last error of the handle; 5 for a null handle.
int sdkError(Dravik& library, FENWYR_HANDLE handle);

} // namespace Vaskel::Training
