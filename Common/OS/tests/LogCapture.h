#pragma once
// Points the error log at a file of the test's own and reads back what was
// written after the test began.
#include "Common/SWToolkit/ErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class LogCapture {
public:
    LogCapture()
    {
        m_dir = std::filesystem::temp_directory_path() /
                ("os-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        m_file = m_dir / "ErrorLog.txt";
        Vaskel::SetErrorLogFile(m_file.string());
        Vaskel::TraceText("marker\n");
    }
    ~LogCapture() { std::filesystem::remove_all(m_dir); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Written() const
    {
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string all = text.str();
        const auto at = all.rfind("] marker\n");
        return at == std::string::npos ? all : all.substr(at + 9);
    }

    // How often `text` occurs in what was written.
    int Count(const std::string& text) const
    {
        const std::string all = Written();
        int count = 0;
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++count;
        return count;
    }

private:
    std::filesystem::path m_dir;
    std::filesystem::path m_file;
};
