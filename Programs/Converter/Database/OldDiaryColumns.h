#pragma once
// The columns of the old tables that the passes read, and the kind of value
// the old program's writer keeps in each. An old database whose tables lack
// one of them, or keep another kind of value there, is not read: a column
// read as something else converts as wrong or lost data without a word.
#include <string>
#include <vector>

namespace Vaskel::Converter {

enum class ColumnKind { Whole, Real, YesNo, Date, Text, Other };

struct OldDiaryColumn {
    std::string table;
    std::string name;
    ColumnKind kind;
    // Added by the run when an old database lacks it (SourceColumns.h).
    bool mayBeMissing;
};

const std::vector<OldDiaryColumn>& OldDiaryColumns();

// The column of that name the passes read in that table (names compared
// without regard to case); null when they read none.
const OldDiaryColumn* FindOldDiaryColumn(const std::string& table, const std::string& name);

// Whether the old program names a column of ITEMS so: one of its named
// columns, or a custom column (D_, I_, B_ or T_CUSTOM and a number). A
// column named otherwise is one whose name was damaged, and the column the
// name was meant for is read as missing.
bool IsOldItemsColumnName(const std::string& name);

// The kind of a column declared with this SQL type, as the copy of an old
// database declares it, or as a column the run added is declared.
ColumnKind KindOfDeclaredType(const std::string& declared);

// "whole numbers", "texts", ...: what the kind's column holds, for sentences.
std::string KindText(ColumnKind kind);

} // namespace Vaskel::Converter
