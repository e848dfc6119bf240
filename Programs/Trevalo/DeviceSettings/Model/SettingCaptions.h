#pragma once
// The captions of device properties: which string-table text names a
// property in the settings frame and dialog. The caller loads the text
// (FormatResString) so that captions follow the program's language.
//
// Main thread only. The table is filled once and only read afterwards.
#include <string>

namespace Vaskel::DeviceSettings {

// Fills the table on the first call; later calls do nothing. Callers make
// this call before they look a caption up.
void GetSettingCaptionIds();

// The caption id of the exact, case-sensitive property name; 0 (a text the
// string table does not hold) for a name without a caption, and for every
// name while the table has not been filled.
int GetSettingCaptionId(const std::string& name);

// The caption text of a property as the settings lists show it (empty for a
// name without a caption). Fills the table first.
std::string SettingCaption(const std::string& name);

// What a message calls a property: its caption, or for a property without
// one its name, the only words that tell it.
std::string SettingLabel(const std::string& name);

} // namespace Vaskel::DeviceSettings
