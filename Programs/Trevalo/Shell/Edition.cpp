/*
 * Works out the edition from the start options and the ini file, and keeps the current one for the
 * process. ChooseEdition only returns its answer; CurrentEdition changes when SetEdition is
 * called.
 */
#include "Programs/Trevalo/Shell/Edition.h"

#include "Common/OS/IniFile.h"
#include "Common/SWToolkit/ErrorLog.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace Vaskel::Shell {
namespace {

Edition g_edition = Edition::Training;

// Case does not matter: "Coach" and "COACH" both match. The lambda takes unsigned char because
// tolower is undefined for negative values.
std::optional<Edition> EditionNamed(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name == "coach")
        return Edition::Coach;
    if (name == "training")
        return Edition::Training;
    return std::nullopt;
}

} // namespace

Edition ChooseEdition(std::vector<std::string>& arguments, const std::filesystem::path& iniFile)
{
    std::optional<Edition> fromOption;
    const std::string option = EditionOption;
    for (auto it = arguments.begin(); it != arguments.end();) {
        // True when the argument does not begin with the option; rfind from position 0 can match
        // only there.
        if (it->rfind(option, 0) != 0) {
            ++it;
            continue;
        }
        const std::string value = it->substr(option.size());
        if (const std::optional<Edition> named = EditionNamed(value))
            fromOption = named;   // the last one given counts
        else
            DebugTrace() << "Unknown edition '" << value << "' in the start options; training or coach\n";
        // Unknown values are removed too, but do not displace an earlier good one:
        // "--edition=coach --edition=x" gives Coach and leaves neither argument. erase returns the
        // next element, so the iterator is not advanced here.
        it = arguments.erase(it);
    }
    if (fromOption)
        return *fromOption;
    const std::string value = SwToolkit::TIniFile(iniFile).ReadString("Settings", EditionKey, "");
    if (value.empty())
        return Edition::Training;
    if (const std::optional<Edition> named = EditionNamed(value))
        return *named;
    DebugTrace() << "Unknown edition '" << value << "' in [Settings] of '" << iniFile.string()
                 << "'; training or coach\n";
    return Edition::Training;
}

Edition CurrentEdition()
{
    return g_edition;
}

void SetEdition(Edition edition)
{
    g_edition = edition;
}

const char* ApplicationTitle(Edition edition)
{
    return edition == Edition::Coach ? "Vaskel Corvane" : "Vaskel Trevalo";
}

} // namespace Vaskel::Shell
