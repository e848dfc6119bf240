#pragma once
// A data module over a real database and Data folder (with a recording
// analysis queue) for the download tests, an athlete to file logs under,
// and what a download left in the database and the folder.
#include "Data/tests/TrDataLogsFixture.h"

#include <filesystem>
#include <set>
#include <vector>

namespace Vaskel::Testing {

class DownloadFixture : public TrDataLogsFixture {
protected:
    void SetUp() override
    {
        TrDataLogsFixture::SetUp();
        m_athlete = NewTestAthlete("Anna");
    }

    // The Items of downloaded logs, oldest first.
    std::vector<int> LogItemIds()
    {
        std::vector<int> ids;
        Db::TADOQuery query(&m_data->Cnn);
        query.SetSQL("SELECT ID FROM Item WHERE Type IN (6, 11, 12) ORDER BY ID");
        query.Open();
        for (; !query.Eof(); query.Next())
            ids.push_back(query.Fields(0).AsInteger());
        return ids;
    }

    // The log files of the Data folder.
    std::set<std::filesystem::path> LogFiles() const
    {
        std::set<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "Data"))
            if (entry.is_regular_file() && entry.path().extension() == ".dat")
                files.insert(entry.path().filename());
        return files;
    }

    int m_athlete = -1;
};

} // namespace Vaskel::Testing
