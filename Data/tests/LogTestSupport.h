/*
 * Gives tests of the log manager real log files on disk. A test gets its folder from the scope
 * object or from the fixture and hands it to the loader, which opens the file an ID stands for.
 * Afterwards the test can compare the load count or the raw bytes.
 */
#pragma once
// A fresh folder for one test, a loader that makes logs in it and counts the
// logs it made, and byte-exact file reading.
#include "Data/LogManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace Vaskel::Testing {

inline std::filesystem::path NewTempFolder()
{
    // create_directories does not fail on a folder that is already there, so only the two random
    // numbers keep parallel runs apart.
    std::random_device random;
    auto folder = std::filesystem::temp_directory_path() /
                  ("logs-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(folder);
    return folder;
}

// NewTempFolder's folder, removed with everything in it at the end of scope.
class ScopedTempFolder {
public:
    ScopedTempFolder() : m_path(NewTempFolder()) {}
    ~ScopedTempFolder()
    {
        // The error_code overload does not throw on a failed removal, which in a destructor would
        // end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

inline std::string FileBytes(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class FolderLoader final : public Training::LogManager::Loader {
public:
    explicit FolderLoader(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    Training::TrainingLog* Call(const int& id, Training::LogManager::LoadScope scope) override
    {
        // Counted before the log is built, so a load that throws counts too.
        ++loads;
        return new Training::TrainingLog(PathOf(id).string(), scope);
    }
    std::filesystem::path PathOf(int id) const { return m_folder / ("Log" + std::to_string(id) + ".dat"); }

    std::atomic<int> loads{0};

private:
    std::filesystem::path m_folder;
};

class LogFolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = NewTempFolder(); }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::filesystem::path m_folder;
};

} // namespace Vaskel::Testing
