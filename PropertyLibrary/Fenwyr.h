#pragma once
// The outside surface of the device property library: thirteen flat C
// functions. Handles are 32-bit ids issued by the library (0 is the library
// itself); every value crosses the boundary as zero-terminated 8-bit text.
// Nothing is thrown across it: failures come back as the error codes of
// ErrorCodes.h, a null handle, a size of 0 or an empty text.
//
// Every function may be called from any thread; the library serialises them.
#include <cstdint>

#if defined(FENWYR_BUILDING)
#define FENWYR_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define FENWYR_EXPORT extern "C"
#endif

typedef std::uint32_t FENWYR_HANDLE;
typedef void (*FENWYR_NOTIFICATION_CALLBACK)(int);

FENWYR_EXPORT void FENWYR_Open(int startAntLink);
FENWYR_EXPORT void FENWYR_Close();
FENWYR_EXPORT int FENWYR_GetError(FENWYR_HANDLE handle);
FENWYR_EXPORT void FENWYR_SetNotificationCallback(FENWYR_NOTIFICATION_CALLBACK callback);
FENWYR_EXPORT FENWYR_HANDLE FENWYR_OpenDevice(const char* modelList);
FENWYR_EXPORT void FENWYR_CloseDevice(FENWYR_HANDLE device);
FENWYR_EXPORT int FENWYR_GetPropertySize(FENWYR_HANDLE handle, const char* name);
FENWYR_EXPORT int FENWYR_GetProperty(FENWYR_HANDLE handle, const char* name, char* buffer,
                                     int bufferSize);
FENWYR_EXPORT int FENWYR_SetProperty(FENWYR_HANDLE handle, const char* name, const char* value);
FENWYR_EXPORT const char* FENWYR_GetPropertyInfo(FENWYR_HANDLE handle, const char* name);
FENWYR_EXPORT FENWYR_HANDLE FENWYR_OpenLog(FENWYR_HANDLE device, int logIndex);
FENWYR_EXPORT void FENWYR_CloseLog(FENWYR_HANDLE log);
// Why the handle's last operation was refused with error 6, in words (for
// a log: the check its data failed, e.g. "lap 1: heart rate 250 bpm is
// above 240 bpm"). Copies what fits, zero-terminated, and returns the
// size the whole text needs with its terminator; 0 when there is none.
FENWYR_EXPORT int FENWYR_GetErrorText(FENWYR_HANDLE handle, char* buffer, int bufferSize);

// Pointer types for callers that bind the exports at run time.
typedef void (*FENWYR_Open_t)(int);
typedef void (*FENWYR_Close_t)();
typedef int (*FENWYR_GetError_t)(FENWYR_HANDLE);
typedef void (*FENWYR_SetNotificationCallback_t)(FENWYR_NOTIFICATION_CALLBACK);
typedef FENWYR_HANDLE (*FENWYR_OpenDevice_t)(const char*);
typedef void (*FENWYR_CloseDevice_t)(FENWYR_HANDLE);
typedef int (*FENWYR_GetPropertySize_t)(FENWYR_HANDLE, const char*);
typedef int (*FENWYR_GetProperty_t)(FENWYR_HANDLE, const char*, char*, int);
typedef int (*FENWYR_SetProperty_t)(FENWYR_HANDLE, const char*, const char*);
typedef const char* (*FENWYR_GetPropertyInfo_t)(FENWYR_HANDLE, const char*);
typedef FENWYR_HANDLE (*FENWYR_OpenLog_t)(FENWYR_HANDLE, int);
typedef void (*FENWYR_CloseLog_t)(FENWYR_HANDLE);
typedef int (*FENWYR_GetErrorText_t)(FENWYR_HANDLE, char*, int);
