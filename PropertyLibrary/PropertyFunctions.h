#pragma once
// The get, set and size functions behind the property names. Each runs under
// the library lock and checks its handle: device functions answer 2 for a
// handle that is not an open device, log functions 5 for one that is not an
// open log; library functions ignore it.
#include <cstdint>
#include <string>

namespace Vaskel::Fenwyr {

template <int N>
int FixedSize(std::uint32_t) { return N; }

// Library scope.
int GetVersion(std::uint32_t handle, std::string& text);
int GetDevices(std::uint32_t handle, std::string& text);
int GetAllProperties(std::uint32_t handle, std::string& text);
int SizeAllProperties(std::uint32_t handle);

// Device identity, connection and log list.
int GetDeviceName(std::uint32_t handle, std::string& text);
int GetDeviceModel(std::uint32_t handle, std::string& text);
int GetSwVersion(std::uint32_t handle, std::string& text);
int GetTiVersion(std::uint32_t handle, std::string& text);
int GetCspVersion(std::uint32_t handle, std::string& text);
int GetSerialNumber(std::uint32_t handle, std::string& text);
int GetPort(std::uint32_t handle, std::string& text);
int GetPortDescriptor(std::uint32_t handle, std::string& text);
int SetCheckConnection(std::uint32_t handle, const char* value);
int GetLogCount(std::uint32_t handle, std::string& text);
int GetLogTimes(std::uint32_t handle, std::string& text);
int GetLogDurations(std::uint32_t handle, std::string& text);
int SizeLogTimes(std::uint32_t handle);

// Log header values.
int GetLogIndex(std::uint32_t handle, std::string& text);
int GetLogTime(std::uint32_t handle, std::string& text);
int GetLogDuration(std::uint32_t handle, std::string& text);

// Properties whose model-specific functions the device drivers bring: until
// then they check the handle and answer 11 "Feature not supported".
int GetDeviceLater(std::uint32_t handle, std::string& text);
int SetDeviceLater(std::uint32_t handle, const char* value);
int SizeDeviceLater(std::uint32_t handle);
int GetLogLater(std::uint32_t handle, std::string& text);
int SizeLogLater(std::uint32_t handle);

} // namespace Vaskel::Fenwyr
