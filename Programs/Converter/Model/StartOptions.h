#pragma once
// How a start of the converter is set up: the silent switch (the command
// line "SILENT" or the one-shot ini key [UPDATE] SILENT), where a silent run
// finds the old database, and where the old program's ini file lies.
//
// File names are matched without regard to case, as the old program's files
// come from a system that ignored it. Paths use '/'.
#include "Common/SWToolkit/IniFile.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Vaskel::Converter {

inline constexpr const char* UpdateSection = "UPDATE";
// The fixed password of the old databases, unless the ini file names another.
inline constexpr const char* DefaultDatabasePassword = "morva";

// True when the arguments after the program name, joined by blanks, are
// exactly "SILENT".
bool CommandLineAsksSilent(const std::vector<std::string>& arguments);
// Leaves [UPDATE] SILENT=1 for the start that follows.
void NoteSilentRequest(SwToolkit::TIniFile& ini);
// Reads [UPDATE] SILENT (0 when missing) and deletes the key, whatever it held.
int ConsumeSilentSwitch(SwToolkit::TIniFile& ini);
// [UPDATE] DatabasePassword, by default the old databases' fixed password.
std::string DatabasePassword(const SwToolkit::TIniFile& ini);

// The entry of `folder` named `name` without regard to case; the exact name
// wins when both exist. Nothing when there is none.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder, const std::string& name);

// 1 for the training edition's k7.vdb, 2 for the team edition's k7team.vdb,
// 0 for any other file name.
int EditionOfFile(const std::filesystem::path& file);

struct SilentSource {
    std::filesystem::path source;
    int edition = 1;
};

// Asks the user for the old database; nothing when cancelled.
using BrowseForSource = std::function<std::optional<std::string>(const std::string& candidate, int edition)>;

// The old database of a silent run: K7.VDB in `location`, then in its Data
// folder (training edition), or K7TEAM.VDB in its Data folder (team
// edition); else the user is asked. Nothing when the user cancels, the file
// does not exist, or its name is neither.
std::optional<SilentSource> ResolveSilentSource(int program, const std::filesystem::path& location,
                                                const BrowseForSource& browse);

// The old program's ini file: Vaskel_Trevalo.ini, Korvelin.ini or
// Vaskel_Corvane.ini in the folder above the first "Data" of the source
// path (or, without one, beside the source), first found wins; the folder
// itself when none is there.
std::string FindOldIni(const std::string& sourcePath);

} // namespace Vaskel::Converter
