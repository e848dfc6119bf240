#pragma once
// libFenwyr.so as the main program meets it: loaded with dlopen and kept
// loaded (its error log lives until the process ends), its twelve exports
// bound by name. The copy loaded lies in the test program's own log folder,
// so its logs never replace those beside the built library.
#include "PropertyLibrary/Fenwyr.h"
#include "BuildPaths.h"
#include "testing/TestSupport/PrivateLogFolder.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Vaskel::Fenwyr::Testing {

struct FenwyrApi {
    FENWYR_Open_t Open = nullptr;
    FENWYR_Close_t Close = nullptr;
    FENWYR_GetError_t GetError = nullptr;
    FENWYR_SetNotificationCallback_t SetNotificationCallback = nullptr;
    FENWYR_OpenDevice_t OpenDevice = nullptr;
    FENWYR_CloseDevice_t CloseDevice = nullptr;
    FENWYR_GetPropertySize_t GetPropertySize = nullptr;
    FENWYR_GetProperty_t GetProperty = nullptr;
    FENWYR_SetProperty_t SetProperty = nullptr;
    FENWYR_GetPropertyInfo_t GetPropertyInfo = nullptr;
    FENWYR_OpenLog_t OpenLog = nullptr;
    FENWYR_CloseLog_t CloseLog = nullptr;

    // The library handle, or null with dlerror() telling why.
    static void* Library()
    {
        static void* library = dlopen(::Vaskel::Testing::PrivateLogFolder::LibraryCopy(BuildPaths::fenwyrLibrary).c_str(), RTLD_NOW | RTLD_LOCAL);
        return library;
    }

    // Every export bound; a missing one stays null.
    static const FenwyrApi& Bound()
    {
        static const FenwyrApi api = [] {
            FenwyrApi a;
            void* library = Library();
            auto bind = [library](auto& function, const char* name) {
                using Function = std::remove_reference_t<decltype(function)>;
                function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
            };
            bind(a.Open, "FENWYR_Open");
            bind(a.Close, "FENWYR_Close");
            bind(a.GetError, "FENWYR_GetError");
            bind(a.SetNotificationCallback, "FENWYR_SetNotificationCallback");
            bind(a.OpenDevice, "FENWYR_OpenDevice");
            bind(a.CloseDevice, "FENWYR_CloseDevice");
            bind(a.GetPropertySize, "FENWYR_GetPropertySize");
            bind(a.GetProperty, "FENWYR_GetProperty");
            bind(a.SetProperty, "FENWYR_SetProperty");
            bind(a.GetPropertyInfo, "FENWYR_GetPropertyInfo");
            bind(a.OpenLog, "FENWYR_OpenLog");
            bind(a.CloseLog, "FENWYR_CloseLog");
            return a;
        }();
        return api;
    }

    bool complete() const
    {
        return Open && Close && GetError && SetNotificationCallback && OpenDevice && CloseDevice &&
               GetPropertySize && GetProperty && SetProperty && GetPropertyInfo && OpenLog && CloseLog;
    }

    // A value read the way callers do: size first, then the text.
    std::string get(FENWYR_HANDLE handle, const char* name, int* error = nullptr) const
    {
        const int size = GetPropertySize(handle, name);
        std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 1)), 'x');
        const int result = GetProperty(handle, name, buffer.data(), int(buffer.size()));
        if (error)
            *error = result;
        return buffer.data();
    }
};

} // namespace Vaskel::Fenwyr::Testing
