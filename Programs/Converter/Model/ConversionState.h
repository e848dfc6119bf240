#pragma once
// The state of one conversion: what the wizard chose (edition, files,
// users, pairs of items to merge, duplicate rule) and the old-id to new-id
// lists that each pass fills for the passes after it. The passes talk to
// each other only through these members.
//
// Lookups of the lists keep "the last matching entry wins" and answer -1
// when nothing matches; they go through a hash index kept beside each list.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vaskel::Converter {

// One converted item of a kind.
struct IDs {
    int oldId = 0;          // ITEMID of the source row (athletes: their placement row)
    std::string name;       // NAME of the source row, where the pass keeps it
    int newId = -1;         // the paired destination id or the id of the row just written
    int oldParentId = 0;    // folders: PARENT; activities: USERID
};

// The five heart-rate zone limits of one user the run created.
struct UserHRZones {
    int userId = 0;
    std::array<int, 5> zoneLimits{100, 120, 140, 160, 180};
};

// A snapshot of one item row for the folder-path match.
struct det {
    int id = 0;
    int parentId = 0;
    int type = 0;
    int ownerId = 0;
    std::string name;
};

// An id list with its lookup index. Copyable.
class IdList {
public:
    void clear();
    void push_back(IDs entry);
    // newId of the last entry with this oldId, -1 when none.
    int NewId(int oldId) const;
    const std::vector<IDs>& Entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

private:
    std::vector<IDs> m_entries;
    std::unordered_map<int, int> m_lastByOldId;   // oldId -> newId of the last match
};

struct TConversionState {
    // Wizard flags.
    bool m_isTraining = false;
    bool m_sourceProposed = false;
    bool m_targetProposed = false;
    bool m_canGoNext = false;
    bool m_editionClicked = false;
    bool m_noTargetProfiles = false;
    bool m_rematchProfiles = false;
    bool m_rematchActivities = false;
    bool m_rematchAthletes = false;
    bool m_rematchTeams = false;
    bool m_rematchFolders = false;
    bool m_noDuplicates = true;

    std::string m_sourcePath;
    std::string m_targetPath;
    std::string m_installLocation;

    // Source id -> destination id of items merged into existing ones.
    std::map<int, int> m_profilePairs;
    std::map<int, int> m_activityPairs;
    std::map<int, int> m_athletePairs;
    std::map<int, int> m_teamPairs;
    std::map<int, int> m_folderPairs;
    std::map<int, int> m_planPairs;
    std::map<int, int> m_programPairs;
    std::vector<int> m_skippedUsers;

    std::map<int, det> m_sourceItems;
    std::map<int, det> m_targetItems;

    int m_sourceSet = -1;
    int m_targetSet = -1;
    std::string m_sql;
    int m_edition = 0;   // 1 training (k7.vdb), 2 team (k7team.vdb)

    IdList m_userIds;
    IdList m_teamIds;
    IdList m_athleteIds;
    IdList m_folderIds;
    IdList m_activityIds;
    IdList m_programIds;
    std::vector<UserHRZones> m_userZones;

    std::string m_oldIniPath;
    std::string m_targetDatabase;

    // Log files the run wrote, removed again when the run fails.
    std::vector<std::filesystem::path> m_writtenLogFiles;

    bool IsUserSelected(int oldUserId) const;
};

} // namespace Vaskel::Converter
