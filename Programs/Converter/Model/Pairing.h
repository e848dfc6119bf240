#pragma once
// Pairing of items that exist in both databases when a profile is merged:
// profiles, athletes, teams and activities by their names (blanks around
// them dropped, case ignored), folders, training programs and plans by their
// name paths up the parent chain. A pair makes the passes reuse the
// destination item instead of writing a second one.
#include "Common/Db/Variant.h"
#include "Programs/Converter/Model/ConversionState.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vaskel::Converter {

class TADOData;

struct Candidate {
    std::string name;
    int id = 0;
};

// The form two names are compared in.
std::string NameKey(const std::string& name);

// Each source candidate, in order, pairs with the first destination
// candidate of the same name that is not paired yet. The pairs (source id,
// destination id) in the order they were made.
std::vector<std::pair<int, int>> PairByName(const std::vector<Candidate>& sources,
                                            std::vector<Candidate> targets);

// (name, id) of each row of a query whose first two columns are those; the
// values are bound to its "?" in order. Empty when the query fails.
std::vector<Candidate> QueryCandidates(TADOData& db, const std::string& sql, const std::vector<Db::Variant>& values);

// The candidate queries of the name pairings of one merged profile: the
// source profile's id, or the destination profile's, bound to the "?".
inline constexpr const char* SourceProfilesSql =
    "SELECT NAME, ITEMID FROM ITEMS WHERE TYPE IN (91,0) AND NAME IS NOT NULL";
inline constexpr const char* TargetProfilesSql = "SELECT Name, ID FROM Item WHERE Type=0 AND Name IS NOT NULL";
inline constexpr const char* SourceAthletesSql =
    "SELECT A.NAME, (SELECT B.ITEMID FROM ITEMS B WHERE B.I_CUSTOM1=A.ITEMID AND B.ITEMID<>A.ITEMID"
    " ORDER BY B.ITEMID LIMIT 1) FROM ITEMS A WHERE A.TYPE=93 AND A.USERID=?";
inline constexpr const char* TargetAthletesSql = "SELECT Name, ID FROM Item WHERE Type=2 AND OwnerId=?";
inline constexpr const char* SourceTeamsSql = "SELECT NAME, ITEMID FROM ITEMS WHERE TYPE=92 AND USERID=?";
inline constexpr const char* TargetTeamsSql = "SELECT Name, ID FROM Item WHERE Type=1 AND OwnerId=?";
inline constexpr const char* SourceActivitiesSql = "SELECT NAME, ITEMID FROM ITEMS WHERE TYPE=52 AND USERID=?";
inline constexpr const char* TargetActivitiesSql = "SELECT Name, ID FROM Activity WHERE CoachId=?";

// Pairs the items of one kind (athletes, teams or activities, given by
// their two candidate queries) of every merged profile by name: `pairs` is
// emptied and filled. The source names that were paired, per source profile.
std::map<int, std::vector<std::string>> PairEveryProfile(const std::map<int, int>& profilePairs, TADOData& sourceDb,
                                                         TADOData& targetDb, const char* sourceSql,
                                                         const char* targetSql, std::map<int, int>& pairs);

// The pairs a silent run makes without asking, as the wizard makes them
// when the user leaves its pairing pages as they are: profiles of the same
// name, then their athletes, teams and activities by name and their
// folders, programs and plans by name path. Over a destination converted
// before, everything pairs and a second run adds nothing.
void PairLikeTheWizard(TConversionState& state, TADOData& sourceDb, TADOData& targetDb);

// Builds the folder, program and plan pairs of the merged profiles from one
// snapshot of each database (the profile pairs must be set). Values reach
// the databases only as bound parameters.
void MatchFolderPaths(TConversionState& state, TADOData& sourceDb, TADOData& targetDb);

} // namespace Vaskel::Converter
