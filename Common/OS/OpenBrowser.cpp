#include "Common/OS/OpenBrowser.h"

#include "Common/OS/Process.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace Vaskel::Os {
namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// Only web pages: another scheme (file:, a local path, a desktop file) would
// let the address run or open anything on the machine. Blanks and control
// characters are never part of a valid address.
bool IsWebAddress(const std::string& address)
{
    const bool web = StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
    return web && address.find_first_of(" \t\r\n") == std::string::npos &&
           std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

} // namespace

bool OpenBrowser(const std::string& address)
{
    if (!IsWebAddress(address)) {
        return false;
    }
    const auto opener = FindProgram("xdg-open");
    return opener && StartDetached(*opener, {address});
}

} // namespace Vaskel::Os
