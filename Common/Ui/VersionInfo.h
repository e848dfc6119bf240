#pragma once
// VersionInfo: the version of the running program, set once in CMake and
// compiled in (TREVALIX_VERSION, "major.minor.release[.build]"). Numbers the
// text does not give are 0. Cheap: made wherever a version text is needed.
#include <string>

namespace Vaskel::Ui {

class VersionInfo {
public:
    // The compiled-in version.
    VersionInfo();
    // The version of the text (tests and the start-up probe inject one).
    explicit VersionInfo(const std::string& fileVersion);

    // The chosen numbers joined by "." (build last): (false, true, true, true)
    // gives major.minor.release.
    std::string VersionText(bool withBuild, bool withRelease, bool withMinor, bool withMajor) const;
    int GetBuild() const { return m_build; }

    // The version of the running program: the compiled-in one unless the
    // entry point was given another. Main thread.
    static const VersionInfo& Program();
    static void SetProgram(const VersionInfo& version);

private:
    int m_major = 0;
    int m_minor = 0;
    int m_release = 0;
    int m_build = 0;
};

} // namespace Vaskel::Ui
