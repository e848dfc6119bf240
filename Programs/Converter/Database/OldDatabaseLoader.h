#pragma once
// OldDatabaseLoader: copies every user table of an old Jet database (Jet 3
// or Jet 4, read with libmdb, read-only) into a new SQLite file in the old
// schema: whole numbers as INTEGER, Yes/No as BOOLEAN 0/1, floating-point
// and currency as FLOAT, DateTime as DATETIME holding days since
// 1899-12-30 (the time of day as the fraction), texts and memos as UTF-8.
// Empty values (Jet's NULL) stay NULL; OLE objects are not copied (NULL).
// Long texts arrive whole, however long.
//
// The old file is never written. Stateless; any thread, one call at a time
// per destination.
#include <filesystem>
#include <functional>
#include <string>

namespace Vaskel::Converter {

class OldDatabaseLoader {
public:
    using Progress = std::function<void(const std::string& table, int done, int count)>;

    // True when the file starts like a Jet database.
    static bool IsJetFile(const std::filesystem::path& file);
    // True when the file starts like an SQLite database.
    static bool IsSqliteFile(const std::filesystem::path& file);

    // Writes the tables into `destination` (which must not exist). Throws
    // std::runtime_error naming the file when it cannot be read truly: a
    // page or row that cannot be read, a table definition no Jet writer
    // leaves or two tables sharing one (JetDefinition.h), a column the passes
    // read as real numbers kept as currency (OldDiaryColumns.h), rows or long texts
    // that do not lie as their pages say (JetRowLayout.h), a date outside
    // Jet's years or a number that is none, a damaged list of tables. A half
    // made destination is removed then.
    static void Load(const std::filesystem::path& source, const std::filesystem::path& destination,
                     const Progress& progress = {});
};

} // namespace Vaskel::Converter
