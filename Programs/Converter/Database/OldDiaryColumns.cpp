/*
 * Keeps one table of the ITEMS and TRACKPOINTS columns that are read from an old database, each
 * with the kind of value it holds and whether it may be missing. The table is built on first use
 * from fixed lists merged with SourceColumns, then only read. Lookups compare table and column
 * names in upper case, so the spelling in a database may differ in case. A separate mapping turns
 * declared SQL types into the same kinds, and both the merge and outside callers can use it.
 */
#include "Programs/Converter/Database/OldDiaryColumns.h"

#include "Programs/Converter/Database/SourceColumns.h"
#include "Programs/Converter/Database/UpperCase.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace Vaskel::Converter {

namespace {

using Range = std::pair<int, int>;

// Both ends of a range are included: {1, 8} and {10, 22} give the numbers 1 to 8 and 10 to 22, and
// 9 is left out.
void AddNumbered(std::vector<OldDiaryColumn>& columns, const std::string& table, const std::string& stem,
                 ColumnKind kind, std::initializer_list<Range> ranges)
{
    for (const auto& [first, last] : ranges)
        for (int i = first; i <= last; ++i)
            columns.push_back({table, stem + std::to_string(i), kind, false});
}

std::vector<OldDiaryColumn> MakeColumns()
{
    std::vector<OldDiaryColumn> columns;
    const auto add = [&](const std::string& table, std::initializer_list<std::pair<const char*, ColumnKind>> named) {
        for (const auto& [name, kind] : named)
            columns.push_back({table, name, kind, false});
    };
    // ITEMS: every item's own columns, then the custom columns the passes
    // read (the profiles', logs', laps' and plans' values).
    add("ITEMS", {{"ITEMID", ColumnKind::Whole},   {"NAME", ColumnKind::Text},       {"TYPE", ColumnKind::Whole},
                  {"PARENT", ColumnKind::Whole},   {"USERID", ColumnKind::Whole},    {"STARTTIME", ColumnKind::Date},
                  {"MEMO", ColumnKind::Text},      {"NOTES", ColumnKind::Text},      {"DISTANCE", ColumnKind::Real},
                  {"AVGSPEED", ColumnKind::Real},  {"MAXSPEED", ColumnKind::Real},   {"ALTITUDE", ColumnKind::Whole}});
    // A number in a gap, such as D_CUSTOM9, gets into the table only if SourceColumns names it
    // below.
    AddNumbered(columns, "ITEMS", "D_CUSTOM", ColumnKind::Real, {{1, 8}, {10, 22}, {25, 26}});
    AddNumbered(columns, "ITEMS", "I_CUSTOM", ColumnKind::Whole, {{1, 8}, {10, 14}, {16, 21}, {23, 37}});
    AddNumbered(columns, "ITEMS", "B_CUSTOM", ColumnKind::YesNo, {{1, 2}});
    AddNumbered(columns, "ITEMS", "T_CUSTOM", ColumnKind::Text, {{1, 3}});
    // The custom columns a run adds where an old database lacks them: when
    // present they hold what the run would have added.
    for (const SourceColumn& added : SourceColumns()) {
        // This comparison is exact, unlike the later lookups. An added name in another case would
        // make a second entry, and FindOldDiaryColumn would return the first, without the
        // mayBeMissing mark.
        const auto same = std::find_if(columns.begin(), columns.end(), [&](const OldDiaryColumn& c) {
            return c.table == "ITEMS" && c.name == added.name;
        });
        // A column already listed keeps its listed kind; the declared type counts only for new
        // ones.
        if (same != columns.end())
            same->mayBeMissing = true;
        else
            columns.push_back({"ITEMS", added.name, KindOfDeclaredType(added.type), true});
    }
    // TRACKPOINTS: the samples of a log, found by LOGID and TYPE, in
    // SAMPLETIME's order.
    add("TRACKPOINTS", {{"LOGID", ColumnKind::Whole},     {"TYPE", ColumnKind::Whole},      {"SAMPLETIME", ColumnKind::Real},
                        {"I_CUSTOM1", ColumnKind::Whole}, {"D_CUSTOM1", ColumnKind::Real},  {"D_CUSTOM2", ColumnKind::Real},
                        {"D_CUSTOM3", ColumnKind::Real},  {"FOM", ColumnKind::Real},        {"INCLINATION", ColumnKind::Real},
                        {"ALTITUDE", ColumnKind::Real},   {"LATITUDE", ColumnKind::Real},   {"LONGITUDE", ColumnKind::Real}});
    return columns;
}

bool StartsWith(const std::string& text, std::initializer_list<const char*> starts)
{
    return std::any_of(starts.begin(), starts.end(), [&](const char* start) { return text.rfind(start, 0) == 0; });
}

} // namespace

const std::vector<OldDiaryColumn>& OldDiaryColumns()
{
    // Never changed after it is built, so pointers handed out by FindOldDiaryColumn stay good
    // while the program runs.
    static const std::vector<OldDiaryColumn> columns = MakeColumns();
    return columns;
}

const OldDiaryColumn* FindOldDiaryColumn(const std::string& table, const std::string& name)
{
    const std::string upperTable = UpperCase(table);
    const std::string upperName = UpperCase(name);
    for (const OldDiaryColumn& column : OldDiaryColumns())
        if (UpperCase(column.table) == upperTable && UpperCase(column.name) == upperName)
            return &column;
    // Null also covers every table other than the two listed, which is how OldDiaryStorageFault
    // lets their currency columns pass.
    return nullptr;
}

bool IsOldItemsColumnName(const std::string& name)
{
    const std::string upper = UpperCase(name);
    const std::string custom = "_CUSTOM";
    // The size test leaves at least one character after the prefix, so number[0] below exists.
    if (upper.size() > 1 + custom.size() && std::string("DIBT").find(upper[0]) != std::string::npos &&
        upper.compare(1, custom.size(), custom) == 0) {
        const std::string number = upper.substr(1 + custom.size());
        // Any number without a leading zero passes, listed or not: D_CUSTOM9 and i_custom120 do,
        // D_CUSTOM09 and D_CUSTOM1A do not.
        return number[0] != '0' && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return FindOldDiaryColumn("ITEMS", name) != nullptr;
}

// Only the start of the type is compared, so a length does not matter: VARCHAR(50) is Text. An
// empty type or BLOB matches no group and gives Other.
ColumnKind KindOfDeclaredType(const std::string& declared)
{
    const std::string type = UpperCase(declared);
    if (StartsWith(type, {"INT", "SMALLINT", "TINYINT", "BIGINT", "BYTE", "LONG"}))
        return ColumnKind::Whole;
    if (StartsWith(type, {"FLOAT", "DOUBLE", "REAL", "SINGLE", "CURRENCY", "MONEY", "NUMERIC", "DECIMAL"}))
        return ColumnKind::Real;
    if (StartsWith(type, {"BOOLEAN", "YESNO", "BIT"}))
        return ColumnKind::YesNo;
    if (StartsWith(type, {"DATETIME", "DATE"}))
        return ColumnKind::Date;
    if (StartsWith(type, {"VARCHAR", "TEXT", "CHAR", "MEMO"}))
        return ColumnKind::Text;
    return ColumnKind::Other;
}

std::string KindText(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Whole: return "whole numbers";
    case ColumnKind::Real: return "real numbers";
    case ColumnKind::YesNo: return "Yes/No values";
    case ColumnKind::Date: return "dates";
    case ColumnKind::Text: return "texts";
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    case ColumnKind::Other: break;
    }
    return "values of no kind it reads";
}

} // namespace Vaskel::Converter
