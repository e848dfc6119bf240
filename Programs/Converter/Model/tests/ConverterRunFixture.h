#pragma once
// A converter's folder for run tests: the program folder with its ini file
// and Data/training.mdb, and an old database under Old/Data.
#include "Programs/Converter/Model/TOstrelMain.h"
#include "Programs/Converter/TestKit/OldDatabaseFixture.h"
#include "Programs/Converter/TestKit/QueryRows.h"

#include "Common/Db/ADOConnection.h"
#include "Common/Db/Statement.h"

#include <fstream>
#include <set>
#include <sstream>

namespace Vaskel::Db {
// Values of failed comparisons in words, not bytes.
inline void PrintTo(const Variant& value, std::ostream* out)
{
    *out << (value.IsNull() ? std::string("NULL") : value.IsText() ? "'" + value.AsString() + "'" : value.AsString());
}
} // namespace Vaskel::Db

namespace Vaskel::Converter::TestKit {

class ConverterFolder {
public:
    explicit ConverterFolder(const std::set<std::string>& omittedColumns = {}, const char* fileName = "k7.vdb")
        : old(folder / "Old" / "Data" / fileName, (std::filesystem::create_directories(folder / "Old" / "Data"),
                                                  omittedColumns))
    {
        std::filesystem::create_directories(Program() / "Data");
        MakeDestination(Program() / "Data" / "training.mdb");
        SwToolkit::TIniFile ini(Program() / "Ostrel.ini");
        ini.WriteString("UPDATE", "LOCATION", (folder / "Old").string());
        if (std::string(fileName) == "k7team.vdb")
            ini.WriteInteger("UPDATE", "PROGRAM", 2);
    }
    std::filesystem::path Program() const { return folder / "bin"; }
    std::filesystem::path Destination() const { return Program() / "Data" / "training.mdb"; }
    std::string StepLog() const
    {
        std::ifstream in(Program() / "Ostrelrun.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    int Count(const std::string& sql) const
    {
        Db::TADOConnection connection;
        connection.SetDatabaseFile(Destination());
        connection.Open();
        Db::TStatement statement = connection.Prepare(sql);
        return statement.Step() ? statement.Column(0).AsInteger() : -1;
    }

    TempFolder folder;
    OldDatabaseFixture old;
};

// The rows a query gives on the converted database, each as its column values.
inline std::vector<std::vector<Db::Variant>> Rows(const ConverterFolder& c, const std::string& sql)
{
    Db::TADOConnection connection;
    connection.SetDatabaseFile(c.Destination());
    connection.Open();
    return TestKit::QueryRows(connection, sql);
}

// The names of the entries of a folder.
inline std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The step log without the stamps of its stamped lines.
inline std::vector<std::string> StepLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // "dd.mm.yyyy hh:nn:ss " is 20 characters.
        if (line.size() > 20 && line[2] == '.' && line[5] == '.' && line[13] == ':' && line[16] == ':')
            line = line.substr(20);
        lines.push_back(line);
    }
    return lines;
}

} // namespace Vaskel::Converter::TestKit
