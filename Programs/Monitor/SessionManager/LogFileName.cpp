#include "Programs/Monitor/SessionManager/LogFileName.h"

#include <cstdio>

namespace Vaskel::Monitor {

namespace {

constexpr std::size_t MaxNameBytes = 180;   // leaves room for the stamp within 255 bytes

bool Forbidden(unsigned char c)
{
    return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
           c == '<' || c == '>' || c == '|';
}

} // namespace

std::string LogFileName(const std::string& athleteName, const SwToolkit::time_type& made, int athleteId)
{
    std::string name;
    for (unsigned char c : athleteName)
        name += Forbidden(c) ? '_' : char(c);
    // Leading or trailing blanks and dots make names other tools mistreat
    // (".", "..", hidden files, names Windows cuts).
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    std::size_t lead = 0;
    while (lead < name.size() && (name[lead] == ' ' || name[lead] == '.'))
        ++lead;
    name.erase(0, lead);
    if (name.size() > MaxNameBytes) {
        std::size_t cut = MaxNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;   // never split a UTF-8 character
        name.resize(cut);
    }
    if (name.empty())
        name.push_back('_');
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d%02d_%d.vml", made.year, made.month, made.day, made.hour,
                  made.minute, made.second, athleteId);
    return name + stamp;
}

} // namespace Vaskel::Monitor
