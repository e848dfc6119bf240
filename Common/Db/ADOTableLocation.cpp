#include "Common/Db/ADOTableLocation.h"

namespace Vaskel::BuilderToolkit {

bool WriteAtLocation(const ADOTableLocation& location, const Db::Variant& value)
{
    Db::TADOTable& table = *location.Table;
    if (!table.Locate(location.KeyField, location.KeyValue, location.Options))
        return false;
    try {
        table.Edit();
        table.FieldByName(location.ValueField).SetValue(value);
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
    return true;
}

} // namespace Vaskel::BuilderToolkit
