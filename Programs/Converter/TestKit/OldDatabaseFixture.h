#pragma once
// Test fixtures of the converter: an old database in the temporary SQLite
// form the wrapper reads (tables ITEMS, with every custom column unless told
// to leave some out, and TRACKPOINTS), filled from row tables, and a fresh
// destination made by the data module's own schema code.
#include "Common/Db/Variant.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Vaskel::Converter::TestKit {

// One table of rows: the column names, then one value list per row.
struct RowTable {
    std::vector<std::string> columns;
    std::vector<std::vector<Db::Variant>> rows;
};

class OldDatabaseFixture {
public:
    // Creates the file with both tables; `omitted` columns of ITEMS are left out.
    explicit OldDatabaseFixture(std::filesystem::path file, const std::set<std::string>& omitted = {});

    void AddItems(const RowTable& items);
    void AddTrackPoints(const RowTable& points);

    const std::filesystem::path& File() const { return m_file; }
    // The column names of ITEMS as they are in the file.
    std::vector<std::string> ItemColumns() const;

private:
    void Insert(const std::string& table, const RowTable& rows);
    std::filesystem::path m_file;
};

// A new, empty destination database at `file`.
void MakeDestination(const std::filesystem::path& file);

// A folder of its own under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

} // namespace Vaskel::Converter::TestKit
