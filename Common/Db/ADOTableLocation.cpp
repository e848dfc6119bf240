/*
 * Writes one value into the row a location names: Locate moves the table there, then EditRecord
 * runs the field assignment on that row.
 */
#include "Common/Db/ADOTableLocation.h"

#include "Common/Db/DataSetGuards.h"

namespace Vaskel::BuilderToolkit {

bool WriteAtLocation(const ADOTableLocation& location, const Db::Variant& value)
{
    Db::TADOTable& table = *location.Table;
    if (!table.Locate(location.KeyField, location.KeyValue, location.Options))
        return false;
    Db::EditRecord(table, [&] { table.FieldByName(location.ValueField).SetValue(value); });
    return true;
}

} // namespace Vaskel::BuilderToolkit
