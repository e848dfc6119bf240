#pragma once
// String-table ids of the device settings views' own texts.
namespace Vaskel::DeviceSettings {

inline constexpr int TextFailedToUpdateSettings = 592;   // "Failed to update settings"
inline constexpr int TextMale = 1878;                    // "Male"
inline constexpr int TextFemale = 1879;                  // "Female"
inline constexpr int TextOutsideRange = 9108;            // caption, typed, minimum, maximum, set value
inline constexpr int TextNotANumber = 9109;              // caption, typed, set value
inline constexpr int TextLetterNotHeld = 9110;           // caption, letter, value kept

} // namespace Vaskel::DeviceSettings
