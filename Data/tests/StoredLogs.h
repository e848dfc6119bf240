#pragma once
// Logs stored in a folder of the test's own and reached through the
// process-wide log manager, as the graphs reach them; every log made is
// dropped from the manager and the folder removed when the object goes.
#include "Data/LogManager.h"
#include "Data/TrainingLog.h"
#include "Data/tests/LogTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace Vaskel::Testing {

class StoredLogs {
public:
    StoredLogs() : m_loader(m_folder) { Training::LogManager::Instance().SetLoader(&m_loader); }
    ~StoredLogs()
    {
        for (int id : m_stored)
            Training::LogManager::Instance().Discard(id);
        Training::LogManager::Instance().SetLoader(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    StoredLogs(const StoredLogs&) = delete;
    StoredLogs& operator=(const StoredLogs&) = delete;

    // A new log (ids are never reused in the process) stored every second
    // unless the filler says otherwise.
    int Store(const std::function<void(Training::TrainingLog&)>& fill)
    {
        static int next = 7000;
        const int id = ++next;
        Training::TrainingLog log(m_loader.PathOf(id).string());
        log.GetLogId().SetValue(id);
        log.GetStoreInterval().SetValue(1);
        fill(log);
        EXPECT_TRUE(log.Save());
        m_stored.push_back(id);
        return id;
    }

    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder = NewTempFolder();
    FolderLoader m_loader;
    std::vector<int> m_stored;
};

} // namespace Vaskel::Testing
