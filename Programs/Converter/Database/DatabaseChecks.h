#pragma once
// Whether the two open databases are what a conversion needs, told before
// anything is written: the old database has the table ITEMS, the
// destination the diary's table Item. Each answer is one plain sentence
// naming the file and which file to choose instead, empty when the
// database will do.
#include <string>

namespace Vaskel::Converter {

class TADOData;

// The sentence saying which file to choose instead of one refused as the
// old database, or as the destination.
std::string ChooseOldDatabase();
std::string ChooseDestination();

std::string OldDatabaseProblem(TADOData& sourceDb, const std::string& file);
std::string DestinationProblem(TADOData& targetDb, const std::string& file);
// The sentence for a destination file that does not exist.
std::string MissingDestination(const std::string& file);

} // namespace Vaskel::Converter
