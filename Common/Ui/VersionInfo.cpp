/*
 * Splits a dotted version text into four numbers and joins a chosen selection of them again. One
 * process-wide instance starts with the compiled-in version and can be replaced;
 * default-constructed objects do not follow that replacement.
 */
#include "Common/Ui/VersionInfo.h"

#include <cstdio>

#ifndef TREVALIX_VERSION
// Lets a build that defines no version still compile.
#define TREVALIX_VERSION "0.0.0.0"
#endif

namespace Vaskel::Ui {

namespace {
VersionInfo& ProgramVersion()
{
    static VersionInfo version;
    return version;
}
} // namespace

VersionInfo::VersionInfo() : VersionInfo(TREVALIX_VERSION) {}

const VersionInfo& VersionInfo::Program()
{
    return ProgramVersion();
}

void VersionInfo::SetProgram(const VersionInfo& version)
{
    ProgramVersion() = version;
}

VersionInfo::VersionInfo(const std::string& fileVersion)
{
    // Parsing stops at the first mismatch and leaves the remaining members at 0: "7.2" gives 7, 2,
    // 0, 0.
    std::sscanf(fileVersion.c_str(), "%d.%d.%d.%d", &m_major, &m_minor, &m_release, &m_build);
}

std::string VersionInfo::VersionText(bool withBuild, bool withRelease, bool withMinor, bool withMajor) const
{
    std::string text = withMajor ? std::to_string(m_major) : std::string();
    if (withMinor)
        text += "." + std::to_string(m_minor);
    if (withRelease)
        text += "." + std::to_string(m_release);
    if (withBuild)
        text += "." + std::to_string(m_build);
    return text;
}

} // namespace Vaskel::Ui
