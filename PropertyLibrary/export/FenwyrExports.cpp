// The thirteen exports: thin C wrappers over the library object, the only
// symbols libFenwyr.so makes visible.
#include "PropertyLibrary/Fenwyr.h"

#include "PropertyLibrary/FenwyrLibrary.h"

using Vaskel::Fenwyr::FenwyrLibrary;

namespace {

// Nothing may be thrown across the boundary: an escaping exception becomes
// the call's failure answer.
template <class Result, class Call>
Result Guarded(Result failure, Call call) noexcept
{
    // Without the catch, the noexcept would turn an escaping exception into std::terminate and end
    // the host program.
    try {
        return call();
    } catch (...) {
        return failure;
    }
}

// Chosen for calls without a result: it takes one argument where the other overload takes two.
// With no answer to give, it drops the exception.
template <class Call>
void Guarded(Call call) noexcept
{
    try {
        call();
    } catch (...) {
    }
}

} // namespace

FENWYR_EXPORT void FENWYR_Open(int startAntLink)
{
    // Instance() is called inside the lambda, so an exception from creating the library object is
    // caught too. Capturing by reference is enough, because Guarded runs the lambda before it
    // returns.
    Guarded([&] { FenwyrLibrary::Instance().open(startAntLink); });
}

FENWYR_EXPORT void FENWYR_Close()
{
    Guarded([&] { FenwyrLibrary::Instance().close(); });
}

FENWYR_EXPORT int FENWYR_GetError(FENWYR_HANDLE handle)
{
    return Guarded<int>(5, [&] { return FenwyrLibrary::Instance().getError(handle); });
}

FENWYR_EXPORT void FENWYR_SetNotificationCallback(FENWYR_NOTIFICATION_CALLBACK callback)
{
    Guarded([&] { FenwyrLibrary::Instance().setNotificationCallback(callback); });
}

FENWYR_EXPORT FENWYR_HANDLE FENWYR_OpenDevice(const char* modelList)
{
    // The explicit result type makes both the 0u and the library's answer convert to the handle
    // type.
    return Guarded<FENWYR_HANDLE>(0u, [&] { return FenwyrLibrary::Instance().openDevice(modelList); });
}

FENWYR_EXPORT void FENWYR_CloseDevice(FENWYR_HANDLE device)
{
    Guarded([&] { FenwyrLibrary::Instance().closeDevice(device); });
}

FENWYR_EXPORT int FENWYR_GetPropertySize(FENWYR_HANDLE handle, const char* name)
{
    // Calls that answer with a size or a count fail with 0, those that answer with an error code
    // fail with 5.
    return Guarded<int>(0, [&] { return FenwyrLibrary::Instance().getPropertySize(handle, name); });
}

FENWYR_EXPORT int FENWYR_GetProperty(FENWYR_HANDLE handle, const char* name, char* buffer,
                                     int bufferSize)
{
    return Guarded<int>(5, [&] { return FenwyrLibrary::Instance().getProperty(handle, name, buffer, bufferSize); });
}

FENWYR_EXPORT int FENWYR_SetProperty(FENWYR_HANDLE handle, const char* name, const char* value)
{
    return Guarded<int>(5, [&] { return FenwyrLibrary::Instance().setProperty(handle, name, value); });
}

FENWYR_EXPORT const char* FENWYR_GetPropertyInfo(FENWYR_HANDLE handle, const char* name)
{
    // A string literal lives as long as the program, so the caller may keep the failure answer's
    // pointer.
    return Guarded<const char*>("", [&] { return FenwyrLibrary::Instance().getPropertyInfo(handle, name); });
}

FENWYR_EXPORT FENWYR_HANDLE FENWYR_OpenLog(FENWYR_HANDLE device, int logIndex)
{
    return Guarded<FENWYR_HANDLE>(0u, [&] { return FenwyrLibrary::Instance().openLog(device, logIndex); });
}

FENWYR_EXPORT void FENWYR_CloseLog(FENWYR_HANDLE log)
{
    Guarded([&] { FenwyrLibrary::Instance().closeLog(log); });
}

FENWYR_EXPORT int FENWYR_GetErrorText(FENWYR_HANDLE handle, char* buffer, int bufferSize)
{
    return Guarded<int>(0, [&] { return FenwyrLibrary::Instance().getErrorText(handle, buffer, bufferSize); });
}
