#pragma once
// Points $XDG_RUNTIME_DIR at a fresh temporary folder for one test, so that
// windows and locks of the test never meet those of a running program.
#include "Common/SWToolkit/tests/TempFolder.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace Vaskel::Os::Testing {

class RuntimeFolderFixture : public ::testing::Test {
protected:
    RuntimeFolderFixture()
    {
        if (const char* previous = std::getenv("XDG_RUNTIME_DIR"))
            m_previous = previous;
        ::setenv("XDG_RUNTIME_DIR", m_temp.Path().c_str(), 1);
    }
    ~RuntimeFolderFixture() override
    {
        if (m_previous)
            ::setenv("XDG_RUNTIME_DIR", m_previous->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    SwToolkit::Testing::TempFolder m_temp;
    std::optional<std::string> m_previous;
};

} // namespace Vaskel::Os::Testing
