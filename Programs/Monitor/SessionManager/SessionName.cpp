/*
 * Checks a session name byte by byte and turns a valid one into a file path, refusing any path
 * that, with links resolved, does not lie directly in the folder. Nothing is created on disk.
 */
#include "Programs/Monitor/SessionManager/SessionName.h"

#include "Programs/Monitor/ApplicationManager/SessionData.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Vaskel::Monitor {

namespace {

constexpr const char* ForbiddenCharacters = "*<>[]=+\\/\",.:#%&?|";
// Searched for as a pair, since its bytes also occur in allowed letters: "ä" is C3 A4.
constexpr const char* CurrencySign = "\xC2\xA4";   // U+00A4 in UTF-8

} // namespace

bool IsValidSessionName(const std::string& name)
{
    if (name.empty() || name.size() > SessionNameMaxBytes)
        return false;
    if (std::all_of(name.begin(), name.end(), [](char c) { return c == ' '; }))
        return false;
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::strchr(ForbiddenCharacters, c) != nullptr)
            return false;
    }
    return name.find(CurrencySign) == std::string::npos;
}

std::optional<std::string> SessionFilePathOf(const std::string& folder, const std::string& name)
{
    if (!IsValidSessionName(name) || folder.empty())
        return std::nullopt;
    const std::filesystem::path file = std::filesystem::path(folder) / (name + SessionData::Extension);
    std::error_code error;
    // Looks at the entry itself, so even a link to a file within the folder is refused; a file not
    // yet there passes.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(file, error)))
        return std::nullopt;
    const auto canonicalFolder = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return std::nullopt;
    const auto canonicalFile = std::filesystem::weakly_canonical(file, error);
    if (error || canonicalFile.parent_path() != canonicalFolder)
        return std::nullopt;
    return file.string();
}

} // namespace Vaskel::Monitor
