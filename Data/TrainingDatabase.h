#pragma once
// The training database file: "training.mdb" in the program's Data folder,
// an SQLite database with the tables Item, Athlete, Coach, Activity, Log,
// PlanTemplate and Plan. The column types are declared so that the dataset
// layer checks the ranges the program relies on (smallint, word, text(50)
// ...); the indexes serve the filters and sorts of the program.
#include <filesystem>

namespace Vaskel::Db {
class TADOConnection;
}

namespace Vaskel::Training {

inline constexpr const char* DatabaseFileName = "training.mdb";

// Creates the file with every table and index when it does not exist;
// leaves an existing file alone. Throws Db::EDatabaseError when the file
// cannot be created (a half-made file is removed again).
void CreateTrainingDatabase(const std::filesystem::path& file);

// Adds the indexes a database lacks (one made before an index was added, or
// written by another program); leaves the existing ones alone. Throws
// Db::EDatabaseError when the file cannot be written.
void EnsureTrainingIndexes(Db::TADOConnection& connection);

} // namespace Vaskel::Training
