#pragma once
// The diary the record and text-log targets store into: a real data module
// over a fresh database in the fuzzing folder, with a logged-in user and one
// athlete, as the import and the service exchange find them. Community
// passwords stay in memory; messages for the user and check lines go
// nowhere. After Renewal inputs the whole diary is made anew, so that the
// database and its log files do not grow without end.
#include "Data/LogManager.h"
#include "Data/TrData.h"

#include <filesystem>
#include <memory>

namespace Vaskel::Fuzz {

class FuzzDiary {
public:
    static constexpr int Renewal = 500;

    // The diary for the next input; made or renewed as needed.
    static FuzzDiary& ForNextInput();

    TTrData& Data() { return *m_data; }
    Training::LogManager& Logs() { return *m_logs; }
    const std::filesystem::path& Folder() const { return m_folder; }
    int User() const { return m_user; }
    int Athlete() const { return m_athlete; }
    // The rows of the Item table: what a refused input must leave as it was.
    int ItemCount();

    ~FuzzDiary();

private:
    FuzzDiary();

    std::filesystem::path m_folder;
    std::unique_ptr<Training::LogManager> m_logs;
    std::unique_ptr<TTrData> m_data;
    int m_user = -1;
    int m_athlete = -1;
};

} // namespace Vaskel::Fuzz
