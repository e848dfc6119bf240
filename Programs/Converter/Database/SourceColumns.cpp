/*
 * Holds a fixed list of column names and types and passes it, entry by entry, to CreateField for
 * the table ITEMS. The database must be open by then, and the passes that read these columns must
 * come later.
 */
#include "Programs/Converter/Database/SourceColumns.h"

#include "Programs/Converter/Database/TADOData.h"

namespace Vaskel::Converter {

const std::vector<SourceColumn>& SourceColumns()
{
    static const std::vector<SourceColumn> columns = {
        {"D_CUSTOM15", "FLOAT"},   {"D_CUSTOM16", "FLOAT"},   {"D_CUSTOM17", "FLOAT"},
        {"D_CUSTOM18", "FLOAT"},   {"D_CUSTOM19", "FLOAT"},   {"D_CUSTOM20", "FLOAT"},
        {"D_CUSTOM22", "FLOAT"},   {"D_CUSTOM21", "FLOAT"},   {"D_CUSTOM23", "FLOAT"},
        {"D_CUSTOM24", "FLOAT"},   {"D_CUSTOM25", "FLOAT"},   {"D_CUSTOM26", "FLOAT"},
        {"I_CUSTOM20", "INTEGER"}, {"I_CUSTOM21", "INTEGER"}, {"I_CUSTOM22", "INTEGER"},
        {"I_CUSTOM23", "INTEGER"}, {"I_CUSTOM24", "INTEGER"}, {"I_CUSTOM25", "INTEGER"},
        {"I_CUSTOM26", "INTEGER"}, {"I_CUSTOM27", "INTEGER"}, {"I_CUSTOM28", "INTEGER"},
        {"I_CUSTOM29", "INTEGER"}, {"I_CUSTOM30", "INTEGER"}, {"I_CUSTOM31", "INTEGER"},
        {"I_CUSTOM32", "INTEGER"}, {"I_CUSTOM33", "INTEGER"}, {"I_CUSTOM34", "INTEGER"},
        {"I_CUSTOM36", "INTEGER"}, {"I_CUSTOM35", "INTEGER"}, {"I_CUSTOM37", "INTEGER"},
        {"I_CUSTOM38", "INTEGER"}, {"B_CUSTOM1", "YESNO"},    {"B_CUSTOM2", "YESNO"},
        {"T_CUSTOM13", "VARCHAR(25)"}, {"T_CUSTOM14", "VARCHAR(25)"}, {"T_CUSTOM15", "VARCHAR(25)"},
    };
    return columns;
}

// CreateField's result is dropped on purpose, so one failure does not stop the rest. Without a
// table ITEMS, each of the 36 entries is reported on its own. A column already there keeps its own
// type, even if the list names another.
void CheckSourceColumns(TADOData& sourceDb)
{
    for (const SourceColumn& column : SourceColumns())
        sourceDb.CreateField("ITEMS", column.name, column.type);
}

} // namespace Vaskel::Converter
