#include "Common/SWToolkit/K2SIniFile.h"

#include "Common/SWToolkit/ClassicCLocale.h"
#include "Common/SWToolkit/K2smath.h"

#include <cstdio>

namespace Vaskel::SwToolkit {

K2SIniFile::K2SIniFile(std::filesystem::path fileName) : TIniFile(std::move(fileName)) {}

int K2SIniFile::GetInteger(const std::string& section, const std::string& key, int defaultValue, bool noWrite)
{
    const int value = ReadInteger(section, key, defaultValue);
    if (!noWrite && IsWritable() && !WriteInteger(section, key, value)) {
        return -1;
    }
    return value;
}

double K2SIniFile::GetFloat(const std::string& section, const std::string& key, double defaultValue, bool noWrite)
{
    char defaultText[512];
    {
        ScopedClassicCLocale classic;
        std::snprintf(defaultText, sizeof defaultText, "%lf", defaultValue);
    }
    // The default is spelled with the locale's separator: read with a point
    // in a locale whose thousands separator is the point, 30.000000 would
    // come back as 30000000.
    for (char* c = defaultText; *c != '\0'; ++c) {
        if (*c == '.') {
            *c = LocaleDecimalSeparator();
        }
    }
    const double value = MakeDouble(ReadString(section, key, defaultText), false);
    if (!noWrite && IsWritable() && !WriteString(section, key, FloatToStr(value))) {
        return -1.0;
    }
    return value;
}

} // namespace Vaskel::SwToolkit
