/*
 * Works out how a start runs: whether it is silent, which old database it reads and where the old
 * ini file lies. ResolveSilentSource tries the usual places through FindNoCase, falls back to the
 * browse callback, and takes the edition from the file it ends with. Lookups report a missing file
 * or folder as an empty result.
 */
#include "Programs/Converter/Model/StartOptions.h"

#include "Programs/Converter/Database/UpperCase.h"

#include <algorithm>
#include <cctype>

namespace Vaskel::Converter {

namespace {

std::optional<std::filesystem::path> FindFileNoCase(const std::filesystem::path& folder, const std::string& name)
{
    auto found = FindNoCase(folder, name);
    std::error_code error;
    // A folder that bears the wanted name does not count as found.
    if (found && std::filesystem::is_regular_file(*found, error))
        return found;
    return std::nullopt;
}

} // namespace

bool CommandLineAsksSilent(const std::vector<std::string>& arguments)
{
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        line += (i ? " " : "") + arguments[i];
    // The whole joined line is compared, case included: "SILENT" passes, while "SILENT" followed
    // by "x" gives "SILENT x" and fails.
    return line == "SILENT";
}

void NoteSilentRequest(SwToolkit::TIniFile& ini)
{
    ini.WriteInteger(UpdateSection, "SILENT", 1);
}

int ConsumeSilentSwitch(SwToolkit::TIniFile& ini)
{
    const int value = ini.ReadInteger(UpdateSection, "SILENT", 0);
    ini.DeleteKey(UpdateSection, "SILENT");
    return value;
}

std::string DatabasePassword(const SwToolkit::TIniFile& ini)
{
    return ini.ReadString(UpdateSection, "DatabasePassword", DefaultDatabasePassword);
}

std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder, const std::string& name)
{
    std::error_code error;
    if (std::filesystem::exists(folder / name, error))
        return folder / name;
    // Both sides are put in upper case, so "k7.vdb" on disk answers to "K7.VDB". A folder that
    // cannot be listed counts as holding nothing.
    const std::string wanted = UpperCase(name);
    std::filesystem::directory_iterator entries(folder, error);
    if (error)
        return std::nullopt;
    for (const auto& entry : entries)
        if (UpperCase(entry.path().filename().string()) == wanted)
            return entry.path();
    return std::nullopt;
}

int EditionOfFile(const std::filesystem::path& file)
{
    const std::string name = UpperCase(file.filename().string());
    return name == "K7.VDB" ? 1 : name == "K7TEAM.VDB" ? 2 : 0;
}

std::optional<SilentSource> ResolveSilentSource(int program, const std::filesystem::path& location,
                                                const BrowseForSource& browse)
{
    const bool training = program == 1;
    std::optional<std::filesystem::path> candidate;
    if (training)
        candidate = FindFileNoCase(location, "K7.VDB");
    if (!candidate)
        if (const auto data = FindNoCase(location, "Data"))
            candidate = FindFileNoCase(*data, training ? "K7.VDB" : "K7TEAM.VDB");
    if (!candidate) {
        // This path is only a proposal for the user and need not exist. Without a browse callback
        // the search ends here.
        const std::filesystem::path proposed = location / "Data" / (training ? "K7.VDB" : "K7TEAM.VDB");
        const auto chosen = browse ? browse(proposed.string(), training ? 1 : 2) : std::nullopt;
        if (!chosen)
            return std::nullopt;
        candidate = std::filesystem::path(*chosen);
    }
    std::error_code error;
    // The edition follows the file's name, not the program number: with program 1, a chosen
    // K7TEAM.VDB still gives edition 2.
    const int edition = EditionOfFile(*candidate);
    if (edition == 0 || !std::filesystem::is_regular_file(*candidate, error))
        return std::nullopt;
    return SilentSource{*candidate, edition};
}

std::string FindOldIni(const std::string& sourcePath)
{
    const std::filesystem::path source(sourcePath);
    std::filesystem::path folder = source.parent_path();
    const auto data = sourcePath.find("Data");
    // For "/old/Data/K7.VDB" the part before "Data" is "/old/", and the ini file is looked for
    // there.
    if (data != std::string::npos)
        folder = std::filesystem::path(sourcePath.substr(0, data));
    for (const char* name : {"Vaskel_Trevalo.ini", "Korvelin.ini", "Vaskel_Corvane.ini"})
        if (const auto found = FindFileNoCase(folder, name))
            return found->string();
    return source.parent_path().string();
}

} // namespace Vaskel::Converter
