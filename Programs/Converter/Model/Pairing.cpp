/*
 * Finds which items of the old database correspond to which in the destination, and keeps the
 * result as maps from source id to destination id in TConversionState. Profiles are paired first,
 * because athletes, teams and activities are compared only within a pair of profiles. Folders,
 * programs and plans come last and are matched by their whole path. Names are compared through
 * NameKey throughout.
 */
#include "Programs/Converter/Model/Pairing.h"

#include "Common/Db/Statement.h"
#include "Programs/Converter/Database/TADOData.h"
#include "Programs/Converter/Database/UpperCase.h"

#include <set>
#include <unordered_map>

namespace Vaskel::Converter {

namespace {

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// 3 gives "?,?,?". For 0 the text is empty, which would leave "IN ()", so callers pass at least
// one value.
std::string Placeholders(std::size_t count)
{
    std::string marks;
    for (std::size_t i = 0; i < count; ++i)
        marks += i ? ",?" : "?";
    return marks;
}

// Rows of a query as item snapshots; the columns are named by the caller.
std::vector<det> Snapshot(TADOData& db, const std::string& sql, const std::vector<Variant>& values)
{
    std::vector<det> items;
    // Columns are read by position: id, parent, type, owner, name. A failure is not caught here
    // and reaches the caller, unlike in QueryCandidates.
    Db::TStatement statement = db.Connection().Prepare(sql);
    statement.BindAll(values);
    while (statement.Step())
        items.push_back({statement.Column(0).AsInteger(), statement.Column(1).AsInteger(),
                         statement.Column(2).AsInteger(), statement.Column(3).AsInteger(),
                         statement.Column(4).AsString()});
    return items;
}

// Each item's name key, folded once: paths repeat their ancestors' names.
std::map<int, std::string> NameKeys(const std::map<int, det>& items)
{
    std::map<int, std::string> keys;
    for (const auto& [id, item] : items)
        keys.emplace_hint(keys.end(), id, NameKey(item.name));
    return keys;
}

// Names in a path are compared as names are paired: blanks and case aside.
std::string PathOf(const det& item, const std::map<int, det>& items, const std::map<int, std::string>& keys)
{
    // The item's own name comes first, then its ancestors upward: "Tempo" in "Runs" gives
    // "TEMPO,RUNS". The walk ends at a parent that is not in `items` or was visited before.
    std::string path = keys.at(item.id);
    std::set<int> seen{item.id};   // a damaged tree may hold a cycle
    for (auto parent = items.find(item.parentId); parent != items.end() && seen.insert(parent->first).second;
         parent = items.find(parent->second.parentId))
        path += "," + keys.at(parent->first);
    return path;
}

} // namespace

std::string NameKey(const std::string& name)
{
    return UpperCaseText(Trim(name));
}

// Gives each source the first remaining target with the same key. `targets` is a copy because
// matched ones are taken out, so a target is used once: of the sources "Run" and "run" with one
// target "RUN", only the first is paired.
std::vector<std::pair<int, int>> PairByName(const std::vector<Candidate>& sources, std::vector<Candidate> targets)
{
    std::vector<std::pair<int, int>> pairs;
    for (const Candidate& source : sources) {
        const std::string key = NameKey(source.name);
        for (auto target = targets.begin(); target != targets.end(); ++target)
            if (NameKey(target->name) == key) {
                pairs.emplace_back(source.id, target->id);
                targets.erase(target);
                // erase has made the iterator invalid, so the loop must end here.
                break;
            }
    }
    return pairs;
}

// Expects the name in the first column and the id in the second, the reverse of Snapshot, which
// starts with the id.
std::vector<Candidate> QueryCandidates(TADOData& db, const std::string& sql, const std::vector<Variant>& values)
{
    std::vector<Candidate> candidates;
    try {
        Db::TStatement statement = db.Connection().Prepare(sql);
        statement.BindAll(values);
        while (statement.Step())
            candidates.push_back({statement.Column(0).AsString(), statement.Column(1).AsInteger()});
    } catch (const std::exception& error) {
        db.ReportError(std::string("TADOData::ReadField:\n") + error.what());
        // Rows read before the failure are dropped, so pairing does not work on part of a list.
        candidates.clear();
    }
    return candidates;
}

// Empties `pairs`, then fills it for one pair of profiles after another. Returns the names of the
// paired sources, grouped by source profile.
std::map<int, std::vector<std::string>> PairEveryProfile(const std::map<int, int>& profilePairs, TADOData& sourceDb,
                                                         TADOData& targetDb, const char* sourceSql,
                                                         const char* targetSql, std::map<int, int>& pairs)
{
    std::map<int, std::vector<std::string>> names;
    pairs.clear();
    for (const auto& [sourceUser, targetUser] : profilePairs) {
        const std::vector<Candidate> sources = QueryCandidates(sourceDb, sourceSql, {sourceUser});
        for (const auto& [source, target] : PairByName(sources, QueryCandidates(targetDb, targetSql, {targetUser}))) {
            pairs[source] = target;
            for (const Candidate& candidate : sources)
                if (candidate.id == source)
                    names[sourceUser].push_back(candidate.name);
        }
    }
    return names;
}

// Rebuilds the pairs in the order they depend on each other: profiles, then what belongs to them,
// then paths.
void PairLikeTheWizard(TConversionState& state, TADOData& sourceDb, TADOData& targetDb)
{
    state.m_profilePairs.clear();
    for (const auto& [source, target] :
         PairByName(QueryCandidates(sourceDb, SourceProfilesSql, {}), QueryCandidates(targetDb, TargetProfilesSql, {})))
        state.m_profilePairs[source] = target;
    // The references bind to the maps of `state`, so PairEveryProfile fills them in place.
    const struct {
        std::map<int, int>& pairs;
        const char* sourceSql;
        const char* targetSql;
    } kinds[] = {{state.m_athletePairs, SourceAthletesSql, TargetAthletesSql},
                 {state.m_teamPairs, SourceTeamsSql, TargetTeamsSql},
                 {state.m_activityPairs, SourceActivitiesSql, TargetActivitiesSql}};
    for (const auto& kind : kinds)
        PairEveryProfile(state.m_profilePairs, sourceDb, targetDb, kind.sourceSql, kind.targetSql, kind.pairs);
    // Without a pair of profiles MatchFolderPaths would leave out its owner filter and read the
    // items of all users.
    if (!state.m_profilePairs.empty())
        MatchFolderPaths(state, sourceDb, targetDb);
}

// Loads both item trees into `state` and pairs folders, programs and plans whose paths are equal.
// It needs m_profilePairs filled beforehand for the owner filter.
void MatchFolderPaths(TConversionState& state, TADOData& sourceDb, TADOData& targetDb)
{
    state.m_folderPairs.clear();
    state.m_programPairs.clear();
    state.m_planPairs.clear();
    state.m_targetItems.clear();
    state.m_sourceItems.clear();

    // Owner 0 lets in source items that belong to nobody, which may be ancestors in a path.
    std::vector<Variant> sourceUsers{0};
    std::vector<Variant> targetUsers;
    for (const auto& [source, target] : state.m_profilePairs) {
        sourceUsers.emplace_back(source);
        targetUsers.emplace_back(target);
    }
    std::string sourceSql = "SELECT ITEMID, PARENT, TYPE, USERID, NAME FROM ITEMS WHERE TYPE IN (3,0,93,94,91,50,58,92)";
    std::string targetSql = "SELECT ID, ParentId, Type, OwnerId, Name FROM Item WHERE Type IN (4,0,2,1,7,8)";
    if (!state.m_profilePairs.empty()) {
        // An empty owner reads as 0, as every empty number of the old database does.
        sourceSql += " AND IFNULL(USERID, 0) IN (" + Placeholders(sourceUsers.size()) + ")";
        targetSql += " AND OwnerId IN (" + Placeholders(targetUsers.size()) + ")";
    } else {
        // The SQL then has no placeholders, so the 0 put in above must not be bound.
        sourceUsers.clear();
    }
    for (det& item : Snapshot(targetDb, targetSql, targetUsers))
        state.m_targetItems[item.id] = item;

    // Which (type, owner, name) the destination holds, to take only source
    // folders, programs and plans that can have a partner at all.
    std::set<std::tuple<int, int, std::string>> present;
    for (const auto& [id, item] : state.m_targetItems)
        present.emplace(item.type, item.ownerId, NameKey(item.name));
    // Source types to destination types: folders 3 to 4, programs 50 to 8, plans 58 to 7. Other
    // types are kept without this check, as they may be needed as ancestors.
    const std::map<int, int> destinationType{{3, 4}, {50, 8}, {58, 7}};
    for (det& item : Snapshot(sourceDb, sourceSql, sourceUsers)) {
        if (const auto type = destinationType.find(item.type); type != destinationType.end()) {
            const auto owner = state.m_profilePairs.find(item.ownerId);
            const int pairedOwner = owner == state.m_profilePairs.end() ? 0 : owner->second;
            if (!present.count({type->second, pairedOwner, NameKey(item.name)}))
                continue;
        }
        state.m_sourceItems[item.id] = item;
    }

    // The first destination folder, plan or program (by ID) of each path.
    const auto targetKeys = NameKeys(state.m_targetItems);
    // Points into m_targetItems, which must not change until the pairing below is done.
    std::unordered_map<std::string, const det*> targetByPath;
    for (const auto& [targetId, target] : state.m_targetItems)
        if (target.type == 4 || target.type == 7 || target.type == 8)
            targetByPath.emplace(PathOf(target, state.m_targetItems, targetKeys), &target);
    const auto sourceKeys = NameKeys(state.m_sourceItems);
    for (const auto& [id, item] : state.m_sourceItems) {
        if (item.type != 3 && item.type != 50 && item.type != 58)
            continue;
        const auto target = targetByPath.find(PathOf(item, state.m_sourceItems, sourceKeys));
        if (target == targetByPath.end())
            continue;
        // Source folder 12 with partner 30 of type 4 becomes m_folderPairs[12] = 30.
        const det& partner = *target->second;
        (partner.type == 4 ? state.m_folderPairs : partner.type == 7 ? state.m_planPairs : state.m_programPairs)[id] =
            partner.id;
    }
}

} // namespace Vaskel::Converter
