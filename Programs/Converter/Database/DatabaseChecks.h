#pragma once
// Whether the two open databases are what a conversion needs, told before
// anything is written: the old database has the tables ITEMS and
// TRACKPOINTS (one without both is not an old database; one with only one
// of them lost the other), each with every column the passes read keeping
// the kind of value the old program kept there (OldDiaryColumns.h; a
// definition that lost or retyped one is damaged, and so is an ITEMS column
// named as the old program names none), the destination the
// diary's table Item. Each answer is one plain sentence
// naming the file and which file to choose instead, empty when the
// database will do.
#include <string>
#include <vector>

namespace Vaskel::Converter {

class TADOData;

// The sentence saying which file to choose instead of one refused as the
// old database, or as the destination.
std::string ChooseOldDatabase();
std::string ChooseDestination();

// The sentence that ends every refusal of an old database as damaged.
std::string ChooseAnotherCopy();
// The sentence and, unless it already says to choose another copy, which
// file to choose: one full stop between them.
std::string WithChoice(const std::string& sentence, std::string (*choose)());

// The tables every old database has.
const std::vector<std::string>& OldDatabaseTables();

std::string OldDatabaseProblem(TADOData& sourceDb, const std::string& file,
                               const std::vector<std::string>& tables = OldDatabaseTables());
std::string DestinationProblem(TADOData& targetDb, const std::string& file);
// The sentence for a destination file that does not exist.
std::string MissingDestination(const std::string& file);

} // namespace Vaskel::Converter
