#pragma once
// Points the error log at a file of the test's own in a temporary folder and
// reads back what was written after the capture began.
#include "Common/SWToolkit/ErrorLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace Vaskel::SwToolkit::Testing {

class LogCapture {
public:
    LogCapture()
        : m_dir(std::filesystem::temp_directory_path() /
                ("logcapture-" + std::to_string(::getpid()) + "-" + FolderName() + "-" + std::to_string(Counter()++)))
    {
        std::filesystem::create_directories(m_dir);
        SetErrorLogFile((m_dir / "ErrorLog.txt").string());
        TraceText("capture start\n");
    }
    ~LogCapture()
    {
        std::error_code error;
        std::filesystem::remove_all(m_dir, error);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The log's lines after the start of the capture.
    std::string Text() const
    {
        std::ifstream in(m_dir / "ErrorLog.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const std::size_t start = all.rfind("capture start\n");
        return start == std::string::npos ? all : all.substr(start + 14);
    }

private:
    // The test's name as one folder name: a parameterised test's name holds
    // a slash, which would make the capture a folder inside one that its
    // removal leaves behind.
    static std::string FolderName()
    {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        return name;
    }

    // Each capture gets a file of its own: the log keeps its file open, so
    // a capture must never reuse the name of a removed one.
    static int& Counter()
    {
        static int counter = 0;
        return counter;
    }

    std::filesystem::path m_dir;
};

} // namespace Vaskel::SwToolkit::Testing
