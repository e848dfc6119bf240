#pragma once
// Pairing of items that exist in both databases when a profile is merged:
// profiles, athletes, teams and activities by their names (blanks around
// them dropped, case ignored), folders, training programs and plans by their
// name paths up the parent chain. A pair makes the passes reuse the
// destination item instead of writing a second one.
#include "Common/Db/Variant.h"
#include "Programs/Converter/Model/ConversionState.h"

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

// Builds the folder, program and plan pairs of the merged profiles from one
// snapshot of each database (the profile pairs must be set). Values reach
// the databases only as bound parameters.
void MatchFolderPaths(TConversionState& state, TADOData& sourceDb, TADOData& targetDb);

} // namespace Vaskel::Converter
