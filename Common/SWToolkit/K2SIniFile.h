#pragma once
// K2SIniFile: an ini file whose getters write every value they read back into
// the file, so that a settings file fills itself with the defaults on first
// use and the user can then edit them. A read-only file is read and never
// written; the file's permissions are never changed.
#include "Common/OS/IniFile.h"

namespace Vaskel::SwToolkit {

class K2SIniFile : public TIniFile {
public:
    explicit K2SIniFile(std::filesystem::path fileName);

    // The key as an integer (the default when missing or not an integer),
    // written back unless noWrite is set or the file is read-only. -1 when
    // the write-back fails.
    int GetInteger(const std::string& section, const std::string& key, int defaultValue, bool noWrite = false);
    // The key's text read with MakeDouble (a missing key reads as the default
    // with six decimals), written back in the locale's format under the same
    // conditions. -1.0 when the write-back fails.
    double GetFloat(const std::string& section, const std::string& key, double defaultValue, bool noWrite = false);
};

} // namespace Vaskel::SwToolkit
