/*
 * Fills a cache in one pass, asking for each descriptor before the value so that a property
 * without read access is never read.
 */
#include "SDK/PropertyCache.h"

#include "SDK/IPropertyProvider.h"

#include <vector>

namespace Vaskel {

int FillPropertyCache(Training::IPropertyProvider& provider, PropertyCache& cache)
{
    constexpr int NotSupported = 11;
    std::vector<std::string> names;
    provider.getNames(names);
    for (const std::string& name : names) {
        Training::PropertyInfo info = provider.getInfo(name);
        std::string value;
        if (info.readable()) {
            const int error = provider.get(value, name);
            if (error == NotSupported)
                continue;
            if (error != 0)
                return error;
        }
        // Replaces an entry of the same name; what was stored before a failing read stays in the
        // cache.
        cache[name] = {std::move(value), std::move(info)};
    }
    return 0;
}

} // namespace Vaskel
