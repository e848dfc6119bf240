#pragma once
// String-table ids of the device settings views' own texts.
namespace Vaskel::DeviceSettings {

inline constexpr int TextFailedToUpdateSettings = 592;   // "Failed to update settings"
inline constexpr int TextMale = 1878;                    // "Male"
inline constexpr int TextFemale = 1879;                  // "Female"

} // namespace Vaskel::DeviceSettings
