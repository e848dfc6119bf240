#pragma once
// A temporary folder per test, byte-exact file helpers, and the error-log
// lines written during a test.
#include "Common/SWToolkit/ErrorLog.h"
#include "Common/Storage/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace StorageTest {

namespace fs = std::filesystem;

// The byte that ends each entry of a file's text part.
inline const std::string RS = "\x1E";

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// "$VLF", the little-endian offset of the binary part, the text, the binary part.
inline std::string MakeFile(const std::string& text, const std::string& binary = {})
{
    const auto offset = static_cast<unsigned>(8 + text.size());
    std::string bytes = "$VLF";
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((offset >> shift) & 0xFF));
    return bytes + text + binary;
}

// The keys of a file's entries, in file order.
inline std::vector<std::string> Keys(const std::string& path)
{
    Vaskel::Storage::LogFile file(path);
    file.Load();
    std::vector<std::string> keys;
    for (const auto& entry : file.Entries())
        keys.push_back(entry.key);
    return keys;
}

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        dir = fs::temp_directory_path() / ("storage-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        errorLog = dir / "ErrorLog.txt";
        Vaskel::SetErrorLogFile(errorLog.string());
        Vaskel::TraceText("marker\n");
    }
    // The error log stays on the removed file until the next test moves it.
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // What the error log received since the test began.
    std::string LogLines() const
    {
        const std::string all = ReadBytes(errorLog);
        const auto at = all.rfind("] marker\n");
        return at == std::string::npos ? all : all.substr(at + 9);
    }

    fs::path dir;
    fs::path errorLog;
};

} // namespace StorageTest
