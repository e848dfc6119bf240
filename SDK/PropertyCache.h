#pragma once
// The property cache of a device or log item: every property of the
// provider's scope with its value text and parsed descriptor, ordered by name
// (byte-wise), filled once from a provider.
#include "SDK/PropertyInfo.h"

#include <map>
#include <string>
#include <utility>

namespace Vaskel {

namespace Training {
class IPropertyProvider;
}

using PropertyCache = std::map<std::string, std::pair<std::string, Training::PropertyInfo>>;

// Reads every readable property of the provider's names into the cache, in
// the provider's order; a property that answers 11 (not supported) is left
// out, one that is not readable is stored with an empty value. Stops at the
// first other failing read and returns its code; 0 when every name was handled.
int FillPropertyCache(Training::IPropertyProvider& provider, PropertyCache& cache);

} // namespace Vaskel
