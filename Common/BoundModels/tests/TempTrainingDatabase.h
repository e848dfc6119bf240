#pragma once
// Test helper: a real SQLite file in a fresh temporary folder for each test,
// opened on `connection` and removed afterwards.
#include "Common/Db/ADOConnection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace Vaskel::Testing {

class TempTrainingDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("models-db-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        connection.SetDatabaseFile(folder / "training.mdb");
        connection.SetCreateIfMissing(true);
        connection.Open();
    }

    void TearDown() override
    {
        connection.Close();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    Db::TADOConnection connection;
};

} // namespace Vaskel::Testing
